#include "harness/golden.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

#include "platform/cp437.h"
#include "platform/screen.h"

namespace {
const char header[] =
    "# A golden screen: the cursor, 25 rows of text, then each cell's foreground (0-f) and\n"
    "# background (0-7). Written by the tests with QUINTARO_UPDATE_GOLDEN=1; do not edit by hand.\n";

std::string goldenPath(const std::string& name) {
    return std::string(QUINTARO_SOURCE_DIR) + "/tests/golden/" + name + ".txt";
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The line of the dump that holds line i, for a reader of the diff.
std::string placeOf(std::size_t i) {
    const std::size_t headerLines = 2, firstText = headerLines + 2, firstForeground = firstText + 26,
                      firstBackground = firstForeground + 26;
    auto row = [](std::size_t first, std::size_t at) { return std::to_string(at - first + 1); };
    if (i >= firstBackground && i < firstBackground + 25) return "background of row " + row(firstBackground, i);
    if (i >= firstForeground && i < firstForeground + 25) return "foreground of row " + row(firstForeground, i);
    if (i >= firstText && i < firstText + 25) return "text of row " + row(firstText, i);
    return "line " + std::to_string(i + 1);
}

// The first differing cell of two dump lines, counted in characters (a glyph may take more bytes).
std::size_t firstDifferentColumn(const std::string& expected, const std::string& actual) {
    std::size_t bytes = 0, characters = 0;
    while (bytes < expected.size() && bytes < actual.size() && expected[bytes] == actual[bytes]) {
        if ((static_cast<unsigned char>(expected[bytes]) & 0xC0) != 0x80) ++characters;
        ++bytes;
    }
    return characters;
}
}  // namespace

std::string goldenDump() {
    std::ostringstream out;
    out << header;
    out << "cursor " << screen.row << "," << screen.column << (screen.cursorVisible ? " shown" : " hidden") << "\n";
    out << "text\n";
    for (int r = 1; r <= screenRows; ++r) out << "|" << cp437ToUtf8(screenText(r, 1, screenColumns)) << "|\n";
    const char digits[] = "0123456789abcdef";
    out << "foreground\n";
    for (int r = 1; r <= screenRows; ++r) {
        for (int c = 1; c <= screenColumns; ++c) out << digits[screen.cells[r][c].foreground & 15];
        out << "\n";
    }
    out << "background\n";
    for (int r = 1; r <= screenRows; ++r) {
        for (int c = 1; c <= screenColumns; ++c) out << digits[screen.cells[r][c].background & 15];
        out << "\n";
    }
    return out.str();
}

void expectGoldenScreen(const std::string& name) {
    const std::string actual = goldenDump();
    const std::string path = goldenPath(name);
    const char* update = std::getenv("QUINTARO_UPDATE_GOLDEN");
    if (update && *update && std::string(update) != "0") {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << actual;
        EXPECT_TRUE(out.good()) << "could not write " << path;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "no golden screen " << path
                      << "; run the test with QUINTARO_UPDATE_GOLDEN=1 to write it. The screen:\n" << actual;
        return;
    }
    std::ostringstream stored;
    stored << in.rdbuf();
    if (stored.str() == actual) return;

    std::vector<std::string> want = linesOf(stored.str()), got = linesOf(actual);
    std::ostringstream diff;
    int shown = 0;
    for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string w = i < want.size() ? want[i] : "(no line)";
        const std::string g = i < got.size() ? got[i] : "(no line)";
        if (w == g) continue;
        if (++shown > 12) {
            diff << "... and more\n";
            break;
        }
        std::size_t column = firstDifferentColumn(w, g);
        // The bar before each text row takes the first character of the line.
        bool textRow = placeOf(i).rfind("text", 0) == 0;
        diff << placeOf(i) << ", column " << (textRow ? column : column + 1) << ":\n"
             << "  golden: " << w << "\n"
             << "  screen: " << g << "\n"
             << "          " << std::string(column, ' ') << "^\n";
    }
    ADD_FAILURE() << "the screen differs from the golden screen " << path << "\n"
                  << diff.str() << "The whole screen:\n" << actual
                  << "If the change is intended, rerun with QUINTARO_UPDATE_GOLDEN=1 and review the diff.";
}
