// The journal of the web entries, NAME.entries beside the pool file: one record a line, its fields
// tab-separated and percent-escaped so that no field holds a line end, each line checked by a
// hash of its own. A line cut short by a crash or a full disk is one ignored record and changes
// nothing about the lines after it. The CSV journal of before is still read, line by line.
// Each save is synced before the player is told it is saved; the history is folded, so that the
// file follows the players and not the saves. Nothing here knows the pool file or the settings.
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
    std::string event;                             // "saved", "applied", "refused", "closed" or "mail"
    int invitation = 0;                            // the invitation's id in NAME.conf; 0 in older records
    std::string name;                              // the invited player's name (UTF-8), exactly as invited
    int change = 0;                                // the player's saves counted from 1
    int slot = 0;                                  // applied: the player's slot in the pool file
    std::string guess;                             // saved: the tie-breaker guess (UTF-8)
    std::array<std::string, bracketGames> picks;   // saved: team names (UTF-8), game 1 first
    std::string reason;                            // refused: why the pool file did not take it;
                                                   // closed: the deadline that closed the entries;
                                                   // mail: "off" or "on", the player's word on the
                                                   // pool's mails
};

// What one player's records come to.
struct PlayerJournal {
    JournalRecord lastSave;      // change 0: never saved
    JournalRecord appliedSave;   // the save the pool file took last; change 0: none
    int appliedChange = 0;       // the last change the pool file took
    int appliedSlot = 0;
    std::int64_t appliedAt = 0;
    int refusedChange = 0;   // the last change refused, with the reason
    std::string refusal;
    std::int64_t refusedAt = 0;
    bool waiting() const { return lastSave.change > appliedChange; }
    JournalRecord mailChoice;   // the player's last word on the pool's mails; no event: none
    bool mailsOff() const { return mailChoice.reason == "off"; }

    JournalRecord previousSave;   // the save before lastSave, for an "applied" that names it
};

// The whole journal folded: each player's figures, by whom the records are of ("#ID" for an
// invitation's id, else the name as invited), and the latest closing of the entries.
struct JournalState {
    std::map<std::string, PlayerJournal> players;
    bool closed = false;
    std::int64_t closedAt = 0;
    std::string closedDeadline;   // the deadline that closed them, as the settings file gives it
};

struct JournalFaults {
    int error = 0;                    // 0, or the error number of the open or a read
    int tornLine = 0;                 // the line number of a last line without its end, or 0
    std::vector<int> damagedLines;    // whole lines that are no record, ignored (the first few)
    int damagedCount = 0;             // all of them
    bool olderFormat = false;         // lines of the CSV journal of before
    std::int64_t bytes = 0;           // the length of the file read
};

// NAME.entries beside the file the pool's name leads to, as the settings file is.
std::string journalFile(const std::string& poolFile);
// A record of what became of a player's change: "applied", "refused".
JournalRecord recordOf(int invitation, const std::string& name, const char* event, int change, std::int64_t at);
// The key of the player of an invitation id: "#7".
std::string idKey(int invitation);
// The key of the player a record is of; idsByName gives the ids of invited names, for records
// that name no invitation.
std::string playerKey(const JournalRecord& record, const std::map<std::string, int>& idsByName);
// One record taken into a player's figures: a later save, or what became of a change.
void noteRecord(PlayerJournal& player, const JournalRecord& record);
void noteRecord(JournalState& state, const JournalRecord& record, const std::map<std::string, int>& idsByName);

// Reads the journal record by record, whatever its length, folding as it goes. A missing journal
// is an empty one. Never through another user's link, never a FIFO, a device or a folder.
JournalState readJournal(const std::string& file, const std::map<std::string, int>& idsByName, JournalFaults& faults);
JournalState readJournalText(std::string_view text, const std::map<std::string, int>& idsByName,
                             JournalFaults& faults);
// The line for a record, ended by LF.
std::string journalLine(const JournalRecord& record);
// Appends the records in one write and, unless the caller syncs later, syncs them; a last line
// cut short is ended first, so that the records start on a line of their own. 0 or the error
// number (foreignLinkError for another user's link).
int appendJournal(const std::string& file, const std::vector<JournalRecord>& records, bool sync = true);
// Syncs what was appended without syncing: one sync for many saves. 0 or the error number.
int syncJournal(const std::string& file);
// The records that stand for the whole state: each player's last save, the save the pool took,
// what became of them, and the closing. Replayed by noteRecord they give the same state.
std::vector<JournalRecord> foldedRecords(const JournalState& state);
// Replaces the journal with the folded records, crash-safe: a reader sees the old file or the new
// one. Only the process that writes the journal may do it. 0 or the error number.
int foldJournal(const std::string& file, const JournalState& state);
// Why a journal error stopped something, in words (recordFileFaultText).
std::string journalFaultText(int error);
