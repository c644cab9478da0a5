// The print menu (P) in the whole program: its choices, the settings it saves, printer faults.
#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>
#include <csignal>

#include "fixtures/worked_examples.h"
#include "harness/session.h"
#include "pool/pool.h"
#include "print/print_menu_pool.h"
#include "printer/printer_channel.h"

namespace {

// The pool as the file holds it now.
std::unique_ptr<ProgramState> storedPool(const Session& s, const std::string& name = "CUP") {
    auto pool = std::make_unique<ProgramState>();
    // An ASSERT cannot be used in a function that returns a value, so a failed read is reported
    // and the test goes on with the pool as it is.
    EXPECT_TRUE(readPoolFileBytes(s.file(name), *pool)) << name;
    return pool;
}

// P and the pool name: the print menu waits for a choice.
void openPrintMenu(Session& s) {
    s.key('P').line("CUP");
    // A failure here leaves this helper but not the test that called it; the dump shows which
    // screen was up instead.
    ASSERT_TRUE(s.shows(15, 20, "ENTER YOUR CHOICE [1, 2, 3, 4, 5, 6 or 7]? ")) << s.dump();
}

const Colour whiteOnBlue{15, 1};
}  // namespace

TEST(PrintMenu, AsksForThePoolThenShowsEveryChoice) {
    const std::string cup = poolFileOf(cupPool());   // before the session: it starts from a fresh state
    Session s({{"CUP", cup}});
    s.key('P');
    EXPECT_TRUE(s.shows(9, 13, "WHAT IS THE NAME OF THIS POOL [] ? ")) << s.dump();
    // The name is typed in small letters and must come out as CUP below.
    s.line("cup");
    struct Line { int row, column; const char* text; };
    for (auto [row, column, text] : std::vector<Line>{
             {5, 30, "CUP"},
             {7, 13, "DO YOU WANT TO PRINT => 1) Pick Sheet"},
             {8, 37, "2) Summary of Picks"},
             {9, 37, "3) Players & Points"},
             {10, 37, "4) Change Top & Bottom lines"},
             {11, 37, "5) Change Printer Type [EPSON]"},
             {12, 37, "6) Change Cost from $  2.00"},
             {13, 37, "7) Enhanced printing [OFF] "},
             {15, 20, "ENTER YOUR CHOICE [1, 2, 3, 4, 5, 6 or 7]? "}}) {
        EXPECT_TRUE(s.shows(row, column, text)) << text << "\n" << s.dump();
        EXPECT_EQ(s.colourAt(row, column), whiteOnBlue) << text;
    }
    EXPECT_TRUE(s.shows(2, 11, "Make sure your printer is TURNED ON and ready to print!")) << s.dump();
    for (int column : {8, 11, 69}) EXPECT_EQ(s.colourAt(2, column), (Colour{9, 0})) << column;
    EXPECT_EQ(s.cursorRow(), 15);
    // The prompt starts in column 20 and is 43 characters long with its last blank, so the answer
    // begins in column 63.
    EXPECT_EQ(s.cursorColumn(), 63);
    // The session runs the program inside this process, so its globals can be read directly. While
    // the menu waits, the guard is set to lead to the printer error screen.
    EXPECT_EQ(state.recoveryGuard, RecoveryGuard::printerErrorScreen);
    EXPECT_EQ(printer.pickSheetOn, std::string("\x1bw\x01"));

    // The second time the pool is offered, and Enter takes it.
    s.line("").key('P');
    EXPECT_TRUE(s.shows(9, 13, "WHAT IS THE NAME OF THIS POOL [CUP] ? ")) << s.dump();
    s.line("");
    EXPECT_TRUE(s.shows(5, 30, "CUP")) << s.dump();
}

// A stored type that is not known, here OKI, is shown and used as EPSON. A cost too wide for its
// field is not cut but marked with a percent sign: 999.99 would fit the six places, 1000.00 needs
// seven.
TEST(PrintMenu, StoredPrinterTypeAndCostAreShown) {
    struct Case { const char* type; const char* cost; const char* typeLine; const char* costLine; const char* pickSheetOn; };
    for (auto [type, cost, typeLine, costLine, pickSheetOn] : std::vector<Case>{
             {"IBM", " 2.5", "5) Change Printer Type [IBM]", "6) Change Cost from $  2.50", "\x1bv\x01"},
             {"OKI", "1000", "5) Change Printer Type [EPSON]", "6) Change Cost from $%1000.00", "\x1bw\x01"}}) {
        StoredPool cup = cupPool();
        cup.printerType = type;
        cup.poolText[costSlot] = cost;
        Session s({{"CUP", poolFileOf(cup)}});
        openPrintMenu(s);
        EXPECT_TRUE(s.shows(11, 37, typeLine)) << s.dump();
        EXPECT_TRUE(s.shows(12, 37, costLine)) << s.dump();
        EXPECT_EQ(printer.pickSheetOn, pickSheetOn);
    }
}

