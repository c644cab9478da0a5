// The score calculation (each pick that names a game's winner adds that game's point value) and
// the ranking of the players by their totals.
#include <algorithm>
#include <cmath>
#include <string>

#include "model/pool_rules.h"
#include "pool/pool.h"
#include "report/report.h"
#include "console/console.h"

void calculateScores() {
    if (scoresCurrent) return;
    setColour(15, 0);
    writeAt(24, 29, std::string(22, ' '));
    setColour(15, 9);
    writeAt(24, 29, " CALCULATING WINNERS! ");
    calculateScores(state);
    scoresCurrent = 1;
    setColour(15, 0);
    writeAt(24, 29, std::string(22, ' '));
}

float rankingValue(int slot) { return rankingValue(state, slot); }

void buildRanking() { buildRanking(state, rankOrder); }
