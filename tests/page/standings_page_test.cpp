// The standings page's rules on small hand-made pools: how each pick is marked against the
// bracket, the program's order and shared places, and what the page does with outside texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "harness/session.h"
#include "harness/test_kit.h"
#include "outcomes/league_pool.h"
#include "outcomes/office_pool.h"
#include "outcomes/outlook.h"
#include "outcomes/places.h"
#include "page/standings_page.h"
#include "platform/screen.h"
#include "console/console.h"
#include "pool/pool.h"

namespace {

const char* const teams[8] = {"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "FOXTROT", "GOLF", "HOTEL"};

std::unique_ptr<StoredPool> eightTeamPool() {
    auto pool = std::make_unique<StoredPool>();
    pool->poolText[poolKindSlot] = "2";
    pool->gameCount = 11;
    for (int g = 1; g <= 11; ++g) {
        pool->gameTable(g, nameColumn) = bracketTable(g).defaultName;
        pool->gameTable(g, pointsColumn) = "1";
    }
    for (int t = 0; t < 8; ++t) pool->gameEntrants(t / 2 + 1, t % 2 + 1) = teams[t];
    return pool;
}

void won(StoredPool& pool, int game, const char* team) { pool.gameTable(game, winnerColumn) = team; }

const char* markName(PickMark mark) {
    switch (mark) {
    case PickMark::correct: return "correct";
    case PickMark::wrong: return "wrong";
    case PickMark::eliminated: return "eliminated";
    case PickMark::open: return "open";
    case PickMark::picked: return "picked";
    }
    return "?";
}

PickMark markOf(StoredPool& pool, int game, const std::string& pick) {
    pool.playerTable(1, nameField) = "P";
    pool.playerTable(1, game) = pick;
    PickMark mark = markPick(pool, 1, game);
    pool.playerTable(1, game).clear();
    return mark;
}

}  // namespace

TEST(StandingsPagePicks, AreMarkedAgainstTheBracketAsTheResultsStand) {
    // Game 1 to ALPHA, game 3 to ECHO, game 4 to HOTEL; game 2 and everything after open.
    auto pool = eightTeamPool();
    won(*pool, 1, "ALPHA");
    won(*pool, 3, "ECHO");
    won(*pool, 4, "HOTEL");
    struct Case { int game; const char* pick; PickMark mark; };
    using enum PickMark;
    for (auto [game, pick, mark] : std::vector<Case>{
             {1, "ALPHA", correct}, {1, "BRAVO", wrong}, {1, "alpha", wrong}, {1, "", wrong},
             {2, "CHARLIE", open}, {2, "DELTA", open}, {2, "ALPHA", eliminated}, {2, "", eliminated},
             {5, "BRAVO", open}, {5, "DELTA", open}, {5, "ALPHA", eliminated},      // losers of 1 and 2
             {6, "ALPHA", open}, {6, "CHARLIE", open}, {6, "BRAVO", eliminated},     // winners of 1 and 2
             {7, "FOXTROT", open}, {7, "GOLF", open}, {7, "ECHO", eliminated},       // losers of 3 and 4
             {8, "ECHO", open}, {8, "HOTEL", open}, {8, "GOLF", eliminated},         // winners of 3 and 4
             {9, "BRAVO", open}, {9, "GOLF", open}, {9, "ALPHA", eliminated},        // winners of 5 and 7
             {10, "ALPHA", open}, {10, "HOTEL", open}, {10, "BRAVO", eliminated},    // losers of 6 and 8
             {11, "CHARLIE", open}, {11, "ECHO", open}, {11, "GOLF", eliminated}}) {
        EXPECT_STREQ(markName(markOf(*pool, game, pick)), markName(mark)) << "game " << game << ", pick " << pick;
    }

    // The semi-final decided: its winner can no longer lose it, its loser can no longer win the title.
    won(*pool, 6, "ALPHA");
    for (auto [game, pick, mark] : std::vector<Case>{{6, "ALPHA", correct}, {6, "CHARLIE", wrong},
                                                     {10, "ALPHA", eliminated}, {11, "ALPHA", open},
                                                     {10, "CHARLIE", open}, {11, "CHARLIE", eliminated}})
        EXPECT_STREQ(markName(markOf(*pool, game, pick)), markName(mark)) << "game " << game << ", pick " << pick;

    // Team names count on their first 12 characters, as the score calculation compares them.
    auto longNames = eightTeamPool();
    longNames->gameEntrants(1, 1) = "NORTHAMPTON TOWN";
    won(*longNames, 1, "NORTHAMPTON TOWN");
    EXPECT_EQ(markOf(*longNames, 1, "NORTHAMPTON CITY"), correct);
    EXPECT_EQ(markOf(*longNames, 6, "NORTHAMPTON CITY"), open);
    EXPECT_EQ(markOf(*longNames, 6, "NORTHAMPTO"), eliminated);

    // A game beyond the bracket gives points only for a winner already entered.
    auto longer = eightTeamPool();
    longer->gameCount = 12;
    EXPECT_EQ(markOf(*longer, 12, "ALPHA"), eliminated);
    won(*longer, 12, "ALPHA");
    EXPECT_EQ(markOf(*longer, 12, "ALPHA"), correct);
}

// A pick is open exactly when the outlook finds an outcome in which it scores: one player for
// every team (and no team) at every game, each with that one pick, on pools at several stages,
// one of them holding a winner that is neither candidate (a team renamed since).
TEST(StandingsPagePicks, OpenExactlyWhenTheOutlookCanStillScoreThem) {
    struct Stage { const char* name; std::vector<std::pair<int, const char*>> winners; };
    for (const Stage& stage : std::vector<Stage>{{"nothing decided", {}},
                                                 {"first round", {{1, "BRAVO"}, {2, "CHARLIE"}, {3, "ECHO"}, {4, "HOTEL"}}},
                                                 {"semi-finals", {{1, "BRAVO"}, {2, "CHARLIE"}, {3, "ECHO"}, {4, "HOTEL"},
                                                                  {6, "CHARLIE"}, {8, "ECHO"}, {5, "DELTA"}}},
                                                 {"renamed winner", {{1, "ALPHA"}, {2, "ZULU"}, {6, "ZULU"}}}}) {
        auto pool = eightTeamPool();
        for (auto [game, team] : stage.winners) won(*pool, game, team);
        std::vector<std::pair<int, std::string>> picks;
        for (int g = 1; g <= 11; ++g)
            for (const char* team : {"", "ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "FOXTROT", "GOLF", "HOTEL"})
                picks.emplace_back(g, team);
        for (int p = 1; p <= int(picks.size()); ++p) {
            pool->playerTable(p, nameField) = "P" + std::to_string(p);
            pool->playerTable(p, guessField) = "1";
            pool->playerTable(p, picks[p - 1].first) = picks[p - 1].second;
        }
        PoolOutlook outlook = calculateOutlook(*pool);
        for (int p = 1; p <= int(picks.size()); ++p) {
            const PlayerOutlook& row = outlook.rows[p - 1];
            auto [game, team] = picks[p - 1];
            PickMark mark = markPick(*pool, p, game);
            SCOPED_TRACE(std::string(stage.name) + ": game " + std::to_string(game) + ", pick '" + team + "' " + markName(mark));
            EXPECT_EQ(mark == PickMark::correct, row.points > 0);
            EXPECT_EQ(mark == PickMark::open, row.maxPoints > row.points);
            EXPECT_EQ(mark == PickMark::wrong, !pool->gameTable(game, winnerColumn).empty() && row.points == 0);
        }
    }
}

TEST(StandingsPageOrder, IsTheProgramsRankingWithEqualValuesSharingAPlaceAndLeavesTheRunAsItWas) {
    // Totals 1, 3, 1, 4 without a guess, 0: the 4 ranks with the 0.
    auto pool = eightTeamPool();
    for (int g : {1, 2, 3, 4}) won(*pool, g, teams[2 * (g - 1)]);
    struct Player { const char* name; const char* guess; int correctGames; };
    const Player players[] = {{"ONE", "10", 1}, {"THREE", "20", 3}, {"ALSO ONE", "30", 1}, {"FOUR", "", 4}, {"NONE", "5", 0}};
    for (int p = 1; p <= 5; ++p) {
        pool->playerTable(p, nameField) = players[p - 1].name;
        pool->playerTable(p, guessField) = players[p - 1].guess;
        for (int g = 1; g <= players[p - 1].correctGames; ++g) pool->playerTable(p, g) = teams[2 * (g - 1)];
    }
    // A stale total in the file plays no part: the order comes from the winners.
    pool->playerTable(5, pointsField) = " 99";

    freshRun();
    poolName = "OTHER";
    playerTable(1, nameField) = "SOMEONE ELSE";
    scoresCurrent = 1;
    writeAt(3, 3, "SHOWN");
    std::vector<StandingsPlace> order = standingsOrder(*pool);

    std::vector<std::pair<int, int>> got;
    for (StandingsPlace s : order) got.emplace_back(s.player, s.place);
    // Numbered in turn as W numbers them; the equal values are marked.
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{2, 1}, {1, 2}, {3, 3}, {4, 4}, {5, 5}}));
    std::vector<bool> equal;
    for (StandingsPlace s : order) equal.push_back(s.equalPoints);
    EXPECT_EQ(equal, (std::vector<bool>{false, true, true, true, true}));
    EXPECT_EQ(poolName, "OTHER");
    EXPECT_EQ(playerTable(1, nameField), "SOMEONE ELSE");
    EXPECT_EQ(playerTable(1, pointsField), "");
    EXPECT_EQ(scoresCurrent, 1);
    EXPECT_EQ(screenText(3, 3, 5), "SHOWN");
    EXPECT_EQ(screenText(24, 29, 22), std::string(22, ' '));
    freshRun();
    clearScreen();
}

