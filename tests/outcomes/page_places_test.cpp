// The pages' places against a brute force of the rules, and against the money: before any result,
// half-way, finished, ties with and without the tie-breaker's answer, and a payout that reaches
// into a tie. Then what changed, against the same pool one round of results earlier.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "harness/session.h"
#include "harness/test_kit.h"
#include "model/number_text.h"
#include "model/pool_rules.h"
#include "outcomes/finished_pool.h"
#include "outcomes/league_pool.h"
#include "outcomes/outlook.h"
#include "outcomes/page_places.h"
#include "pool/pool.h"

namespace {


// The place of each player by the rules themselves: one more than the players with a greater
// ranking value, or an equal one and (once the answer is in) a guess closer to it; no guess is
// farther than any guess.
std::vector<int> placesByTheRules(const StoredPool& pool) {
    const int players = listedPlayers(pool);
    const bool answered = !pool.poolText[resultSlot].empty();
    const float answer = numericValue(pool.poolText[resultSlot]);
    StoredPool scored = pool;
    calculateScores(scored);
    auto value = [&](int p) { return rankingValue(scored, p); };
    auto distance = [&](int p) {
        const std::string& guess = pool.playerTable(p, guessField);
        return guess.empty() ? std::numeric_limits<float>::infinity() : std::fabs(numericValue(guess) - answer);
    };
    std::vector<int> places;
    for (int p = 1; p <= players; ++p) {
        int ahead = 0;
        for (int q = 1; q <= players; ++q)
            ahead += value(q) > value(p) || (value(q) == value(p) && answered && distance(q) < distance(p));
        places.push_back(ahead + 1);
    }
    return places;
}

struct PlacesCase {
    const char* what;
    StoredPool pool;
    std::vector<float> payout;
};

std::vector<PlacesCase> placesCases() {
    StoredPool nothingYet = storedLeaguePool(fillLeaguePoolHalfWay);
    for (int g = 1; g <= 11; ++g) nothingYet.gameTable(g, winnerColumn).clear();
    StoredPool finishedUnanswered = storedLeaguePool(fillLeaguePoolFinished);
    finishedUnanswered.poolText[resultSlot].clear();
    const std::vector<Entry> ties = {{8, "150"}, {8, "190"}, {5, "160"}, {5, "100"}, {5, "100"}, {2, "1"}, {2, ""}, {0, "3"}};
    return {
        {"24 players before any result", nothingYet, {50, 30, 20}},
        {"24 players half-way", storedLeaguePool(fillLeaguePoolHalfWay), {50, 30, 20}},
        {"24 players finished, the answer in", storedLeaguePool(fillLeaguePoolFinished), {40, 20, 10, 10, 10, 5, 3, 2}},
        {"24 players finished, no answer", finishedUnanswered, {40, 20, 10, 10, 10, 5, 3, 2}},
        {"ties on top and across a paid place, the answer in", finishedPool(ties, "168"), {40, 20, 10, 10, 10, 10}},
        {"the same ties, no answer", finishedPool(ties, ""), {40, 20, 10, 10, 10, 10}},
    };
}

}  // namespace

TEST(PagePlaces, AgreeWithTheRulesAndTheMoneyGoesByThem) {
    for (const PlacesCase& c : placesCases()) {
        SCOPED_TRACE(c.what);
        PoolMoney money;
        money.shares = c.payout;
        const PoolOutlook outlook = calculateOutlook(c.pool, false, money);
        const std::vector<PagePlace> places = pagePlaces(c.pool, outlook);
        const std::vector<int> expected = placesByTheRules(c.pool);
        ASSERT_EQ(places.size(), expected.size());
        for (std::size_t k = 0; k < places.size(); ++k) {
            const PagePlace& at = places[k];
            EXPECT_EQ(at.place, expected[static_cast<std::size_t>(at.player) - 1]) << "player " << at.player;
            // Listed by place, a shared place in slot order.
            if (k > 0) {
                EXPECT_LE(places[k - 1].place, at.place);
                if (places[k - 1].place == at.place) EXPECT_LT(places[k - 1].player, at.player);
                else EXPECT_EQ(at.place, static_cast<int>(k) + 1) << "a place after a shared one skips the places it covers";
            }
            int holders = 0;
            for (const PagePlace& other : places) holders += other.place == at.place;
            EXPECT_EQ(at.shared, holders > 1) << "player " << at.player;
            // The money: the shares of the places the holders cover, divided among them.
            float share = 0;
            for (int q = at.place; q < at.place + holders; ++q)
                if (q <= static_cast<int>(c.payout.size())) share += c.payout[static_cast<std::size_t>(q) - 1];
            EXPECT_FLOAT_EQ(outlook.rows[static_cast<std::size_t>(at.player) - 1].share, share / static_cast<float>(holders))
                << "player " << at.player << " at place " << at.place;
        }
    }
}

