// The printer channel: column counting, line ends and folding on paper, the control sequences.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "pool/pool.h"
#include "print/printer.h"
#include "report/printer_folder.h"

using namespace std::string_literals;

namespace {
std::string repeated(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }
}  // namespace

TEST(PrinterChannel, ColumnsLineEndsAndFoldingOnPaper) {
    struct Case {
        const char* what;
        std::function<void()> send;
        std::string paper;
    };
    const std::vector<Case> cases{
        {"a tab puts the next character at its column",
         [] { sendText("AB"); sendTab(10); sendText("C"); }, "AB" + repeated(' ', 7) + "C"},
        {"a control sequence counts one column and so shifts the tab left on paper",
         [] { buildPrinterCodes(); sendText("AB"); sendText(printer.underlineOn); sendTab(10); sendText("C"); },
         "AB\x1b-\x01"s + repeated(' ', 6) + "C"},
        {"sequences are empty until first built",
         [] { sendText("AB"); sendText(printer.underlineOn); sendText(printer.formFeed); sendTab(10); sendText("C"); },
         "AB" + repeated(' ', 7) + "C"},
        {"a tab left of the current column ends the line first",
         [] { sendText("ABCDE"); sendTab(3); sendText("X"); }, "ABCDE\r\n  X"},
        {"a tab to the current column writes nothing", [] { sendText("ABC"); sendTab(4); sendText("X"); }, "ABCX"},
        {"80 characters and a line end give an extra empty line",
         [] { sendText(repeated('x', 80)); sendLineEnd(); sendText("Y"); }, repeated('x', 80) + "\r\n\r\nY"},
        {"a text that does not fit the rest of the line starts a new one",
         [] { sendText(repeated('x', 70)); sendText(repeated('y', 11)); },
         repeated('x', 70) + "\r\n" + repeated('y', 11)},
        {"a text that just fits stays on the line and folds after it",
         [] { sendText(repeated('x', 70)); sendText(repeated('y', 10)); sendText("Z"); },
         repeated('x', 70) + repeated('y', 10) + "\r\nZ"},
        {"a long text on an empty line folds after every 80th character",
         [] { sendText(repeated('x', 170)); },
         repeated('x', 80) + "\r\n" + repeated('x', 80) + "\r\n" + repeated('x', 10)},
        {"a carriage return inside a text ends the line",
         [] { sendText("AB"); sendText("\r"); sendText("C"); sendTab(3); sendText("D"); }, "AB\r\nC D"},
        {"a line end on an empty line is still written", [] { sendLineEnd(); sendLineEnd(); }, "\r\n\r\n"},
        {"a backspace takes one column back, never below the first",
         [] { sendText("\b"); sendText("AB\b"); sendTab(4); sendText("C"); }, "\bAB\b  C"},
        {"other control bytes take no column", [] { sendText("\x1b\x0c"); sendTab(3); sendText("C"); },
         "\x1b\x0c  C"},
        {"a tab beyond the line width folds and goes on",
         [] { sendTab(85); sendText("X"); }, repeated(' ', 80) + "\r\n" + repeated(' ', 4) + "X"},
        {"pictures are text items", [] { sendText(repeated('x', 77)); sendPicture(7.75f, "####"); sendPicture(1000, "###"); },
         repeated('x', 77) + "\r\n   8%1000"},
        {"the column carries over to the next printout",
         [] { sendText("AB"); closePrinterPort(); sendTab(5); sendText("C"); }, "AB  C"},
    };
    for (const Case& c : cases) {
        PrinterFolder paper;
        c.send();
        EXPECT_EQ(paper.printed(), c.paper) << c.what;
    }
}

TEST(PrinterChannel, ControlSequencesFollowThePrinterType) {
    struct Case { const char* type; std::string on, off; };
    for (const Case& c : std::vector<Case>{{"EPSON", "\x1bw\x01"s, "\x1bw\x00"s}, {"IBM", "\x1bv\x01"s, "\x1bv\x00"s}}) {
        PrinterFolder paper;
        printerType = c.type;
        buildPrinterCodes();
        EXPECT_EQ(printer.pickSheetOn, c.on) << c.type;
        EXPECT_EQ(printer.pickSheetOff, c.off) << c.type;
        EXPECT_EQ(printer.enhancedOn, "\x1bG"s);
        EXPECT_EQ(printer.enhancedOff, "\x1bH"s);
        EXPECT_EQ(printer.underlineOn, "\x1b-\x01"s);
        EXPECT_EQ(printer.underlineOff, "\x1b-\x00"s);
        EXPECT_EQ(printer.formFeed, "\x0c"s);
        // Any other type keeps the pick-sheet pair it had.
        printerType = "OKI";
        buildPrinterCodes();
        EXPECT_EQ(printer.pickSheetOn, c.on) << c.type;
        EXPECT_EQ(printer.pickSheetOff, c.off) << c.type;
    }
}
