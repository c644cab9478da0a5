// The standings (W and print choice 3) in the whole program: both orders, pages, printing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness/session.h"
#include "pool/pool.h"
#include "print/printer.h"
#include "report/report_pools.h"

using namespace std::string_literals;

// An answer is judged by its first letter in either case, and Enter alone counts as N. Any other
// letter, such as X, still gets the heading and the closing prompt, but no entries. ANN and CAROL
// tie at 10 points, and ANN stays ahead of CAROL in both orders.
TEST(StandingsFlow, ListsByNameOrByPointsFromTheFirstCharacter) {
    struct Case { const char* answer; std::vector<std::string> rows; };
    const std::vector<std::string> byName{" 1 ANN           10 - 45", " 2 BOB           25 - 50", " 3 CAROL         10 - 40"};
    const std::vector<std::string> byPoints{" 1 BOB           25 - 50", " 2 ANN           10 - 45", " 3 CAROL         10 - 40"};
    for (const Case& c : std::vector<Case>{{"", byName}, {"N", byName}, {"name", byName}, {"P", byPoints},
                                           {"points", byPoints}, {"X", {"", "", ""}}}) {
        Session s({{"CUP", poolFileOf(threePlayers)}});
        // Enhanced printing is switched on so that the LPT1 check at the end holds even with the
        // printer settings active.
        state.enhancedPrinting = "ON";
        s.key('W');
        EXPECT_EQ(s.row(9, 6), "WINNERS FOR WHICH POOL NAME [] => ?");
        s.line("cup");
        EXPECT_TRUE(s.shows(8, 15, "POINTS AWARDED FOR => CUP")) << s.dump();
        EXPECT_EQ(s.row(10, 15), "List scores by name (N) OR point value (P)?");
        EXPECT_EQ(s.colourAt(10, 15), (Colour{15, 1}));
        s.line(c.answer);
        EXPECT_EQ(s.row(1), "       POINTS AWARDED - TIE BREAKER FOR => CUP") << c.answer;
        // Row 1 holds the heading, so place k stands on screen row k + 1 and at index k - 1 of the
        // expected rows.
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(s.row(k + 1), c.rows[static_cast<std::size_t>(k - 1)]) << c.answer;
        EXPECT_EQ(s.row(5), "");
        EXPECT_EQ(s.row(24, 15), "END OF SCORING - PUSH ENTER TO CONTINUE?");
        EXPECT_EQ(s.colourAt(2, 1), (Colour{15, 0}));
        s.enter();
        EXPECT_TRUE(s.atMainMenu());
        EXPECT_FALSE(s.fileExists("LPT1")) << "W from the main menu prints nothing";
    }
}

// A page has three blocks of entries, starting at columns 1, 28 and 55. The first two use rows 2
// to 23 and the third stops at row 21, which gives 22 + 22 + 20 = 64. Entry 65 therefore opens a
// second page, where the numbering restarts at 1.
TEST(StandingsFlow, SixtyFourEntriesFillAScreenPage) {
    Session s({{"CUP", poolFileOf(manyPlayers<65>)}, {"CAP", poolFileOf(manyPlayers<64>)}});
    s.key('W').line("CUP").line("N");
    struct Entry { int row, column; const char* text; };
    // These are the first and last entries of each block. In the second and third blocks the total
    // stands one column further right than in the first, hence the extra blank in their texts.
    for (auto [row, column, text] : std::vector<Entry>{{2, 1, " 1 P001          10 -  7"},
                                                       {23, 1, "22 P022          10 -  7"},
                                                       {2, 28, "23 P023           10 -  7"},
                                                       {23, 28, "44 P044           10 -  7"},
                                                       {2, 55, "45 P045           10 -  7"},
                                                       {21, 55, "64 P064           10 -  7"}})
        EXPECT_TRUE(s.shows(row, column, text)) << text << "\n" << s.dump();
    EXPECT_EQ(s.row(22, 55), "");
    EXPECT_EQ(s.row(24, 15), "FIRST PAGE OF SCORING - PUSH ENTER TO CONTINUE?");
    s.enter();
    EXPECT_EQ(s.row(1), "              POINTS AWARDED FOR => CUP");
    EXPECT_EQ(s.row(2), " 1 P065          10 -  7");
    EXPECT_EQ(s.row(3), "");
    EXPECT_EQ(s.row(24, 15), "END OF SCORING - PUSH ENTER TO CONTINUE?");
    s.enter();

    // Exactly 64 entries fill the first page, yet a second page still follows with just its
    // heading and the closing prompt.
    s.key('W').line("CAP").line("P").enter();
    EXPECT_EQ(s.row(1), "              POINTS AWARDED FOR => CAP");
    EXPECT_EQ(s.row(2), "");
    EXPECT_EQ(s.row(24, 15), "END OF SCORING - PUSH ENTER TO CONTINUE?");
}

