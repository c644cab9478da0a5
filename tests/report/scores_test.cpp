// The score calculation and the ranking by points, on pools filled in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness/session.h"
#include "platform/screen.h"
#include "pool/pool.h"
#include "report/report.h"
#include "console/console.h"

namespace {
// A fresh run with the given winners and point values for games 1 to the count of winners.
struct ScoredPool {
    // As a member it is built before the constructor body fills the tables, and it lives as long
    // as the pool.
    KeyScript noKeys{{}};
    // Games count from 1 and the vectors from 0. The winners set gameCount, and points needs at
    // least as many entries, since its index is not checked. Two empty lists give a pool without
    // games, which is enough for the ranking tests.
    ScoredPool(std::vector<std::string> winners, std::vector<std::string> points) {
        gameCount = static_cast<float>(winners.size());
        for (int g = 1; g <= static_cast<int>(winners.size()); ++g) {
            gameTable(g, winnerColumn) = winners[static_cast<std::size_t>(g - 1)];
            gameTable(g, pointsColumn) = points[static_cast<std::size_t>(g - 1)];
        }
    }
    // Writes only as many picks as it is given and leaves the player's other games alone. The
    // default guess is not empty because the ranking treats a total without a guess as 0 points.
    void player(int slot, std::string name, std::vector<std::string> picks, std::string guess = "50") {
        playerTable(slot, nameField) = name;
        playerTable(slot, guessField) = guess;
        for (int g = 1; g <= static_cast<int>(picks.size()); ++g) playerTable(slot, g) = picks[static_cast<std::size_t>(g - 1)];
    }
    // Gives the slot numbers in order of place: rankOrder[k] is the slot at place k, counted from
    // 1, and lands at index k - 1.
    std::vector<int> ranking(int places) const {
        std::vector<int> slots;
        for (int k = 1; k <= places; ++k) slots.push_back(static_cast<int>(rankOrder[k]));
        return slots;
    }
};
}  // namespace

TEST(ScoreCalculation, AddsThePointsOfEveryCorrectPick) {
    struct Case { const char* what; std::vector<std::string> picks; std::string total; };
    // Each game is worth 2.5, so three hits give 7.5 and one miss gives 5. "WANDERERS FC1" has 13
    // characters: "FC2" differs only in the 13th and still scores, while "WANDERERS F" stops at 11
    // and does not. A total of zero is stored as an empty text, not as " 0".
    for (const Case& c : std::vector<Case>{
             {"three 2.5-point games add up in single precision", {"ALPHA", "BRAVO", "WANDERERS FC1"}, " 7.5"},
             {"a wrong pick gives nothing", {"ALPHA", "DELTA", "WANDERERS FC1"}, " 5"},
             {"letter case counts", {"alpha", "Bravo", "WANDERERS FC1"}, " 2.5"},
             {"only the first 12 characters count", {"ALPHA", "BRAVO", "WANDERERS FC2"}, " 7.5"},
             {"12 characters alone are enough", {"ALPHA", "BRAVO", "WANDERERS FC"}, " 7.5"},
             {"no correct pick leaves the total empty", {"", "", "WANDERERS F"}, ""}}) {
        // A new pool for each case, because a finished calculation sets scoresCurrent to 1 and the
        // next call would then do nothing.
        ScoredPool pool({"ALPHA", "BRAVO", "WANDERERS FC1"}, {"2.5", "2.5", "2.5"});
        pool.player(1, "ANN", c.picks);
        calculateScores();
        EXPECT_EQ(playerTable(1, pointsField), c.total) << c.what;
        EXPECT_EQ(scoresCurrent, 1) << c.what;
    }
}

TEST(ScoreCalculation, GamesWithoutAWinnerAndBeyondTheCountGiveNothing) {
    // Ann gets 3 from "3 points", nothing for game 2 and 0 from "x". Her empty pick equals the
    // empty winner of game 2, yet its 5 points must not be added.
    ScoredPool pool({"ALPHA", "", "CHARLIE"}, {"3 points", "5", "x"});
    // The constructor has set gameCount to 3, so this matching pick must stay out of the total;
    // counted, it would make 10 instead of 3.
    gameTable(4, winnerColumn) = "DELTA";   // past gameCount
    gameTable(4, pointsColumn) = "7";
    pool.player(1, "ANN", {"ALPHA", "", "CHARLIE", "DELTA"});
    pool.player(2, "BOB", {"", "", "", ""});
    playerTable(2, pointsField) = " 99";   // left from an earlier calculation
    playerTable(40, pointsField) = " 12";  // a free slot
    calculateScores();
    EXPECT_EQ(playerTable(1, pointsField), " 3");   // "x" points count as 0
    EXPECT_EQ(playerTable(2, pointsField), "");
    EXPECT_EQ(playerTable(40, pointsField), "");
}

