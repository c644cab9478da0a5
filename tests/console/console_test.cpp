// The console helpers: the typed line upper-cased, the screen model as the console draws on it, the line reader.
#include <gtest/gtest.h>

#include <vector>

#include "harness/test_kit.h"
#include "harness/session.h"
#include "pool/pool.h"
#include "console/console.h"

TEST(UpperCasing, OnlyTheLettersAToZChange) {
    state.inputLine = "Mary's team 2 \x82t\xe9";
    upperCaseInput();
    EXPECT_EQ(state.inputLine, "MARY'S TEAM 2 \x82T\xe9");
    freshRun();
}

TEST(ScreenModel, WrapsScrollsAndClears) {
    screen = TextScreen{};
    setColour(15, 9);
    clearScreen();
    EXPECT_EQ(screen.cells[25][80], (Cell{' ', 15, 1}));   // background 9 shows as 1
    moveTo(1, 79);
    writeText("ABC");
    EXPECT_EQ(screenText(1, 79, 2), "AB");
    EXPECT_EQ(screenText(2, 1, 1), "C");
    moveTo(25, 80);
    writeText("X");
    EXPECT_EQ(screen.scrolls, 0);   // filling the last cell does not scroll by itself
    setColour(4, 0);
    writeText("Y");
    EXPECT_EQ(screen.scrolls, 1);
    EXPECT_EQ(screenText(24, 80, 1), "X");
    EXPECT_EQ(screenText(25, 1, 1), "Y");
    EXPECT_EQ(screen.cells[25][2], (Cell{' ', 4, 0}));   // the new row in the current background
    EXPECT_EQ(screenText(1, 1, 1), "C");                 // everything moved up a row
    endLine();
    EXPECT_EQ(screen.scrolls, 2);
    EXPECT_EQ(screen.row, 25);
    EXPECT_EQ(screen.column, 1);
    screen = TextScreen{};
}

TEST(ScreenModel, TabToALeftColumnStartsANewLine) {
    screen = TextScreen{};
    clearScreen();
    moveTo(3, 15);
    tabTo(10);
    EXPECT_EQ(screen.row, 4);
    EXPECT_EQ(screen.column, 10);
    moveTo(3, 2);
    setColour(15, 9);
    tabTo(6);   // the blanks are written in the current colours
    EXPECT_EQ(screen.cells[3][5], (Cell{' ', 15, 1}));
    EXPECT_EQ(screen.column, 6);
    screen = TextScreen{};
}

TEST(LineReader, DropsBlanksEditsAndRefusesTheQuote) {
    struct Case { std::deque<std::string> keys; const char* result; long bells; };
    const std::string left = key::extended(key::left), right = key::extended(key::right),
                      home = key::extended(key::home), end = key::extended(key::end),
                      del = key::extended(key::del), f1 = key::extended(key::f1);
    for (const auto& [keys, result, bells] : std::vector<Case>{
             {{" ", " ", "C", "U", "P", " ", "\r"}, "CUP", 0},
             {{"C", "X", "\b", "U", "P", "\r"}, "CUP", 0},
             {{"C", "P", left, "U", "\r"}, "CUP", 0},
             {{"U", "P", home, "C", end, "S", "\r"}, "CUPS", 0},
             {{"C", "X", "U", "P", home, right, del, "\r"}, "CUP", 0},
             {{"A", "B", "\x1b", "C", "\r"}, "C", 0},
             {{"\x03", "O", f1, "K", "\x1a", "\r"}, "OK", 0},
             {{"\"", "A", "\"", "\r"}, "A", 2},
             {{"\b", del, "\r"}, "", 0},
             {{"\r"}, "", 0}}) {
        KeyScript script(keys);
        EXPECT_EQ(readLine(), result);
        EXPECT_TRUE(script.used());
        EXPECT_EQ(screen.bells, bells) << result;
    }
}

TEST(LineReader, EchoesAfterTheQuestionMarkAndEndsTheLine) {
    KeyScript script({"a", "b", "c", "\b", "\r"});
    moveTo(9, 13);
    writeText("NAME ");
    EXPECT_EQ(readLine(), "ab");
    EXPECT_EQ(screenText(9, 13, 10), "NAME ? ab ");
    EXPECT_EQ(screen.row, 10);
    EXPECT_EQ(screen.column, 1);
}

TEST(LineReader, SameLineVariantLeavesTheCursorAfterTheText) {
    KeyScript script({"a", " ", "\r"});
    moveTo(4, 30);
    EXPECT_EQ(readLineOnSameLine(), "a");
    EXPECT_EQ(screen.row, 4);
    EXPECT_EQ(screen.column, 34);
}

TEST(LineReader, ACommaMeansRedoFromStart) {
    KeyScript script({"a", ",", "b", "\r", "c", "\r"});
    moveTo(5, 1);
    writeText("PROMPT ");
    EXPECT_EQ(readLine(), "c");
    EXPECT_EQ(screenText(5, 1, 12), "PROMPT ? a,b");
    EXPECT_EQ(screenText(6, 1, 15), "Redo from start");
    EXPECT_EQ(screenText(7, 1, 3), "? c");
}

TEST(LineReader, ALineFillingItsRowEndsOnTheNextRow) {
    std::deque<std::string> keys(78, "x");
    keys.push_back("\r");
    KeyScript script(keys);
    moveTo(5, 1);
    EXPECT_EQ(readLine(), std::string(78, 'x'));
    EXPECT_EQ(screen.row, 6);
    EXPECT_EQ(screen.column, 1);
}

TEST(LineReader, LongestLineIs255Characters) {
    std::deque<std::string> keys(300, "x");
    keys.push_back("\r");
    KeyScript script(keys);
    moveTo(1, 1);
    EXPECT_EQ(readLine(), std::string(255, 'x'));
    EXPECT_EQ(screen.bells, 45);
}
