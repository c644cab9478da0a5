// Any bytes as a pool file: the reader never crashes, and a file it takes writes back to bytes
// that read again to the same tables.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pool/pool.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static StoredPool first, second;
    std::string bytes(reinterpret_cast<const char*>(data), size);
    first = StoredPool{};
    if (!readPoolFileBytes(bytes, first)) return 0;
    std::string written = poolFileBytes(first);
    second = StoredPool{};
    if (!readPoolFileBytes(written, second)) std::abort();
    if (!(first == second)) std::abort();
    if (poolFileBytes(second) != written) std::abort();
    return 0;
}
