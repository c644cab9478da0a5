// A pool's players out again: as the CSV the import reads, as the header a form should produce,
// as a description of the games for a person building a form; and players taken out of the pool.
// The players come in by importRows (roster/import_rows.h); the pool file itself is read and
// written by the pool file code, never here.
#pragma once

#include <string>
#include <vector>

#include "model/stored_pool.h"
#include "roster/row_messages.h"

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
