#include "platform/tool_text.h"

#include "platform/cp437.h"
#include "platform/utf8.h"

#include <cstdio>

bool startsLikeAFormula(std::string_view text) {
    std::size_t first = text.find_first_not_of('\'');
    return first != std::string_view::npos && std::string_view("=+-@\t\r").find(text[first]) != std::string_view::npos;
}

std::string csvField(std::string_view text) {
    // A spreadsheet runs a cell that begins with = + - @ as a formula; the quote in front keeps it
    // a text there. A cell that already begins with quotes gets one more, so the reader's one
    // quote taken off gives back the same text.
    std::string guarded;
    if (startsLikeAFormula(text)) guarded = '\'';
    guarded.append(text);
    bool quoted = guarded.find_first_of(",\"\r\n") != std::string::npos ||
                  (!guarded.empty() && (guarded.front() == ' ' || guarded.back() == ' '));
    if (!quoted) return guarded;
    std::string out = "\"";
    for (char c : guarded) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string csvLine(const std::vector<std::string>& cp437Fields) {
    std::string line;
    for (std::size_t c = 0; c < cp437Fields.size(); ++c) {
        if (c > 0) line += ',';
        line += csvField(cp437ToUtf8(cp437Fields[c]));
    }
    return line + "\r\n";
}

std::string wrongOptionText(int optopt, const char* argument, std::string_view shortOptions) {
    bool known = optopt >= firstLongOnlyOption ||
                 (optopt > 0 && shortOptions.find(static_cast<char>(optopt)) != std::string_view::npos);
    if (known) return "option '" + printable(argument) + "' takes no value";
    if (optopt != 0) return "unknown option '-" + printable(std::string(1, static_cast<char>(optopt))) + "'";
    return "unknown option '" + printable(argument) + "'";
}

bool writeToStandardOutput(std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

std::string printable(std::string_view text) { return terminalSafe(text); }
