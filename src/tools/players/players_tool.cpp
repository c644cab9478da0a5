#include "tools/players/players_tool.h"

#include <cstdio>

#include "platform/tool_text.h"
#include "poolfile/pool_file.h"

int refused(const std::string& file, const std::string& why) {
    std::fprintf(stderr, "quintaro-players: %s: %s\n", printable(file).c_str(), why.c_str());
    return 1;
}

int lockPool(const std::string& path) {
    std::string why;
    switch (takePoolLock(path, &why)) {
    case PoolLock::taken: return 0;
    case PoolLock::heldElsewhere:
        return refused(path, "this pool is being changed at another terminal; nothing was written");
    case PoolLock::refused: break;
    }
    return refused(path, "the pool cannot be locked: " + why + "; nothing was written");
}
