#include "outcomes/bracket_reach.h"

#include <bit>
#include <optional>
#include <tuple>

std::vector<GameTeams> teamsByGame(const OpenGames& open) {
    BracketWalk<TeamSet> reach;
    for (int g = 1; g <= bracketGames; ++g)
        if (takesEntrants(g))
            for (int k = 1; k <= 2; ++k) reach.entrant[g][k] = teamBit(open.bracket.entrant[g][k]);
    std::vector<GameTeams> teams(static_cast<std::size_t>(open.bracketEnd) + 1);
    for (int g = 1; g <= open.bracketEnd; ++g) {
        GameTeams& game = teams[static_cast<std::size_t>(g)];
        std::tie(game.a, game.b) = reach.candidates(g);
        const int result = open.result[g];
        if (result == 0) {
            game.winners = game.losers = game.a | game.b;
        } else {
            game.winners = teamBit(result);
            // The loser beside the result in every pairing the two places can still hold; a result
            // that is neither of them (a team renamed since) leaves none.
            for (int x = 0; x < open.teams(); ++x)
                for (int y = 0; y < open.teams(); ++y)
                    if ((game.a & teamBit(x)) && (game.b & teamBit(y)))
                        if (std::optional<int> lost = loserBeside<std::optional<int>>({x, y}, result))
                            game.losers |= teamBit(*lost);
        }
        reach.winner[g] = game.winners;
        reach.loser[g] = game.losers;
    }
    return teams;
}

int onlyTeam(TeamSet teams) { return std::popcount(teams) == 1 ? std::countr_zero(teams) : -1; }
