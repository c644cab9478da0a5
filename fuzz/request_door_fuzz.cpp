// Any bytes at the door: a verdict, never a crash; whole requests end inside the bytes and read
// alone as the same number of whole requests; a refusal names an answer the door can give.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/entry/request_door.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    DoorVerdict verdict = checkRequests(bytes, 4096);
    switch (verdict.kind) {
    case DoorVerdict::refused:
        if (verdict.status != 400 && verdict.status != 413 && verdict.status != 431 && verdict.status != 505) std::abort();
        break;
    case DoorVerdict::whole: {
        if (verdict.requests < 1 || verdict.length == 0 || verdict.length > size) std::abort();
        DoorVerdict alone = checkRequests(bytes.substr(0, verdict.length), 4096);
        if (alone.kind != DoorVerdict::whole || alone.requests != verdict.requests || alone.more) std::abort();
        break;
    }
    case DoorVerdict::incomplete:
        if (verdict.requests != 0) std::abort();
        break;
    }
    return 0;
}
