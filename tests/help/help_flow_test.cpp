// Help (H) in the whole program: the title, the menu, viewing and printing the file, its faults.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "harness/session.h"
#include "help/help.h"
#include "platform/screen.h"
#include "pool/pool.h"

namespace {
const Colour whiteOnBlack{15, 0};

// Lines joined with CR LF, as the help file holds them.
std::string helpText(std::initializer_list<const char*> lines) {
    // The last line gets its CR LF too, so pieces made here can be put one after the other.
    std::string bytes;
    for (const char* line : lines) bytes += std::string(line) + "\r\n";
    return bytes;
}

// A help file long enough to count as present: the padding follows the lines, where a file that
// ends with "**END**" is never read.
std::string helpFileOf(std::initializer_list<const char*> lines) {
    // The padding is 102 bytes with its line end, so the file passes the 100-byte minimum whatever
    // the lines are. The temporary string lives until the whole expression ends, which is long
    // enough for the pointer in the list. Without "**END**" in the lines, the padding is read as
    // text.
    return helpText(lines) + helpText({std::string(100, '=').c_str()});
}

bool showsHelpMenu(const Session& s) {
    return s.shows(8, 20, "Type 'V' to view instructions") &&
           s.shows(9, 20, "Type 'P' to print instructions") && s.shows(10, 20, "Type 'X' to exit help");
}

bool showsNotFound(const Session& s) {
    return s.shows(9, 13, "HELP FILE NOT FOUND!   Enter new path.") && s.shows(11, 13, "NEW PATH ? ");
}

// Both fault screens share this layout and differ only in the message on row 9.
bool showsRecovery(const Session& s, const char* message) {
    return s.shows(9, 13, message) && s.shows(11, 25, "<hit any key to continue>");
}
}  // namespace

TEST(HelpFlow, TitleBoxStandsAtItsPlaceAndEscLeavesIt) {
    Session s;
    s.key('H');
    // 36 stars with 35 blanks between them make 71 characters, so the box runs from column 5 to
    // column 75. The loop below checks both edges, and that column 76 stays blank.
    const std::string border(
        "* * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * *");
    EXPECT_EQ(s.text(2, 5, 71), border) << s.dump();
    EXPECT_EQ(s.text(22, 5, 71), border);
    for (int row = 3; row <= 21; ++row) {
        EXPECT_TRUE(s.shows(row, 5, "*")) << row;
        EXPECT_TRUE(s.shows(row, 75, "*")) << row;
        EXPECT_TRUE(s.shows(row, 76, " ")) << "a line runs over the border on row " << row;
    }
    EXPECT_TRUE(s.shows(4, 5, "*  QUINTARO"));
    EXPECT_TRUE(s.shows(5, 32, "Version 1.2"));
    EXPECT_TRUE(s.shows(21, 26, "- push any other key for HELP -"));
    EXPECT_EQ(s.colourAt(12, 40), (Colour{15, 1}));
    s.esc();
    EXPECT_TRUE(s.atMainMenu()) << s.dump();
}

// Enter opens the menu here although it leaves the menu itself; extended keys count as any key as
// well.
TEST(HelpFlow, AnyOtherKeyAtTheTitleOpensTheMenu) {
    for (const std::string& k : {key::extended(key::up), std::string("a"), std::string("\r"),
                                 key::extended(key::f1)}) {
        Session s;
        s.key('h').key(k);
        EXPECT_TRUE(showsHelpMenu(s)) << s.dump();
    }
}

TEST(HelpFlow, MenuLeavesOnEnterEscAndXAndIgnoresOtherKeys) {
    for (const std::string& leave : {std::string("\r"), std::string("\x1b"), std::string("X"),
                                     std::string("x")}) {
        Session s;
        s.key('H').key(' ');
        // The whole screen is kept and compared after each ignored key, so an echoed character or
        // a redraw with other text would show.
        std::string menu = s.dump();
        for (const std::string& other : {std::string("q"), std::string("1"), std::string("H"),
                                         key::extended(key::down), std::string("\x08")}) {
            s.key(other);
            // Control characters can't be read in a message, so the key's code is printed; for an
            // extended key that is its first byte only.
            EXPECT_EQ(s.dump(), menu) << "key " << int(other[0]);
        }
        s.key(leave);
        EXPECT_TRUE(s.atMainMenu()) << int(leave[0]) << "\n" << s.dump();
    }
}

