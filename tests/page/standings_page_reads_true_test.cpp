// What the standings page says beyond the figures: who is greyed, what it hides before the
// deadline, the change since the last results, the viewer's row, and what a screen reader hears.
#include <gtest/gtest.h>

#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "harness/session.h"
#include "harness/test_kit.h"
#include "outcomes/league_pool.h"
#include "outcomes/outlook.h"
#include "outcomes/page_places.h"
#include "page/standings_page.h"
#include "pool/pool.h"

namespace {


std::string rowOf(const std::string& page, int player) {
    std::size_t at = page.find("<tr id=\"player-" + std::to_string(player) + "\"");
    return at == std::string::npos ? "" : page.substr(at, page.find("</tr>", at) - at);
}

long count(const std::string& text, const std::string& pattern) {
    std::regex re(pattern);
    return std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator());
}

}  // namespace

// A player who can no longer win but can still finish in the money is not shown as out.
TEST(StandingsPageReadsTrue, OnlyAPlayerOutOfTheWinAndTheMoneyIsGreyed) {
    const StoredPool pool = storedLeaguePool(fillLeaguePoolHalfWay);
    PoolMoney money;
    money.shares = {50, 30, 20};
    const PoolOutlook outlook = calculateOutlook(pool, false, money);
    const std::string page = outlookHtml(pool, outlook, "CUP");
    int moneyOnly = 0, out = 0;
    for (const PlayerOutlook& row : outlook.rows) {
        const bool canWin = row.winsAlone + row.winsShared > 0;
        const bool greyed = rowOf(page, row.player).find("class=\"out\"") != std::string::npos;
        EXPECT_EQ(greyed, !canWin && row.inTheMoney == 0) << "player " << row.player << ": " << rowOf(page, row.player);
        moneyOnly += !canWin && row.inTheMoney > 0;
        out += greyed;
    }
    EXPECT_GT(moneyOnly, 0) << "the pool has a player who can only still finish in the money";
    EXPECT_GT(out, 0);
}

// Before the deadline the page to share shows no pick and no guess of anybody: no guess column,
// no picks grid, no needs (which tell the picks), no closest guess.
TEST(StandingsPageReadsTrue, BeforeTheDeadlineNothingOfAPlayersPicksOrGuess) {
    StoredPool pool = storedLeaguePool(fillLeaguePoolHalfWay);
    PageFacts facts;
    Deadline deadline;
    ASSERT_TRUE(parseDeadline("2027-03-19T12:00+01:00", deadline));
    facts.hasDeadline = true, facts.deadline = deadline, facts.offsetMinutes = 60, facts.picksHidden = true;
    const std::string hidden = outlookHtml(pool, calculateOutlook(pool, true), "CUP", facts);
    for (const char* gone : {"class=\"guess\"", ">Tie-breaker</th>", "id=\"picks-1\"", "class=\"needs\"", "class=\"closest\"",
                             "(ranks as 0)", "Guess</th>"})
        EXPECT_EQ(hidden.find(gone), std::string::npos) << gone;
    EXPECT_NE(hidden.find("The picks and the guesses are shown once the entries close, Friday 19 March 2027, 12:00 (UTC+01:00)."),
              std::string::npos);
    // The same page after the deadline shows them.
    facts.picksHidden = false;
    const std::string shown = outlookHtml(pool, calculateOutlook(pool, true), "CUP", facts);
    for (const char* back : {"class=\"guess\"", "id=\"picks-1\"", "class=\"needs\""})
        EXPECT_NE(shown.find(back), std::string::npos) << back;
}

