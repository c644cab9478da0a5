// Where the entry server meets the players tool and the pool file: the one file that calls the
// import, its pick check, the pool's lock and the save, so that a change there touches only this.
#pragma once

#include <string>
#include <vector>

#include "model/stored_pool.h"
#include "platform/safe_file.h"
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
    bool lockHeld = false;             // another terminal is changing the pool: nothing was tried
    std::string problem;               // the pool file was refused or not written: nothing was taken
    std::vector<EntryTaken> entries;   // one per entry given, when neither of the above
};
// Takes the entries into the pool file under its lock, each all or nothing by the players tool's
// import, the whole lot in one save. An entry the pool refuses (a player renamed or removed at the
// terminal since, the pool full) is left out with its reason; the others are taken.
PoolApply applyEntries(const std::string& poolFile, const std::vector<EntryForPool>& entries);

// Why the players tool's own check refuses a new player's picks (code page 437, game 1 first);
// empty when it takes them.
std::string picksProblem(const StoredPool& pool, const std::vector<std::string>& picks);

// Why a name (code page 437) cannot be a player's, as the import has it; empty when it can.
std::string playerNameProblem(const std::string& cp437);

// Why the pool's lock cannot be had just now (status tells why entries wait); empty when free.
std::string whyPoolIsLocked(const std::string& poolFile);
// The pool's lock around a change of its settings file: false, with the reason, when another
// terminal holds it or it cannot be had.
bool lockPool(const std::string& poolFile, std::string& problem);
void unlockPool();
// Writes the settings file; the caller holds the lock. False, with the reason, when it failed.
bool writeSettings(const std::string& poolFile, const PoolSettings& settings, std::string& problem);
