// The rules on a pool, called on pools built in memory: the bracket's candidates after a player's
// own picks, the score calculation and the ranking by points.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness/test_kit.h"
#include "model/number_text.h"
#include "model/pool_rules.h"
#include "model/pool_state.h"

namespace {
using Pair = std::pair<std::string, std::string>;

// A pool with the given winners and point values for games 1 to the count of winners.
struct ScoredPool : StoredPool {
    ScoredPool(std::vector<std::string> winners, std::vector<std::string> points) : StoredPool(poolFrom("")) {
        gameCount = static_cast<float>(winners.size());
        for (int g = 1; g <= static_cast<int>(winners.size()); ++g) {
            gameTable(g, winnerColumn) = winners[static_cast<std::size_t>(g - 1)];
            gameTable(g, pointsColumn) = points[static_cast<std::size_t>(g - 1)];
        }
    }
    void player(int slot, std::string name, std::vector<std::string> picks, std::string guess = "50") {
        playerTable(slot, nameField) = name;
        playerTable(slot, guessField) = guess;
        for (int g = 1; g <= static_cast<int>(picks.size()); ++g) playerTable(slot, g) = picks[static_cast<std::size_t>(g - 1)];
    }
    // The first places of the ranking by the stored totals.
    std::vector<int> ranking(int places) const {
        Table<float, maxPlayers> order;
        buildRanking(*this, order);
        std::vector<int> slots;
        for (int k = 1; k <= places; ++k) slots.push_back(static_cast<int>(order[k]));
        return slots;
    }
};
}  // namespace

TEST(Candidates, FollowThePlayersOwnEarlierPicks) {   // a rule on a pool: no global state
    StoredPool pool = poolFrom("teams ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT GOLF HOTEL\n"
                               "player Ann: BRAVO CHARLIE - GOLF - BRAVO - GOLF\n");
    struct Case { int game; Pair expected; };
    GameLosers losers;
    ResultSource ann = playerPicks(1);
    for (auto [game, expected] : std::vector<Case>{
             {1, {"ALPHA", "BRAVO"}}, {2, {"CHARLIE", "DELTA"}}, {3, {"ECHO", "FOXTROT"}},
             {4, {"GOLF", "HOTEL"}}, {5, {"ALPHA", "DELTA"}}, {6, {"BRAVO", "CHARLIE"}},
             {7, {"", "HOTEL"}},          // no pick at game 3, so no loser of it
             {8, {"", "GOLF"}}, {10, {"CHARLIE", ""}}, {11, {"BRAVO", "GOLF"}}}) {
        EXPECT_EQ(candidatesFor(pool, losers, game, ann), expected) << "game " << game;
        updateGameLosers(pool, losers, game, ann);
    }
    EXPECT_EQ(state.gameLosers, GameLosers{}) << "the screens' losers are not the rule's";
}

TEST(ScoreCalculation, AddsThePointsOfEveryCorrectPick) {
    struct Case { const char* what; std::vector<std::string> picks; std::string total; };
    for (const Case& c : std::vector<Case>{
             {"three 2.5-point games add up in single precision", {"ALPHA", "BRAVO", "WANDERERS FC1"}, " 7.5"},
             {"a wrong pick gives nothing", {"ALPHA", "DELTA", "WANDERERS FC1"}, " 5"},
             {"letter case counts", {"alpha", "Bravo", "WANDERERS FC1"}, " 2.5"},
             {"only the first 12 characters count", {"ALPHA", "BRAVO", "WANDERERS FC2"}, " 7.5"},
             {"12 characters alone are enough", {"ALPHA", "BRAVO", "WANDERERS FC"}, " 7.5"},
             {"no correct pick leaves the total empty", {"", "", "WANDERERS F"}, ""}}) {
        ScoredPool pool({"ALPHA", "BRAVO", "WANDERERS FC1"}, {"2.5", "2.5", "2.5"});
        pool.player(1, "ANN", c.picks);
        calculateScores(pool);
        EXPECT_EQ(pool.playerTable(1, pointsField), c.total) << c.what;
    }
}

