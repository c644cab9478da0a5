// The pool the print menu's tests and its golden screen open: eight teams, eleven games of one
// point each, one player.
#pragma once

#include "harness/test_kit.h"

inline StoredPool cupPool() {
    return poolFrom("teams ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT GOLF HOTEL\n"
                    "names GAME 1 | GAME 2 | GAME 3 | GAME 4 | GAME 5 | GAME 6 | GAME 7 | GAME 8 | GAME 9 | "
                    "GAME 10 | GAME 11\n"
                    "points 1 1 1 1 1 1 1 1 1 1 1\n"
                    "player ANN:\n");
}
