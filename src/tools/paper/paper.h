// The paper a printer that understands the program's control codes makes of the byte stream sent
// to LPT1: pages of lines of cells, each cell with the characters struck on it and its underline
// and emphasis; and that paper as plain text. Nothing here knows PDF or touches a file.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

constexpr int paperColumns = 80;

struct PaperCell {
    // Code page 437 bytes struck here, first to last, each once; a blank leaves no mark.
    std::array<unsigned char, 4> strokes{};
    unsigned char strokeCount = 0;
    bool underlined = false;
    bool bold = false;

    bool marked() const { return strokeCount > 0 || underlined; }
    unsigned char lastStroke() const { return strokes[strokeCount - 1]; }
};

using PaperLine = std::vector<PaperCell>;   // only as long as its last marked cell needs

struct PaperPage {
    std::vector<PaperLine> lines;   // every line a line feed ended, then a last marked line
    bool endsWithFormFeed = false;
};

using Paper = std::vector<PaperPage>;

// Reads the stream as the printer would: ESC "-" 1/0 underline, ESC "G"/"H" emphasized,
// ESC "w" 1/0 and ESC "v" 1/0 the pick-sheet mode (same characters, same grid), form feed, CR,
// LF (which also returns to column 1), backspace; other control bytes and ESC sequences are
// skipped; a character beyond column 80 goes to the next line. A last page without a mark, such
// as the line end after the final form feed, is no page.
Paper readPaper(std::string_view bytes);

// The paper as UTF-8 text: underlined blanks as "_", an overstruck cell by its last character,
// plain blanks at the end of a line left out, each form feed as the line "(form feed)".
std::string paperText(const Paper& paper);
