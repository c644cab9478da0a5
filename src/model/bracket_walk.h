// The one walk through the bracket, for every kind of team the rules, the walks through the open
// games and the pages go by (names, numbers, whether a team is known): the team a candidate place
// holds, the loser a result leaves beside it, and a walk that keeps every game's winner and loser.
#pragma once

#include <utility>

#include "model/bracket_table.h"

// The team a candidate place of the game holds: entrant(game, 1 or 2) for a team entered for it,
// else winnerOf(earlier game) or loserOf(earlier game), as the caller keeps them.
template <typename Team, typename Entrant, typename Winner, typename Loser>
inline Team teamInPlace(int game, BracketCandidate place, Entrant&& entrant, Winner&& winnerOf, Loser&& loserOf) {
    switch (place.from) {
    case CandidateFrom::entrant: return entrant(game, place.number);
    case CandidateFrom::winnerOf: return winnerOf(place.number);
    case CandidateFrom::loserOf: return loserOf(place.number);
    }
    return Team{};
}

// The candidate that lost when the other won; Team{} when the result is neither of them (a team
// renamed since), about which the bracket can tell nothing.
template <typename Team>
inline Team loserBeside(const std::pair<Team, Team>& candidates, const Team& result) {
    if (result == candidates.first) return candidates.second;
    if (result == candidates.second) return candidates.first;
    return Team{};
}

// One way through the bracket: the teams entered for the first-round games, and each game's winner
// and loser as the walk decides them, game by game.
template <typename Team>
struct BracketWalk {
    Team entrant[bracketGames + 1][3] = {};   // [game][1 or 2]
    Team winner[bracketGames + 1] = {}, loser[bracketGames + 1] = {};

    Team inPlace(int game, BracketCandidate place) const {
        return teamInPlace<Team>(
            game, place, [this](int g, int k) { return entrant[g][k]; }, [this](int g) { return winner[g]; },
            [this](int g) { return loser[g]; });
    }
    std::pair<Team, Team> candidates(int game) const {
        return {inPlace(game, bracketTable(game).a), inPlace(game, bracketTable(game).b)};
    }
    // The game won by result, the other candidate its loser.
    void decide(int game, const Team& result) {
        loser[game] = loserBeside(candidates(game), result);
        winner[game] = result;
    }
};