TEST(StandingsPageText, EveryOutsideTextIsConvertedAndEscaped) {
    // Markup in every text the page shows, the pool's name included: none of it becomes an element.
    auto pool = eightTeamPool();
    const std::string markup = "<i onclick='x'>&\"";
    for (int slot : {18, 19, 22}) pool->poolText[slot] = "top" + markup;
    for (int g = 1; g <= 11; ++g) pool->gameTable(g, nameColumn) = "game" + markup;
    for (int t = 0; t < 8; ++t) pool->gameEntrants(t / 2 + 1, t % 2 + 1) = std::string(1, char('A' + t)) + markup;
    won(*pool, 1, pool->gameEntrants(1, 1).c_str());
    for (int p = 1; p <= 2; ++p) {
        pool->playerTable(p, nameField) = "player" + markup;
        pool->playerTable(p, guessField) = "7" + markup;
        for (int g = 1; g <= 11; ++g) pool->playerTable(p, g) = pool->gameEntrants(1, 1);
    }
    std::string page = outlookHtml(*pool, calculateOutlook(*pool), "POOL" + markup);
    EXPECT_EQ(page.find("<i"), std::string::npos);
    EXPECT_EQ(page.find("onclick='"), std::string::npos);
    EXPECT_NE(page.find("<h1>POOL&lt;i onclick=&#39;x&#39;&gt;&amp;&quot;</h1>"), std::string::npos);
    EXPECT_NE(page.find("player&lt;i onclick=&#39;x&#39;&gt;&amp;&quot;"), std::string::npos);

    // Nothing the page could fetch or run.
    for (const char* outside : {"<script", "<link", "<img", "<iframe", "<object", "<embed", "src=", "href=", "url(",
                                "@import", "javascript:", "@font-face"})
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
}

