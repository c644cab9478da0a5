// The main menu and the exit screen: every line at its place and colour, the keys that do nothing.
#include <gtest/gtest.h>

#include "harness/session.h"
#include "platform/screen.h"
#include "pool/pool.h"

// The colour is checked at the first character of each text, and the edges of the coloured areas
// are probed separately below.
TEST(MainMenu, ShowsEveryLineAtItsPlaceAndColour) {
    Session s;
    // This stops the test at once if the menu is missing, since each later check would fail for
    // the same reason.
    ASSERT_TRUE(s.atMainMenu()) << s.dump();
    struct Line { int row, column; const char* text; Colour colour; };
    const Colour lightBlueOnBlack{9, 0}, whiteOnBlue{15, 1}, blackOnBlue{0, 1};
    for (auto [row, column, text, colour] : std::vector<Line>{
             {2, 22, "QUINTARO", lightBlueOnBlack},
             {17, 49, "128 PLAYERS MAXIMUM", lightBlueOnBlack},
             {4, 20, "Select one of the options listed below!", lightBlueOnBlack},
             {6, 13, "N => To enter data for a new pool", whiteOnBlue},
             {7, 13, "C => To enter the players and their selections", whiteOnBlue},
             {8, 13, "M => To modify data previously entered", whiteOnBlue},
             {9, 13, "G => To enter winners for the games", whiteOnBlue},
             {10, 13, "W => To calculate the winner of the pool", whiteOnBlue},
             {11, 13, "D => Display results", whiteOnBlue},
             {12, 13, "P => To print out information", whiteOnBlue},
             {13, 13, "H => HELP & registration information", whiteOnBlue},
             {14, 13, "X => Exit this program", whiteOnBlue},
             {20, 47, "written by,", blackOnBlue},
             {22, 62, "Version 1.2", blackOnBlue}}) {
        EXPECT_TRUE(s.shows(row, column, text)) << text << "\n" << s.dump();
        EXPECT_EQ(s.colourAt(row, column), colour) << text;
    }
    // The band: rows 5 to 15, columns 10 to 67 blue; black around it.
    EXPECT_EQ(s.colourAt(5, 10), whiteOnBlue);
    EXPECT_EQ(s.colourAt(15, 67), whiteOnBlue);
    // Each of the next three checks looks one cell outside the band: right of it, below it and
    // left of it.
    EXPECT_EQ(s.colourAt(15, 68).background, 0);
    EXPECT_EQ(s.colourAt(16, 10).background, 0);
    EXPECT_EQ(s.colourAt(5, 9).background, 0);
    // The credit block: rows 20 to 22, columns 45 to 74, black on blue.
    EXPECT_EQ(s.colourAt(20, 45), blackOnBlue);
    EXPECT_EQ(s.colourAt(22, 74), blackOnBlue);
    EXPECT_EQ(s.colourAt(22, 75).background, 0);
    // Columns 45 to 74 are 30 cells, so longer text on row 21 would stick out of the block.
    EXPECT_TRUE(s.row(21, 45).size() <= 30);
    // The start-up defaults.
    EXPECT_EQ(state.entryCost, 2);
    EXPECT_EQ(state.topLine, "QUINTARO");
    EXPECT_EQ(state.enhancedPrinting, "OFF");
    EXPECT_EQ(state.helpFileName, "ZELKAP.TXT");
}

// One session receives all the keys in turn, and the screen is compared with its first picture
// after each. A key that left something behind would thus fail here or at a later key. Extended
// keys must not be mistaken for a letter command.
TEST(MainMenu, IgnoresKeysThatAreNoCommand) {
    Session s;
    std::string before = s.dump();
    for (const std::string& k : {std::string("q"), std::string("1"), std::string("\r"), std::string("\x03"),
                                 key::extended(key::up), key::extended(key::f1)}) {
        s.key(k);
        EXPECT_EQ(s.dump(), before);
    }
    EXPECT_EQ(s.bells(), 0);
}

// Each key ends the program, so each needs a session of its own. Escape does the same as X in
// either case.
TEST(MainMenu, ExitKeysShowTheRedBoxAndEndTheRun) {
    for (const std::string& k : {std::string("X"), std::string("x"), std::string("\x1b")}) {
        Session s;
        s.key(k);
        EXPECT_TRUE(s.ended());
        // The border is 36 stars with 35 blanks between them, 71 characters from column 5 to
        // column 75. Row 17 must repeat row 2 exactly.
        EXPECT_EQ(s.text(2, 5, 71), "* * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * *");
        EXPECT_EQ(s.text(17, 5, 71), s.text(2, 5, 71));
        EXPECT_EQ(s.colourAt(2, 5), (Colour{4, 0}));
        // Between the top and bottom borders, rows 3 to 16 have a star at each end, in columns 5
        // and 75.
        for (int row = 3; row <= 16; ++row) {
            EXPECT_TRUE(s.shows(row, 5, "*")) << row;
            EXPECT_TRUE(s.shows(row, 75, "*")) << row;
        }
        EXPECT_TRUE(s.shows(4, 5, "*  QUINTARO"));
        EXPECT_TRUE(s.shows(5, 32, "Version 1.2"));
        EXPECT_TRUE(s.shows(6, 5, "*  "));
        // The 69 cells of columns 6 to 74 lie between the two side stars, so this row of the box
        // is blank inside.
        EXPECT_EQ(s.text(8, 6, 69), std::string(69, ' '));
        // The cursor is left below the box, so that whatever is written after the program ends
        // does not run into it.
        EXPECT_EQ(s.cursorRow(), 24);
        EXPECT_EQ(s.cursorColumn(), 1);
        // The box is drawn in colour 4, but the run must end with 15 on 0 as the current colours.
        EXPECT_EQ(screen.foreground, 15);
        EXPECT_EQ(screen.background, 0);
    }
}
