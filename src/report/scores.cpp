// The score calculation (each pick that names a game's winner adds that game's point value) and
// the ranking of the players by their totals.
#include <algorithm>
#include <cmath>
#include <string>

#include "pool/pool.h"
#include "report/report.h"
#include "console/console.h"

int gamesInPool() { return gamesInTables(state); }

void calculateScores() {
    if (scoresCurrent) return;
    setColour(15, 0);
    writeAt(24, 29, std::string(22, ' '));
    setColour(15, 9);
    writeAt(24, 29, " CALCULATING WINNERS! ");

    for (int p = 1; p <= maxPlayers; ++p) playerTable(p, pointsField).clear();
    for (int g = 1; g <= gamesInPool(); ++g) {
        // Team names are compared on their first 12 characters, as the pick screens show them.
        std::string winner = firstCharacters(gameTable(g, winnerColumn), 12);
        if (winner.empty()) continue;
        float value = numericValue(gameTable(g, pointsColumn));
        for (int p = 1; p <= maxPlayers; ++p) {
            if (firstCharacters(playerTable(p, g), 12) != winner) continue;
            std::string& total = playerTable(p, pointsField);
            total = numberText(numericValue(total) + value);
        }
    }
    scoresCurrent = 1;

    setColour(15, 0);
    writeAt(24, 29, std::string(22, ' '));
}

// A player who gave no tie-breaker guess ranks with the players who have no points, and so does
// a total below 0 (a negative point value in a file), which keeps every player ahead of the
// free slots.
float rankingValue(int slot) {
    if (playerTable(slot, guessField).empty()) return 0;
    return std::max(0.0f, numericValue(playerTable(slot, pointsField)));
}

void buildRanking() {
    // The first level comes from the totals alone, so its pass may place nobody.
    float level = 0;
    for (int p = 1; p <= maxPlayers; ++p) level = std::max(level, numericValue(playerTable(p, pointsField)));

    int place = 1;
    for (;;) {
        for (int p = 1; p <= maxPlayers; ++p)
            if (rankingValue(p) == level) rankOrder[place++] = static_cast<float>(p);
        if (place > maxPlayers || level == 0) return;
        float next = 0;
        for (int p = 1; p <= maxPlayers; ++p) {
            float value = rankingValue(p);
            if (value > next && value < level) next = value;
        }
        level = next;
    }
}