TEST(StandingsPageHeading, NamesThePoolItsTopLineGamesPlayersAndPot) {
    freshRun();
    StoredPool pool;
    ASSERT_TRUE(readPoolFileBytes(poolFileOf(fillOfficePool), pool));
    std::string page = outlookHtml(pool, calculateOutlook(pool), "CUP");
    for (const char* shown : {"<title>CUP \u2013 standings</title>", "<h1>CUP</h1>", "<p class=\"topline\">Office pool &amp; friends</p>",
                              "<li><strong>5</strong> of 11 games decided</li>", "<li><strong>6</strong> players</li>",
                              "<li>Pot <strong>$12.00</strong> ($2.00 each)</li>",
                              "<li><strong>64</strong> ways the open games can go</li>",
                              "the answer is <strong>45</strong>"})
        EXPECT_NE(page.find(shown), std::string::npos) << shown;
    EXPECT_EQ(page, outlookHtml(pool, calculateOutlook(pool), "CUP")) << "the same pool gives the same page";

    // The answer is in: of the two players on 5 points the one with the guess nearest it goes
    // first, listed first, and the guess is marked where it decides the first place.
    std::string tom = page.substr(page.find("<tr id=\"player-3\""));
    tom = tom.substr(0, tom.find("</tr>"));
    EXPECT_LT(page.find("<tr id=\"player-3\""), page.find("<tr id=\"player-2\"")) << "Tom entered after, closer to 45";
    EXPECT_NE(tom.find("<td class=\"n place\">1</td>"), std::string::npos) << tom;
    EXPECT_NE(page.find("<tr id=\"player-2\"><td class=\"n place\">2</td>"), std::string::npos);
    EXPECT_NE(page.find("Equal on points, the guess closer to the tie-breaker&#39;s answer goes first, for the place as for the money."),
              std::string::npos);
    EXPECT_NE(tom.find("45 <span class=\"off\">(0 off)</span><span class=\"closest\">"), std::string::npos) << tom;
    std::regex closest("class=\"closest\"");
    EXPECT_EQ(std::distance(std::sregex_iterator(page.begin(), page.end(), closest), std::sregex_iterator()), 1)
        << "only the tie at the top has guesses on both sides";
    // A player who can no longer win is set apart, in words as well as in grey.
    std::string ben = page.substr(page.find("<tr id=\"player-6\""));
    EXPECT_EQ(ben.rfind("<tr id=\"player-6\" class=\"out\">", 0), 0u) << ben.substr(0, 80);
    EXPECT_NE(ben.substr(0, ben.find("</tr>")).find("no longer"), std::string::npos);

    // Without a stored top line the page carries the product title, as the pick sheet does.
    pool.poolText[22].clear();
    pool.poolText[19].clear();
    page = outlookHtml(pool, calculateOutlook(pool), "CUP");
    EXPECT_NE(page.find("<p class=\"topline\">QUINTARO</p>"), std::string::npos);
    EXPECT_EQ(page.find(" off)"), std::string::npos) << "no distances without the answer";
    EXPECT_EQ(page.find("class=\"closest\""), std::string::npos);
}

