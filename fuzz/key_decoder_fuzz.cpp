// Any bytes from the terminal, with the escape delay running out at any point, must decode
// without a fault into keys the program can read: one byte other than 0, or code 0 and a scan
// code; and once the delay has run out nothing is left waiting.
//
// Input layout: of n bytes, the last n / 9 are timing bits and the rest are the terminal's bytes.
// Bit b of timing byte t set: the delay runs out before terminal byte 8t + b. It also runs out
// after the last byte, as it does when the user stops typing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/key_decoder.h"

namespace {
void takeEveryKey(KeyDecoder& decoder) {
    for (std::string k = decoder.takeKey(); !k.empty(); k = decoder.takeKey()) {
        bool ordinary = k.size() == 1 && k[0] != '\0';
        bool extended = k.size() == 2 && k[0] == '\0' && k[1] != '\0';
        if (!ordinary && !extended) std::abort();
    }
    if (decoder.takeRefused() < 0) std::abort();
}

void timeOut(KeyDecoder& decoder) {
    decoder.timeOut();
    if (decoder.pending()) std::abort();   // a key held back past the delay would never come
    takeEveryKey(decoder);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t timingBytes = size / 9;
    const std::uint8_t* timing = data + (size - timingBytes);
    const std::size_t terminalBytes = size - timingBytes;
    KeyDecoder decoder;
    for (std::size_t i = 0; i < terminalBytes; ++i) {
        if (i / 8 < timingBytes && (timing[i / 8] >> (i % 8) & 1)) timeOut(decoder);
        decoder.feed(data[i]);
        takeEveryKey(decoder);
    }
    timeOut(decoder);
    return 0;
}
