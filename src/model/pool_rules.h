// The rules on a pool, as functions of the pool they are given: the bracket's candidates and the
// losers it keeps, whether a pick names a winner, the score calculation's arithmetic and the
// ranking by points. Nothing here draws, reads a key or touches the program's global state, so
// the screens, the tools and a server share them.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "model/bracket_table.h"
#include "model/bracket_walk.h"
#include "model/stored_pool.h"

// The results that feed later games: one player's picks, or the real winners.
struct ResultSource {
    int player;   // 0 for the real winners
};
constexpr ResultSource realWinners{0};
constexpr ResultSource playerPicks(int player) { return ResultSource{player}; }

// The losers the bracket has seen, one slot for each game whose loser plays again.
using GameLosers = Table<std::string, loserSlots>;

// The text the source holds for the game: the player's field g, or the game's winner column.
std::string& resultOf(StoredPool& pool, int game, ResultSource source);
const std::string& resultOf(const StoredPool& pool, int game, ResultSource source);

// Candidates A and B as the bracket gives them from the source's results and the losers seen;
// either may be empty. A game above 11 has no row in the bracket and so no candidates.
std::pair<std::string, std::string> candidatesFor(const StoredPool& pool, const GameLosers& losers, int game,
                                                  ResultSource source);
// Refreshes the loser slot fed by the game from its result as stored (loserBeside); a result that
// is neither candidate leaves the slot as it was.
void updateGameLosers(const StoredPool& pool, GameLosers& losers, int game, ResultSource source);

// A game's name for people: the name the organiser gave it, blanks around it dropped, else the
// bracket's default name ("GAME #1"), else "game 12" for a game beyond the bracket.
std::string gameName(const StoredPool& pool, int game);

// The players the program's lists show: slots 1, 2, ... up to the first empty name.
int listedPlayers(const StoredPool& pool);

// Team names are compared on their first 12 characters, as the pick screens show them; no winner
// yet means no pick names it.
bool pickNamesWinner(std::string_view pick, std::string_view winner);
constexpr int scoredCharacters = 12;
// The part of a team name the score compares.
inline std::string_view scoredPart(std::string_view name) { return name.substr(0, scoredCharacters); }

// Every player's total from the winners: each pick that names its game's winner adds that game's
// point value, the total kept as text in between, as the program stores it.
void calculateScores(StoredPool& pool);
// One step of it as a number: the total is kept as text between additions, so reading it back
// loses what the text's seven digits cannot hold.
float addToStoredTotal(float total, float points);
// The value the ranking orders the slot by: 0 without a tie-breaker guess, never below 0.
float rankingValue(const StoredPool& pool, int slot);
// The slots by descending ranking value, equal values in slot order, from the stored totals.
void buildRanking(const StoredPool& pool, Table<float, maxPlayers>& order);
