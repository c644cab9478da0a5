/*
 * Rounds the stored game count down and limits it to the tables, then the bracket: 12.7 gives 12,
 * then 11.
 */
#include "model/stored_pool.h"

#include <algorithm>
#include <cmath>

int gamesInTables(const StoredPool& pool) {
    float games = std::floor(pool.gameCount);
    return games < 0 ? 0 : games > maxGames ? maxGames : static_cast<int>(games);
}

int gamesInBracket(const StoredPool& pool) { return std::min(gamesInTables(pool), bracketGames); }
