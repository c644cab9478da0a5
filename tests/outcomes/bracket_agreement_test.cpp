// The outlook's enumeration and the entry screens read the same bracket: every one of the 2,048
// ways a player can fill in the C screen is an outcome the outlook counts.
#include <gtest/gtest.h>

#include "model/pool_rules.h"
#include "outcomes/exact_walk.h"
#include "outcomes/outlook.h"

namespace {
// Eight teams in the four first-round games, the default names and points, every game open.
StoredPool eightTeamsEveryGameOpen() {
    const char* const teams[8] = {"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "FOXTROT", "GOLF", "HOTEL"};
    StoredPool pool;
    pool.gameCount = bracketGames;
    for (int g = 1; g <= bracketGames; ++g) pool.gameTable(g, pointsColumn) = bracketTable(g).defaultPoints;
    for (int t = 0; t < 8; ++t) pool.gameEntrants(t / 2 + 1, t % 2 + 1) = teams[t];
    return pool;
}

// Fills the player's picks as the C screen offers them: A or B at every game, by the bits of path,
// with the losers the screen keeps for that player.
void pickByPath(StoredPool& pool, int player, unsigned path) {
    GameLosers losers;
    for (int g = 1; g <= bracketGames; ++g) {
        std::pair<std::string, std::string> candidates = candidatesFor(pool, losers, g, playerPicks(player));
        resultOf(pool, g, playerPicks(player)).swap((path >> (g - 1)) & 1u ? candidates.second : candidates.first);
        updateGameLosers(pool, losers, g, playerPicks(player));
    }
}
}  // namespace

TEST(BracketAgreement, EveryPathThroughTheEntryScreenIsAnOutcomeThatScoresEveryGame) {
    StoredPool pool = eightTeamsEveryGameOpen();
    float allGames = totalForCorrectGames(pool, (1u << bracketGames) - 1);
    const unsigned paths = 1u << bracketGames;
    const std::string guess = "1";
    for (unsigned first = 0; first < paths; first += maxPlayers) {
        for (int p = 1; p <= maxPlayers; ++p) {
            pool.playerTable(p, nameField) = std::to_string(first + static_cast<unsigned>(p));
            pool.playerTable(p, guessField) = guess;
            pickByPath(pool, p, first + static_cast<unsigned>(p) - 1);
        }
        PoolOutlook outlook = calculateOutlook(pool);
        ASSERT_EQ(outlook.outcomes, int(paths));
        for (const PlayerOutlook& row : outlook.rows)
            ASSERT_EQ(row.maxPoints, allGames) << "path " << first + row.player - 1;
    }
}