TEST(ScoreCalculation, RunsOnlyWhenTheScoresAreNotCurrent) {
    ScoredPool pool({"ALPHA"}, {"10"});
    pool.player(1, "ANN", {"ALPHA"});
    // A colour unlike the white on black expected afterwards, so the checks below show that the
    // calculation sets its own colour and leaves it in force.
    setColour(4, 2);
    for (int c = 1; c <= 80; ++c) writeAt(24, c, "x");

    calculateScores();
    EXPECT_EQ(playerTable(1, pointsField), " 10");
    // The message is gone again: its 22 columns are blank in white on black, the rest untouched.
    EXPECT_EQ(screenText(24, 29, 22), std::string(22, ' '));
    EXPECT_EQ(screen.cells[24][29], (Cell{' ', 15, 0}));
    EXPECT_EQ(screen.cells[24][50], (Cell{' ', 15, 0}));
    EXPECT_EQ(screenText(24, 28, 1) + screenText(24, 51, 1), "xx");
    EXPECT_EQ(screen.foreground, 15);
    EXPECT_EQ(screen.background, 0);

    // A total the calculation would not produce: a second run would turn it back into " 10" and
    // write its message over the x's in row 24.
    playerTable(1, pointsField) = " 4";
    for (int c = 1; c <= 80; ++c) writeAt(24, c, "x");
    calculateScores();
    EXPECT_EQ(playerTable(1, pointsField), " 4");
    EXPECT_EQ(screenText(24, 1, 80), std::string(80, 'x'));
}

TEST(Ranking, OrdersByTotalKeepingSlotOrderAmongEquals) {
    struct Player { std::string total, guess; };
    struct Case { const char* what; std::vector<Player> players; std::vector<int> order; };
    // The expected order runs one place or more past the players, to show where free slots go.
    // With 30 points but no guess, slot 1 drops into the zero group: 5 and 2 points lead as slots
    // 2 and 4, then 1, 3 and the free slot 5 follow in slot order.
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
            playerTable(p, nameField) = std::to_string(p);
            playerTable(p, pointsField) = c.players[static_cast<std::size_t>(p - 1)].total;
            playerTable(p, guessField) = c.players[static_cast<std::size_t>(p - 1)].guess;
        }
        buildRanking();
        EXPECT_EQ(pool.ranking(static_cast<int>(c.order.size())), c.order) << c.what;
        // The whole ranking, sorted, must be 1 to maxPlayers, so no slot is lost or listed twice,
        // even beyond the places compared above.
        std::vector<int> all = pool.ranking(maxPlayers);
        std::sort(all.begin(), all.end());
        for (int k = 1; k <= maxPlayers; ++k) ASSERT_EQ(all[static_cast<std::size_t>(k - 1)], k) << c.what;
        if (!c.players.empty()) {
            // Ranking a total as 0 must not change the stored text: the 30 points without a guess
            // are still " 30" afterwards.
            EXPECT_EQ(playerTable(1, pointsField), c.players[0].total) << c.what;
        }
    }
}

TEST(Ranking, AllSlotsTakenComeInDescendingOrder) {
    ScoredPool pool({}, {});
    for (int p = 1; p <= maxPlayers; ++p)
        pool.player(p, std::to_string(p), {}, numberText(static_cast<float>(p)));
    // Spreads totals from 0 to 5 in steps of a half with many ties: slot 1 gives 37 % 11 = 4, so 2
    // points, and slot 12 gives 444 % 11 = 4, the same.
    for (int p = 1; p <= maxPlayers; ++p)
        playerTable(p, pointsField) = numberText(static_cast<float>((p * 37) % 11) / 2);
    buildRanking();
    std::vector<int> order = pool.ranking(maxPlayers);
    // Stops one short of maxPlayers because each place is compared with the one after it. Equal
    // totals must have the lower slot first.
    for (int k = 1; k < maxPlayers; ++k) {
        float here = numericValue(playerTable(order[static_cast<std::size_t>(k - 1)], pointsField));
        float next = numericValue(playerTable(order[static_cast<std::size_t>(k)], pointsField));
        ASSERT_TRUE(here > next || (here == next && order[static_cast<std::size_t>(k - 1)] < order[static_cast<std::size_t>(k)]))
            << "place " << k;
    }
    // std::unique finds only neighbouring duplicates, so the slots are sorted first.
    std::sort(order.begin(), order.end());
    EXPECT_EQ(std::unique(order.begin(), order.end()), order.end());
}
