// quintaro-players: a pool's players in from CSV (a spreadsheet, a web form), out again as CSV,
// and taken out of the pool; the header a form should produce. Every pick is checked by the
// bracket rules the entry screens use; the pool file itself is read and written by the pool file
// code, never here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/csv.h"
#include "model/player_rules.h"
#include "poolfile/pool_file.h"

// --- The commands on a stored pool -------------------------------------------------------------

struct PlayersOutcome {
    std::vector<std::string> errors;    // each a whole line for standard error; none when done
    std::vector<std::string> notices;   // lines for standard error either way: columns not used, rows left out
    int added = 0, updated = 0, removed = 0, free = 0;
};

// Adds or updates the players of a CSV file, rows in the order of a Timestamp column when there
// is one; the pool is changed only when no row has an error. The columns are found by their
// headers: pick_N, game N or the game's name (also followed by more words), name, player, your
// name or full name, guess, tie-breaker or the pool's question, timestamp. sourceName names the
// file in the errors ("players.csv:7: ...").
PlayersOutcome importPlayers(StoredPool& pool, std::string_view csv, const std::string& sourceName,
                             const ImportOptions& options = {});
// The players with a name, in slot order, as the CSV that importPlayers reads.
std::string exportPlayers(const StoredPool& pool);
// The header a form should produce for the pool, as one CSV line: the name, each game by its name
// (pick_N where a name would not find its game), the guess by the pool's question.
std::string templateHeader(const StoredPool& pool);
// Each game's number, name, points and the teams that can reach it, for a person building a form.
std::string describeGames(const StoredPool& pool);
// Removes players, each matched by name as the import matches (or, with bySlot, named by its slot
// number); the players after them move up. Nothing is removed when any name matches nobody.
PlayersOutcome removePlayers(StoredPool& pool, const std::vector<std::string>& names, bool bySlot);