TEST(HelpFlow, FileOf99BytesIsMissingAndOf100BytesIsRead) {
    // 44 + 2, 43 + 2 and 7 + 2 bytes make 46 + 45 + 9 = 100.
    std::string exactly100 = helpText({std::string(44, 'x').c_str(), std::string(43, 'y').c_str(), "**END**"});
    ASSERT_EQ(exactly100.size(), 100u);
    {
        // Dropping one x gives 99 bytes with the rest unchanged, so only the size can decide the
        // outcome.
        Session s({{"ZELKAP.TXT", exactly100.substr(1)}});
        s.key('H').key(' ').key('V');
        EXPECT_TRUE(showsNotFound(s)) << s.dump();
        // Enter with no path typed gives up and goes back to the main menu.
        s.enter();
        EXPECT_TRUE(s.atMainMenu());
    }
    {
        Session s({{"ZELKAP.TXT", exactly100}});
        s.key('H').key(' ').key('v');
        EXPECT_EQ(s.row(1), std::string(44, 'x')) << s.dump();
        EXPECT_EQ(s.row(2), std::string(43, 'y'));
        EXPECT_TRUE(s.shows(24, 20, "END OF HELP - push any key to continue"));
    }
}

// The path and the file name are joined with nothing between them, so the closing slash is the
// user's to type. A miss asks again but keeps the path in the state.
TEST(HelpFlow, NewPathIsPutDirectlyBeforeTheFileName) {
    Session s;
    std::filesystem::create_directory(s.folder() / "docs");
    s.writeFile("docs/ZELKAP.TXT", helpFileOf({"found in docs", "**END**"}));
    s.key('H').key(' ').key('V');
    ASSERT_TRUE(showsNotFound(s)) << s.dump();
    s.line("docs");   // looks for docsZELKAP.TXT
    EXPECT_TRUE(showsNotFound(s)) << s.dump();
    // The test may read the global state directly because the program is waiting for a key at this
    // point.
    EXPECT_EQ(state.helpPath, "docs");
    s.line("docs/");
    EXPECT_EQ(s.row(1), "found in docs") << s.dump();
    s.key(' ');
    EXPECT_TRUE(s.atMainMenu());
    // The path lasts for the run: the next H finds the file at once.
    s.key('H').key(' ').key('V');
    EXPECT_EQ(s.row(1), "found in docs") << s.dump();
}

// A missing folder is treated differently from a missing file: the fault screen appears instead of
// a second question, and the path is emptied. The absent LPT1 shows that nothing was printed
// before the fault.
TEST(HelpFlow, FolderThatIsNotThereGivesTheFileOrPathScreen) {
    Session s;
    s.key('H').key(' ').key('P').line("nowhere/");
    EXPECT_TRUE(showsRecovery(s, "FILE OR PATH NOT FOUND!")) << s.dump();
    EXPECT_EQ(state.helpPath, "");
    s.key('k');
    EXPECT_TRUE(s.atMainMenu()) << s.dump();
    EXPECT_FALSE(s.fileExists("LPT1"));
}

