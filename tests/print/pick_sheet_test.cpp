// The pick sheet's printer bytes for the example pool, and for teams, texts and settings at limits.
#include <gtest/gtest.h>

#include "fixtures/worked_examples.h"
#include "harness/test_kit.h"
#include "print/printout.h"
#include "console/console.h"

namespace {
// At 40 characters it is long enough to push the closing bracket onto a line of its own.
const char* const defaultQuestion = "Total Points Scored in Championship Game";

void fillExampleSheet() {
    std::string type = printerType;   // the printout's own setting
    // Assigning through StoredPool replaces the pool's part of the state and leaves the rest as
    // the fixture set it up. The printer type belongs to the stored part, so it is saved before
    // and put back after; otherwise the sheet would be printed with the type of the new pool.
    static_cast<StoredPool&>(state) = poolFrom("teams ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT GOLF HOTEL\n"
                                               "bottom FIRST BOTTOM LINE | SECOND BOTTOM LINE\n");
    printerType = type;
}

using PickSheet = Printout;
}  // namespace

TEST_F(PickSheet, PrintsTheBracketOfTheExamplePool) {
    fillExampleSheet();
    std::string bytes = print(printPickSheet);
    EXPECT_EQ(paperTextOf(bytes), workedExample("pick_sheet_example.txt"));
    // The bytes themselves, which the end-to-end test expects in LPT1.
    EXPECT_EQ(bytes, workedExample("pick_sheet_example.prn"));
    // The control sequences themselves, which the paper does not show.
    EXPECT_EQ(bytes.substr(0, 5), "\r\n\x1bw\x01");
    // The length is given because the sequence holds a zero byte, at which a plain literal would
    // end.
    EXPECT_NE(bytes.find(std::string("\r\n\x1bw\x00         FIRST BOTTOM LINE\r\n", 30)), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 5), "\x1bH\f\r\n");
    EXPECT_EQ(screenText(9, 13, 19), "PRINTING PICK SHEET");
}

TEST_F(PickSheet, PrinterTypeAndEnhancedPrintingChangeOnlyTheirSequences) {
    fillExampleSheet();
    std::string epson = print(printPickSheet);

    printerType = "IBM";
    std::string ibm = print(printPickSheet);
    std::string expected = epson;
    for (char mode : {'\x01', '\x00'}) {
        // Adding the mode as a char keeps the zero byte, so both sequences are three bytes long.
        std::string from = std::string("\x1bw") + mode, to = std::string("\x1bv") + mode;
        // Must stop the test here: replace would throw if it were handed npos as its position. It
        // changes the first match, so the comparison also holds the sheet to one such sequence for
        // each mode.
        ASSERT_NE(expected.find(from), std::string::npos);
        expected.replace(expected.find(from), 3, to);
    }
    EXPECT_EQ(ibm, expected);

    // Back to EPSON, so that the enhanced printing is the one difference from the first sheet.
    printerType = "EPSON";
    enhancedPrinting = "ON";
    EXPECT_EQ(print(printPickSheet), "\x1bG" + epson);   // line 1 carries it; the end sends \x1bH anyway
}

// The prefix takes 38 places. With 38 characters of question the bracket closes the line and one
// empty line follows; with 39 the bracket still fits but the line end leaves a second empty line;
// with 40 the bracket itself moves to the next line.
TEST_F(PickSheet, QuestionReachingColumn80FoldsTheClosingBracket) {
    const std::string prefix = "_______________ /  (5 points)        [";
    struct Case { std::string question; std::vector<std::string> from57; };
    std::string q38(38, 'q'), q39(39, 'q');
    for (const auto& [question, from57] : std::vector<Case>{
             {defaultQuestion, {prefix + defaultQuestion, "]", "", std::string(80, '-')}},
             {q39, {prefix + q39 + "]", "", "", std::string(80, '-')}},
             {q38, {prefix + q38 + "]", "", std::string(80, '-')}},
             {"", {prefix + "]", "", std::string(80, '-')}}}) {
        fillExampleSheet();
        tieBreakerQuestion = question;
        std::vector<std::string> lines = paperLinesOf(print(printPickSheet));
        ASSERT_GT(lines.size(), 56 + from57.size());
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 56, lines.begin() + 56 + from57.size()), from57)
            << question.size() << " characters";
    }
}

// Nine blanks and 70 characters make 79 places on paper, and the w of the control sequence before
// them counts as one more, which makes 80. The line end then comes on a fresh line and leaves an
// empty one; with 69 characters it does not.
TEST_F(PickSheet, BottomLineOf70CharactersFillsThePrintedLine) {
    for (int length : {69, 70}) {
        fillExampleSheet();
        bottomLine1 = std::string(length, 'b');
        std::vector<std::string> lines = paperLinesOf(print(printPickSheet));
        std::vector<std::string> expected = {std::string(9, ' ') + bottomLine1};
        if (length == 70) expected.push_back("");
        expected.push_back("         SECOND BOTTOM LINE");
        expected.push_back("(form feed)");
        ASSERT_EQ(lines.size(), length == 70 ? 65u : 64u) << length;
        EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(expected.size()), lines.end()), expected)
            << length;
    }
}

// The name is cut at 15 characters or filled up with underlined blanks. The points are printed as
// typed, but their leading number picks the word: 1.5 and "3 big ones" are above 1 and get
// "points", while 1.0, 0 and an empty text get "point".
TEST_F(PickSheet, TeamsFillTheirSlotsAndPointValuesReadAsNumbers) {
    struct Case { const char* team; const char* points; const char* line8; };
    for (auto [team, points, line8] : std::vector<Case>{
             {"", "1", "_______________ /   (1 point)    \\"},
             {"BRAVO", "0", "BRAVO__________ /   (0 point)    \\"},
             {"BOB", "1.0", "BOB____________ /   (1.0 point)  \\"},
             {"TWENTYCHARACTERSLONG", "2", "TWENTYCHARACTER /   (2 points)   \\"},
             {"BRAVO", "1.5", "BRAVO__________ /   (1.5 points) \\"},
             {"BRAVO", "", "BRAVO__________ /   ( point)     \\"},
             {"BRAVO", "3 big ones", "BRAVO__________ /   (3 big ones points)"},
         }) {
        fillExampleSheet();
        gameEntrants(1, 2) = team;
        gameTable(1, pointsColumn) = points;
        std::vector<std::string> lines = paperLinesOf(print(printPickSheet));
        ASSERT_GT(lines.size(), 8u);
        EXPECT_EQ(lines[7].substr(0, std::string(line8).size()), line8) << team << " / " << points;
    }
}

TEST_F(PickSheet, EmptyTextsLeaveTheirPlacesBlank) {
    // Both entrants of games 1 to 4 are the eight teams the bracket starts from.
    for (int g = 1; g <= 4; ++g) gameEntrants(g, 1) = gameEntrants(g, 2) = "";
    topLine.clear();
    entryCost = 0;
    std::vector<std::string> lines = paperLinesOf(print(printPickSheet));
    EXPECT_EQ(lines[1], "      COST $__0.00");
    for (int line : {4, 8, 12, 16, 19, 23, 27, 31})
        EXPECT_EQ(lines[line - 1].substr(0, 16), "_______________" + std::string(line == 19 ? "" : " ")) << line;
    // The form feed is the last entry, so the two bottom lines are the entries before it.
    EXPECT_EQ(lines[lines.size() - 3], "");   // no bottom line 1
    EXPECT_EQ(lines[lines.size() - 2], "");   // no bottom line 2
}
