// Players' rows into a pool: each row's name, guess and picks checked by the rules of one player,
// new players into free slots and the others updated by name; the pool is changed only when no
// row has an error. The pool file itself is read and written by the pool file code, never here.
#pragma once

#include <string>
#include <string_view>

#include "model/player_rules.h"
#include "model/stored_pool.h"
#include "roster/player_rows.h"
#include "roster/row_messages.h"

// Takes the rows into the pool, in their order: a name matched to no player is a new one, in the
// first free slot. Every error of every row is listed, with what reading the rows said before.
PlayersOutcome importRows(StoredPool& pool, const PlayerRows& rows, const ImportOptions& options = {});

// Adds or updates the players of a CSV file, rows in the order of a Timestamp column when there
// is one: rowsFromCsv, then importRows. The columns are found by their headers: pick_N, game N or
// the game's name (also followed by more words), name, player, your name or full name, guess,
// tie-breaker or the pool's question, timestamp. sourceName names the file in the errors
// ("players.csv:7: ...").
PlayersOutcome importPlayers(StoredPool& pool, std::string_view csv, const std::string& sourceName,
                             const ImportOptions& options = {});