// Files may hold fewer or more games than the bracket's eleven: the page shows what there is.
TEST(StandingsPageHeading, PoolsOfOtherSizesGiveAWholePage) {
    for (int games : {0, 1, 4, 6, 11, 13, 16}) {
        auto pool = eightTeamPool();
        pool->gameCount = float(games);
        for (int g = 1; g <= games; ++g) pool->gameTable(g, pointsColumn) = "1";
        won(*pool, 1, "ALPHA");
        pool->playerTable(1, nameField) = "ONLY";
        pool->playerTable(1, guessField) = "3";
        for (int g = 1; g <= games; ++g) pool->playerTable(1, g) = "ALPHA";
        std::string page = outlookHtml(*pool, calculateOutlook(*pool), "SIZES");
        std::regex column("<th scope=\"col\" class=\"game\">"), box("<g class=\"game");
        EXPECT_EQ(std::distance(std::sregex_iterator(page.begin(), page.end(), column), std::sregex_iterator()), games);
        EXPECT_EQ(std::distance(std::sregex_iterator(page.begin(), page.end(), box), std::sregex_iterator()),
                  std::min(games, 11));
        EXPECT_EQ(page.substr(page.size() - 8), "</html>\n") << games;
    }
}

TEST(StandingsPageNeeds, EachPlayerInTheRunningIsToldWhichResultKeepsThemInIt) {
    // Ten games decided, the championship open between ALPHA and ECHO: ANN wins with ALPHA, BEN
    // with ECHO, CY with neither; DAN picked nothing and cannot win either way.
    auto pool = eightTeamPool();
    const char* winners[] = {"ALPHA", "CHARLIE", "ECHO", "GOLF", "BRAVO", "ALPHA", "FOXTROT", "ECHO", "BRAVO", "CHARLIE"};
    for (int g = 1; g <= 10; ++g) won(*pool, g, winners[g - 1]);
    struct Player { const char* name; const char* final; };
    const Player players[] = {{"ANN", "ALPHA"}, {"BEN", "ECHO"}, {"CY", ""}};
    for (int p = 1; p <= 3; ++p) {
        pool->playerTable(p, nameField) = players[p - 1].name;
        pool->playerTable(p, guessField) = "10";
        pool->playerTable(p, 11) = players[p - 1].final;
    }
    std::string page = outlookHtml(*pool, calculateOutlook(*pool, true), "CUP");
    auto needsOf = [&](int player) {
        std::size_t at = page.find("<li id=\"needs-" + std::to_string(player) + "\"");
        return at == std::string::npos ? std::string() : page.substr(at, page.find("</li>", at) - at);
    };
    EXPECT_NE(needsOf(1).find("first in 1 of 2 (50%)<span class=\"needs\">wins in 1 of 1 way if ALPHA win the CHAMPIONSHIP</span>"),
              std::string::npos) << needsOf(1);
    EXPECT_NE(needsOf(2).find("wins in 1 of 1 way if ECHO win the CHAMPIONSHIP"), std::string::npos) << needsOf(2);
    EXPECT_EQ(needsOf(3), "") << "no longer in the running";
    // Without the what-if figures the page has no needs line at all.
    EXPECT_EQ(outlookHtml(*pool, calculateOutlook(*pool), "CUP").find("class=\"needs\""), std::string::npos);
}

