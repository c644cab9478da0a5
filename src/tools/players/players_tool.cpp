#include "tools/players/players_tool.h"

#include <cstdio>

#include "platform/tool_text.h"

int refused(const std::string& file, const std::string& why) {
    std::fprintf(stderr, "quintaro-players: %s: %s\n", printable(file).c_str(), why.c_str());
    return 1;
}
