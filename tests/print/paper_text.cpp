/*
 * Turns raw printer bytes into text that can be compared and read. One pass over the bytes gathers
 * the current line and moves it to the paper at a carriage return with line feed or at a form
 * feed; the underline setting carries over from line to line until a sequence changes it. The list
 * form splits that finished text again, and fixtures are read in binary so that their control
 * bytes arrive unchanged.
 */
#include "print/paper_text.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {
std::string withoutTrailingBlanks(std::string line) {
    // For an empty or all-blank line the search gives npos, and npos + 1 wraps to 0, so the whole
    // line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

std::string shownByte(unsigned char byte) {
    char code[8];
    std::snprintf(code, sizeof code, "<%02X>", byte);
    return code;
}
}  // namespace

std::string paperText(const std::string& bytes) {
    std::string paper, line;
    bool underline = false;
    bool afterFormFeed = false;   // the line end right after a form feed adds no empty line
    auto endPaperLine = [&] {
        paper += withoutTrailingBlanks(line) + "\n";
        line.clear();
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(bytes[i]);
        char next = i + 1 < bytes.size() ? bytes[i + 1] : '\0';
        // These sequences have three bytes, and the last is skipped too, or it would show as
        // "<00>" or "<01>". One cut off at the end of the bytes is not recognised, so its escape
        // shows as "<1B>".
        if (byte == 27 && (next == '-' || next == 'w' || next == 'v') && i + 2 < bytes.size()) {
            if (next == '-') underline = bytes[i + 2] == 1;
            i += 2;
        } else if (byte == 27 && (next == 'G' || next == 'H')) {
            i += 1;
        } else if (byte == 13 && next == '\n') {
            // "\f\r\n" therefore gives just the form feed line, while text between the form feed
            // and the line end still gets its own line.
            if (!(afterFormFeed && line.empty())) endPaperLine();
            afterFormFeed = false;
            i += 1;
        } else if (byte == 12) {
            if (!line.empty()) endPaperLine();
            paper += "(form feed)\n";
            afterFormFeed = true;
        } else if (byte == ' ') {
            line += underline ? '_' : ' ';
        } else if (byte > 32 && byte != 127) {
            line += static_cast<char>(byte);
        } else {
            // A carriage return or line feed without its partner ends up here and does not end the
            // line.
            line += shownByte(byte);
        }
    }
    if (!line.empty()) paper += withoutTrailingBlanks(line) + "<no line end>\n";
    return paper;
}

std::vector<std::string> paperLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::istringstream paper(paperText(bytes));
    for (std::string line; std::getline(paper, line);) lines.push_back(line);
    return lines;
}

std::string printFixture(const std::string& name) {
    std::ifstream file(std::string(QUINTARO_SOURCE_DIR) + "/tests/print/fixtures/" + name, std::ios::binary);
    if (!file) throw std::runtime_error("no fixture " + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}
