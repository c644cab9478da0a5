#include "tools/entry/pool_apply.h"

#include <cstring>

#include "platform/cp437.h"
#include "platform/tool_text.h"
#include "roster/roster.h"
#include "poolfile/pool_file.h"
#include "poolfile/pool_settings.h"

namespace {

// The first slot of the name, 0 for none.
int slotCalled(const StoredPool& pool, const std::string& name) {
    std::vector<int> slots = slotsCalled(pool, name);
    return slots.empty() ? 0 : slots.front();
}

std::string entryCsv(const StoredPool& pool, const EntryForPool& entry) {
    std::vector<std::string> header = {"name", "guess"}, row = {entry.name, entry.guess};
    for (int g = 1; g <= gamesInBracket(pool); ++g) {
        header.push_back("pick_" + std::to_string(g));
        row.push_back(static_cast<std::size_t>(g) <= entry.picks.size() ? entry.picks[static_cast<std::size_t>(g - 1)]
                                                                        : "");
    }
    return csvLine(header) + csvLine(row);
}

std::string joined(const std::vector<std::string>& errors) {
    std::string text;
    for (const std::string& error : errors) text += (text.empty() ? "" : "; ") + error;
    return text;
}

}   // namespace

PoolApply applyEntries(const std::string& poolFile, const std::vector<EntryForPool>& entries) {
    PoolApply result;
    std::string why;
    PoolLock lock = takePoolLock(poolFile, &why);
    if (lock != PoolLock::taken) {
        result.lockHeld = lock == PoolLock::heldElsewhere;
        if (!result.lockHeld) result.problem = "the pool's lock cannot be had: " + why;
        return result;
    }
    StoredPool pool;
    FileIdentity asRead;
    if (!readPoolFile(poolFile, pool, asRead, result.problem)) {
        releasePoolLock();
        return result;
    }
    bool anyTaken = false;
    for (const EntryForPool& entry : entries) {
        EntryTaken taken;
        int slot = slotCalled(pool, entry.name);
        if (slot == 0 && entry.slotBefore > 0) {
            // Taken before, and now nobody of that name: importing it again would add a second
            // player where the terminal renamed or removed the first.
            const std::string& now = pool.playerTable(entry.slotBefore, nameField);
            taken.refusal = "no player is called \"" + cp437ToUtf8(entry.name) + "\" any more" +
                            (now.empty() ? std::string(" (removed at the terminal?)")
                                         : " (slot " + std::to_string(entry.slotBefore) + " is now \"" +
                                               cp437ToUtf8(now) + "\": renamed at the terminal?)");
        } else {
            // The deadline closes web entries, not the first winner: an entry saved in time goes in
            // even when the organiser has entered a result since.
            ImportOptions options;
            options.late = true;
            PlayersOutcome outcome = importPlayers(pool, entryCsv(pool, entry), "web entry", options);
            if (outcome.errors.empty()) {
                taken.taken = anyTaken = true;
                taken.slot = slotCalled(pool, entry.name);
            } else {
                taken.refusal = joined(outcome.errors);
            }
        }
        result.entries.push_back(taken);
    }
    if (anyTaken) {
        ReplaceFault fault = writePoolFile(poolFile, poolFileBytes(pool), &asRead);
        if (fault.error != 0) {
            result.problem = fault.changedElsewhere ? "the pool file was changed by another program while it was read"
                                                    : "the pool file was not written: " + poolFaultText(fault.error);
            result.entries.clear();
        }
    }
    releasePoolLock();
    return result;
}

std::string whyPoolIsLocked(const std::string& poolFile) {
    std::string why;
    PoolLock lock = takePoolLock(poolFile, &why);
    releasePoolLock();
    if (lock == PoolLock::taken) return "";
    if (lock == PoolLock::heldElsewhere) return "the pool is being changed at another terminal";
    return "the pool's lock cannot be had: " + why;
}

std::string picksProblem(const StoredPool& pool, const std::vector<std::string>& picks) {
    PicksChecked checked = checkPicks(pool, 0, picks, ImportOptions{});
    return checked.errors.empty() ? std::string() : checked.errors.front().reason;
}

std::string playerNameProblem(const std::string& cp437) { return nameProblem(cp437); }

bool lockPool(const std::string& poolFile, std::string& problem) {
    std::string why;
    PoolLock lock = takePoolLock(poolFile, &why);
    if (lock == PoolLock::taken) return true;
    problem = lock == PoolLock::heldElsewhere ? "this pool is being changed at another terminal; nothing was written"
                                              : "the pool's lock cannot be had: " + why + "; nothing was written";
    return false;
}

void unlockPool() { releasePoolLock(); }

bool writeSettings(const std::string& poolFile, const PoolSettings& settings, std::string& problem) {
    ReplaceFault fault = writePoolSettings(poolFile, settings);
    if (fault.error == 0) return true;
    problem = poolSettingsFile(poolFile) + " was not written: " + poolFaultText(fault.error);
    return false;
}
