// The standings page of quintaro-outlook --html: one self-contained HTML5 document (UTF-8, its
// style inline, no script, nothing fetched) with the bracket drawn as SVG, the standings in the
// program's ranking order and every pick marked. Every text from the pool file is converted from
// code page 437 and escaped here, so no name can become markup. The page holds no clock.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "outlook/outlook.h"

// A code page 437 text as UTF-8 with &, <, >, " and ' written as character references.
std::string htmlText(std::string_view cp437);

enum class PickMark {
    correct,      // the game was won by the picked team
    wrong,        // the game went to another team
    eliminated,   // the game is open, but the picked team can no longer reach it
    open,         // the picked team can still win the game
};
// How a player's pick stands against the winners entered so far. An empty pick, or a pick for a
// game beyond the bracket that has no winner yet, can never score and counts as wrong or
// eliminated.
PickMark markPick(const StoredPool& pool, int player, int game);

struct StandingsPlace {
    int player = 0;   // slot number
    int place = 0;    // players of equal ranking value share a place
};
// The listed players in the order of the program's own ranking of the totals as they stand,
// worked out by its score calculation on a copy of the pool (the global state is put back after).
std::vector<StandingsPlace> standingsOrder(const StoredPool& pool);

// The whole page. The pool name is the file's name as the program names it (code page 437).
std::string outlookHtml(const StoredPool& pool, const PoolOutlook& outlook, const std::string& poolName);
