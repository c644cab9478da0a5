// quintaro-players' commands on the pool's settings file: the payout (the shares of the pot by
// place) and who has paid. The pool file itself is only read, for its players' names; the
// settings file is written whole under the pool's lock.
#pragma once

#include <string>
#include <vector>

#include "poolfile/pool_file.h"
#include "poolfile/pool_settings.h"

struct SettingsOutcome {
    std::vector<std::string> errors;   // each a whole line for standard error; none when done
    std::string done;                  // what was done, one line for standard output
};

// "payout": the shares as typed ("50,30,20"), or "none" to take the payout away.
SettingsOutcome setPayout(PoolSettings& settings, const std::string& shares);
// "paid" and "unpaid": each name (UTF-8, as typed) is matched to one player of the pool by the
// import's rule; nothing changes when a name matches nobody or two players. Unmarking the last
// paid player keeps the marks in force (a "paid" line with no name), so the pot stays counted
// by them and does not jump back to every player.
SettingsOutcome markPaid(PoolSettings& settings, const StoredPool& pool, const std::vector<std::string>& names,
                         bool paid);

// Runs one of them on the pool file named first among the words; returns the exit status
// (0 done, 1 refused, or what the tool's wrongUsage returns), with the messages written.
int runSettingsCommand(const std::string& command, const std::vector<std::string>& words, bool dryRun,
                       int (*wrongUsage)(const std::string& message));
