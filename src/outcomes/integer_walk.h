// The outlook in whole numbers: when every point value is a whole number of a small unit and the
// score calculation's total for a set of games follows from the sum of their units alone, the
// outcomes are walked with 16-bit sums, a row of players at a time (integer_kernel.h). Same
// figures as the exact walk.
#pragma once

#include "model/stored_pool.h"
#include "outcomes/integer_kernel.h"
#include "outcomes/outlook_figures.h"
#include "poolfile/pool_money.h"

// The unit: the point value of every game is units[g] / scale; the total the score calculation
// stores for a set of games is total(the sum of their units), a greater sum a greater total.
struct IntegerPoints {
    int scale = 0;
    int units[maxGames + 1] = {};
    int sum = 0;   // of every game's units, at most 65535
    // The stored total of a sum of units; for a scale of 1, 2 or 4 the quotient itself.
    float total(int units) const;

    std::vector<float> totalOf;   // by sum of units, for the other scales
};
// False when some point value is not such a whole number, the sums could overflow 16 bits, or
// the text form between additions gives one sum two totals (8.1 + .1 is stored as 8.200001, a
// game of 8.2 as 8.2).
bool integerPoints(const StoredPool& pool, IntegerPoints& points);

// The whole outlook through the integer walk, the in-the-money counts among them, and the places
// and the money as the results stand from the same whole-number totals (the program's order,
// since a greater sum of units is a greater total); false, with the outlook untouched, when the
// pool's points do not allow it.
bool calculateOutlookInIntegers(const StoredPool& pool, bool withWhatIf, const PoolMoney& money, PoolOutlook& outlook);
