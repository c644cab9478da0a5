// The places as the results stand and as the money goes by them: the program's points order of
// the listed players, the guess classes that tell players equal on points apart once the
// tie-breaker's answer is in, each player's place among the paid ones and its share of the pot.
#pragma once

#include <vector>

#include "model/stored_pool.h"

struct StandingsPlace {
    int player = 0;   // slot number
    int place = 0;    // the position in the list, as W numbers it
    bool equalPoints = false;   // another player has the same ranking value
};
// The listed players in the order of the program's own ranking of the totals as they stand,
// worked out by its score calculation on a copy of the pool.
std::vector<StandingsPlace> standingsOrder(const StoredPool& pool);
// The same list from ranking values in the order of the score calculation's own (the
// whole-number walk's units, a greater sum a greater total): a greater value first, equal values
// in slot order. A free slot with a guess still ranks by its total, and the list ends where the
// first free slot comes: players below the greatest value of a free slot (freeSlotValue, 0 when
// none has any) are not listed.
std::vector<StandingsPlace> standingsByValue(const std::vector<int>& rankingValues, int freeSlotValue);

// --- The places the money goes by --------------------------------------------------------------
// The program's ranking values decide; among players equal on one, once the tie-breaker's answer
// is in, the guess closer to it goes first (a player without a guess after every guess). Players
// equal on both share the places they cover: each gets the sum of those places' shares divided
// among them. A player is in the money when fewer players are ahead than there are paid places.

// Per listed player (index 0 for slot 1): the rank of the distance of the guess from the answer
// among all the distances (0 for the closest), every player 0 while there is no answer.
std::vector<int> guessClasses(const StoredPool& pool, int players);
struct MoneyPlace {
    int ahead = 0;   // players before this one
    int equal = 1;   // players sharing its places, itself among them
};
// Per player, from the ranking values and guess classes of one outcome (or of the results so far).
std::vector<MoneyPlace> moneyPlaces(const std::vector<float>& rankingValues, const std::vector<int>& classes);
// The per cent of the pot a place gets under these shares.
float shareOfPot(MoneyPlace place, const std::vector<float>& shares);
