// The outlook's enumeration and the entry screens read the same bracket: every one of the 2,048
// ways a player can fill in the C screen is an outcome the outlook counts.
#include <gtest/gtest.h>

#include "harness/test_kit.h"
#include "entry/bracket.h"
#include "outlook/outlook.h"
#include "pool/pool.h"

namespace {
struct BracketAgreement : ::testing::Test {
    // Eight teams in the four first-round games, the default names and points, every game open.
    void SetUp() override {
        freshRun();
        const char* const teams[8] = {"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "FOXTROT", "GOLF", "HOTEL"};
        state.gameCount = bracketGames;
        for (int g = 1; g <= bracketGames; ++g) state.gameTable(g, pointsColumn) = bracketTable(g).defaultPoints;
        for (int t = 0; t < 8; ++t) state.gameEntrants(t / 2 + 1, t % 2 + 1) = teams[t];
    }
    void TearDown() override { freshRun(); }
};

// Fills the player's picks as the C screen offers them: A or B at every game, by the bits of path.
void pickByPath(int player, unsigned path) {
    for (int g = 1; g <= bracketGames; ++g) {
        std::pair<std::string, std::string> candidates = candidatesFor(g, playerPicks(player));
        resultOf(g, playerPicks(player)).swap((path >> (g - 1)) & 1u ? candidates.second : candidates.first);
        updateGameLosers(g, playerPicks(player));
    }
}
}  // namespace

TEST_F(BracketAgreement, EveryPathThroughTheEntryScreenIsAnOutcomeThatScoresEveryGame) {
    float allGames = totalForCorrectGames(state, (1u << bracketGames) - 1);
    const unsigned paths = 1u << bracketGames;
    const std::string guess = "1";
    for (unsigned first = 0; first < paths; first += maxPlayers) {
        for (int p = 1; p <= maxPlayers; ++p) {
            playerTable(p, nameField) = std::to_string(first + static_cast<unsigned>(p));
            playerTable(p, guessField) = guess;
            gameLosers = {};
            pickByPath(p, first + static_cast<unsigned>(p) - 1);
        }
        PoolOutlook outlook = calculateOutlook(state);
        ASSERT_EQ(outlook.outcomes, int(paths));
        for (const PlayerOutlook& row : outlook.rows)
            ASSERT_EQ(row.maxPoints, allGames) << "path " << first + row.player - 1;
    }
}
