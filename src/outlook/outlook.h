// Who can still win a pool: every way its undecided games can still go through the bracket, each
// scored exactly as the program's score calculation scores it, the what-if figures (which results
// of the open games keep each player in it), and the tool's table, CSV and JSON.
// The pool file is only ever read: nothing here writes, creates or touches it.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "poolfile/pool_file.h"

// One way an undecided bracket game can still end: a candidate that can reach it wins it.
struct OpenResult {
    int game = 0;
    // The whole name, in code page 437, as the bracket carries it; empty for the unknown loser of
    // a game whose entered winner is neither of its candidates.
    std::string team;
    int outcomes = 0;   // the outcomes with this result
};

struct PlayerOutlook {
    int player = 0;   // slot number
    float points = 0, maxPoints = 0;
    int bestPlace = 0, worstPlace = 0;
    int winsAlone = 0, winsShared = 0;
    // The what-if figures, only when asked for. winsIf[i]: the outcomes with openResults[i] in
    // which the player finishes first, alone or shared.
    std::vector<int> winsIf;
    // The index in openResults of the one result that most raises the player's share of winning
    // outcomes (winsIf[i] / openResults[i].outcomes above winsAlone + winsShared over outcomes);
    // -1 when no result raises it.
    int needs = -1;
};

struct PoolOutlook {
    int outcomes = 0;
    int players = 0;
    float entryCost = 0;
    float pot = 0;
    std::vector<PlayerOutlook> rows;   // one per listed player, in slot order
    bool withWhatIf = false;           // the what-if figures were asked for
    // Every result the undecided games can still have, by game, then by team name; empty unless
    // the what-if figures were asked for.
    std::vector<OpenResult> openResults;
};

// The players the program's lists show: slots 1, 2, ... up to the first empty name.
int listedPlayers(const StoredPool& pool);
// The total the score calculation stores for these correct games (bit g-1 for game g), as a
// number: each game's point value added in game order, the total kept as text in between.
float totalForCorrectGames(const StoredPool& pool, unsigned correctGames);
PoolOutlook calculateOutlook(const StoredPool& pool, bool withWhatIf = false);
// The same figures by the exact walk over the totals as floats, whatever the point values; what
// calculateOutlook takes when the whole-number walk cannot be used.
PoolOutlook calculateOutlookExactly(const StoredPool& pool, bool withWhatIf = false);

// A number for scripts: 7.5, 0.5, -2, 12345678; no leading blank, no exponent.
std::string plainDecimal(float value);

// The what-if columns follow the picks when the outlook was worked out with the what-if figures.
std::string outlookTable(const StoredPool& pool, const PoolOutlook& outlook, bool withPicks);
std::string outlookCsv(const StoredPool& pool, const PoolOutlook& outlook, bool withPicks);
std::string outlookJson(const StoredPool& pool, const PoolOutlook& outlook, bool withPicks);