TEST(StandingsFlow, ALongNameIsCoveredByTheTotalAndStaysInItsBlock) {
    auto longNames = [] {
        manyPlayers<45>();
        playerTable(45, nameField) = std::string(60, 'L');
        playerTable(1, nameField) = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    };
    Session s({{"CUP", poolFileOf(longNames)}});
    s.key('W').line("CUP").line("N");
    // The name starts at column 4 and the total is written over it from column 16 to 24, so
    // letters 22 to 24 (VWX) reappear behind it. The 2 at column 28 belongs to entry 23 of the
    // next block, which overwrites the rest of the name.
    EXPECT_EQ(s.text(2, 1, 28), " 1 ABCDEFGHIJKL  10 -  7VWX2");
    // The third block has one more letter before the total, and a single L after it at column 80.
    // The 60-letter name is cut there instead of wrapping.
    EXPECT_EQ(s.text(2, 55, 26), "45 LLLLLLLLLLLLL  10 -  7L");
    EXPECT_EQ(s.text(3, 1, 24), " 2 P002          10 -  7") << "nothing spilled onto the next row";
}

TEST(StandingsFlow, ASecondRunUsesTheTotalsOnlyWhileThePoolIsTheSame) {
    auto staleTotals = [] {
        threePlayers();
        playerTable(1, pointsField) = " 99";   // saved before the last winners were entered
    };
    Session s({{"CUP", poolFileOf(threePlayers)}, {"CAP", poolFileOf(staleTotals)}});
    s.key('W').line("CUP").line("N");
    EXPECT_TRUE(s.shows(2, 16, "  10"));
    s.enter();
    // Scores stay current until C, M or G: a second W shows what the first one calculated.
    state.playerTable(1, pointsField) = " 77";
    s.key('W');
    EXPECT_EQ(s.row(9, 6), "WINNERS FOR WHICH POOL NAME [CUP] => ?");
    // Enter alone accepts the pool offered in brackets, so the pool stays the same and the planted
    // 77 survives. A recalculation would bring back 10.
    s.enter().line("N");
    EXPECT_TRUE(s.shows(2, 16, "  77")) << s.dump();
    s.enter();
    // Another pool from its file is calculated afresh, whatever totals the file holds.
    s.key('W').line("CAP").line("N");
    EXPECT_TRUE(s.shows(2, 16, "  10")) << s.dump();
}

// Both ways out lead back to the main menu without asking for an order. The wrong kind is reported
// first and needs a key press.
TEST(StandingsFlow, EndsEarlyWithoutAPoolOrWithTheWrongKind) {
    auto otherKind = [] {
        threePlayers();
        // The kind is set after threePlayers has filled the pool, so the rest of the file stays an
        // ordinary three-player pool.
        poolKind = " 1";
    };
    Session s({{"ODD", poolFileOf(otherKind)}});
    s.key('W').enter();
    EXPECT_TRUE(s.atMainMenu()) << "Enter alone with no pool chosen";
    s.key('W').line("ODD");
    EXPECT_TRUE(s.shows(9, 13, "WRONG TYPE OF POOL!  try again! ")) << s.dump();
    s.enter();
    EXPECT_TRUE(s.atMainMenu());
    // The rejected name must not remain, or the next W would offer ODD in brackets as the current
    // pool.
    EXPECT_EQ(state.poolName, "");
}

namespace {
// Starts the standings as the print menu's choice 3 does: its pool loaded, the codes built.
void printStandings(Session& s, const char* enhanced, const char* order) {
    // The printer settings are put in place before buildPrinterCodes runs, and the whole state
    // must be ready before W is pressed.
    state.enhancedPrinting = enhanced;
    state.printerType = "EPSON";
    buildPrinterCodes();
    state.poolName = "CUP";
    state.inputLine = "3";
    state.recoveryGuard = RecoveryGuard::printerErrorScreen;
    state.standingsToPrinter = 1;
    s.key('W');
    // With this state W goes straight to the order question. From the main menu it would first ask
    // for the pool name on row 9.
    EXPECT_EQ(s.row(10, 15), "List scores by name (N) OR point value (P)?") << s.dump();
    s.line(order);
}
}  // namespace

