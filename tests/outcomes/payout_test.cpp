// The money on small hand-made pools: how the payout's shares go to places equal on points, with
// and without the tie-breaker's answer; the paid marks and the pot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outcomes/finished_pool.h"
#include "outcomes/outlook.h"

TEST(Payout, PlayersEqualOnAPaidPlaceSplitTheSharesOfThePlacesTheyCoverUnlessTheGuessesSeparateThem) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        const char* answer;
        std::vector<float> shares, expected;   // per cent of the pot, per player
    };
    const std::vector<float> threePlaces{50, 30, 20};
    for (const Case& c : std::vector<Case>{
             {"two equal on second, no answer", {{5, "1"}, {4, "90"}, {4, "120"}, {2, "1"}}, "", threePlaces, {50, 25, 25, 0}},
             {"three equal on second, no answer", {{5, "1"}, {4, "90"}, {4, "120"}, {4, "1"}}, "", threePlaces,
              {50, 25.0f / 1.5f, 25.0f / 1.5f, 25.0f / 1.5f}},
             {"equal across the last paid place", {{5, "1"}, {4, "1"}, {3, "1"}, {3, "1"}}, "", threePlaces, {50, 30, 10, 10}},
             {"two equal on first, no answer", {{5, "1"}, {5, "2"}, {3, "3"}, {3, "4"}}, "", threePlaces, {40, 40, 10, 10}},
             {"the closer guess takes the higher place", {{5, "1"}, {4, "90"}, {4, "120"}, {2, "1"}}, "100", threePlaces,
              {50, 30, 20, 0}},
             {"guesses as close split", {{5, "1"}, {4, "90"}, {4, "110"}, {2, "1"}}, "100", threePlaces, {50, 25, 25, 0}},
             {"a guess beats no guess", {{0, ""}, {0, "500"}, {0, "400"}}, "100", threePlaces, {20, 30, 50}},
             {"the points first, then the guess", {{3, "1"}, {4, "100"}, {4, "100"}, {4, "99"}}, "100", {60, 40},
              {0, 50, 50, 0}},
             {"no guess ranks as 0", {{9, ""}, {1, "1"}}, "", {70, 30}, {30, 70}},
         }) {
        StoredPool pool = finishedPool(c.entries, c.answer);
        PoolOutlook outlook = calculateOutlook(pool, false, paying(c.shares));
        ASSERT_EQ(outlook.rows.size(), c.expected.size()) << c.what;
        for (std::size_t p = 0; p < c.expected.size(); ++p) {
            EXPECT_FLOAT_EQ(outlook.rows[p].share, c.expected[p]) << c.what << ", player " << p + 1;
            EXPECT_FLOAT_EQ(outlook.rows[p].prize, outlook.pot * c.expected[p] / 100) << c.what << ", player " << p + 1;
        }
        float total = 0;
        for (const PlayerOutlook& row : outlook.rows) total += row.share;
        EXPECT_NEAR(total, 100, 1e-4) << c.what << ": the whole pot is paid out";
    }
}

TEST(Payout, OnceAnyPlayerIsMarkedPaidThePotCountsThePaidPlayersOnly) {
    StoredPool pool = finishedPool({{5, "1"}, {4, "2"}, {3, "3"}, {2, "4"}}, "");
    EXPECT_EQ(calculateOutlook(pool).pot, 40) << "no marks: every player";
    struct Case { const char* what; bool marks; std::vector<std::string> names; int paid; };
    for (const Case& c : std::vector<Case>{{"two of four, names as typed by hand", true, {"p1", "  P3 "}, 2},
                                           {"marks kept with nobody paid", true, {}, 0},
                                           {"a name that is no player's", true, {"P9", "P2"}, 1}}) {
        PoolMoney money = paying({100});
        money.paidMarks = c.marks;
        money.paidNames = c.names;
        PoolOutlook outlook = calculateOutlook(pool, false, money);
        EXPECT_EQ(outlook.paidPlayers, c.paid) << c.what;
        EXPECT_EQ(outlook.pot, 10.0f * c.paid) << c.what;
        EXPECT_EQ(outlook.rows[0].prize, outlook.pot) << c.what << ": the winner takes the pot as it stands";
    }
    PoolOutlook outlook = calculateOutlook(pool, false, markedPaid({"P1", "P3"}));
    std::vector<bool> paid;
    for (const PlayerOutlook& row : outlook.rows) paid.push_back(row.paid);
    EXPECT_EQ(paid, (std::vector<bool>{true, false, true, false}));
}