TEST(ScoreCalculation, GamesWithoutAWinnerAndBeyondTheCountGiveNothing) {
    ScoredPool pool({"ALPHA", "", "CHARLIE"}, {"3 points", "5", "x"});
    pool.gameTable(4, winnerColumn) = "DELTA";   // past gameCount
    pool.gameTable(4, pointsColumn) = "7";
    pool.player(1, "ANN", {"ALPHA", "", "CHARLIE", "DELTA"});
    pool.player(2, "BOB", {"", "", "", ""});
    pool.playerTable(2, pointsField) = " 99";   // left from an earlier calculation
    pool.playerTable(40, pointsField) = " 12";  // a free slot
    calculateScores(pool);
    EXPECT_EQ(pool.playerTable(1, pointsField), " 3");   // "x" points count as 0
    EXPECT_EQ(pool.playerTable(2, pointsField), "");
    EXPECT_EQ(pool.playerTable(40, pointsField), "");
}

TEST(Ranking, OrdersByTotalKeepingSlotOrderAmongEquals) {
    struct Player { std::string total, guess; };
    struct Case { const char* what; std::vector<Player> players; std::vector<int> order; };
    for (const Case& c : std::vector<Case>{
             {"no players: the slots in order", {}, {1, 2, 3, 4}},
             {"totals 10, 25, 10", {{" 10", "45"}, {" 25", "50"}, {" 10", "40"}}, {2, 1, 3, 4}},
             {"30 points without a guess ranks with the 0-point players",
              {{" 30", ""}, {" 5", "12"}, {"", "8"}, {" 2", "7"}}, {2, 4, 1, 3, 5}},
             {"a guess plays no part otherwise", {{" 5", "999"}, {" 5", "1"}}, {1, 2, 3}},
             {"a negative total ranks with the 0-point players", {{"-5", "1"}, {" 3", "1"}}, {2, 1, 3}},
             {"single-precision totals meet exactly", {{" 7.5", "1"}, {" .5", "1"}, {" 7.5", "1"}}, {1, 3, 2, 4}}}) {
        ScoredPool pool({}, {});
        for (int p = 1; p <= static_cast<int>(c.players.size()); ++p) {
            pool.playerTable(p, nameField) = std::to_string(p);
            pool.playerTable(p, pointsField) = c.players[static_cast<std::size_t>(p - 1)].total;
            pool.playerTable(p, guessField) = c.players[static_cast<std::size_t>(p - 1)].guess;
        }
        EXPECT_EQ(pool.ranking(static_cast<int>(c.order.size())), c.order) << c.what;
        std::vector<int> all = pool.ranking(maxPlayers);
        std::sort(all.begin(), all.end());
        for (int k = 1; k <= maxPlayers; ++k) ASSERT_EQ(all[static_cast<std::size_t>(k - 1)], k) << c.what;
        if (!c.players.empty()) {
            EXPECT_EQ(pool.playerTable(1, pointsField), c.players[0].total) << c.what;
        }
    }
}

TEST(Ranking, AllSlotsTakenComeInDescendingOrder) {
    ScoredPool pool({}, {});
    for (int p = 1; p <= maxPlayers; ++p)
        pool.player(p, std::to_string(p), {}, numberText(static_cast<float>(p)));
    for (int p = 1; p <= maxPlayers; ++p)
        pool.playerTable(p, pointsField) = numberText(static_cast<float>((p * 37) % 11) / 2);
    std::vector<int> order = pool.ranking(maxPlayers);
    for (int k = 1; k < maxPlayers; ++k) {
        float here = numericValue(pool.playerTable(order[static_cast<std::size_t>(k - 1)], pointsField));
        float next = numericValue(pool.playerTable(order[static_cast<std::size_t>(k)], pointsField));
        ASSERT_TRUE(here > next || (here == next && order[static_cast<std::size_t>(k - 1)] < order[static_cast<std::size_t>(k)]))
            << "place " << k;
    }
    std::sort(order.begin(), order.end());
    EXPECT_EQ(std::unique(order.begin(), order.end()), order.end());
}