// For a printout the first character decides, so "12" prints the pick sheet like "1". For a
// setting the whole answer is read as a number: "4x" still reads as 4 and opens the top line
// screen, while "45" is no choice and leads to the main menu, as does an empty answer.
TEST(PrintMenu, FirstCharacterChoosesAPrintoutAndTheWholeAnswerASetting) {
    const std::string cup = poolFileOf(cupPool());   // before the session: it starts from a fresh state
    enum Outcome { mainMenu, pickSheet, topLineScreen, standingsToThePrinter };
    struct Case { const char* answer; Outcome outcome; };
    for (auto [answer, outcome] : std::vector<Case>{{"", mainMenu},
                                                    {"0", mainMenu},
                                                    {"8", mainMenu},
                                                    {"x1", mainMenu},
                                                    {"1", pickSheet},
                                                    {"12", pickSheet},
                                                    {"45", mainMenu},
                                                    {"4x", topLineScreen},
                                                    {"3", standingsToThePrinter}}) {
        // A new session for each answer, so that nothing printed or set by one case reaches the
        // next.
        Session s({{"CUP", cup}});
        openPrintMenu(s);
        s.line(answer);
        // The program is back at the main menu after a pick sheet as well as after an answer that
        // is no choice, so this line cannot tell the two apart; the paper below does.
        EXPECT_EQ(s.atMainMenu(), outcome == mainMenu || outcome == pickSheet) << answer << "\n" << s.dump();
        EXPECT_EQ(s.shows(20, 5, "TOP LINE => QUINTARO"), outcome == topLineScreen) << answer;
        EXPECT_EQ(s.shows(8, 15, "POINTS AWARDED FOR => CUP"), outcome == standingsToThePrinter) << answer;
        EXPECT_EQ(state.standingsToPrinter, outcome == standingsToThePrinter ? 1 : 0) << answer;
        // A whole pick sheet of this pool is 64 paper lines. Comparing the two truth values also
        // checks that the other answers do not leave a sheet.
        EXPECT_EQ(paperLinesOf(s.file("LPT1")).size() == 64, outcome == pickSheet) << answer;
        // None of these answers may write the pool, not even the one that opens the top line
        // screen, since nothing is entered there.
        EXPECT_EQ(s.file("CUP"), cup) << answer;
    }
}

// An answer other than the two types, such as X, is stored as EPSON. Enter stores nothing: the
// menu goes on showing EPSON while the type in the file stays empty, so the file has to be read to
// tell the two apart.
TEST(PrintMenu, PrinterTypeIsSavedOnlyForAnAnswer) {
    const std::string cup = poolFileOf(cupPool());   // before the session: it starts from a fresh state
    struct Case { const char* answer; const char* shown; const char* stored; };
    for (auto [answer, shown, stored] : std::vector<Case>{
             {"ibm", "IBM", "IBM"}, {"Epson", "EPSON", "EPSON"}, {"X", "EPSON", "EPSON"}, {"", "EPSON", ""}}) {
        Session s({{"CUP", cup}});
        openPrintMenu(s);
        s.line("5");
        EXPECT_TRUE(s.shows(9, 13, "THE PRINT TYPE NOW SELECTED IS => EPSON")) << s.dump();
        EXPECT_TRUE(s.shows(11, 13, "CHOOSE EITHER EPSON OR IBM => ? ")) << s.dump();
        s.line(answer);
        EXPECT_TRUE(s.shows(11, 37, std::string("5) Change Printer Type [") + shown + "]")) << answer << "\n" << s.dump();
        EXPECT_EQ(storedPool(s)->printerType, stored) << answer;
    }
}

