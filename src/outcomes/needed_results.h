// What would help a player still in the running: the open games whose result changes the
// player's chances most, each with the result that keeps the player in it best, from the what-if
// figures; and which result brings which with it, from one more walk through every outcome.
#pragma once

#include <cstddef>
#include <vector>

#include "model/stored_pool.h"
#include "outcomes/outlook_figures.h"

// The outcomes in which each open result happens (in the order of one walk through the bracket),
// so that one result can be seen to bring another with it.
using OutcomesWithResults = std::vector<std::vector<char>>;
OutcomesWithResults outcomesWithEachResult(const StoredPool& pool, const std::vector<OpenResult>& results);

// A result of an open game that keeps a player in it: the player's winning outcomes among those
// with that result.
struct NeededResult {
    std::size_t result;   // index in openResults
    int wins, outcomes;
    double spread;        // how far the player's share of winning outcomes moves with this game
};
// The undecided games whose result changes the player's chances most (at most two, the widest
// swing first), each with the result that keeps the player in it best; a result that another
// one listed brings with it is left out. None without the what-if figures.
std::vector<NeededResult> neededResults(const PoolOutlook& outlook, const PlayerOutlook& row,
                                        const OutcomesWithResults& outcomesWith);
