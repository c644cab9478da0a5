#include "platform/tool_text.h"

#include "platform/cp437.h"
#include "platform/utf8.h"

#include <cstdio>

std::string csvField(std::string_view text) {
    bool quoted = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                  (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quoted) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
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
