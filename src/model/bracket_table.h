// The fixed bracket every pool is played on: eleven games, each with its default name and point
// value and the two places its candidates come from (the teams entered for a first-round game,
// or the winner or the loser of an earlier game). The entry screens' candidates and loser slots,
// the game editor's defaults and the outlook's enumeration all read this one table.
#pragma once

#include <array>
#include <stdexcept>
#include <string>

constexpr int bracketGames = 11;

enum class CandidateFrom { entrant, winnerOf, loserOf };
struct BracketCandidate {
    CandidateFrom from;
    int number;   // for an entrant its team number in the game (1 or 2), else the earlier game

    // The earlier game whose winner, or loser, the place takes; 0 for a team entered for the game.
    constexpr int winnerOf() const { return from == CandidateFrom::winnerOf ? number : 0; }
    constexpr int loserOf() const { return from == CandidateFrom::loserOf ? number : 0; }
    constexpr int earlierGame() const { return from == CandidateFrom::entrant ? 0 : number; }
};
struct BracketGame {
    const char* defaultName;
    const char* defaultPoints;
    BracketCandidate a, b;
};

namespace bracket_detail {
constexpr BracketCandidate team(int number) { return {CandidateFrom::entrant, number}; }
constexpr BracketCandidate winnerOf(int game) { return {CandidateFrom::winnerOf, game}; }
constexpr BracketCandidate loserOf(int game) { return {CandidateFrom::loserOf, game}; }

constexpr std::array<BracketGame, bracketGames> rows{{
    {"GAME #1", "1", team(1), team(2)},
    {"GAME #2", "1", team(1), team(2)},
    {"GAME #3", "1", team(1), team(2)},
    {"GAME #4", "1", team(1), team(2)},
    {"CONS #1", "2", loserOf(1), loserOf(2)},
    {"GAME #5", "3", winnerOf(1), winnerOf(2)},
    {"CONS #2", "2", loserOf(3), loserOf(4)},
    {"GAME #6", "3", winnerOf(3), winnerOf(4)},
    {"CONS CHAMP", "4", winnerOf(5), winnerOf(7)},
    {"3rd PLACE", "5", loserOf(6), loserOf(8)},
    {"CHAMPIONSHIP", "6", winnerOf(6), winnerOf(8)},
}};

// The entry screens keep the losers they have seen in six slots, numbered in the order the
// bracket first asks for them: games 1 to 4, then 6 and 8.
constexpr int loserSlotOf(int game) {
    int slot = 0;
    for (const BracketGame& row : rows)
        for (BracketCandidate c : {row.a, row.b})
            if (c.from == CandidateFrom::loserOf) {
                ++slot;
                if (c.number == game) return slot;
            }
    return 0;
}
}  // namespace bracket_detail

constexpr int loserSlots = 6;
static_assert(bracket_detail::loserSlotOf(8) == loserSlots);

// Games 1 to 11; anything else has no row in the bracket.
constexpr const BracketGame& bracketTable(int game) {
    if (game < 1 || game > bracketGames) throw std::out_of_range("no game in the bracket");
    return bracket_detail::rows[static_cast<std::size_t>(game - 1)];
}

// The slot of gameLosers that holds the loser of the game, 0 when no later game needs it.
constexpr int loserSlotOf(int game) { return bracket_detail::loserSlotOf(game); }

// A first-round game: its two teams are entered in the game editor, not won in the bracket.
constexpr bool takesEntrants(int game) {
    return game >= 1 && game <= bracketGames && bracketTable(game).a.from == CandidateFrom::entrant;
}

// The round a game is played in: 1 for the first-round games, then one more than the latest of the
// games it takes a team from (the championship and the games beside it: 3); 0 beyond the bracket.
constexpr int roundOf(int game) {
    if (game < 1 || game > bracketGames) return 0;
    int round = 1;
    for (BracketCandidate c : {bracketTable(game).a, bracketTable(game).b})
        if (c.earlierGame() && roundOf(c.earlierGame()) + 1 > round) round = roundOf(c.earlierGame()) + 1;
    return round;
}
constexpr int bracketRounds = 3;
static_assert(roundOf(bracketGames) == bracketRounds);

// The later game that takes the game's winner, and which of its places (1 for A, 2 for B); 0 when
// no game does (the finals of the bracket's trees).
struct LaterPlace {
    int game = 0, place = 0;
};
constexpr LaterPlace winnerGoesTo(int game) {
    for (int later = 1; later <= bracketGames; ++later) {
        if (bracketTable(later).a.winnerOf() == game) return {later, 1};
        if (bracketTable(later).b.winnerOf() == game) return {later, 2};
    }
    return {};
}
