// The one setup of the walks on small pools: teams numbered by whole name and scored by their 12
// characters, the picks as the teams they name, the games decided and open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/test_kit.h"
#include "outcomes/outcome_setup.h"
#include "outcomes/outlook.h"
#include "outcomes/places.h"

namespace {

StoredPool alikeInTwelveCharacters() {
    StoredPool pool = poolFrom("teams A B CHARLIE DELTA ECHO FOXTROT GOLF HOTEL\n"
                               "winners - DELTA\n"
                               "player Ann: - CHARLIE ECHO guess 40\n"
                               "player Bob: - DELTA GOLF\n"
                               "answer 41\n");
    pool.gameEntrants(1, 1) = "NORTHERN STATE A";
    pool.gameEntrants(1, 2) = "NORTHERN STATE B";   // the same team to the score, another to the bracket
    pool.playerTable(1, 1) = "NORTHERN STATE X";
    pool.playerTable(2, 1) = "northern state a";    // the score compares letters as they are
    pool.gameCount = 12;                              // a game beyond the bracket, won by ECHO
    pool.gameTable(12, winnerColumn) = "ECHO";
    pool.playerTable(1, 12) = "ECHO";
    pool.gameTable(3, winnerColumn) = "ECHO STATE";   // neither candidate: a team renamed since
    return pool;
}

}  // namespace

TEST(OutcomeSetup, NumbersTeamsByWholeNameAndScoresThemByTheirFirst12Characters) {
    const StoredPool pool = alikeInTwelveCharacters();
    const OutcomeSetup setup = setUpOutcomes(pool);
    // The entrants in game order, then the results entered.
    EXPECT_EQ(setup.teamName, (std::vector<std::string>{"", "NORTHERN STATE A", "NORTHERN STATE B", "CHARLIE", "DELTA",
                                                         "ECHO", "FOXTROT", "GOLF", "HOTEL", "ECHO STATE"}));
    EXPECT_EQ(setup.scoredAs, (std::vector<int>{0, 1, 1, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(setup.bracket.entrant[1][2], 2);
    EXPECT_EQ(setup.result[2], 4);
    EXPECT_EQ(setup.result[3], 9);
    EXPECT_EQ(setup.undecidedGames, (std::vector<int>{1, 4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(setup.undecidedIndex[2], -1);
    EXPECT_EQ(setup.undecidedIndex[4], 1);

    ASSERT_EQ(setup.players, 2);
    EXPECT_EQ(setup.pickedTeam[0][1], 1) << "a pick alike in 12 characters names the first such team";
    EXPECT_EQ(setup.pickedTeam[1][1], 0) << "small letters name no team";
    EXPECT_EQ(setup.pickedTeam[0][4], 0) << "no pick";
    // Ann has ECHO for game 3 (won by ECHO STATE: not the same 12 characters) and for game 12.
    EXPECT_EQ(setup.rightSoFar, (std::vector<unsigned>{1u << 11, 1u << 1}));
    EXPECT_EQ(setup.hasGuess, (std::vector<char>{1, 0}));
    EXPECT_TRUE(setup.byGuess);
    EXPECT_EQ(setup.guessClass, guessClasses(pool, 2));
    EXPECT_EQ(calculateOutlook(pool).guessClasses, setup.guessClass) << "carried in the result";
}