// An empty stored cost counts as 2.00, and Enter writes that value to the file as " 2". Other
// answers are read by their leading number, so ".5 dollars" gives .5. A negative number, a word,
// or a zero typed as "0.0" keeps the old cost; zero is taken when typed as a plain "0".
TEST(PrintMenu, EntryCostTakesPositiveNumbersAndAPlainZero) {
    struct Case { const char* stored; const char* answer; const char* prompt; const char* costAfter; const char* shown; };
    for (auto [stored, answer, prompt, costAfter, shown] : std::vector<Case>{
             {"", "", "[$  2.00]", " 2", "$  2.00"},
             {"", "0", "[$  2.00]", " 0", "$  0.00"},
             {" 3", "2.5", "[$  3.00]", " 2.5", "$  2.50"},
             {" 3", ".5 dollars", "[$  3.00]", " .5", "$  0.50"},
             {" 3", "-1", "[$  3.00]", " 3", "$  3.00"},
             {" 3", "free", "[$  3.00]", " 3", "$  3.00"},
             {" 3", "0.0", "[$  3.00]", " 3", "$  3.00"}}) {
        StoredPool cup = cupPool();
        cup.poolText[costSlot] = stored;
        Session s({{"CUP", poolFileOf(cup)}});
        openPrintMenu(s);
        s.line("6");
        EXPECT_TRUE(s.shows(9, 13, std::string("ENTER NEW ENTRY COST ") + prompt + " => ? ")) << s.dump();
        s.line(answer);
        EXPECT_TRUE(s.shows(12, 37, std::string("6) Change Cost from ") + shown)) << answer << "\n" << s.dump();
        // The cost was put in through its named slot and is read back by number, so the slot's
        // place is checked along with its value.
        EXPECT_EQ(storedPool(s)->poolText[23], costAfter) << answer;
    }
}

// The three questions come in a fixed order: top line, first bottom line, second bottom line. The
// answers of 60 and 80 characters are cut to 50 and 70, and "delete" empties the line it is given
// for.
TEST(PrintMenu, TopAndBottomLinesAreCutDeletedAndSaved) {
    StoredPool cup = cupPool();
    cup.poolText[bottomLine1Slot] = "OLD ONE";
    cup.poolText[bottomLine2Slot] = "OLD TWO";
    Session s({{"CUP", poolFileOf(cup)}});
    openPrintMenu(s);
    s.line("4");
    EXPECT_TRUE(s.shows(20, 5, "TOP LINE => QUINTARO")) << s.dump();
    EXPECT_TRUE(s.shows(21, 5, "New top line => ? ")) << s.dump();
    s.line(std::string(60, 't'));
    EXPECT_TRUE(s.shows(20, 5, "BOTTOM LINE #1 => OLD ONE")) << s.dump();
    EXPECT_TRUE(s.shows(21, 5, "New line #1 => ? ")) << s.dump();
    s.line(std::string(80, 'b'));
    EXPECT_TRUE(s.shows(22, 5, "BOTTOM LINE #2 => OLD TWO")) << s.dump();
    s.line("delete");
    ASSERT_TRUE(s.shows(15, 20, "ENTER YOUR CHOICE")) << s.dump();
    auto pool = storedPool(s);
    EXPECT_EQ(pool->poolText[22], std::string(50, 't'));
    EXPECT_EQ(pool->poolText[20], std::string(70, 'b'));
    EXPECT_EQ(pool->poolText[21], "");

    s.line("4");
    // The second visit offers the line as it was cut and saved, not as it was typed.
    EXPECT_TRUE(s.shows(20, 5, "TOP LINE => " + std::string(50, 't'))) << s.dump();
    // DELETE empties the top line, but the mixed "Delete" is ordinary text and is stored as the
    // first bottom line.
    s.line("DELETE").line("Delete").line("");
    pool = storedPool(s);
    EXPECT_EQ(pool->poolText[22], "");
    EXPECT_EQ(pool->poolText[20], "Delete");
    EXPECT_EQ(pool->poolText[21], "");
}

TEST(PrintMenu, EnterAtTheTopLineStoresTheProductTitle) {
    const std::string cup = poolFileOf(cupPool());   // before the session: it starts from a fresh state
    Session s({{"CUP", cup}});
    openPrintMenu(s);
    // Choice 4 asks for three lines, so three times Enter is needed to get back to the menu and
    // have the pool saved. Enter at the first accepts the title shown there, which is how it gets
    // into the file.
    s.line("4").line("").line("").line("");
    EXPECT_EQ(storedPool(s)->poolText[22], "QUINTARO");
}