TEST(StandingsPageNeeds, AResultThatAnotherListedOneBringsWithItIsLeftOut) {
    // The semi-finals and the championship open: ZED needs ALPHA in the championship, which
    // brings ALPHA's semi-final with it; YAN needs CHARLIE the same way.
    auto pool = eightTeamPool();
    const char* winners[] = {"ALPHA", "CHARLIE", "ECHO", "GOLF", "BRAVO", "", "FOXTROT", "", "BRAVO"};
    for (int g = 1; g <= 9; ++g) won(*pool, g, winners[g - 1]);
    pool->gameTable(11, pointsColumn) = "3";
    struct Player { const char* name; const char* semi; const char* final; };
    const Player players[] = {{"ZED", "ALPHA", "ALPHA"}, {"YAN", "CHARLIE", "CHARLIE"}, {"XI", "", "ECHO"}};
    for (int p = 1; p <= 3; ++p) {
        pool->playerTable(p, nameField) = players[p - 1].name;
        pool->playerTable(p, guessField) = "10";
        pool->playerTable(p, 6) = players[p - 1].semi;
        pool->playerTable(p, 11) = players[p - 1].final;
    }
    std::string page = outlookHtml(*pool, calculateOutlook(*pool, true), "CUP");
    auto needsOf = [&](int player) {
        std::size_t at = page.find("<li id=\"needs-" + std::to_string(player) + "\"");
        return at == std::string::npos ? std::string() : page.substr(at, page.find("</li>", at) - at);
    };
    EXPECT_NE(needsOf(1).find("if ALPHA win the CHAMPIONSHIP"), std::string::npos) << needsOf(1);
    EXPECT_EQ(needsOf(1).find("GAME #5"), std::string::npos) << needsOf(1);
    EXPECT_NE(needsOf(2).find("if CHARLIE win the CHAMPIONSHIP"), std::string::npos) << needsOf(2);
    EXPECT_EQ(needsOf(2).find("GAME #5"), std::string::npos) << needsOf(2);
}