// Each item takes a row, so the comma puts "first" and "screen" on rows 1 and 2. "**NEWPAGE**"
// takes no row in the viewer: the empty line is row 4 and the quoted text follows on row 5. Lower
// case or trailing words make a marker plain text on the second screen.
TEST(HelpFlow, ViewsScreenByScreenWithoutTheMarkers) {
    Session s({{"ZELKAP.TXT", helpFileOf({"first, screen", "  indented", "", "**NEWPAGE**",
                                          "\"quoted, kept\"", "**NEWSCREEN**", "**newscreen**",
                                          "**END** too", "second", "**END**", "never shown"})}});
    s.key('H').key(' ').key('V');
    for (auto [row, text] : std::vector<std::pair<int, const char*>>{
             {1, "first"}, {2, "screen"}, {3, "indented"}, {4, ""}, {5, "quoted, kept"}, {6, ""}}) {
        EXPECT_EQ(s.row(row), text) << row << "\n" << s.dump();
    }
    EXPECT_EQ(s.colourAt(2, 1), whiteOnBlack);
    EXPECT_EQ(s.colourAt(20, 40), whiteOnBlack);
    // 21 blanks put this prompt at column 22; the closing one below starts at column 20.
    EXPECT_EQ(s.row(24), std::string(21, ' ') + "push any key to display next page");
    s.key(key::extended(key::right));
    for (auto [row, text] : std::vector<std::pair<int, const char*>>{
             {1, "**newscreen**"}, {2, "**END** too"}, {3, "second"}, {4, ""}}) {
        EXPECT_EQ(s.row(row), text) << row << "\n" << s.dump();
    }
    EXPECT_EQ(s.row(24), std::string(19, ' ') + "END OF HELP - push any key to continue");
    s.key('\x1b');   // any key, Esc included, leaves the last screen
    EXPECT_TRUE(s.atMainMenu()) << s.dump();
}

TEST(HelpFlow, TextPastTheBottomRowScrollsTheScreen) {
    std::string bytes;
    // These lines come to 261 bytes, enough to count as present without padding.
    for (int n = 1; n <= 30; ++n) bytes += "line " + std::to_string(n) + "\r\n";
    Session s({{"ZELKAP.TXT", bytes + "**END**\r\n"}});
    s.key('H').key(' ').key('V');
    // Line 30 ended on the bottom row, which scrolled it up to row 24.
    EXPECT_EQ(s.row(1), "line 7") << s.dump();
    EXPECT_TRUE(s.shows(24, 1, "line 30"));
    EXPECT_EQ(s.row(25), "");
}

// Esc differs from other keys only at a pause between pages: it skips page two and goes straight
// to the main menu, not to the help menu.
TEST(HelpFlow, EscAtAPagePauseEndsTheViewingAtOnce) {
    Session s({{"ZELKAP.TXT", helpFileOf({"page one", "**NEWSCREEN**", "page two", "**END**"})}});
    s.key('H').key(' ').key('V').esc();
    EXPECT_TRUE(s.atMainMenu()) << s.dump();
}

// Running out of file before "**END**" counts as a fault. The path is emptied with it, so a folder
// that worked for opening the file is forgotten as well.
TEST(HelpFlow, ViewingAFileWithoutEndShowsAllThenTheFileOrPathScreen) {
    Session s;
    std::filesystem::create_directory(s.folder() / "docs");
    s.writeFile("docs/ZELKAP.TXT", helpFileOf({"alpha", "omega"}));
    s.key('H').key(' ').key('V').line("docs/");
    EXPECT_TRUE(showsRecovery(s, "FILE OR PATH NOT FOUND!")) << s.dump();
    EXPECT_EQ(state.helpPath, "");
    s.key(key::extended(key::up));
    EXPECT_TRUE(s.atMainMenu()) << s.dump();
    s.key('H').key(' ').key('V');
    EXPECT_TRUE(showsNotFound(s)) << "the next help looks in the current folder again\n" << s.dump();
}

// On paper "**NEWSCREEN**" leaves no trace, "**NEWPAGE**" becomes a form feed with its own line
// end, and "**END**" gives the last form feed and stops before "after". The 85 z's fold after
// column 80, leaving 5 for the next line.
TEST(HelpFlow, PrintsPlainTextWithFormFeeds) {
    Session s({{"ZELKAP.TXT", helpText({"  Title, part two", "**NEWSCREEN**", "", "**NEWPAGE**",
                                        "\"x, y\"", std::string(85, 'z').c_str(), "**END**",
                                        "after"})}});
    s.key('H').key(' ').key('P');
    EXPECT_TRUE(s.atMainMenu()) << s.dump();
    EXPECT_EQ(s.file("LPT1"), "Title\r\npart two\r\n\r\n\f\r\nx, y\r\n" + std::string(80, 'z') +
                                  "\r\nzzzzz\r\n\f");
    // The guard still has this value after a print that went well and returned to the main menu.
    EXPECT_EQ(state.recoveryGuard, RecoveryGuard::printerErrorScreen);
}

