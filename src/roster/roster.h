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
#include "poolfile/pool_file.h"

// --- Names ------------------------------------------------------------------------------------

// Two texts equal once blanks around them are dropped and letters taken in either case.
bool sameName(std::string_view a, std::string_view b);
// The form of a name that sameName compares: two names are the same when their keys are equal.
std::string nameKey(std::string_view cp437);

// --- The rules of one player -------------------------------------------------------------------

// What an import takes beyond complete players entered before the games start.
struct ImportOptions {
    bool allowMissing = false;   // an empty pick leaves the game as Enter at the entry screen leaves it
    bool late = false;           // new players and changed picks of decided games after games have started
    bool latest = false;         // of the rows with one name, the last one counts (the rest are left out)
};

struct PickError {
    int game = 0;
    std::string typed;    // the pick as given, code page 437
    std::string reason;   // UTF-8, safe on a terminal: "game 6 can only be won by LIONS or BEARS after ..."
};
struct PicksChecked {
    std::vector<PickError> errors;     // every refused pick, in game order; none when all are allowed
    std::vector<std::string> picks;    // games 1 to the pool's last, as they would be stored
};
// Checks one player's picks (code page 437; picks[g-1] for game g, trimmed or not) as the player
// entry screen would take them, game by game, each against the candidates this player's own
// earlier picks give, in the pool's spelling. slot is the player's slot when the player is
// already in the pool (its earlier picks are kept for empty ones with allowMissing, and decided
// games are held to them unless late), 0 for a new player. All errors at once: a game fed by a
// refused pick is checked only against the teams that can reach it.
PicksChecked checkPicks(const StoredPool& pool, int slot, const std::vector<std::string>& picks,
                        const ImportOptions& options);
// The slots of the players whose name (code page 437) is the same as this one, as sameName has it.
std::vector<int> slotsCalled(const StoredPool& pool, std::string_view cp437Name);
// The first game that has a winner, 0 while none has: the games have started.
int firstDecidedGame(const StoredPool& pool);
// Why a name (code page 437) cannot be a player's name, empty when it can: none, a double quote,
// more than the 255 characters the entry screen takes.
std::string nameProblem(const std::string& cp437);
// Why a tie-breaker guess (code page 437) cannot be stored, empty when it can; an empty guess can.
std::string guessProblem(const std::string& cp437);
// The teams that can reach a game (those of the first-round games that feed it), in the
// pool's team order; none for a game without a place in the bracket.
std::vector<std::string> teamsReaching(const StoredPool& pool, int game);

struct PickFault {
    int game = 0;         // 0 when every pick was allowed
    std::string reason;   // "game 6 can only be won by WILDCATS or HAWKS after ..."
};
// Puts typed picks into the player's fields of the pool, an empty one as no pick, as
// checkPicks takes them for a new player. On the first refused pick, that pick and the later
// ones are left empty.
PickFault takePicks(StoredPool& pool, int player, const std::vector<std::string>& picks);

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
// Slots without a name.
int freeSlots(const StoredPool& pool);
