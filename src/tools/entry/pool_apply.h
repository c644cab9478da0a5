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
    std::vector<std::string> picksBefore;   // the picks of that change, game 1 first, and its guess
    std::string guessBefore;
};
struct EntryTaken {
    bool taken = false;
    bool addedAgain = false;   // taken as a new player: the pool had lost the one it took before
    int slot = 0;          // taken: the player's slot
    std::string refusal;   // not taken: why, for status and the log
};
struct PoolApply {
    std::string waitReason;            // the pool's lock cannot be had: nothing was tried, entries wait
    std::string problem;               // the pool file was refused or not written: nothing was taken
    std::vector<EntryTaken> entries;   // one per entry given, when neither of the above
};
// Takes the entries into the pool file under its lock, each all or nothing by the players'
// import, the whole lot in one save. An entry the pool refuses (a team renamed at the terminal
// since, the player renamed there, the pool full) is left out with its reason, in words a player
// can read; the others are taken. A player the pool took before and no longer has, and whose slot
// holds nobody with the same picks (removed at the terminal, a new pool), is added again: the
// player saved since.
PoolApply applyEntries(const std::string& poolFile, const std::vector<EntryForPool>& entries);

// Why the pool's lock cannot be had just now (status tells why entries wait); empty when free.
std::string whyPoolIsLocked(const std::string& poolFile);
// Why the pool no longer has the player it took before at slotBefore, for status and the
// player's page: renamed at the terminal (the slot holds the same picks under another name), or gone.
std::string whyPlayerIsGone(const StoredPool& pool, const EntryForPool& entry);
// Whether the slot holds someone else with exactly the picks and the guess the pool took before:
// the player renamed at the terminal.
bool renamedAtTheTerminal(const StoredPool& pool, const EntryForPool& entry);
// Writes the settings file; the caller holds the lock. False, with the reason, when it failed.
bool writeSettings(const std::string& poolFile, const PoolSettings& settings, std::string& problem);