// What was read before the fault stays on the paper, but the closing form feed is missing, since
// it comes with "**END**". The 100 signs fold into 80 and 20.
TEST(HelpFlow, PrintingAFileWithoutEndPrintsAllThenThePrinterErrorScreen) {
    Session s({{"ZELKAP.TXT", helpText({"alpha", "**NEWPAGE**", std::string(100, '=').c_str()})}});
    s.key('H').key(' ').key('p');
    EXPECT_TRUE(showsRecovery(s, "A PRINTER ERROR HAS BEEN DETECTED!")) << s.dump();
    EXPECT_EQ(s.file("LPT1"), "alpha\r\n\f\r\n" + std::string(80, '=') + "\r\n" +
                                  std::string(20, '=') + "\r\n");
    s.key(' ');
    EXPECT_TRUE(s.atMainMenu()) << s.dump();
}

TEST(HelpFlow, AnItemOfTenThousandBytesIsShownAndPrintedWhole) {
    std::string item;
    // Adding 1000000000 and cutting the leading 1 pads each number with zeros to 9 digits: 7
    // becomes 000000007. The 9000 digits differ from place to place, so a lost or repeated row
    // would show.
    for (int n = 0; n < 1000; ++n) item += std::to_string(1000000000 + n).substr(1);   // 9 digits
    item += std::string(999, '*') + "E";   // 10000 in all
    ASSERT_EQ(item.size(), 10000u);
    std::string file = "\"" + item + "\"\r\n" + helpText({"after", "**END**"});

    Session s({{"ZELKAP.TXT", file}});
    s.key('H').key(' ').key('V');
    // 125 full rows scrolled up: the rows above "after" are the item's last ones, in order.
    ASSERT_TRUE(s.shows(24, 1, "after")) << s.dump();
    // Row 23 holds the last 80 bytes, from 9920, and row 1 starts at 10000 - 80 * 23 = 8160.
    // "after" follows directly on row 24: on the screen a full row and its line end take no extra
    // empty row, unlike on paper.
    for (int row = 1; row <= 23; ++row)
        EXPECT_EQ(s.text(row, 1, 80), item.substr(10000 - 80 * (24 - row), 80)) << "row " << row;
    EXPECT_TRUE(s.shows(24, 20, "END OF HELP - push any key to continue"));
    s.key(' ');

    s.key('H').key(' ').key('P');
    EXPECT_TRUE(s.atMainMenu()) << s.dump();
    std::string paper;
    // 10000 bytes are exactly 125 lines of 80, so no short line is left over.
    for (std::size_t at = 0; at < item.size(); at += 80) paper += item.substr(at, 80) + "\r\n";
    // The last fold and the item's own line end: an empty line, as for any full line.
    EXPECT_EQ(s.file("LPT1"), paper + "\r\nafter\r\n\f");
}

// The two lines add 16 bytes to a padding that is already at the limit. An early "**END**" doesn't
// help: the file is refused, and the fault screen depends on whether it was to be viewed or
// printed.
TEST(HelpFlow, AFileBeyondTheSizeLimitIsFaulty) {
    Session s({{"ZELKAP.TXT", helpText({"first", "**END**"}) + std::string(largestHelpFile, '=')}});
    s.key('H').key(' ').key('V');
    EXPECT_TRUE(showsRecovery(s, "FILE OR PATH NOT FOUND!")) << s.dump();
    s.key(' ');
    s.key('H').key(' ').key('P');
    EXPECT_TRUE(showsRecovery(s, "A PRINTER ERROR HAS BEEN DETECTED!")) << s.dump();
    EXPECT_FALSE(s.fileExists("LPT1"));
}

TEST(HelpFlow, PrinterThatCannotBeOpenedGivesThePrinterErrorScreen) {
    Session s({{"ZELKAP.TXT", helpFileOf({"text", "**END**"})}});
    // A folder of that name stands where the printer's output file would go, so it can't be opened
    // for writing.
    std::filesystem::create_directory(s.folder() / "LPT1");
    s.key('H').key(' ').key('P');
    EXPECT_TRUE(showsRecovery(s, "A PRINTER ERROR HAS BEEN DETECTED!")) << s.dump();
    s.key(' ');
    EXPECT_TRUE(s.atMainMenu()) << s.dump();
}

