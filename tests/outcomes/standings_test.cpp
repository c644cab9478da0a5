// The places and the money as the results stand: from the whole-number totals wherever that walk
// takes the pool, the same order, ties, shares and winners as the program's own ranking of its
// text totals gives.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "outcomes/finished_pool.h"
#include "outcomes/outlook_pools.h"

namespace {

const char* const bracketWinners[12] = {"",      "ALPHA",   "DELTA", "ECHO",  "HOTEL", "BRAVO",
                                        "ALPHA", "FOXTROT", "HOTEL", "BRAVO", "DELTA", "HOTEL"};

std::unique_ptr<ProgramState> withWinners(std::unique_ptr<ProgramState> pool, int decided) {
    for (int g = 1; g <= decided && g <= 11; ++g) pool->gameTable(g, winnerColumn) = bracketWinners[g];
    return pool;
}

void expectSameStandings(const PoolOutlook& got, const PoolOutlook& exact, const std::string& what) {
    SCOPED_TRACE(what);
    auto pool = [](const PoolOutlook& o) {
        return std::make_tuple(o.rankOrder, o.winners, o.decidedByGuess, o.finished, o.pot, o.paidPlayers, o.rows.size());
    };
    ASSERT_EQ(pool(got), pool(exact));
    auto standing = [](const PlayerOutlook& row) {
        return std::make_tuple(row.points, row.place, row.equalPoints, row.paid, row.share, row.prize);
    };
    for (std::size_t p = 0; p < got.rows.size(); ++p)
        EXPECT_EQ(standing(got.rows[p]), standing(exact.rows[p])) << "player " << p + 1;
}

}  // namespace

TEST(Standings, TheWholeNumberTotalsGiveTheProgramsOwnOrderTiesAndMoney) {
    NamedPools pools;
    for (int decided : {0, 5, 10, 11})
        for (auto& [name, pool] : wholeNumberPools())
            pools.emplace_back(name + ", " + std::to_string(decided) + " decided", withWinners(std::move(pool), decided));
    // Equal totals everywhere: 128 players on few distinct totals, most of them without a guess.
    auto crowded = withWinners(withPoints(randomPool(128, 77), {"1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1"}), 8);
    for (int p = 1; p <= 128; p += 2) crowded->playerTable(p, guessField) = "";
    pools.emplace_back("128 players on few totals", std::move(crowded));
    for (const auto& entries : std::vector<std::vector<Entry>>{{{5, "1"}, {4, "90"}, {4, "120"}, {2, "1"}},
                                                               {{0, ""}, {0, "500"}, {0, "400"}},
                                                               {{3, "1"}, {4, "100"}, {4, "100"}, {4, "99"}}}) {
        auto finished = std::make_unique<ProgramState>();
        static_cast<StoredPool&>(*finished) = finishedPool(entries, "");
        pools.emplace_back("finished", std::move(finished));
    }

    std::vector<std::pair<const char*, PoolMoney>> moneys = {{"no payout", {}},
                                                             {"three paid places", paying({50, 30, 20})},
                                                             {"six paid places", paying({40, 20, 10, 10, 10, 10})},
                                                             {"paid marks", markedPaid({"P1", "P3", "Twin2"})}};
    for (auto& [name, pool] : pools)
        for (const char* answer : {"", "41"})
            for (const auto& [payout, money] : moneys) {
                pool->poolText[resultSlot] = answer;
                IntegerPoints points;
                ASSERT_TRUE(integerPoints(*pool, points)) << name;
                PoolOutlook whole;
                ASSERT_TRUE(calculateOutlookInIntegers(*pool, false, money, whole)) << name;
                expectSameStandings(whole, calculateOutlookExactly(*pool, false, money),
                                    name + ", answer '" + answer + "', " + payout);
            }
}

TEST(Standings, AFreeSlotWithAGuessAndRightPicksEndsTheListWhereItRanks) {
    // The program's list stops at the first free slot it meets; a free slot that still holds a
    // guess and picks ranks by its own total, ahead of the players below it.
    auto pool = withWinners(withPoints(randomPool(12, 5), {"1", "2", "1", "1", "2.5", "2", "2.5", "2", "3", "3", "5"}), 6);
    for (int g = 1; g <= 6; ++g) pool->playerTable(20, g) = bracketWinners[g];
    pool->playerTable(20, guessField) = "1";
    pool->playerTable(14, 1) = "ALPHA";   // a free slot without a guess ranks as 0 and cuts nobody
    PoolOutlook whole;
    ASSERT_TRUE(calculateOutlookInIntegers(*pool, false, paying({60, 40}), whole));
    PoolOutlook exact = calculateOutlookExactly(*pool, false, paying({60, 40}));
    expectSameStandings(whole, exact, "a free slot with every decided game right");
    EXPECT_LT(exact.rankOrder.size(), 12u) << "the free slot ranks first: the list ends before the players";

    pool->playerTable(20, guessField) = "";
    ASSERT_TRUE(calculateOutlookInIntegers(*pool, false, {}, whole));
    expectSameStandings(whole, calculateOutlookExactly(*pool), "the same slot without a guess");
    EXPECT_EQ(whole.rankOrder.size(), 12u);
}

TEST(Standings, PointsTheWholeNumberWalkRefusesKeepTheProgramsOwnRanking) {
    auto pool = withWinners(randomPool(30, 3), 7);   // game 9 is worth .3333333
    PoolOutlook untouched;
    ASSERT_FALSE(calculateOutlookInIntegers(*pool, false, {}, untouched));
    expectSameStandings(calculateOutlook(*pool, false, paying({50, 50})), calculateOutlookExactly(*pool, false, paying({50, 50})),
                        "1/3");
}
