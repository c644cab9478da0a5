/*
 * Writes and reads text on the character screen, turns numbers into text and back, and draws
 * backgrounds for the menus. Output goes through writeText and writeByte, and positions come from
 * the row, column and scroll count held in screen. A typed answer runs from waitKey through the
 * line editor, is trimmed, and is refused if it holds a comma. The prompt has to be written before
 * an editor is created, because the editor takes its starting position from screen.
 */
#include "shell/console.h"

#include "pool/pool_state.h"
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

std::string numberText(float value) {
    if (value == 0) return " 0";
    char digits[32];
    // Seven significant digits is all a single-precision value holds.
    std::snprintf(digits, sizeof digits, "%.7G", static_cast<double>(std::fabs(value)));
    std::string text = digits;
    if (text.rfind("0.", 0) == 0) text.erase(0, 1);
    if (auto e = text.find('E'); e != std::string::npos) {
        // "1.234568E+07" keeps two exponent digits, as the PC did.
        std::string mantissa = text.substr(0, e), exponent = text.substr(e + 1);
        char sign = exponent[0];
        exponent = exponent.substr(1);
        while (exponent.size() > 2 && exponent[0] == '0') exponent.erase(0, 1);
        text = mantissa + "E" + sign + exponent;
    }
    return (value < 0 ? "-" : " ") + text;
}

void writeNumber(float value) { writeText(numberText(value) + " "); }

// Reads the number at the start of the text, after leading blanks, and ignores the rest: "12AB"
// gives 12, while "AB" or a lone "-" gives 0.
float numericValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::string number;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            number += c;
        } else if (c == '.' && !point) {
            point = true;
            number += c;
        } else {
            break;
        }
    }
    if (!digits) return 0;
    // An exponent, as the text form of a number writes one for eight digits or more ("1E+07"),
    // so that such a total reads back as itself.
    if (i + 1 < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (text[j] == '-' || text[j] == '+') exponent += text[j++];
        bool exponentDigits = false;
        for (; j < text.size() && text[j] >= '0' && text[j] <= '9'; ++j) {
            exponentDigits = true;
            exponent += text[j];
        }
        if (exponentDigits) number += exponent;
    }
    // A number beyond single precision is taken as the largest one there is.
    double value = std::strtod(number.c_str(), nullptr);
    double largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -largest, largest));
}

// The leading run of # and . sets the width and the decimals, and whatever follows is copied as it
// stands: 7 in "## " gives " 7 ". A minus sign takes up one of the places. A number too wide for
// the field is kept whole behind a percent sign, so 1234 in "###" gives "%1234".
std::string formatPicture(float value, std::string_view picture) {
    std::size_t end = picture.find_first_not_of("#.");
    std::string_view field = picture.substr(0, end);
    std::string_view literal = end == std::string_view::npos ? "" : picture.substr(end);
    std::size_t point = field.find('.');
    int decimals = point == std::string_view::npos ? 0 : static_cast<int>(field.size() - point - 1);
    int width = static_cast<int>(field.size());
    double scale = std::pow(10.0, decimals);
    // Halves are rounded away from zero here, because snprintf alone may round an exact half to
    // the even digit: 2.5 in "##" gives " 3".
    double rounded = std::round(static_cast<double>(value) * scale) / scale;
    if (rounded == 0) rounded = 0;   // no "-0"
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.*f", decimals, rounded);
    std::string text = digits;
    if (static_cast<int>(text.size()) > width) return "%" + text + std::string(literal);
    return std::string(width - text.size(), ' ') + text + std::string(literal);
}

// Blanks are written up to the column, so they replace what stood there; a cursor already beyond
// it goes to a new line first.
void tabTo(int column) {
    if (screen.column > column) endLine();
    while (screen.column < column) writeByte(' ');
}

std::string upperCase(std::string_view text) {
    std::string result;
    for (char c : text) result += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return result;
}

void upperCaseInput() { inputLine = upperCase(inputLine); }

std::string trimmed(std::string_view text) {
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::string padOrCut(std::string_view text, int width) {
    std::string result(text.substr(0, static_cast<std::size_t>(width)));
    result.resize(static_cast<std::size_t>(width), ' ');
    return result;
}

std::string firstCharacters(std::string_view text, int count) {
    return std::string(text.substr(0, static_cast<std::size_t>(count)));
}

// The typed line is kept in a buffer and echoed from where the answer starts; when the screen
// scrolls under it, the start moves up with it.
namespace {
struct LineEditor {
    int startRow = screen.row;
    int startColumn = screen.column;
    long startScrolls = screen.scrolls;
    std::string buffer;
    std::size_t cursor = 0;

    // Turns an index in the buffer into a screen cell by counting 80 cells to a row from the start
    // of the answer. With a start at row 10, column 70, index 15 gives offset 84, hence row 11,
    // column 5, or row 10 if the screen has scrolled once since.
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

    // Rewrites the tail of the buffer after a change; oldLength is the length before it, and
    // blanks cover the cells a shorter text no longer fills. The cursor is placed last because
    // writing moves it and may scroll the screen.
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
            // Keys such as the arrows arrive as two bytes, a zero and a code; they are finished
            // here so that neither byte is taken for typed text.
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
        // Enter may come with the cursor inside the text; moving to its end keeps later output
        // from overwriting the answer.
        place(buffer.size());
        screen.cursorVisible = false;
        return buffer;
    }
};


// Repeats until the line has no comma, with a fresh editor for each try so that the start position
// follows the new prompt. With stayOnLine the cursor remains after the answer instead of going to
// the next line.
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
        // The tab paints the band: its blanks fill columns 5 to 74 in the colour just set.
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
    // The title starts on the left side of the box, so it brings its own star.
    writeAt(4, 5, "*  QUINTARO");
    writeAt(5, 32, "Version " QUINTARO_VERSION);
}
