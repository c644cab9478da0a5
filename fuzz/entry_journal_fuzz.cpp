// Any bytes as a journal: read without a crash, whatever is cut or garbled; and a record made of
// those bytes reads back exactly, as the one record of its line, whatever else is around it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/entry/entry_journal.h"
#include "platform/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    JournalFaults faults;
    readJournalText(bytes, {}, faults);

    if (!isUtf8(bytes)) return 0;
    JournalRecord record;
    record.at = 1805454000;
    record.event = "saved";
    record.name = "A" + std::string(bytes);
    record.change = 3;
    record.guess = std::string(bytes);
    record.picks[4] = std::string(bytes);
    // The record after any bytes that end in a line end, or any that do not: either way it is read.
    const std::string around = std::string(bytes) + "\n" + journalLine(record) + std::string(bytes);
    JournalState state = readJournalText(around, {}, faults);
    auto found = state.players.find(record.name);
    if (found == state.players.end()) std::abort();
    const JournalRecord& back = found->second.lastSave;
    if (back.change != 3 || back.guess != record.guess || back.picks != record.picks) std::abort();
    return 0;
}
