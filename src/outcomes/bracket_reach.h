// Who can still stand in each place of a game of the bracket, win it and lose it, given the
// results so far: what the page draws in a box and marks a pick by. The two places of every game
// come from separate parts of the bracket, so what one place can still hold never limits the
// other.
#pragma once

#include <cstdint>
#include <vector>

#include "outcomes/outcome_setup.h"

// Team numbers of the open games (bit t for team t, the empty name among them).
using TeamSet = std::uint64_t;
static_assert(1 + 2 * 4 + bracketGames <= 64, "every entrant and every result has a bit");
constexpr TeamSet teamBit(int team) { return TeamSet{1} << team; }

struct GameTeams {
    TeamSet a = 0, b = 0, winners = 0, losers = 0;
};
// By game, from 1 to the bracket's end.
std::vector<GameTeams> teamsByGame(const OpenGames& games);
// The one team a set holds; -1 while it holds more, or none.
int onlyTeam(TeamSet teams);