TEST(HelpFlow, ShippedManualViewsToItsEndScreenByScreen) {
    std::ifstream in(std::string(QUINTARO_SOURCE_DIR) + "/ZELKAP.TXT", std::ios::binary);
    ASSERT_TRUE(in) << "ZELKAP.TXT is missing from the project";
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string manual = bytes.str();
    // The reader drops a line feed that has no carriage return before it, which would join two
    // lines of the manual into one.
    for (std::size_t i = manual.find('\n'); i != std::string::npos; i = manual.find('\n', i + 1))
        ASSERT_TRUE(i > 0 && manual[i - 1] == '\r') << "a line without CR LF at byte " << i;

    Session s({{"ZELKAP.TXT", manual}});
    s.key('H').key(' ').key('V');
    const std::string pause = std::string(21, ' ') + "push any key to display next page";
    const std::string end = std::string(19, ' ') + "END OF HELP - push any key to continue";
    int screens = 1;
    // Stops at the first screen without the pause prompt; the bound of 100 ends the loop if the
    // prompt never goes away.
    while (s.row(24) == pause && screens < 100) {
        // A scroll would mean the top lines were lost before anyone could read them, so each
        // screen of the manual must fit above the prompt.
        EXPECT_EQ(screen.scrolls, 0) << "screen " << screens << " ran past the bottom\n" << s.dump();
        EXPECT_EQ(s.row(25), "") << "screen " << screens << "\n" << s.dump();
        s.key(' ');
        ++screens;
    }
    // The loop ends on any other row 24, so this check tells the real end from a fault screen.
    EXPECT_EQ(s.row(24), end) << "screen " << screens << "\n" << s.dump();
    EXPECT_EQ(screen.scrolls, 0) << s.dump();
    EXPECT_GT(screens, 5);
    s.key(' ');
    EXPECT_TRUE(s.atMainMenu());
}

// The lookup order is the working folder, then the installed folder, and a typed path replaces
// both. The file is looked for anew at each help, so the test can add and remove copies while the
// program waits at a menu.
TEST(HelpFlow, InstalledCopyIsReadWhenTheWorkingFolderHasNone) {
    Session s;
    std::filesystem::create_directory(s.folder() / "share");
    s.writeFile("share/ZELKAP.TXT", helpFileOf({"installed copy", "**END**"}));
    installedHelpFolder = (s.folder() / "share").string();
    s.key('H').key(' ').key('V');
    EXPECT_EQ(s.row(1), "installed copy") << s.dump();
    s.key(' ');
    ASSERT_TRUE(s.atMainMenu());
    EXPECT_EQ(state.helpPath, "") << "the installed copy is no typed path";

    // One in the working folder wins, from the next H on.
    s.writeFile("ZELKAP.TXT", helpFileOf({"working folder", "**END**"}));
    s.key('H').key(' ').key('P');
    // "working folder" and its CR LF are 16 bytes; the closing form feed comes after them.
    EXPECT_EQ(s.file("LPT1").substr(0, 16), "working folder\r\n") << s.dump();
    EXPECT_TRUE(s.atMainMenu());

    // A typed path is taken as typed: the installed copy does not stand in for a file not there.
    std::filesystem::remove(s.folder() / "ZELKAP.TXT");
    s.key('H').key(' ').key('V');
    EXPECT_EQ(s.row(1), "installed copy") << s.dump();
    s.key(' ');
    // With both copies gone the path question appears. The installed copy is put back before the
    // path is typed, so the fault screen at the end proves that it was not used.
    std::filesystem::remove(s.folder() / "share/ZELKAP.TXT");
    s.key('H').key(' ').key('V');
    ASSERT_TRUE(showsNotFound(s)) << s.dump();
    s.writeFile("share/ZELKAP.TXT", helpFileOf({"installed copy", "**END**"}));
    s.line("nowhere/");
    EXPECT_TRUE(showsRecovery(s, "FILE OR PATH NOT FOUND!")) << s.dump();
}