// The page's rows against the W screen itself, run in the program: before the tie-breaker's
// answer the same players in the same order, equal totals sharing the number of the first of
// them (1=, 1=, 3); once the answer is in, W's order with each run of equal totals ordered by the
// guess, as the places are.
TEST(StandingsPageOrder, IsTheOrderTheWScreenListsOnItsPointsListUntilTheAnswerOrdersTheTies) {
    struct Pool { const char* what; bool answered; std::string bytes; };
    const std::vector<Pool> pools = {
        {"24 players half-way", false, poolFileOf(fillLeaguePoolHalfWay)},
        {"24 players finished, no answer", false, poolFileOf([] {
             fillLeaguePoolFinished();
             tieBreakerResult.clear();
         })},
        {"24 players finished", true, poolFileOf(fillLeaguePoolFinished)},
        {"ties with and without guesses", true, poolFileOf([] {
             fillLeaguePoolFinished();
             for (int p = 3; p <= 24; p += 3) playerTable(p, guessField).clear();
             for (int p = 4; p <= 24; p += 4)
                 for (int g = 1; g <= 11; ++g) playerTable(p, g) = playerTable(1, g);
         })},
        {"the same ties, no answer", false, poolFileOf([] {
             fillLeaguePoolFinished();
             tieBreakerResult.clear();
             for (int p = 3; p <= 24; p += 3) playerTable(p, guessField).clear();
             for (int p = 4; p <= 24; p += 4)
                 for (int g = 1; g <= 11; ++g) playerTable(p, g) = playerTable(1, g);
         })},
    };
    for (const Pool& pool : pools) {
        StoredPool stored;
        ASSERT_TRUE(readPoolFileBytes(pool.bytes, stored)) << pool.what;
        std::string page = outlookHtml(stored, calculateOutlook(stored), "CUP");
        std::vector<int> pageOrder, numbers;
        std::regex row("<tr id=\"player-([0-9]+)\"[^>]*><td class=\"n place\">([0-9]+)(<span class=\"eq\")?");
        bool anyShared = false;
        for (std::sregex_iterator it(page.begin(), page.end(), row), end; it != end; ++it) {
            pageOrder.push_back(std::stoi((*it)[1]));
            numbers.push_back(std::stoi((*it)[2]));
            const std::size_t k = numbers.size();
            const bool sharesWithPrevious = k > 1 && numbers[k - 2] == numbers[k - 1];
            EXPECT_TRUE(sharesWithPrevious || numbers[k - 1] == int(k)) << pool.what << ", row " << k;
            if (sharesWithPrevious) {
                EXPECT_TRUE((*it)[3].matched) << pool.what << ", row " << k << ": a shared place says so";
            }
            anyShared = anyShared || (*it)[3].matched;
        }
        ASSERT_EQ(pageOrder.size(), 24u) << pool.what;
        EXPECT_EQ(anyShared, !pool.answered || pool.what == std::string("ties with and without guesses")) << pool.what;

        Session s({{"CUP", pool.bytes}});
        s.key('W').line("CUP").line("P");
        std::vector<int> wOrder;
        for (int k = 1; k <= 24; ++k) {
            int screenRow = k <= 22 ? k + 1 : k - 21, column = k <= 22 ? 1 : 28;
            char number[8];
            std::snprintf(number, sizeof number, "%2d ", k);
            int found = 0;
            for (int p = 1; p <= 24 && !found; ++p) {
                std::string name = stored.playerTable(p, nameField).substr(0, 12);
                if (s.text(screenRow, column, int(3 + name.size())) == number + name) found = p;
            }
            ASSERT_NE(found, 0) << pool.what << ", entry " << k << "\n" << s.dump();
            wOrder.push_back(found);
        }
        // The page's order is W's, each run of equal numbers in W's order among themselves.
        std::vector<int> expected = wOrder;
        auto numberOf = [&](int player) {
            return numbers[std::size_t(std::find(pageOrder.begin(), pageOrder.end(), player) - pageOrder.begin())];
        };
        std::stable_sort(expected.begin(), expected.end(), [&](int x, int y) { return numberOf(x) < numberOf(y); });
        EXPECT_EQ(pageOrder, expected) << pool.what;
        if (!pool.answered) EXPECT_EQ(pageOrder, wOrder) << pool.what << ": without the answer, W's order itself";
        else EXPECT_NE(pageOrder, wOrder) << pool.what << ": the answer orders a tie W leaves in slot order";
        freshRun();
    }
}
