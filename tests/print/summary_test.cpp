// The summary of picks' printer bytes: the example pool's grid, pages, cut fields, sixteen games.
#include <gtest/gtest.h>

#include "fixtures/worked_examples.h"
#include "harness/test_kit.h"
#include "print/printout.h"
#include "console/console.h"

namespace {
// A new pool's eleven games, their default names and points; the printout's settings stay.
void fillDefaultGames() {
    std::string type = printerType;
    static_cast<StoredPool&>(state) = poolFrom("");
    printerType = type;
}

void enterPlayer(int slot, const std::string& name, std::vector<std::string> picks, const std::string& guess) {
    playerTable(slot, nameField) = name;
    for (int g = 1; g <= static_cast<int>(picks.size()); ++g) playerTable(slot, g) = picks[g - 1];
    playerTable(slot, guessField) = guess;
}

// The page plan of a printout: H a heading of ten lines, p a player row, . an empty line,
// F a form feed. The line end sent after a form feed leaves the next page's first line empty.
std::string pagePlan(const std::string& bytes) {
    std::string plan;
    int headingLines = 0;
    for (const std::string& line : paperLinesOf(bytes)) {
        bool heading = !line.empty() && line != "(form feed)" && line[0] != 'P';
        if (heading && ++headingLines == 10) plan += 'H';
        if (heading) continue;
        if (headingLines % 10 != 0) return plan + "(heading of " + std::to_string(headingLines) + " lines)";
        headingLines = 0;
        plan += line.empty() ? "." : line == "(form feed)" ? "F" : "p";
    }
    return plan;
}

std::string playerName(int slot) {
    std::string name = std::to_string(slot);
    return name.insert(0, 1, 'P');   // not "P" + ...: g++ 12 warns falsely
}

std::string times(int count, const std::string& text) {
    std::string result;
    for (int i = 0; i < count; ++i) result += text;
    return result;
}

using Summary = Printout;
}  // namespace

TEST_F(Summary, PrintsTheGridOfTheExamplePool) {
    fillDefaultGames();
    enterPlayer(1, "PLAYER ONE",
                {"ALPHA", "CHARLIE", "ECHO", "GOLF", "BRAVO", "ALPHA", "FOXTROT", "ECHO", "BRAVO", "CHARLIE", "ALPHA"},
                " 45");
    enterPlayer(2, "PLAYER TWO WITH A LONG NAME",
                {"BRAVO", "DELTA", "FOXTROT", "HOTEL", "ALPHA", "DELTA", "ECHO", "HOTEL", "ECHO", "BRAVO", "HOTEL"},
                "101");
    std::string bytes = print(printSummary);
    EXPECT_EQ(paperTextOf(bytes), workedExample("summary_example.txt"));
    // The carriage return after the first rule of "---" is followed by its line feed, once.
    EXPECT_NE(bytes.find("---\r\n               PTS"), std::string::npos);
    EXPECT_EQ(bytes.find("\x1bH"), std::string::npos);   // only player 125 switches enhanced printing off
    EXPECT_EQ(screenText(9, 13, 22), "PRINTING SUMMARY SHEET");
}

