#include "roster/import_rows.h"

#include <array>
#include <unordered_map>

#include "model/pool_rules.h"
#include "platform/cp437.h"

namespace {

// A row's name as the pool would hold it (code page 437), and what the other rows make of it.
struct RowName {
    std::string name, key;
    bool allowed = false, repeated = false, leftOut = false;
};

// Each row's name checked, and a name given twice refused, or with latest all but its last row
// left out. Each name is compared through its key, so the time grows with the rows.
std::vector<RowName> namesOf(const PlayerRows& rows, const ImportOptions& options, RowMessages& said) {
    std::vector<RowName> names(rows.rows.size());
    std::unordered_map<std::string, std::size_t> firstOf, lastOf;
    for (std::size_t k = 0; k < rows.rows.size(); ++k) {
        const PlayerRow& row = rows.rows[k];
        RowName& name = names[k];
        std::string problem;
        if (!utf8ToCp437(row.name, name.name, problem) || !(problem = nameProblem(name.name)).empty()) {
            said.fail(row.line, shownValue(rows.nameLabel) + " " + quotedValue(row.name) + ": " + problem);
            continue;
        }
        name.allowed = true;
        name.key = nameKey(name.name);
        lastOf[name.key] = k;
        auto [first, isFirst] = firstOf.try_emplace(name.key, k);
        if (!isFirst && !options.latest) {
            said.fail(row.line, shownValue(rows.nameLabel) + " " + quotedValue(row.name) + ": the same player as on line " +
                                    std::to_string(rows.rows[first->second].line) + " (--latest takes the last of them)");
            name.repeated = true;
        }
    }
    if (options.latest)
        for (std::size_t k = 0; k < rows.rows.size(); ++k)
            if (names[k].allowed && lastOf[names[k].key] != k) {
                names[k].leftOut = true;
                said.note(rows.rows[k].line, "left out: \"" + cp437ToUtf8(names[k].name) + "\" comes again on line " +
                                                 std::to_string(rows.rows[lastOf[names[k].key]].line));
            }
    return names;
}

// The copy of the pool the rows go into, with its players by name key and the next free slot.
struct WorkingPool {
    StoredPool pool;
    std::unordered_map<std::string, std::vector<int>> slotsOf;
    int nextFree = 1;