TEST(PrintMenu, PickSheetsCarryTheRunsTopLineUntilChoiceFour) {
    // The pool's stored top line becomes the printed one only when choice 4 is opened.
    StoredPool cup = cupPool();
    cup.poolText[topLineSlot] = "FRIDAY CUP";
    Session s({{"CUP", poolFileOf(cup)}});
    openPrintMenu(s);
    s.line("1");
    std::vector<std::string> paper = paperLinesOf(s.file("LPT1"));
    ASSERT_GT(paper.size(), 2u);
    // The sheet still carries the title, although the pool that was just opened has FRIDAY CUP
    // stored.
    EXPECT_EQ(paper[1], "      COST $__2.00        QUINTARO");
    openPrintMenu(s);
    // Enter at the top line keeps the pool's line, and the next sheet is printed with it.
    s.line("4").line("").line("").line("").line("1");
    paper = paperLinesOf(s.file("LPT1"));
    // The second sheet is added to the same LPT1. One sheet is 64 lines, so more than 70 shows
    // that both are there, and the search below goes through the whole paper.
    ASSERT_GT(paper.size(), 70u);
    EXPECT_NE(std::find(paper.begin(), paper.end(), "      COST $__2.00        FRIDAY CUP"), paper.end());
}

TEST(PrintMenu, EnhancedPrintingTogglesAndIsNeverSaved) {
    const std::string cup = poolFileOf(cupPool());   // before the session: it starts from a fresh state
    Session s({{"CUP", cup}});
    openPrintMenu(s);
    // Each choice of 7 turns the setting over, starting from OFF, and comes back to the menu. The
    // third one, after the loop, leaves it ON for the sheet.
    for (const char* shown : {"ON", "OFF"}) {
        s.line("7");
        EXPECT_TRUE(s.shows(13, 37, std::string("7) Enhanced printing [") + shown + "] ")) << s.dump();
    }
    s.line("7").line("1");
    EXPECT_EQ(s.file("LPT1").substr(0, 4), "\x1bG\r\n");
    // Unlike the printer type, the setting leaves the pool file as it was, byte for byte.
    EXPECT_EQ(s.file("CUP"), cup);
}

TEST(PrintMenu, PrinterFaultShowsTheErrorScreenThenTheMainMenu) {
    const std::string cup = poolFileOf(cupPool());   // before the session: it starts from a fresh state
    for (const char* choice : {"1", "2"}) {
        Session s({{"CUP", cup}});
        // A folder cannot be opened for writing, so with one named LPT1 the printout fails at
        // once.
        std::filesystem::create_directory(s.folder() / "LPT1");
        openPrintMenu(s);
        s.line(choice);
        EXPECT_TRUE(s.shows(9, 13, "A PRINTER ERROR HAS BEEN DETECTED!")) << choice << "\n" << s.dump();
        s.key('q');
        EXPECT_TRUE(s.atMainMenu()) << choice << "\n" << s.dump();
        EXPECT_EQ(s.file("CUP"), cup);
        // The program goes on as before: the menu takes the next command.
        s.key('P');
        EXPECT_TRUE(s.shows(9, 13, "WHAT IS THE NAME OF THIS POOL [CUP] ? ")) << s.dump();
    }
}

namespace {
// Where the printer's head stands after these bytes: the characters since the last carriage return.
float headColumn(const std::string& paper) {
    std::size_t lineStart = paper.rfind('\r');
    float column = 0;
    // Without a carriage return the count starts at the first byte. The printable letters of
    // control sequences are counted too: an escape, w and a mode byte move the column by one,
    // although the paper shows nothing for them.
    for (std::size_t i = lineStart == std::string::npos ? 0 : lineStart + 1; i < paper.size(); ++i)
        if (static_cast<unsigned char>(paper[i]) >= 32) column += 1;
    return column;
}

// A printer that takes the first n bytes and refuses the rest, as a file size limit makes LPT1.
struct PrinterTakingOnly {
    rlimit before {};
    void (*previousHandler)(int);
    explicit PrinterTakingOnly(rlim_t bytes) {
        // Writing past the limit raises this signal, which by default ends the process. It has to
        // be ignored before the limit is lowered, so that the write fails with an error the
        // program can handle.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &before);
        rlimit limited = before;
        // Just the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without special rights.
        limited.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    // The limit goes back first and the handler after it, so there is no moment with the low limit
    // and the deadly signal together.
    ~PrinterTakingOnly() {
        ::setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previousHandler);
    }
};
}  // namespace

