#include "platform/tool_text.h"

#include "platform/cp437.h"
#include "platform/utf8.h"

#include <cstdio>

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
