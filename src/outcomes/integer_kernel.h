// The whole-number walk's hot loop: every outcome of the open games over rows of 16-bit figures,
// a lane a player and only as many lanes as there are players, in each build the processor can
// run. The rows come filled from the setup (integer_walk.cpp); nothing here reads a pool or knows
// a team's name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/bracket_walk.h"
#include "model/stored_pool.h"

// The build of the hot loop the walk uses. automatic takes AVX-512 (with its byte permutes) where
// the processor has it, else AVX2, else the baseline build; plain is the portable form with
// places from a histogram.
enum class WalkKernel { automatic, avx512, avx2, baseline, plain };
// For tests and the benchmark; a kernel the processor cannot run falls back to the best one it
// can.
void chooseWalkKernel(WalkKernel kernel);
WalkKernel walkKernelInUse();

// One 16-bit figure per player slot; slots beyond the listed players hold 0 and count for nobody.
struct alignas(64) Row {
    std::uint16_t lane[maxPlayers];
};
// The lanes walked: the listed players rounded up to a whole register of 32.
constexpr int lanesFor(int players) { return players <= 32 ? 32 : (players + 31) / 32 * 32; }

// What the walk starts from and what it gathers.
struct IntegerWalk {
    int players = 0;
    int lanes = 32;
    int bracketEnd = 0;
    int teams = 1;                          // team numbers 0 (the empty name) to teams - 1
    std::vector<int> undecidedGames;        // the i-th undecided game
    int undecidedIndex[bracketGames + 1];   // of an undecided game, -1 for a decided one
    int unitsOfUndecided[bracketGames] = {};   // the i-th undecided game's units
    int realWinner[bracketGames + 1] = {};
    // The entrants in place; each game's winner and loser as the walk decides them.
    BracketWalk<int> bracket;
    bool withWhatIf = false;
    // The money's places: how many places pay (0: none counted), and whether the guess classes
    // decide among equal ranking values.
    int paidPlaces = 0;
    bool byGuess = false;
    int guessClass[maxPlayers] = {};

    // Per undecided game i and team t, as i * teams + t: each player's units if t wins it.
    std::vector<Row> unitsIfWins;
    Row guess{};    // 0xffff for a player with a tie-breaker guess, else 0
    Row listed{};   // 0xffff for a listed player
    // The units at each depth of the walk; level[0] holds what the decided games give.
    Row level[bracketGames + 1];

    // Gathered over all outcomes.
    Row mostUnits{}, wins{}, winsAlone{}, inTheMoney{};
    alignas(64) std::uint8_t bestPlace[maxPlayers], worstPlace[maxPlayers];
    // The what-if counts by result i * teams + t; the wins as they stood when each depth's
    // current result was taken.
    std::vector<int> outcomesWith;
    std::vector<Row> winsWith;
    Row winsWhenTaken[bracketGames];


    const Row& unitsOf(int i, int team) const {
        return unitsIfWins[static_cast<std::size_t>(i) * static_cast<std::size_t>(teams) +
                           static_cast<std::size_t>(team)];
    }
    std::size_t resultOf(int i, int team) const {
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(teams) + static_cast<std::size_t>(team);
    }
    std::size_t resultOf(int i) const { return resultOf(i, bracket.winner[undecidedGames[static_cast<std::size_t>(i)]]); }
};

// How many of the last undecided games the walk takes together, their outcomes at once: 3 when
// none of the last three feeds another (directly or through a decided game's loser), so that
// their candidates are the same in all eight ways they can go; else 1, the last game's two.
int gamesTakenTogether(const IntegerWalk& walk);
// Every outcome into the walk's figures, by the kernel in use.
void walkEveryOutcome(IntegerWalk& walk);