TEST(PagePlaces, ATieSetApartByTheGuessIsSaidSoAndAPlayerTiedForTheLeadIsFirst) {
    const std::vector<Entry> entries = {{8, "150"}, {8, "190"}, {8, "186"}, {5, "1"}};
    struct Case { const char* answer; std::vector<int> order, place; std::vector<bool> shared, byGuess; };
    for (const Case& c : std::vector<Case>{
             // Before the answer: all three share the lead, in the order they were entered.
             {"", {1, 2, 3, 4}, {1, 1, 1, 4}, {true, true, true, false}, {false, false, false, false}},
             // 168: P1 and P3 are 18 off and share the lead, P2 is 22 off and third.
             {"168", {1, 3, 2, 4}, {1, 1, 3, 4}, {true, true, false, false}, {true, true, true, false}},
             {"188", {2, 3, 1, 4}, {1, 1, 3, 4}, {true, true, false, false}, {true, true, true, false}},
             {"151", {1, 3, 2, 4}, {1, 2, 3, 4}, {false, false, false, false}, {true, true, true, false}}}) {
        StoredPool pool = finishedPool(entries, c.answer);
        std::vector<PagePlace> places = pagePlaces(pool, calculateOutlook(pool));
        std::vector<int> order, place;
        std::vector<bool> shared, byGuess;
        for (const PagePlace& at : places) {
            order.push_back(at.player), place.push_back(at.place);
            shared.push_back(at.shared), byGuess.push_back(at.byGuess);
        }
        EXPECT_EQ(order, c.order) << "answer " << c.answer;
        EXPECT_EQ(place, c.place) << "answer " << c.answer;
        EXPECT_EQ(shared, c.shared) << "answer " << c.answer;
        EXPECT_EQ(byGuess, c.byGuess) << "answer " << c.answer;
    }
}

// The change against the same pool as it stood one round of results earlier.
TEST(LastResults, AreTheLatestRoundsGamesAndThePlacesBeforeThemAreThatEarlierPools) {
    auto withGames = [](int decided, bool answer) {
        StoredPool pool = storedLeaguePool(fillLeaguePoolFinished);
        for (int g = decided + 1; g <= 11; ++g) pool.gameTable(g, winnerColumn).clear();
        if (!answer) pool.poolText[resultSlot].clear();
        return pool;
    };
    struct Case { const char* what; int decided, earlier; std::vector<int> games; };
    for (const Case& c : std::vector<Case>{{"two of the first round", 2, 0, {1, 2}},
                                           {"the first round", 4, 0, {1, 2, 3, 4}},
                                           {"half of the second round", 6, 4, {5, 6}},
                                           {"the second round", 8, 4, {5, 6, 7, 8}},
                                           {"finished, the answer in", 11, 8, {9, 10, 11}}}) {
        SCOPED_TRACE(c.what);
        const StoredPool now = withGames(c.decided, c.decided == 11);
        const StoredPool earlier = withGames(c.earlier, false);
        const LastResults last = lastResults(now);
        EXPECT_EQ(last.games, c.games);
        const PoolOutlook before = calculateOutlook(earlier);
        ASSERT_EQ(last.pointsBefore.size(), before.rows.size());
        for (std::size_t p = 0; p < before.rows.size(); ++p) EXPECT_EQ(last.pointsBefore[p], before.rows[p].points) << p + 1;
        for (const PagePlace& at : pagePlaces(earlier, before)) EXPECT_EQ(last.placeBefore(at.player), at.place) << at.player;
    }
    EXPECT_TRUE(lastResults(withGames(0, false)).games.empty()) << "nothing decided, nothing changed";

    // A game beyond the bracket counts after the bracket's last round.
    StoredPool longer = withGames(4, false);
    longer.gameCount = 12;
    longer.gameTable(12, pointsColumn) = "1";
    longer.gameTable(12, winnerColumn) = "LIONS";
    EXPECT_EQ(lastResults(longer).games, (std::vector<int>{12}));
}
