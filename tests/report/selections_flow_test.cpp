// The selections display (D) in the whole program: heading, rows, pages, sixteen games.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/session.h"
#include "pool/pool.h"
#include "report/report_pools.h"

namespace {
// Reads downwards, one character per row with both end rows included, because the headings stand
// upright over their columns.
std::string column(const Session& s, int column, int fromRow, int toRow) {
    std::string text;
    for (int r = fromRow; r <= toRow; ++r) text += s.text(r, column, 1);
    return text;
}
}  // namespace

TEST(SelectionsFlow, ShowsTheGamesStandingAndThePicksBelow) {
    // Values too long for their fields: the guess 1234 shows as 123, the 21-character name as its
    // first 18, and CHARLESTOWN as CHA.
    auto pool = [] {
        threePlayers();
        playerTable(2, guessField) = "1234";
        playerTable(3, nameField) = "CAROLINE OF THE NORTH";
        playerTable(3, 2) = "CHARLESTOWN";
    };
    Session s({{"CUP", poolFileOf(pool)}});
    s.key('D');
    EXPECT_TRUE(s.shows(7, 25, "DISPLAY ALL PLAYER'S SELECTIONS"));
    EXPECT_EQ(s.row(9, 7), "FOR WHICH POOL [] => ?");
    s.line("cup");
    EXPECT_EQ(s.row(10, 15), "List scores by name (N) OR point value (P)?") << s.dump();
    // An answer that does not ask for points order gives the list by name: Ann with 10 points
    // stays above Bob with 25.
    s.line("whatever");

    // The heading of game g stands in column 17 + 4g, so game 1 is at 21 and game 11 at 61; the
    // tie break and the points take the next two steps, 65 and 69.
    EXPECT_EQ(column(s, 21, 1, 7), "QUARTER") << "a 10-character name shows its first 7\n" << s.dump();
    EXPECT_EQ(column(s, 25, 1, 7), "GAME2  ");
    EXPECT_EQ(column(s, 61, 1, 7), "GAME11 ");
    EXPECT_EQ(column(s, 65, 1, 7), "TIE BRK");
    EXPECT_EQ(column(s, 69, 1, 7), "    PTS");
    std::string dashes = std::string(19, ' ');
    // Thirteen groups: eleven games, the tie break and the points. The last blank is dropped
    // because row() gives the text without trailing blanks.
    for (int c = 1; c <= 13; ++c) dashes += "--- ";
    dashes.pop_back();
    EXPECT_EQ(s.row(8), dashes);
    EXPECT_EQ(s.row(10), dashes);
    EXPECT_EQ(s.row(9), "               PTS  10  15   3   4   5   6   7   8   9  10  11");
    EXPECT_EQ(s.row(11), "ANN                ALP CHA                                      45  10");
    EXPECT_EQ(s.row(12), "BOB                ALP BRA                                     123  25");
    EXPECT_EQ(s.row(13), "CAROLINE OF THE NO ALP CHA                                      40  10");
    EXPECT_EQ(s.row(14), "");
    EXPECT_EQ(s.colourAt(11, 1), (Colour{15, 0}));
    EXPECT_EQ(s.row(24, 10), "ALL PICKS DISPLAYED - PUSH ENTER TO CONTINUE ?");
    EXPECT_EQ(s.colourAt(24, 10), (Colour{15, 1}));
    s.enter();
    EXPECT_TRUE(s.atMainMenu());
}

TEST(SelectionsFlow, PointsOrderPutsTheLeaderFirst) {
    // Totals are 10, 25 and 10, so Bob leads, and Ann stays ahead of Carol because equal totals
    // keep their slot order.
    Session s({{"CUP", poolFileOf(threePlayers)}});
    s.key('D').line("CUP").line("points");
    EXPECT_TRUE(s.shows(11, 1, "BOB ")) << s.dump();
    EXPECT_TRUE(s.shows(12, 1, "ANN "));
    EXPECT_TRUE(s.shows(13, 1, "CAROL "));
}