TEST_F(Summary, PagesHold25PlayersAndTheListEndsAtTheFirstFreeSlot) {
    struct Case { std::vector<int> slots; std::string plan; };
    auto through = [](int last) {
        std::vector<int> slots;
        for (int i = 1; i <= last; ++i) slots.push_back(i);
        return slots;
    };
    std::string fivePages = "H" + times(4, times(25, "p.") + "F.H") + times(25, "p.");
    for (const auto& [slots, plan] : std::vector<Case>{
             {{}, "H.F"},
             {through(25), "H" + times(25, "p.") + "F.H.F"},
             {through(26), "H" + times(25, "p.") + "F.H" + "p." + ".F"},
             {through(125), fivePages + ".F" + "..F"},
             {through(128), fivePages + ".F" + "." + times(3, "p.") + "F"},
             {{1, 2, 3, 5, 128}, "H" + times(3, "p.") + "p.F"},      // slot 4 ends it; 128 is still printed
             {{1, 2, 3, 5}, "H" + times(3, "p.") + ".F"}}) {
        SetUp();
        fillDefaultGames();
        for (int slot : slots) enterPlayer(slot, playerName(slot), {"ALPHA"}, "7");
        std::string bytes = print(printSummary);
        EXPECT_EQ(pagePlan(bytes), plan) << slots.size() << " players";
        bool pastPlayer125 = slots.size() >= 125;
        EXPECT_EQ(bytes.find("\x1bH") != std::string::npos, pastPlayer125) << slots.size() << " players";
        // The screen is cleared to black once row 125 has been printed.
        EXPECT_EQ(screenText(9, 13, 22) == "PRINTING SUMMARY SHEET", !pastPlayer125) << slots.size() << " players";
        EXPECT_EQ(screen.cells[9][13].background, pastPlayer125 ? 0 : 1);
        EXPECT_EQ(screen.background, 9);
        TearDown();
    }
}

TEST_F(Summary, FieldsAreCutToTheirColumns) {
    fillDefaultGames();
    gameTable(1, pointsColumn) = "1000";
    gameTable(2, pointsColumn) = "2.5 each";
    gameTable(3, nameColumn) = "FINAL";
    gameTable(4, nameColumn) = "";
    enterPlayer(1, "A NAME OF TWENTY-FIVE CHR", {"CHARLIE", "", "BRAVO"}, "1234");
    enterPlayer(2, "NO GUESS", {"AL"}, "");
    std::vector<std::string> lines = paperLinesOf(print(printSummary));
    ASSERT_GE(lines.size(), 13u);
    EXPECT_EQ(lines[0], "                     G    G    F         C    G    C    G    C    3    C    T");
    EXPECT_EQ(lines[5], "                     #    #              #    #    #    #    C    L    I    R");
    EXPECT_EQ(lines[8], "               PTS  %1000  3    1    1    2    3    2    3    4    5    6");
    EXPECT_EQ(lines[10], "A_NAME_OF_TWENTY-FI_CHA_______BRA__________________________________________123");
    EXPECT_EQ(lines[12], "NO_GUESS____________AL_______________________________________________________0");
}

TEST_F(Summary, EnhancedPrintingShiftsOnlyTheFirstHeadingLine) {
    fillDefaultGames();
    for (int slot = 1; slot <= 25; ++slot) enterPlayer(slot, playerName(slot), {}, "");
    enhancedPrinting = "ON";
    std::string bytes = print(printSummary);
    EXPECT_EQ(bytes.substr(0, 2), "\x1bG");
    std::vector<std::string> lines = paperLinesOf(bytes);
    const std::string firstLine = "                     G    G    G    G    C    G    C    G    C    3    C    T";
    EXPECT_EQ(lines[0], firstLine.substr(1));
    std::size_t secondPage = 10 + 50 + 1 + 1;   // after the form feed and its line end
    ASSERT_GT(lines.size(), secondPage);
    EXPECT_EQ(lines[secondPage], firstLine);
}

TEST_F(Summary, SixteenGamesRunPastColumn80AndFold) {
    // A pool file may bring up to sixteen games; their columns lie beyond the printed line.
    fillDefaultGames();
    gameCount = 16;
    for (int g = 12; g <= 16; ++g) gameTable(g, nameColumn) = "X";
    enterPlayer(1, "ANN", std::vector<std::string>(16, "ALPHA"), "9");
    std::string bytes = print(printSummary);
    std::vector<std::string> lines = paperLinesOf(bytes);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "(form feed)");
    EXPECT_NE(paperTextOf(bytes).find("ANN"), std::string::npos);
    EXPECT_LT(bytes.size(), 10000u);
}
