// The one setup of the walks on small pools: teams numbered by whole name and scored by their 12
// characters, the picks as the teams they name, the games decided and open; who can still stand in
// each place of the bracket; and the needs walk counting what the outlook's walks count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/test_kit.h"
#include "outcomes/bracket_reach.h"
#include "outcomes/needed_results.h"
#include "outcomes/outcome_setup.h"
#include "outcomes/outlook.h"
#include "outcomes/outlook_pools.h"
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

TEST(OutcomeSetup, NamesScoreAlikeExactlyWhenTheirFirst12CharactersAreAlike) {
    // Every length a key is read in, each character changed in turn: a change within the first
    // 12 characters makes another key, one beyond them the same key.
    const std::string name = "ABCDEFGHIJKLMNOP";
    for (std::size_t length = 0; length <= name.size(); ++length) {
        const std::string base = name.substr(0, length);
        EXPECT_EQ(scoredKey(base) == scoredKey(base + "Q"), length >= 12) << "'" << base << "' and one more character";
        for (std::size_t at = 0; at < length; ++at) {
            std::string changed = base;
            changed[at] = at % 2 ? '\0' : '\xff';
            EXPECT_EQ(scoredKey(changed) == scoredKey(base), at >= 12) << "'" << base << "' changed at " << at;
        }
    }
    // Looked up in the setup's table: each pick finds the first team that scores as it does.
    StoredPool pool = alikeInTwelveCharacters();
    const OpenGames open = openGames(pool, winnersEntered(pool));
    struct Case { const char* pick; int scored; };
    for (auto [pick, scored] : std::vector<Case>{{"NORTHERN STATE B", 1}, {"NORTHERN STATE X", 1}, {"NORTHERN STA", 1}, {"NORTHERN ST", 0},
                                                 {"ECHO", 5}, {"ECHO STATE", 9}, {"ECHO STATES", 0},
                                                 {"ZULU", 0}, {"", 0}})
        EXPECT_EQ(open.scoredNumber(pick), scored) << pick;
}

TEST(BracketReach, EachPlaceHoldsWhatTheResultsSoFarStillAllow) {
    StoredPool pool = poolFrom("teams ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT GOLF HOTEL\n"
                               "winners ALPHA - ECHO ZULU\n");
    const OpenGames open = openGames(pool, winnersEntered(pool));
    const std::vector<GameTeams> teams = teamsByGame(open);
    auto names = [&](TeamSet set) {
        std::vector<std::string> in;
        for (int t = 0; t < open.teams(); ++t)
            if (set & teamBit(t)) in.push_back(open.teamName[std::size_t(t)]);
        return in;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(teams[5].a), Names{"BRAVO"}) << "the loser of a decided game";
    EXPECT_EQ(names(teams[5].b), (Names{"CHARLIE", "DELTA"})) << "either of an open game";
    EXPECT_EQ(names(teams[6].winners), (Names{"ALPHA", "CHARLIE", "DELTA"}));
    EXPECT_EQ(names(teams[7].b), Names{}) << "a winner that is neither candidate leaves no loser";
    EXPECT_EQ(names(teams[8].b), Names{"ZULU"});
    EXPECT_EQ(onlyTeam(teams[5].a), open.teamNumber("BRAVO"));
    EXPECT_EQ(onlyTeam(teams[5].b), -1);

    // A player's picks as the results: the bracket as the player filled it in.
    GameResults picks;
    picks[1] = "BRAVO";
    picks[6] = "BRAVO";
    const std::vector<GameTeams> picked = teamsByGame(openGames(pool, picks));
    EXPECT_EQ(onlyTeam(picked[5].a), open.teamNumber("ALPHA"));
    EXPECT_EQ(onlyTeam(picked[11].a), open.teamNumber("BRAVO"));
}

TEST(NeededResults, EveryOpenResultHappensInAsManyOutcomesAsTheWalksCount) {
    for (auto& [name, pool] : whatIfPools()) {
        const PoolOutlook outlook = calculateOutlook(*pool, true);
        const OutcomesWithResults with = outcomesWithEachResult(*pool, outlook.openResults);
        ASSERT_EQ(with.size(), outlook.openResults.size()) << name;
        for (std::size_t r = 0; r < with.size(); ++r) {
            int outcomes = 0;
            for (char happens : with[r]) outcomes += happens;
            EXPECT_EQ(int(with[r].size()), outlook.outcomes) << name;
            // The unknown loser is no team an outcome can be seen to have.
            EXPECT_EQ(outcomes, outlook.openResults[r].team.empty() ? 0 : outlook.openResults[r].outcomes)
                << name << ": game " << outlook.openResults[r].game << " won by '" << outlook.openResults[r].team << "'";
        }
    }
}
