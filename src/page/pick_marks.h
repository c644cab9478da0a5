// How a player's pick stands against the winners entered so far, and how the pages mark it: the
// standings page's legend (right, wrong, can no longer happen, open), and "your pick" for a
// player's own picks while the pool has no result at all, so that a pick never looks like one.
#pragma once

#include <string>
#include <vector>

#include "model/stored_pool.h"

enum class PickMark {
    correct,      // the game was won by the picked team
    wrong,        // the game went to another team
    eliminated,   // the game is open, but the picked team can no longer reach it
    open,         // the picked team can still win the game
    picked,       // a player's own pick while no game has a result
};
// An empty pick, or a pick for a game beyond the bracket that has no winner yet, can never score
// and counts as wrong or eliminated.
PickMark markPick(const StoredPool& pool, int player, int game);
// The marks of a list of picks (game 1 first) against the winners.
std::vector<PickMark> marksOfPicks(const StoredPool& pool, const std::vector<std::string>& picks);
// The marks of a player's own picks (game 1 first): "picked" for every one while no game has a
// winner, else each against the winners.
std::vector<PickMark> marksOfOwnPicks(const StoredPool& pool, const std::vector<std::string>& picks);
bool anyResult(const StoredPool& pool);

// The mark's class in the stylesheet, its sign and its word.
struct MarkLook {
    const char* className;
    const char* sign;
    const char* meaning;
};
MarkLook lookOf(PickMark mark);
// The sign for the eye and its word for a screen reader: "<span class="sign" aria-hidden="true">✓</span><span class="sr">right: </span>".
std::string markSignHtml(PickMark mark);
// The legend of the marks, as a list; "your pick" alone for a player's own picks before any result.
std::string marksLegendHtml(bool ownPicksBeforeAnyResult);
