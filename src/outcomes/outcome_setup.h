// The one setup every walk through the open games starts from: the teams as numbers (by whole
// name, as the bracket compares them, and by the 12 scored characters, as the score does), the
// entrants and the games decided and open, each listed player's picks as the teams they name, and
// the guess classes. The exact walk, the whole-number walk and the page's figures all take it;
// nothing here walks an outcome.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/bracket_walk.h"
#include "model/stored_pool.h"

// What each game of the bracket has as its result, by game: the winners entered, or one player's
// picks; "" for a game still open.
using GameResults = Table<std::string, bracketGames>;
GameResults winnersEntered(const StoredPool& pool);

// The part of a name the score compares, as two words and its length: two names score alike when
// their keys are equal.
struct ScoredKey {
    std::uint64_t low = 0, high = 0;
    bool operator==(const ScoredKey&) const = default;
};
ScoredKey scoredKey(std::string_view name);

// The bracket's games with these results: its teams numbered, the entrants in place, and which
// games are decided and by whom.
struct OpenGames {
    int bracketEnd = 0;   // the games with a place in the bracket
    // Team numbers in the order the bracket meets the names (the entrants, then the results), 0
    // for the empty name. Each team is scored as the first team with the same scored part.
    std::vector<std::string> teamName{std::string()};
    std::vector<int> scoredAs{0};
    std::vector<std::vector<int>> teamsScoredAs;   // by scored number, the teams it scores
    int teams() const { return static_cast<int>(teamName.size()); }
    // The team number of a whole name, 0 for the empty name or one the bracket does not hold.
    int teamNumber(std::string_view name) const;
    // The scored number of the team a pick names, 0 when it names none: one look into a small
    // table by the pick's key, as every pick of every player is looked up.
    int scoredNumber(std::string_view pick) const;
    // The scored numbers with their keys, open addressing from the key's hash; scored number 0
    // marks a free place.
    struct ScoredPlace {
        ScoredKey key;
        int scored = 0;
    };
    static constexpr std::size_t scoredPlaces = 64;
    std::array<ScoredPlace, scoredPlaces> scoredAt{};
    static_assert(1 + 2 * 4 + bracketGames < scoredPlaces, "the table of keys never fills up");

    BracketWalk<int> bracket;          // the entrants in place, no game walked yet
    int result[bracketGames + 1] = {};   // the team that won a decided game, 0 while it is open
    std::vector<int> undecidedGames;   // the i-th undecided game, in game order
    int undecidedIndex[bracketGames + 1];   // of an undecided game, -1 for a decided one
};
OpenGames openGames(const StoredPool& pool, const GameResults& results);

// The open games of the pool as its winners stand, and its listed players.
struct OutcomeSetup : OpenGames {
    int games = 0;     // as the pool's game count gives them, some maybe beyond the bracket
    int players = 0;   // listed
    // Per player (index 0 for slot 1): bit g-1 for each game whose entered winner the pick names,
    // in the bracket or beyond it (where only a winner already entered can give points).
    std::vector<unsigned> rightSoFar;
    // Per player, by game of the bracket: the scored number of the team an open game's pick names.
    std::vector<std::array<int, bracketGames + 1>> pickedTeam;
    std::vector<char> hasGuess;
    // The money's order among equal ranking values (guessClasses), which decides only once the
    // tie-breaker's answer is in.
    std::vector<int> guessClass;
    bool byGuess = false;
};
OutcomeSetup setUpOutcomes(const StoredPool& pool);
