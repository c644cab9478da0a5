// The words of a standing, as the standings page and the players' mails both give them: a place,
// the chances counted over the ways the open games can go, a change of place, who won. Plain
// UTF-8 here; the pages escape them, the mails write them as they are.
#pragma once

#include <string>
#include <vector>

#include "model/stored_pool.h"
#include "outcomes/outlook_figures.h"
#include "outcomes/page_places.h"

// "1st", "2nd", "11th".
std::string ordinal(int place);
// "7 of 32 (22%)": a count of the ways the open games can go, with its per cent. A count above 0
// never shows as 0%, nor one short of all as 100%.
std::string waysText(int count, int ways);
// The place as the pages list it: "3", or "3=" for a shared one.
std::string placeText(const PagePlace& place);
// A change of place: "Up 2 places", "Down 1 place", "Same place".
std::string movedInWords(int placesUp);
// The players' names (UTF-8): "Ann", "Ann and Bob", "Ann, Bob and Carol".
std::string namesInWords(const StoredPool& pool, const std::vector<int>& players);
// A finished pool's winners: "Ann wins with 22 points." or "Shared by Ann and Bob, 22 points each.";
// empty while it has none.
std::string winnersInWords(const StoredPool& pool, const PoolOutlook& outlook);
// The value the places go by: the points, 0 without a guess.
float rankingValueOf(const StoredPool& pool, const PoolOutlook& outlook, int slot);
