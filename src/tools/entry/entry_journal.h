// The journal of the web entries, NAME.entries beside the pool file: append-only CSV (UTF-8),
// one line per save, per entry taken into the pool file and per refusal, each line synced to the
// disk before the player is told it is saved. It is the record of what came from the web and
// when; the pool file gets the entries from it. A last line cut short by a crash is ignored and
// reported, and the next line starts on a line of its own.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/bracket_table.h"

struct JournalRecord {
    std::int64_t at = 0;                           // seconds since 1970 UTC
    std::string event;                             // "saved", "applied" or "refused"
    std::string name;                              // the invited player's name (UTF-8)
    int change = 0;                                // the player's saves counted from 1
    int slot = 0;                                  // applied: the player's slot in the pool file
    std::string guess;                             // saved: the tie-breaker guess (UTF-8)
    std::array<std::string, bracketGames> picks;   // saved: team names (UTF-8), game 1 first
    std::string reason;                            // refused: why the pool file did not take it
};

struct JournalRead {
    int error = 0;   // 0, or the error number of the read
    std::vector<JournalRecord> records;
    int tornLine = 0;                // the line number of a last line without its end, or 0
    std::vector<int> damagedLines;   // whole lines that are no record, ignored
};

// NAME.entries beside the pool file.
std::string journalFile(const std::string& poolFile);
JournalRead readJournal(const std::string& file);
JournalRead readJournalText(std::string_view text);
// The line for a record, ended by CR LF.
std::string journalLine(const JournalRecord& record);
// Appends the records (and the header line to a new file) in one write and, unless the caller
// syncs later, syncs them; 0 or the error number.
int appendJournal(const std::string& file, const std::vector<JournalRecord>& records, bool sync = true);
// Syncs what was appended without syncing: one sync for many saves. 0 or the error number.
int syncJournal(const std::string& file);

// What the journal says of one player.
struct PlayerJournal {
    JournalRecord lastSave;   // change 0: never saved
    int appliedChange = 0;    // the last change the pool file took
    int appliedSlot = 0;
    int refusedChange = 0;   // the last change refused, with the reason
    std::string refusal;
    bool waiting() const { return lastSave.change > appliedChange; }
};
// One record taken into a player's figures: a later save, or what became of a change.
void noteRecord(PlayerJournal& player, const JournalRecord& record);
// By the invited name, exactly as the journal writes it.
std::map<std::string, PlayerJournal> playersInJournal(const std::vector<JournalRecord>& records);
