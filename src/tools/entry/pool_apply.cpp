#include "tools/entry/pool_apply.h"

#include "model/number_text.h"
#include "model/player_rules.h"
#include "platform/cp437.h"
#include "poolfile/pool_change.h"
#include "poolfile/pool_file.h"
#include "roster/import_rows.h"

namespace {

// The first slot of the name, 0 for none.
int slotCalled(const StoredPool& pool, const std::string& name) {
    std::vector<int> slots = slotsCalled(pool, name);
    return slots.empty() ? 0 : slots.front();
}

// The entry as the one row of a form with a column for each game of the bracket.
PlayerRows rowsOf(const StoredPool& pool, const EntryForPool& entry) {
    PlayerRows rows;
    rows.said.source = "web entry";
    rows.guessLabel = "guess";
    PlayerRow row;
    row.line = 2;   // below the header a form would have
    auto asTyped = [](const std::string& cp437) { return trimmed(cp437ToUtf8(cp437)); };
    row.name = asTyped(entry.name);
    row.guess = asTyped(entry.guess);
    for (int g = 1; g <= gamesInBracket(pool); ++g) {
        rows.pickLabels.push_back("pick_" + std::to_string(g));
        row.picks.push_back(static_cast<std::size_t>(g) <= entry.picks.size()
                                ? asTyped(entry.picks[static_cast<std::size_t>(g - 1)])
                                : "");
    }
    rows.rows.push_back(row);
    return rows;
}

std::string joined(const std::vector<std::string>& errors) {
    std::string text;
    for (const std::string& error : errors) text += (text.empty() ? "" : "; ") + error;
    return text;
}

}   // namespace

PoolApply applyEntries(const std::string& poolFile, const std::vector<EntryForPool>& entries) {
    PoolApply result;
    PoolChange change(poolFile);
    if (!change.locked()) {
        result.waitReason = change.reason();
        return result;
    }
    StoredPool pool;
    FileIdentity asRead;
    if (!readPoolFile(poolFile, pool, asRead, result.problem)) return result;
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
            PlayersOutcome outcome = importRows(pool, rowsOf(pool, entry), options);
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
    return result;
}

std::string whyPoolIsLocked(const std::string& poolFile) { return PoolChange(poolFile).reason(); }

bool writeSettings(const std::string& poolFile, const PoolSettings& settings, std::string& problem) {
    ReplaceFault fault = writePoolSettings(poolFile, settings);
    if (fault.error == 0) return true;
    problem = poolSettingsFile(poolFile) + " was not written: " + poolFaultText(fault.error);
    return false;
}