TEST(PrintMenu, APrinterThatWasOffLeavesTheNextPrintoutWhereAFreshOneLands) {
    const std::string cup = poolFileOf(cupPool());
    for (const char* choice : {"1", "2"}) {
        Session fresh({{"CUP", cup}});
        openPrintMenu(fresh);
        fresh.line(choice);
        const std::string expected = fresh.file("LPT1");

        Session s({{"CUP", cup}});
        // On Linux this device can be opened, but writes to it fail as on a full disk, so the
        // printer takes nothing at all.
        std::filesystem::create_symlink("/dev/full", s.folder() / "LPT1");
        openPrintMenu(s);
        s.line(choice);
        ASSERT_TRUE(s.shows(9, 13, "A PRINTER ERROR HAS BEEN DETECTED!")) << choice << "\n" << s.dump();
        s.key('q');
        // Nothing reached the paper, so the column must not have moved; if it had, the next
        // printout would fold its lines in other places than the fresh one.
        EXPECT_EQ(printer.printerColumn, 0) << choice;
        // Removes the link, not the device, so the next printout creates an ordinary file.
        std::filesystem::remove(s.folder() / "LPT1");
        openPrintMenu(s);
        s.line(choice);
        EXPECT_TRUE(s.atMainMenu()) << s.dump();
        EXPECT_EQ(s.file("LPT1"), expected) << "choice " << choice;
    }
}

TEST(PrintMenu, APrinterThatFailsHalfwayLeavesTheColumnWhereItsLastByteWent) {
    const std::string cup = poolFileOf(cupPool());
    Session fresh({{"CUP", cup}});
    openPrintMenu(fresh);
    fresh.line("1");
    const std::string sheet = fresh.file("LPT1");
    // Cut inside a control sequence, after a line end, in the middle of a line and in a fold.
    for (std::size_t taken : {std::size_t{1}, sheet.find("\r\n") + 2, std::size_t{100}, std::size_t{1500}}) {
        Session s({{"CUP", cup}});
        openPrintMenu(s);
        {
            // The limit holds for the whole process, so it ends with this block, before the test
            // removes and prints files again. Inside the block this name hides the global printer,
            // whose column is checked after it.
            PrinterTakingOnly printer(taken);
            s.line("1");
            ASSERT_TRUE(s.shows(9, 13, "A PRINTER ERROR HAS BEEN DETECTED!")) << taken << "\n" << s.dump();
        }
        s.key('q');
        // The file must hold exactly the bytes the printer took, or the column worked out from
        // them would mean nothing.
        ASSERT_EQ(s.file("LPT1"), sheet.substr(0, taken));
        EXPECT_EQ(printer.printerColumn, headColumn(sheet.substr(0, taken))) << "after " << taken << " bytes";
        // The next sheet starts from that column, as it would after a printout ended there.
        std::filesystem::remove(s.folder() / "LPT1");
        openPrintMenu(s);
        s.line("1");
        Session fromThere({{"CUP", cup}});
        openPrintMenu(fromThere);
        // Puts a second session's printer where the broken sheet stopped, without any failure
        // before it. If both sheets are equal, the column is all that the failed printout left
        // behind for the next one.
        printer.printerColumn = headColumn(sheet.substr(0, taken));
        fromThere.line("1");
        EXPECT_EQ(s.file("LPT1"), fromThere.file("LPT1")) << "after " << taken << " bytes";
    }
}

// SHORT is far too small for a pool file and is answered as if it were not there, while OTHER is
// readable but of another kind and gets its own message. Enter without a name goes straight back,
// as no pool has been opened yet that could be offered.
TEST(PrintMenu, PoolThatCannotBeUsedNeverShowsTheMenu) {
    StoredPool otherKindPool = cupPool();
    otherKindPool.poolText[poolKindSlot] = "1";
    const std::string otherKind = poolFileOf(otherKindPool);
    Session s({{"SHORT", "2\r\n"}, {"OTHER", otherKind}});
    s.key('P').line("");
    EXPECT_TRUE(s.atMainMenu()) << s.dump();
    s.key('P').line("short");
    EXPECT_TRUE(s.shows(18, 27, "NO FILE OF THAT NAME FOUND!")) << s.dump();
    s.line("");
    EXPECT_TRUE(s.atMainMenu()) << s.dump();
    s.key('P').line("other");
    EXPECT_TRUE(s.shows(9, 13, "WRONG TYPE OF POOL!")) << s.dump();
    s.line("");
    EXPECT_TRUE(s.atMainMenu()) << s.dump();
    // No way through these refusals may have opened the printer, which would have created the
    // file.
    EXPECT_FALSE(s.fileExists("LPT1"));
}
