// The bracket as the web pages draw it (SVG): a box for every game with the teams that stand in
// its places, a line from each game to the one its winner goes to, and each final's winner beside
// it. It draws what it is given as the results, the winners entered or one player's picks; which
// team stands in each place follows from them.
#pragma once

#include <string>

#include "model/stored_pool.h"
#include "outcomes/outcome_setup.h"

// The <div class="bracket"> holding the drawing. Names and points are the pool's.
std::string bracketDrawing(const StoredPool& pool, const GameResults& results);
