// The money on small hand-made pools: how the payout's shares go to places equal on points, with
// and without the tie-breaker's answer; the paid marks and the pot; a finished pool's winner on
// the page.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "harness/test_kit.h"
#include "outcomes/outlook.h"
#include "page/standings_page.h"

namespace {

const char* const winners = "LIONS BEARS HAWKS SHARKS TIGERS LIONS EAGLES SHARKS TIGERS BEARS SHARKS";
const char* const rightPicks[] = {"LIONS", "BEARS", "HAWKS", "SHARKS", "TIGERS", "LIONS", "EAGLES", "SHARKS", "TIGERS", "BEARS", "SHARKS"};

struct Entry {
    int correct;         // every game worth 1: the total
    const char* guess;   // empty for none
};

// A finished pool (every game won) of players named P1, P2, ... with these totals and guesses.
StoredPool finishedPool(const std::vector<Entry>& entries, const char* answer) {
    std::string lines = "teams LIONS TIGERS BEARS WOLVES HAWKS EAGLES SHARKS BULLS\npoints 1 1 1 1 1 1 1 1 1 1 1\n"
                        "cost 10\nwinners " + std::string(winners) + "\n";
    if (answer[0] != '\0') lines += "answer " + std::string(answer) + "\n";
    for (std::size_t p = 0; p < entries.size(); ++p) {
        lines += "player P" + std::to_string(p + 1) + ":";
        for (int g = 0; g < 11; ++g) lines += std::string(" ") + (g < entries[p].correct ? rightPicks[g] : "-");
        if (entries[p].guess[0] != '\0') lines += std::string(" guess ") + entries[p].guess;
        lines += "\n";
    }
    return poolFrom(lines);
}

PoolMoney paying(std::vector<float> shares) {
    PoolMoney money;
    money.shares = std::move(shares);
    return money;
}

}  // namespace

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
    PoolMoney money;
    money.paidMarks = true;
    money.paidNames = {"P1", "P3"};
    PoolOutlook outlook = calculateOutlook(pool, false, money);
    std::vector<bool> paid;
    for (const PlayerOutlook& row : outlook.rows) paid.push_back(row.paid);
    EXPECT_EQ(paid, (std::vector<bool>{true, false, true, false}));
    std::string page = outlookHtml(pool, outlook, "CUP");
    EXPECT_NE(page.find("<li>Pot <strong>$20.00</strong> (2 of 4 paid, $10.00 each)</li>"), std::string::npos);
    EXPECT_NE(outlookTable(pool, outlook, false).find("\npaid        2\n"), std::string::npos);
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
