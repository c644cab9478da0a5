// Where the entry server meets the pool file: the saved entries taken in as rows by the players'
// import, under the pool's lock, in one save; and the settings file written under it.
#pragma once

#include <string>
#include <vector>

#include "model/stored_pool.h"
#include "poolfile/pool_settings.h"

// One saved entry on its way to the pool file; texts in code page 437.
struct EntryForPool {
    std::string name, guess;
    std::vector<std::string> picks;   // game 1 first
    int slotBefore = 0;               // the slot an earlier change of this player went to, or 0
};
struct EntryTaken {
    bool taken = false;
    int slot = 0;          // taken: the player's slot
    std::string refusal;   // not taken: why, for status and the log
};
struct PoolApply {
    std::string waitReason;            // the pool's lock cannot be had: nothing was tried, entries wait
    std::string problem;               // the pool file was refused or not written: nothing was taken
    std::vector<EntryTaken> entries;   // one per entry given, when neither of the above
};
// Takes the entries into the pool file under its lock, each all or nothing by the players'
// import, the whole lot in one save. An entry the pool refuses (a player renamed or removed at the
// terminal since, the pool full) is left out with its reason; the others are taken.
PoolApply applyEntries(const std::string& poolFile, const std::vector<EntryForPool>& entries);

// Why the pool's lock cannot be had just now (status tells why entries wait); empty when free.
std::string whyPoolIsLocked(const std::string& poolFile);
// Writes the settings file; the caller holds the lock. False, with the reason, when it failed.
bool writeSettings(const std::string& poolFile, const PoolSettings& settings, std::string& problem);
