// The rules of one player, as functions of the pool they are given: the picks checked as the
// player entry screen takes them, the name and the guess a pool can hold, and names matched in
// either case. What a list of players or a web entry is held to; nothing here reads a file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/stored_pool.h"

// What a player's picks are held to beyond complete picks entered before the games start, and
// what an import of many players does with a name given twice.
struct ImportOptions {
    bool allowMissing = false;   // an empty pick leaves the game as Enter at the entry screen leaves it
    bool late = false;           // new players and changed picks of decided games after games have started
    bool latest = false;         // of the rows with one name, the last one counts (the rest are left out)
};

// Two texts equal once blanks around them are dropped and letters taken in either case.
bool sameName(std::string_view a, std::string_view b);
// The form of a name that sameName compares: two names are the same when their keys are equal.
std::string nameKey(std::string_view cp437);
// The slots of the players whose name (code page 437) is the same as this one, as sameName has it.
std::vector<int> slotsCalled(const StoredPool& pool, std::string_view cp437Name);
// Slots without a name.
int freeSlots(const StoredPool& pool);
// The first game that has a winner, 0 while none has: the games have started.
int firstDecidedGame(const StoredPool& pool);
// A game as a player's errors name it (UTF-8): "game 6 (GAME #5)", the number the columns go
// by and the game's name.
std::string gameCalled(const StoredPool& pool, int game);
// Why a name (code page 437) cannot be a player's name, empty when it can: none, a double quote,
// more than the 255 characters the entry screen takes.
std::string nameProblem(const std::string& cp437);
// Why a tie-breaker guess (code page 437) cannot be stored, empty when it can; an empty guess can.
std::string guessProblem(const std::string& cp437);
// Teams (code page 437) as the errors list them (UTF-8): "LIONS, TIGERS or BEARS".
std::string oneOfTeams(const std::vector<std::string>& teams);
// The teams that can reach a game (those of the first-round games that feed it), in the
// pool's team order; none for a game without a place in the bracket.
std::vector<std::string> teamsReaching(const StoredPool& pool, int game);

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
// The same checks in the player's row checkedIn of the pool, which ends up holding the picks as
// they would be stored; the caller keeps or restores the row. A game marked in refused already
// has its error (a pick the pool cannot hold, a column missing from a file): it is left out,
// and the games it feeds are checked as after a refused pick.
PicksChecked checkPicksIn(StoredPool& pool, int checkedIn, int slot, const std::vector<std::string>& picks,
                          const ImportOptions& options, const std::vector<bool>& refused);

struct PickFault {
    int game = 0;         // 0 when every pick was allowed
    std::string reason;   // "game 6 can only be won by WILDCATS or HAWKS after ..."
};
// Puts typed picks into the player's fields of the pool, an empty one as no pick, as
// checkPicks takes them for a new player. On the first refused pick, that pick and the later
// ones are left empty.
PickFault takePicks(StoredPool& pool, int player, const std::vector<std::string>& picks);
