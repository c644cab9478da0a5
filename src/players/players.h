// quintaro-players: a pool's players in from CSV (a spreadsheet, a web form), out again as CSV,
// and taken out of the pool. Every pick is checked by the bracket rules the entry screens use; the pool file itself is read and written by the pool file code, never here.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/tool_text.h"
#include "poolfile/pool_file.h"

// --- CSV --------------------------------------------------------------------------------------

struct CsvRecord {
    int line = 0;   // the line of the file the record starts on, from 1
    std::vector<std::string> fields;
};
struct CsvTable {
    std::vector<CsvRecord> records;
    int faultLine = 0;   // 0 when the whole text was read
    std::string fault;
};
// Comma-separated records with double-quoted fields ("" inside for a quote), lines ended by CR LF,
// LF or CR; a byte-order mark at the start is dropped. The fields stay in UTF-8.
CsvTable readCsv(std::string_view text);

// A UTF-8 text in code page 437; false, with the reason, for text that is not UTF-8 or a
// character code page 437 cannot hold (control characters among them).
bool utf8ToCp437(std::string_view utf8, std::string& cp437, std::string& problem);
// Two texts equal once blanks around them are dropped and letters taken in either case.
bool sameName(std::string_view a, std::string_view b);

// --- The rules of one player -------------------------------------------------------------------

struct PickFault {
    int game = 0;         // 0 when every pick was allowed
    std::string reason;   // "game 6 can only be won by WILDCATS or HAWKS after ..."
};
// Puts typed picks (code page 437; picks[g-1] for game g, empty for no pick) into the player's
// fields of the pool, game by game as the player entry screen would choose them, in
// the pool's spelling. Stops at the first pick the bracket does not allow after the player's
// earlier picks; that pick and the later ones are then left empty.
PickFault takePicks(StoredPool& pool, int player, const std::vector<std::string>& picks);

// --- The three commands on a stored pool ------------------------------------------------------

struct PlayersOutcome {
    std::vector<std::string> errors;   // each a whole line for standard error; none when done
    int added = 0, updated = 0, removed = 0, free = 0;
};

// Adds or updates the players of a CSV file; the pool is changed only when no row has an error.
// sourceName names the file in the errors ("players.csv:7: ...").
PlayersOutcome importPlayers(StoredPool& pool, std::string_view csv, const std::string& sourceName);
// The players with a name, in slot order, as the CSV that importPlayers reads.
std::string exportPlayers(const StoredPool& pool);
// Removes players, each matched by name as the import matches (or, with bySlot, named by its slot
// number); the players after them move up. Nothing is removed when any name matches nobody.
PlayersOutcome removePlayers(StoredPool& pool, const std::vector<std::string>& names, bool bySlot);
// Slots without a name.
int freeSlots(const StoredPool& pool);