    explicit WorkingPool(const StoredPool& from) : pool(from) {
        for (int p = 1; p <= maxPlayers; ++p)
            if (!pool.playerTable(p, nameField).empty()) slotsOf[nameKey(pool.playerTable(p, nameField))].push_back(p);
    }
    // 0 when the pool is full.
    int freeSlot() {
        while (nextFree <= maxPlayers && !pool.playerTable(nextFree, nameField).empty()) ++nextFree;
        return nextFree <= maxPlayers ? nextFree : 0;
    }
};

// One row into the working pool: its guess, its picks and its slot, every refusal said. A refused
// row leaves the working pool as it was.
void takeRow(WorkingPool& working, const StoredPool& pool, const PlayerRows& rows, const PlayerRow& row,
             const RowName& name, const ImportOptions& options, RowMessages& said, PlayersOutcome& outcome) {
    const int columns = gamesInTables(pool), games = gamesInBracket(pool);
    bool rowAllowed = name.allowed && !name.repeated;
    auto refuse = [&](const std::string& label, const std::string& value, const std::string& why) {
        said.fail(row.line, shownValue(label) + " " + quotedValue(value) + ": " + why);
        rowAllowed = false;
    };
    auto pickColumn = [&](int g) {
        return static_cast<std::size_t>(g) <= rows.pickLabels.size() ? rows.pickLabels[static_cast<std::size_t>(g - 1)]
                                                                     : std::string();
    };
    auto pickGiven = [&](int g) {
        return static_cast<std::size_t>(g) <= row.picks.size() ? row.picks[static_cast<std::size_t>(g - 1)] : std::string();
    };
    auto pickLabel = [&](int g) { return pickColumn(g).empty() ? "pick_" + std::to_string(g) : pickColumn(g); };
    std::string problem;

    std::string guess;
    if (!rows.guessLabel.empty() &&
        (!utf8ToCp437(row.guess, guess, problem) || !(problem = guessProblem(guess)).empty()))
        refuse(rows.guessLabel, row.guess, problem);

    // A pick the pool cannot hold, or a game without a column, has had its say already.
    std::vector<std::string> picks(static_cast<std::size_t>(columns));
    std::vector<bool> refused(static_cast<std::size_t>(columns) + 1);
    for (int g = 1; g <= columns; ++g) {
        if (pickColumn(g).empty()) {
            refused[static_cast<std::size_t>(g)] = !options.allowMissing && g <= games;
        } else if (!utf8ToCp437(pickGiven(g), picks[static_cast<std::size_t>(g - 1)], problem)) {
            refuse(pickLabel(g), pickGiven(g), problem);
            refused[static_cast<std::size_t>(g)] = true;
        }
    }

    int slot = 0;
    bool isNew = false;
    if (rowAllowed) {
        auto found = working.slotsOf.find(name.key);
        const int started = firstDecidedGame(pool);
        if (found != working.slotsOf.end() && found->second.size() > 1) {
            refuse(rows.nameLabel, row.name, "matches players " + slotList(found->second) + " of the pool; remove one of them first");
        } else if (found != working.slotsOf.end()) {
            slot = found->second[0];
        } else if (started && !options.late) {
            refuse(rows.nameLabel, row.name, "the games have started: " + gameCalled(pool, started) + " was won by " +
                                                 cp437ToUtf8(pool.gameTable(started, winnerColumn)) +
                                                 "; a new player comes in only with --late");
        } else {
            slot = working.freeSlot();
            if (slot == 0) refuse(rows.nameLabel, row.name, "the pool is full: it holds at most 128 players");
            isNew = slot != 0;
        }
    }
    // A row without a slot of its own still has its picks checked, in a slot lent for it.
    StoredPool& into = working.pool;
    int checkedIn = slot ? slot : maxPlayers;
    std::array<std::string, playerFields> rowBefore;
    for (int f = 1; f <= playerFields; ++f) rowBefore[static_cast<std::size_t>(f - 1)] = into.playerTable(checkedIn, f);
    if (isNew)
        for (int f = 1; f < pointsField; ++f) into.playerTable(slot, f).clear();
    PicksChecked checked = checkPicksIn(into, checkedIn, isNew ? 0 : slot, picks, options, refused);
    for (const PickError& error : checked.errors) refuse(pickLabel(error.game), pickGiven(error.game), error.reason);
    if (!rowAllowed || slot == 0) {
        // A refused row leaves its slot as it was, so a new player's slot stays free.
        for (int f = 1; f <= playerFields; ++f) into.playerTable(checkedIn, f) = rowBefore[static_cast<std::size_t>(f - 1)];
        return;
    }
    if (!rows.guessLabel.empty()) into.playerTable(slot, guessField) = guess;
    if (isNew) {
        into.playerTable(slot, nameField) = name.name;
        working.slotsOf[name.key].push_back(slot);
    }
    ++(isNew ? outcome.added : outcome.updated);
}

}   // namespace

PlayersOutcome importRows(StoredPool& pool, const PlayerRows& rows, const ImportOptions& options) {
    RowMessages said = rows.said;
    std::vector<RowName> names = namesOf(rows, options, said);
    PlayersOutcome outcome;
    WorkingPool working(pool);
    for (std::size_t k = 0; k < rows.rows.size(); ++k)
        if (!names[k].leftOut) takeRow(working, pool, rows, rows.rows[k], names[k], options, said, outcome);
    if (said.errors.empty()) {
        pool = working.pool;
        outcome.free = freeSlots(pool);
    }
    return said.outcome(outcome);
}

PlayersOutcome importPlayers(StoredPool& pool, std::string_view csv, const std::string& sourceName,
                             const ImportOptions& options) {
    PlayerRows rows;
    if (!rowsFromCsv(pool, csv, sourceName, options, rows)) return rows.said.outcome();
    return importRows(pool, rows, options);
}