// ESC G and ESC H switch double-strike on and off, and ESC - with 1 or 0 switches underlining. OFF
// drops the opening ESC G, but the closing ESC H is sent in all three cases. An unknown order
// leaves nothing on paper between the two, not even the heading or a form feed.
TEST(StandingsFlow, PrintsTheListBetweenItsCodes) {
    const std::string heading = "POINTS AWARDED FOR => CUP\r\n"s + "                         TOTAL  BREAKER\r\n";
    // The last piece needs the s suffix because it contains a zero byte, at which a plain C string
    // would end.
    const std::string byPoints = "\x1b-\x01 1 BOB                     25 - 50\r\n"s +
                                 "\x1b-\x01 2 ANN                     10 - 45\r\n" +
                                 "\x1b-\x01 3 CAROL                   10 - 40\r\n" + "\x1b-\x00\x0c\r\n"s;
    struct Case { const char* enhanced; const char* order; std::string paper; };
    for (const Case& c : std::vector<Case>{
             {"ON", "P", "\x1bG"s + heading + byPoints + "\x1bH\r\n"},
             {"OFF", "P", heading + byPoints + "\x1bH\r\n"},
             {"ON", "?", "\x1bG\x1bH\r\n"}}) {
        Session s({{"CUP", poolFileOf(threePlayers)}});
        printStandings(s, c.enhanced, c.order);
        // A printed list is shown on the screen too, but the answer ? produces no entries to look
        // for.
        if (c.order[0] == 'P') {
            EXPECT_EQ(s.row(2), " 1 BOB           25 - 50") << s.dump();
        }
        s.enter();
        EXPECT_TRUE(s.atMainMenu());
        EXPECT_EQ(s.file("LPT1"), c.paper) << c.enhanced << " " << c.order;
    }
}

// The 90 entries take two screen pages, 64 and 26, while the paper runs on without a break. The
// numbers on paper still restart with the screen page, so P065 is printed as 1 and P086 as 86 - 64
// = 22.
TEST(StandingsFlow, PrintedEntriesRunOnWithoutAPageBreak) {
    Session s({{"CUP", poolFileOf(manyPlayers<90>)}});
    printStandings(s, "OFF", "N");
    // The first Enter leaves the full page and the second leaves the closing prompt.
    s.enter().enter();
    std::string paper = s.file("LPT1");
    std::size_t underlines = 0;
    for (std::size_t at = paper.find("\x1b-\x01"); at != std::string::npos; at = paper.find("\x1b-\x01", at + 1))
        ++underlines;
    EXPECT_EQ(underlines, 44u) << "before entries 1 to 22 and 65 to 86";
    EXPECT_NE(paper.find("\r\n\x1b-\x01 1 P065                    10 -  7\r\n"), std::string::npos);
    // The literal is split because a hex escape takes in all the hex digits that follow, so \x01
    // and 22 written together would be read as one number.
    EXPECT_NE(paper.find("\r\n\x1b-\x01" "22 P086"), std::string::npos);
    EXPECT_NE(paper.find("\r\n23 P023"), std::string::npos);
    EXPECT_EQ(paper.find('\x0c'), paper.rfind('\x0c')) << "one form feed, after the last entry";
    // Underlining is switched off before the form feed, and the closing ESC H comes last.
    EXPECT_TRUE(paper.ends_with("10 -  7\r\n\x1b-\x00\x0c\r\n\x1bH\r\n"s));
}

TEST(StandingsFlow, APrinterFaultShowsThePrinterErrorScreen) {
    Session s({{"CUP", poolFileOf(threePlayers)}});
    // On Linux /dev/full can be opened, but writing to it fails as if the disk were full. The link
    // must exist before printing starts, so that LPT1 leads to the device.
    std::filesystem::create_symlink("/dev/full", s.folder() / "LPT1");
    printStandings(s, "OFF", "N");
    // The order question still appeared in printStandings, so the fault shows up only after the
    // order has been answered.
    EXPECT_TRUE(s.shows(9, 13, "A PRINTER ERROR HAS BEEN DETECTED!")) << s.dump();
    EXPECT_TRUE(s.shows(11, 25, "<hit any key to continue>"));
    s.key('x');
    EXPECT_TRUE(s.atMainMenu());
}
