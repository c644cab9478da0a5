// Who can still win a pool: every way its undecided games can still go through the bracket, each
// scored exactly as the program's score calculation scores it, and the tool's table, CSV and JSON.
// The pool file is only ever read: nothing here writes, creates or touches it.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "pool/pool.h"

struct PlayerOutlook {
    int player = 0;   // slot number
    float points = 0, maxPoints = 0;
    int bestPlace = 0, worstPlace = 0;
    int winsAlone = 0, winsShared = 0;
};

struct PoolOutlook {
    int outcomes = 0;
    int players = 0;
    float entryCost = 0;
    float pot = 0;
    std::vector<PlayerOutlook> rows;   // one per listed player, in slot order
};

// The players the program's lists show: slots 1, 2, ... up to the first empty name.
int listedPlayers(const StoredPool& pool);
// The total the score calculation stores for these correct games (bit g-1 for game g), as a
// number: each game's point value added in game order, the total kept as text in between.
float totalForCorrectGames(const StoredPool& pool, unsigned correctGames);
PoolOutlook calculateOutlook(const StoredPool& pool);

// A number for scripts: 7.5, 0.5, -2, 12345678; no leading blank, no exponent.
std::string plainDecimal(float value);

std::string outlookTable(const StoredPool& pool, const PoolOutlook& outlook, bool withPicks);
std::string outlookCsv(const StoredPool& pool, const PoolOutlook& outlook, bool withPicks);
std::string outlookJson(const StoredPool& pool, const PoolOutlook& outlook, bool withPicks);