// The change column against the same pool one round earlier: each row's move and points gained,
// and the games named.
TEST(StandingsPageReadsTrue, EachRowShowsItsChangeSinceTheResultsBeforeTheLastOnes) {
    const StoredPool now = storedLeaguePool(fillLeaguePoolHalfWay);
    StoredPool earlier = now;
    for (int g = 5; g <= 11; ++g) earlier.gameTable(g, winnerColumn).clear();
    const PoolOutlook outlookNow = calculateOutlook(now), outlookEarlier = calculateOutlook(earlier);
    const std::string page = outlookHtml(now, outlookNow, "CUP");
    EXPECT_NE(page.find("<p class=\"since\">Change: since the results of <strong>CONS #1</strong> (" +
                        now.gameTable(5, winnerColumn) + ") and <strong>GAME #5</strong> (" + now.gameTable(6, winnerColumn) + ").</p>"),
              std::string::npos);
    std::vector<int> placeBefore(25), placeNow(25);
    for (const PagePlace& at : pagePlaces(earlier, outlookEarlier)) placeBefore[std::size_t(at.player)] = at.place;
    for (const PagePlace& at : pagePlaces(now, outlookNow)) placeNow[std::size_t(at.player)] = at.place;
    int moved = 0;
    for (int p = 1; p <= 24; ++p) {
        const int up = placeBefore[std::size_t(p)] - placeNow[std::size_t(p)];
        const std::string shown = up > 0 ? "\u25b2 " + std::to_string(up) : up < 0 ? "\u25bc " + std::to_string(-up) : "\u2013";
        const float gained = outlookNow.rows[std::size_t(p) - 1].points - outlookEarlier.rows[std::size_t(p) - 1].points;
        const std::string row = rowOf(page, p);
        EXPECT_NE(row.find("aria-hidden=\"true\">" + shown + "</span>"), std::string::npos) << p << ": " << row;
        EXPECT_NE(row.find(">+" + std::to_string(int(gained)) + "</span>"), std::string::npos) << p << ": " << row;
        moved += up != 0;
    }
    EXPECT_GT(moved, 0);
    // No result yet, no change column.
    StoredPool none = now;
    for (int g = 1; g <= 11; ++g) none.gameTable(g, winnerColumn).clear();
    EXPECT_EQ(outlookHtml(none, calculateOutlook(none), "CUP").find("class=\"change\""), std::string::npos);
}

TEST(StandingsPageReadsTrue, TheViewersRowIsMarkedAndTheirOwnLineHasTheirFigures) {
    StoredPool pool = storedLeaguePool(fillLeaguePoolHalfWay);
    PoolMoney money;
    money.shares = {50, 30, 20};
    const PoolOutlook outlook = calculateOutlook(pool, false, money);
    PageFacts facts;
    facts.viewer = 2;
    const std::string page = outlookHtml(pool, outlook, "CUP", facts);
    EXPECT_EQ(count(page, "<tr id=\"player-[0-9]+\" class=\"[^\"]*\\bme\\b"), 1);
    EXPECT_NE(rowOf(page, 2).find("class=\"me\""), std::string::npos) << rowOf(page, 2);
    EXPECT_NE(rowOf(page, 2).find("<span class=\"badge mine\">you</span>"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"#player-2\">Your row: 1"), std::string::npos);
    EXPECT_EQ(outlookHtml(pool, outlook, "CUP").find("class=\"me\""), std::string::npos) << "nobody's without a link";

    // Olga and Bob lead together half-way: Bob reads "1=", with his chances and money.
    const std::string own = ownStandingHtml(pool, outlook, 2, "standings");
    const PlayerOutlook& bob = outlook.rows[1];
    for (const std::string& shown :
         {std::string("<strong>1<span class=\"eq\" aria-hidden=\"true\">=</span><span class=\"sr\">, shared</span></strong> of 24"),
          "id=\"you-points\"><span class=\"term\">Points</span> <span class=\"value\"><strong>" + std::to_string(int(bob.points)),
          std::string("id=\"you-win\""), std::string("id=\"you-money\""), std::string("id=\"you-prize\""),
          std::string("<a href=\"standings\">The full standings</a>"), std::string("since the results of <strong>CONS #1</strong>")})
        EXPECT_NE(own.find(shown), std::string::npos) << shown << "\n" << own;
    EXPECT_EQ(ownStandingHtml(pool, outlook, 2, "").find("<a href"), std::string::npos) << "no link before the deadline";
    EXPECT_EQ(ownStandingHtml(pool, outlook, 25, "standings"), "") << "not in the pool";
}

// One <main>; the three blocks that scroll sideways named and reachable from the keyboard; every
// mark with its word; each game read as "GAME #1, 1 point".
TEST(StandingsPageReadsTrue, AScreenReaderHearsWhatTheEyeSees) {
    const StoredPool pool = storedLeaguePool(fillLeaguePoolHalfWay);
    const std::string page = outlookHtml(pool, calculateOutlook(pool), "CUP");
    EXPECT_EQ(count(page, "<main"), 1);
    EXPECT_EQ(count(page, "role=\"region\" aria-label=\"[^\"]+\" tabindex=\"0\""), 3);
    EXPECT_EQ(count(page, "class=\"(scroll|bracket)\""), count(page, "class=\"(scroll|bracket)\" role=\"region\""));
    EXPECT_EQ(count(page, "<span class=\"sign\" aria-hidden=\"true\">"),
              count(page, "<span class=\"sign\" aria-hidden=\"true\">[^<]*</span><span class=\"sr\">[a-z ]+: </span>") +
                  4)   // the legend's four, their words beside them
        << "every mark in the grid has its word";
    EXPECT_NE(page.find("<title>GAME #1, 1 point, won by "), std::string::npos);
    EXPECT_NE(page.find("GAME #1<span class=\"sr\">, </span><span class=\"pts\">1 point</span>"), std::string::npos);
}
