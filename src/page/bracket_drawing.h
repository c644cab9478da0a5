// The bracket as the web pages draw it (SVG): a box for every game with the teams that stand in
// its places, a line from each game to the one its winner goes to, and each final's winner beside
// it. It draws what it is given as the results, the winners entered or one player's picks; which
// team stands in each place follows from them. A name too long for its place is drawn narrower,
// then on two lines, so that it is always there whole.
#pragma once

#include <string>
#include <vector>

#include "model/stored_pool.h"
#include "outcomes/outcome_setup.h"
#include "page/pick_marks.h"

// The <div class="bracket"> holding the drawing of the winners entered. Names and points are the
// pool's.
std::string bracketDrawing(const StoredPool& pool, const GameResults& results);
// A player's picks drawn as the results they would be, each picked team marked as the pick
// stands (marks by game, game 1 first), never as a result.
std::string picksDrawing(const StoredPool& pool, const GameResults& picks, const std::vector<PickMark>& marks);
