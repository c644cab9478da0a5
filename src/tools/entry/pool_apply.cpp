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
        rows.pickLabels.push_back("game " + std::to_string(g));
        row.picks.push_back(static_cast<std::size_t>(g) <= entry.picks.size()
                                ? asTyped(entry.picks[static_cast<std::size_t>(g - 1)])
                                : "");
    }
    rows.rows.push_back(row);
    return rows;
}

// The import's errors without the place they name ("web entry:2: "), which says nothing here.
std::string joined(const std::vector<std::string>& errors) {
    const std::string place = "web entry:2: ";
    std::string text;
    for (std::string error : errors) {
        if (error.starts_with(place)) error.erase(0, place.size());
        text += (text.empty() ? "" : "; ") + error;
    }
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
        if (slot == 0 && entry.slotBefore > 0 && renamedAtTheTerminal(pool, entry)) {
            // Importing it again would add a second player where the terminal renamed the first.
            taken.refusal = whyPlayerIsGone(pool, entry);
        } else {
            // The deadline closes web entries, not the first winner: an entry saved in time goes in
            // even when the organiser has entered a result since.
            ImportOptions options;
            options.late = true;
            PlayersOutcome outcome = importRows(pool, rowsOf(pool, entry), options);
            if (outcome.errors.empty()) {
                taken.taken = anyTaken = true;
                taken.addedAgain = slot == 0 && entry.slotBefore > 0;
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

bool renamedAtTheTerminal(const StoredPool& pool, const EntryForPool& entry) {
    if (entry.slotBefore < 1 || entry.slotBefore > maxPlayers) return false;
    if (pool.playerTable(entry.slotBefore, nameField).empty()) return false;
    if (pool.playerTable(entry.slotBefore, guessField) != entry.guessBefore) return false;
    for (int g = 1; g <= gamesInBracket(pool); ++g) {
        const std::string before =
            static_cast<std::size_t>(g) <= entry.picksBefore.size() ? entry.picksBefore[static_cast<std::size_t>(g - 1)] : "";
        if (pool.playerTable(entry.slotBefore, g) != before) return false;
    }
    return true;
}

std::string whyPlayerIsGone(const StoredPool& pool, const EntryForPool& entry) {
    std::string name = "\"";
    name.append(cp437ToUtf8(entry.name)).push_back('"');
    if (renamedAtTheTerminal(pool, entry))
        return "the pool has no player called " + name + " any more: slot " + std::to_string(entry.slotBefore) +
               ", with the same picks and guess, is now \"" + cp437ToUtf8(pool.playerTable(entry.slotBefore, nameField)) +
               "\" (renamed at the terminal?)";
    return "the pool has no player called " + name +
           " any more (removed at the terminal, or a new pool); a new save enters the picks again";
}

bool writeSettings(const std::string& poolFile, const PoolSettings& settings, std::string& problem) {
    ReplaceFault fault = writePoolSettings(poolFile, settings);
    if (fault.error == 0) return true;
    problem = poolSettingsFile(poolFile) + " was not written: " + poolFaultText(fault.error);
    return false;
}
