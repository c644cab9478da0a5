#include "tools/paper/paper.h"

#include <algorithm>

#include "platform/cp437.h"

namespace {

constexpr unsigned char escape = 27;

// The state of the print head and its modes while the stream is read.
struct Head {
    Paper paper{1};
    std::size_t line = 0;
    int column = 0;
    bool underline = false;
    bool bold = false;
};

// A mode parameter as the printers take it: 0 or 1, as a byte or as a digit.
void setMode(bool& mode, unsigned char parameter) {
    if (parameter == 0 || parameter == '0') mode = false;
    if (parameter == 1 || parameter == '1') mode = true;
}

void endPage(Head& head, bool byFormFeed) {
    PaperPage& page = head.paper.back();
    if (page.lines.size() < head.line) page.lines.resize(head.line);
    page.endsWithFormFeed = byFormFeed;
}

void strike(Head& head, unsigned char byte) {
    if (head.column >= paperColumns) {   // the printer wraps a line that runs past its width
        head.line += 1;
        head.column = 0;
    }
    bool blank = byte == ' ';
    if (blank && !head.underline) {
        head.column += 1;
        return;
    }
    std::vector<PaperLine>& lines = head.paper.back().lines;
    if (lines.size() <= head.line) lines.resize(head.line + 1);
    PaperLine& cells = lines[head.line];
    if (cells.size() <= static_cast<std::size_t>(head.column)) cells.resize(head.column + 1);
    PaperCell& cell = cells[head.column];
    if (head.underline) cell.underlined = true;
    if (!blank) {
        if (head.bold) cell.bold = true;
        auto struck = cell.strokes.begin() + cell.strokeCount;
        // A fifth different character adds no ink that could still be told apart.
        if (std::find(cell.strokes.begin(), struck, byte) == struck &&
            cell.strokeCount < cell.strokes.size())
            cell.strokes[cell.strokeCount++] = byte;
    }
    head.column += 1;
}

bool pageHasMarks(const PaperPage& page) {
    for (const PaperLine& line : page.lines)
        for (const PaperCell& cell : line)
            if (cell.marked()) return true;
    return false;
}

}   // namespace

Paper readPaper(std::string_view bytes) {
    Head head;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 32) {
            strike(head, byte);
        } else if (byte == 13) {
            head.column = 0;
        } else if (byte == 10) {
            head.line += 1;
            head.column = 0;
        } else if (byte == 8) {
            if (head.column > 0) head.column -= 1;
        } else if (byte == 12) {
            endPage(head, true);
            head.paper.emplace_back();
            head.line = 0;
            head.column = 0;
        } else if (byte == escape) {
            if (i + 1 >= bytes.size()) break;   // cut off at the end: nothing more to print
            unsigned char command = static_cast<unsigned char>(bytes[++i]);
            bool takesParameter = command == '-' || command == 'w' || command == 'v';
            if (takesParameter) {
                if (i + 1 >= bytes.size()) break;
                unsigned char parameter = static_cast<unsigned char>(bytes[++i]);
                if (command == '-') setMode(head.underline, parameter);
            } else if (command == 'G') {
                head.bold = true;
            } else if (command == 'H') {
                head.bold = false;
            }
        }
    }
    endPage(head, false);
    if (!pageHasMarks(head.paper.back())) head.paper.pop_back();
    return std::move(head.paper);
}

std::string paperText(const Paper& paper) {
    std::string text;
    for (const PaperPage& page : paper) {
        for (const PaperLine& line : page.lines) {
            std::size_t end = line.size();
            while (end > 0 && !line[end - 1].marked()) --end;
            for (std::size_t column = 0; column < end; ++column) {
                const PaperCell& cell = line[column];
                if (cell.strokeCount > 0)
                    text += cp437ToUtf8(std::string(1, static_cast<char>(cell.lastStroke())));
                else
                    text += cell.underlined ? '_' : ' ';
            }
            text += '\n';
        }
        if (page.endsWithFormFeed) text += "(form feed)\n";
    }
    return text;
}
