// A finished pool on the standings page: Final, the winner named in W's order and what decided
// it, the closest guess marked where it decides a place that counts, and the pot of the paid.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "outcomes/finished_pool.h"
#include "outcomes/outlook.h"
#include "page/standings_page.h"

TEST(FinishedPool, ThePotCountsThePaidPlayersOnly) {
    StoredPool pool = finishedPool({{5, "1"}, {4, "2"}, {3, "3"}, {2, "4"}}, "");
    PoolOutlook outlook = calculateOutlook(pool, false, markedPaid({"P1", "P3"}));
    std::string page = outlookHtml(pool, outlook, "CUP");
    EXPECT_NE(page.find("<li>Pot <strong>$20.00</strong> (2 of 4 paid, $10.00 each)</li>"), std::string::npos);
}

TEST(FinishedPool, ThePageSaysFinalAndNamesTheWinnerInW_sOrder) {
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        const char* answer;
        std::vector<int> winners;
        const char* result;     // the heading's line
        const char* decided;    // the line under it, empty for none
    };
    for (const Case& c : std::vector<Case>{
             {"one on top", {{4, "150"}, {5, "1"}, {3, "1"}}, "168", {2}, "<p class=\"result\" id=\"result\">P2 wins with 5 points.", ""},
             {"equal on top, the closest guess wins", {{8, "150"}, {8, "190"}, {3, "168"}}, "168", {1},
              "<p class=\"result\" id=\"result\">P1 wins with 8 points.", "P1 and P2: equal on 8 points; the closest guess, 150 to 168, wins."},
             {"equal on top, the guesses as close", {{8, "150"}, {8, "186"}}, "168", {1, 2},
              "<p class=\"result\" id=\"result\">Shared by P1 and P2, 8 points each.", "the guesses are as close to 168, so shared."},
             {"equal on top, no answer", {{8, "150"}, {3, "1"}, {8, "186"}}, "", {1, 3},
              "<p class=\"result\" id=\"result\">Shared by P1 and P3, 8 points each.", "no answer to the tie-breaker yet, so shared."},
         }) {
        StoredPool pool = finishedPool(c.entries, c.answer);
        PoolOutlook outlook = calculateOutlook(pool, true);
        EXPECT_TRUE(outlook.finished) << c.what;
        EXPECT_EQ(outlook.winners, c.winners) << c.what;
        std::string page = outlookHtml(pool, outlook, "CUP");
        EXPECT_NE(page.find("<h1>CUP <span class=\"final\">Final</span></h1>"), std::string::npos) << c.what;
        EXPECT_NE(page.find(c.result), std::string::npos) << c.what << "\n" << page.substr(page.find("<header>"), 600);
        if (c.decided[0] != '\0') EXPECT_NE(page.find(c.decided), std::string::npos) << c.what << "\n" << page.substr(page.find("<header>"), 600);
        else EXPECT_EQ(page.find("id=\"tiebreak\""), std::string::npos) << c.what;
        // Told in the past tense: no chances, no open games, no needs.
        for (const char* gone : {"Can still win", "ways the open games can go", "class=\"needs\"", "Best<br>place"})
            EXPECT_EQ(page.find(gone), std::string::npos) << c.what << ": " << gone;
        // The order stays the program's, the winner marked in it.
        std::vector<int> rows;
        std::regex row("<tr id=\"player-([0-9]+)\"");
        for (std::sregex_iterator it(page.begin(), page.end(), row), end; it != end; ++it) rows.push_back(std::stoi((*it)[1]));
        EXPECT_EQ(rows, outlook.rankOrder) << c.what;
        for (int winner : c.winners)
            EXPECT_NE(page.find("<tr id=\"player-" + std::to_string(winner) + "\" class=\"winner\">"), std::string::npos) << c.what;
    }
}

TEST(FinishedPool, TheClosestGuessIsMarkedOnlyWhereItDecidesAPlaceThatCounts) {
    // Equal on top (decided by the guess) and equal on third and fifth (guesses apart too).
    StoredPool pool = finishedPool({{8, "150"}, {8, "190"}, {5, "160"}, {5, "100"}, {2, "168"}, {2, "1"}}, "168");
    auto closestRows = [&](const PoolMoney& money) {
        std::string page = outlookHtml(pool, calculateOutlook(pool, false, money), "CUP");
        std::vector<int> marked;
        std::regex row("<tr id=\"player-([0-9]+)\"[^\n]*class=\"closest\"");
        for (std::sregex_iterator it(page.begin(), page.end(), row), end; it != end; ++it) marked.push_back(std::stoi((*it)[1]));
        return marked;
    };
    EXPECT_EQ(closestRows({}), (std::vector<int>{1})) << "only the first place counts without a payout";
    EXPECT_EQ(closestRows(paying({50, 30, 20})), (std::vector<int>{1, 3})) << "third place pays";
    EXPECT_EQ(closestRows(paying({40, 20, 10, 10, 10, 10})), (std::vector<int>{1, 3, 5}));
}
