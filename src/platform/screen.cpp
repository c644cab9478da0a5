/*
 * Changes the one shared screen model in memory; only showScreenNow, through an installed mirror,
 * passes it on. Text goes byte by byte through writeByte, which wraps by endLine, which scrolls on
 * the last row. Bells and scrolls are only counted.
 */
#include "platform/screen.h"

TextScreen screen;

static void (*screenMirror)() = nullptr;

void installScreenMirror(void (*mirror)()) { screenMirror = mirror; }

void showScreenNow() {
    if (screenMirror) screenMirror();
}

static void scrollUp() {
    // Top down, so each row is copied before it is overwritten.
    for (int r = 1; r < screenRows; ++r)
        for (int c = 1; c <= screenColumns; ++c) screen.cells[r][c] = screen.cells[r + 1][c];
    for (int c = 1; c <= screenColumns; ++c)
        screen.cells[screenRows][c] = Cell{' ', static_cast<unsigned char>(screen.foreground),
                                           static_cast<unsigned char>(screen.background % 8)};
    ++screen.scrolls;
}

void clearScreen() {
    for (int r = 1; r <= screenRows; ++r)
        for (int c = 1; c <= screenColumns; ++c)
            screen.cells[r][c] = Cell{' ', static_cast<unsigned char>(screen.foreground),
                                      static_cast<unsigned char>(screen.background % 8)};
    screen.row = 1;
    screen.column = 1;
}

void setColour(int foreground, int background) {
    screen.foreground = foreground & 15;
    // Kept whole while cells take it modulo 8: 12 stays 12 here but colours cells 4.
    screen.background = background & 255;
}

// Clamps to the screen, so column 81, the pending wrap, arises only from writing.
void moveTo(int row, int column) {
    if (row < 1) row = 1;
    if (row > screenRows) row = screenRows;
    if (column < 1) column = 1;
    if (column > screenColumns) column = screenColumns;
    screen.row = row;
    screen.column = column;
}

void endLine() {
    screen.column = 1;
    if (screen.row == screenRows) scrollUp();
    else ++screen.row;
}

void writeByte(unsigned char byte) {
    // The wrap waits for the next byte, so filling row 25 to column 80 does not scroll yet.
    if (screen.column > screenColumns) endLine();
    screen.cells[screen.row][screen.column] =
        Cell{byte, static_cast<unsigned char>(screen.foreground),
             static_cast<unsigned char>(screen.background % 8)};
    ++screen.column;
}

void writeText(std::string_view text) {
    for (char c : text) writeByte(static_cast<unsigned char>(c));
}

void bell() { ++screen.bells; }

std::string screenText(int row, int column, int length) {
    std::string text;
    // Stops at column 80: column 78 with length 10 gives 3 bytes.
    for (int c = column; c < column + length && c <= screenColumns; ++c)
        text += static_cast<char>(screen.cells[row][c].character);
    return text;
}
