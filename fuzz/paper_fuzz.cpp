// Any byte stream in LPT1 must read into paper without a fault, and its text must stay within
// the 80 columns of the paper and free of control bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "tools/paper/paper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Paper paper = readPaper(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const PaperPage& page : paper)
        for (const PaperLine& line : page.lines)
            if (line.size() > paperColumns) std::abort();
    int columns = 0;
    for (unsigned char byte : paperText(paper)) {
        if (byte == '\n') {
            columns = 0;
        } else if (byte < 32 || byte == 127) {
            std::abort();
        } else if ((byte & 0xC0) != 0x80 && ++columns > paperColumns) {   // UTF-8 lead bytes
            std::abort();
        }
    }
    return 0;
}
