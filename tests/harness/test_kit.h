// The test kit: how a test starts from a fresh run of the program.
#pragma once

// The global state, the printer's session and port, and the text screen as a new run has them;
// a help file installed on this machine is never found.
void freshRun();

#include <string_view>

#include "model/pool_state.h"

// A pool from a few readable lines, one item a line:
//   teams LIONS TIGERS BEARS WOLVES HAWKS EAGLES SHARKS BULLS   the first-round teams, in order
//   player Ann Smith: LIONS BEARS - - ... guess 40              picks in game order, - for none
//   winners LIONS - BEARS                                       the real winners, - for none
//   points 1 1 1 1 2 3 2 3 4 5 6                                instead of the default points
//   answer 150                                                  the tie-breaker's real value
//   cost 5                                                      the entry cost
// The rest is a new pool's: eleven games with their default names and points, pool kind 2 and
// the default question. Players take slots 1, 2, ... in the order given.
StoredPool poolFrom(std::string_view lines);