TEST(SelectionsFlow, TwelvePlayersFillAPage) {
    struct Case { const char* what; std::string pool; std::string secondPage; };
    // Twelve players fill rows 11 to 22. Even when nobody is left, the first page ends with the
    // plain prompt and a second page brings the heading and the final one; a 13th player stands
    // there in row 11. The count is a template argument, so each pool is a function without
    // parameters, as poolFileOf is given elsewhere.
    for (const Case& c : std::vector<Case>{{"12 players", poolFileOf(manyPlayers<12>), ""},
                                           {"13 players", poolFileOf(manyPlayers<13>), "P013"}}) {
        Session s({{"CUP", c.pool}});
        s.key('D').line("CUP").line("N");
        EXPECT_TRUE(s.shows(11, 1, "P001 ")) << c.what;
        EXPECT_TRUE(s.shows(22, 1, "P012 ")) << c.what;
        EXPECT_EQ(s.row(24, 10), "PUSH ENTER TO CONTINUE ?") << c.what << "\n" << s.dump();
        EXPECT_EQ(s.colourAt(24, 10), (Colour{15, 1}));
        s.enter();
        EXPECT_TRUE(s.shows(1, 21, "Q")) << c.what << ": the heading again";
        EXPECT_EQ(s.row(11).substr(0, c.secondPage.size()), c.secondPage) << c.what;
        EXPECT_EQ(s.row(12), "") << c.what;
        EXPECT_EQ(s.row(24, 10), "ALL PICKS DISPLAYED - PUSH ENTER TO CONTINUE ?") << c.what;
        s.enter();
        EXPECT_TRUE(s.atMainMenu()) << c.what;
    }
}

TEST(SelectionsFlow, APoolWithoutPlayersShowsTheHeadingAndTheFinalPause) {
    // Games but no players: the heading is followed at once by the final prompt, with no plain
    // pause before it.
    Session s({{"CUP", poolFileOf(elevenGames)}});
    s.key('D').line("CUP").line("");
    EXPECT_EQ(s.row(9, 16), "PTS  10  15   3   4   5   6   7   8   9  10  11");
    EXPECT_EQ(s.row(11), "");
    EXPECT_EQ(s.row(24, 10), "ALL PICKS DISPLAYED - PUSH ENTER TO CONTINUE ?");
}

TEST(SelectionsFlow, SixteenGamesMoveLeftToFitTheScreen) {
    auto pool = [] {
        elevenGames();
        gameCount = 16;
        // Games 12 to 16 get names but no winners, so the picks of ALPHA there add nothing and the
        // total stays at the 10 points of game 1.
        for (int g = 12; g <= 16; ++g) gameTable(g, nameColumn) = "GAME" + std::to_string(g);
        addPlayer(1, "PLAYERONE", "ALPHA", "ALPHA", "45");
        for (int g = 3; g <= 16; ++g) playerTable(1, g) = "ALPHA";
    };
    Session s({{"CUP", poolFileOf(pool)}});
    s.key('D').line("CUP").line("N");
    // Everything moves 12 columns left: game 1 from 21 to 9, and game 16 to 69, where it would
    // otherwise stand at 81, off the screen.
    EXPECT_EQ(column(s, 9, 1, 7), "QUARTER") << s.dump();
    EXPECT_EQ(column(s, 69, 1, 7), "GAME16 ");
    EXPECT_EQ(column(s, 73, 1, 7), "TIE BRK");
    EXPECT_EQ(column(s, 77, 1, 7), "    PTS");
    EXPECT_TRUE(s.shows(9, 4, "PTS  10  15"));
    // The name field pays for the shift, shrinking from 18 characters to 6 and a blank, so
    // PLAYERONE shows as PLAYER. Seven columns and sixteen picks of four make 71, and the guess
    // and total end at column 78.
    std::string row = "PLAYER ";
    for (int g = 1; g <= 16; ++g) row += "ALP ";
    EXPECT_EQ(s.row(11), row + " 45  10");
    EXPECT_EQ(s.row(12), "");
    EXPECT_EQ(s.row(24, 10), "ALL PICKS DISPLAYED - PUSH ENTER TO CONTINUE ?");
}
