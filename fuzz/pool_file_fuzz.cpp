// Any bytes as a pool file: the reader never crashes, and a file it takes writes back to bytes
// that read again to the same tables.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pool/pool.h"

static bool sameStoredPool(const ProgramState& a, const ProgramState& b) {
    return a.teamCount == b.teamCount && a.gameCount == b.gameCount && a.poolText == b.poolText &&
           a.gameTable == b.gameTable && a.gameEntrants == b.gameEntrants &&
           a.playerTable == b.playerTable && a.printerType == b.printerType;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ProgramState first, second;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    first = ProgramState{};
    if (!readPoolFileBytes(bytes, first)) return 0;
    std::string written = poolFileBytes(first);
    second = ProgramState{};
    if (!readPoolFileBytes(written, second)) std::abort();
    if (!sameStoredPool(first, second)) std::abort();
    if (poolFileBytes(second) != written) std::abort();
    return 0;
}
