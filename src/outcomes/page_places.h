// The places the web pages show, in the order they list them: players equal on the ranking value
// share a place numbered as sports tables number it (1=, 1=, 3), and once the tie-breaker's answer
// is in the closer guess goes first, exactly as the money splits them; and what changed since the
// results before the last ones. Nothing here walks an outcome: it reads the points it is given.
#pragma once

#include <vector>

#include "model/stored_pool.h"
#include "outcomes/outlook_figures.h"

struct PagePlace {
    int player = 0;        // slot number
    int place = 0;         // one more than the players ahead
    bool shared = false;   // another player holds the same place
    bool byGuess = false;  // another player is equal on points, and the guesses set them apart
};
// The listed players by ranking value, then (once the answer is in) by guess class, then by slot.
// points and guessClasses by listed player, index 0 for slot 1; classes all 0 without the answer.
std::vector<PagePlace> pagePlaces(const StoredPool& pool, const std::vector<float>& points,
                                  const std::vector<int>& guessClasses);
// The same over the points and guess classes the outlook found.
std::vector<PagePlace> pagePlaces(const StoredPool& pool, const PoolOutlook& outlook);

// The results the last change came from: the decided games of the latest round that has any (a
// game beyond the bracket counts as a round after it), and the places and points before them,
// with those games open and no tie-breaker answer yet. The pool file keeps no order of entry, so
// the bracket's rounds give the order of the results.
struct LastResults {
    std::vector<int> games;            // in game order; empty while no game is decided
    std::vector<float> pointsBefore;   // by listed player
    std::vector<PagePlace> placesBefore;
    // The place before, by slot (index 0 for slot 1).
    int placeBefore(int player) const;
};
LastResults lastResults(const StoredPool& pool);
