// The PC's 80x25 colour text screen: cells of code page 437 bytes with their colours, the cursor
// and the current colours. It is the one truth of what the user sees; the terminal backend only
// mirrors it, and the tests read it.
#pragma once

#include <string>
#include <string_view>

constexpr int screenRows = 25;
constexpr int screenColumns = 80;

struct Cell {
    unsigned char character = ' ';
    unsigned char foreground = 7;
    unsigned char background = 0;   // 0 to 7: the low three bits of the colour set
    bool operator==(const Cell&) const = default;
};

struct TextScreen {
    Cell cells[screenRows + 1][screenColumns + 1];   // indexed from 1
    int row = 1;
    int column = 1;                                  // 81: the row is full, the next byte wraps
    int foreground = 7;
    int background = 0;                              // as set; cells take it modulo 8
    bool cursorVisible = false;                      // shown only while a line is typed
    long bells = 0;                                  // counts the bells rung, for the backend and tests
    long scrolls = 0;                                // counts the scrolls, so a line editor can follow its text
};

extern TextScreen screen;

// Clear to the current background; the cursor goes to row 1, column 1.
void clearScreen();
void setColour(int foreground, int background);
void moveTo(int row, int column);
// Write bytes at the cursor; past column 80 writing goes on at column 1 of the next row, and a
// wrap below row 25 scrolls the screen up.
void writeText(std::string_view text);
void writeByte(unsigned char byte);
// Cursor to column 1 of the next row, scrolling on row 25.
void endLine();
void bell();

// The terminal shows the screen as it stands, for a wait that is not a key wait (a printer slow to
// take its bytes). The terminal backend installs the mirror; without one nothing happens.
void showScreenNow();
void installScreenMirror(void (*mirror)());

// The text of row r from column c, n cells long, as code page 437 bytes.
std::string screenText(int row, int column, int length);
