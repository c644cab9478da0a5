#include "console/console.h"

#include "model/pool_state.h"
#include "quintaro_version.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstdlib>

void writeAt(int row, int column, std::string_view text) {
    moveTo(row, column);
    writeText(text);
}

void writeNumber(float value) { writeText(numberText(value) + " "); }

void tabTo(int column) {
    if (screen.column > column) endLine();
    while (screen.column < column) writeByte(' ');
}

void upperCaseInput() { inputLine = upperCase(inputLine); }

// The typed line is kept in a buffer and echoed from where the answer starts; when the screen
// scrolls under it, the start moves up with it.
namespace {
struct LineEditor {
    int startRow = screen.row;
    int startColumn = screen.column;
    long startScrolls = screen.scrolls;
    std::string buffer;
    std::size_t cursor = 0;

    void place(std::size_t index) {
        long offset = static_cast<long>(startColumn - 1) + static_cast<long>(index);
        int row = startRow - static_cast<int>(screen.scrolls - startScrolls) + static_cast<int>(offset / 80);
        int column = static_cast<int>(offset % 80) + 1;
        // Right after text that fills its row the cursor stays on that row, as after any write
        // that reaches column 80; only the next character goes on to the next row.
        if (offset > 0 && column == 1 && index == buffer.size()) {
            --row;
            column = screenColumns + 1;
        }
        if (row > screenRows) {   // right after the last cell of the screen
            row = screenRows;
            column = screenColumns + 1;
        }
        screen.row = row < 1 ? 1 : row;
        screen.column = column;
    }

    void redrawFrom(std::size_t index, std::size_t oldLength) {
        place(index);
        writeText(std::string_view(buffer).substr(index));
        for (std::size_t i = buffer.size(); i < oldLength; ++i) writeByte(' ');
        place(cursor);
    }

    std::string edit() {
        screen.cursorVisible = true;
        for (;;) {
            std::string k = waitKey();
            std::size_t oldLength = buffer.size();
            if (k.size() == 2 && k[0] == '\0') {
                switch (k[1]) {
                case key::left: if (cursor > 0) --cursor; break;
                case key::right: if (cursor < buffer.size()) ++cursor; break;
                case key::home: cursor = 0; break;
                case key::end: cursor = buffer.size(); break;
                case key::del:
                    if (cursor < buffer.size()) {
                        buffer.erase(cursor, 1);
                        redrawFrom(cursor, oldLength);
                    }
                    break;
                default: break;
                }
                place(cursor);
                continue;
            }
            unsigned char c = static_cast<unsigned char>(k[0]);
            if (c == key::enter) break;
            if (c == key::backspace) {
                if (cursor > 0) {
                    buffer.erase(--cursor, 1);
                    redrawFrom(cursor, oldLength);
                }
            } else if (c == key::escape) {
                buffer.clear();
                cursor = 0;
                redrawFrom(0, oldLength);
            } else if (c >= 32 && c != 127) {
                // The pool file cannot hold a double quote inside a text: it would end the item
                // early and shift every later line, so the reader refuses the key.
                if (c == '"' || buffer.size() >= longestTypedLine) {
                    bell();
                } else {
                    buffer.insert(cursor, 1, static_cast<char>(c));
                    ++cursor;
                    redrawFrom(cursor - 1, oldLength);
                }
            }
        }
        place(buffer.size());
        screen.cursorVisible = false;
        return buffer;
    }
};


std::string readTypedLine(bool stayOnLine) {
    writeText("? ");
    for (;;) {
        std::string line = trimmed(LineEditor{}.edit());
        if (line.find(',') == std::string::npos) {
            if (!stayOnLine) endLine();
            return line;
        }
        endLine();
        writeText("Redo from start");
        endLine();
        writeText("? ");
    }
}
}  // namespace

std::string readLine() { return readTypedLine(false); }
std::string readLineOnSameLine() { return readTypedLine(true); }

void drawWideBand() {
    setColour(15, 0);
    clearScreen();
    setColour(15, 9);
    for (int row = 5; row <= 15; ++row) writeAt(row, 10, std::string(58, ' '));
    moveTo(7, 13);
}

void drawNarrowBand() {
    setColour(15, 0);
    clearScreen();
    setColour(15, 9);
    for (int row = 7; row <= 11; ++row) {
        moveTo(row, 5);
        tabTo(75);
        endLine();
    }
    moveTo(9, 13);
}

void drawStarBox(int lastRow) {
    const char* border = "* * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * *";
    writeAt(2, 5, border);
    for (int row = 3; row < lastRow; ++row) {
        writeAt(row, 5, "*");
        writeAt(row, 75, "*");
    }
    writeAt(lastRow, 5, border);
    writeAt(4, 5, "*  QUINTARO");
    writeAt(5, 32, "Version " QUINTARO_VERSION);
}
