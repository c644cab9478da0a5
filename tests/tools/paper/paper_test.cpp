// The printer's byte stream read into paper: its text, emphasis, underline and overstrikes.
#include "tools/paper/paper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

std::string textOf(const std::string& bytes) { return paperText(readPaper(bytes)); }

const std::string ulOn = "\x1b-\x01"s, ulOff = "\x1b-\x00"s;

}   // namespace

TEST(PaperText, ShowsWhatThePrinterPutsOnPaper) {
    struct Case { const char* what; std::string bytes; std::string shown; };
    for (const auto& [what, bytes, shown] : std::vector<Case>{
             {"line ends", "AB\r\nC\r\n", "AB\nC\n"},
             {"a line feed alone also returns to the first column", "AB\nC", "AB\nC\n"},
             {"underlined blanks, letters plain", "x" + ulOn + " A " + ulOff + "  y\r\n", "x_A_  y\n"},
             {"the underline runs on across line ends, not over empty lines",
              ulOn + "  \r\n\r\nB " + ulOff + " \r\n", "__\n\nB_\n"},
             {"plain blanks at the end of a line are left out", "A   \r\n   \r\n", "A\n\n"},
             {"a form feed ends the page, the line end after it starts the next",
              "A\r\n\f\r\nB\r\n\f\r\n", "A\n(form feed)\n\nB\n(form feed)\n"},
             {"a form feed ends an unfinished line", "A\fB", "A\n(form feed)\nB\n"},
             {"blank pages between form feeds stay", "\f\f", "(form feed)\n(form feed)\n"},
             {"no form feed at all", "only text", "only text\n"},
             {"carriage return prints over the line", "ABC\rX\r\n", "XBC\n"},
             {"backspace prints over the character before", "AB\bC\b\b\bD\r\n", "DC\n"},
             {"a blank printed over a character leaves it", "AB\r \r\n", "AB\n"},
             {"emphasis and pick-sheet mode change no character",
              "\x1bG\x1bw\x01" "A\x1bH\x1bv\x00" "B\x1bw\x00\r\n"s, "AB\n"},
             {"underline switched with digits", "\x1b-1 \x1b-0 X", "_ X\n"},
             {"other control bytes and sequences are skipped",
              "A\x01\x09\x0e\x0f\x7f" "B\x1b@C\x1b\x1b" "D\r\n"s, "A\u2302BCD\n"},
             {"a cut-off sequence at the end", "AB\x1b", "AB\n"},
             {"a cut-off underline at the end", "AB\x1b-", "AB\n"},
             {"code page 437 glyphs", "\x9b\xe1\xc9\xcd\xbb", "\u00a2\u00df\u2554\u2550\u2557\n"},
             {"a character beyond column 80 starts the next line",
              std::string(81, 'x') + "\r\n", std::string(80, 'x') + "\nx\n"},
             {"nothing at all", "", ""},
             {"only line ends after the last form feed make no page", "A\f\r\n\r\n",
              "A\n(form feed)\n"},
         }) {
        EXPECT_EQ(textOf(bytes), shown) << what;
    }
}

TEST(PaperCells, KeepEmphasisUnderlineAndEveryOverstrike) {
    Paper paper = readPaper("\x1bGB\x1bH" + ulOn + "u" + ulOff + "p\bp\b_\bX" + "\x1b-\x01 "s);
    ASSERT_EQ(paper.size(), 1u);
    ASSERT_EQ(paper[0].lines.size(), 1u);
    const PaperLine& cells = paper[0].lines[0];
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_TRUE(cells[0].bold);
    EXPECT_FALSE(cells[0].underlined);
    EXPECT_TRUE(cells[1].underlined);
    EXPECT_FALSE(cells[1].bold);
    // The same character struck twice is one mark; different ones are all kept, in order.
    ASSERT_EQ(cells[2].strokeCount, 3);
    EXPECT_EQ(cells[2].strokes[0], 'p');
    EXPECT_EQ(cells[2].strokes[1], '_');
    EXPECT_EQ(cells[2].strokes[2], 'X');
    EXPECT_TRUE(cells[3].underlined);
    EXPECT_EQ(cells[3].strokeCount, 0);
}

TEST(PaperCells, ManyOverstrikesStayBounded) {
    std::string bytes;
    for (int byte = 'A'; byte <= 'Z'; ++byte) bytes += std::string(1, char(byte)) + "\b";
    Paper paper = readPaper(bytes);
    const PaperCell& cell = paper.at(0).lines.at(0).at(0);
    EXPECT_EQ(cell.strokeCount, cell.strokes.size());
    EXPECT_EQ(paperText(paper), "D\n");
}
