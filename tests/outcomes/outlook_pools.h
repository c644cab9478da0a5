// The pools the outlook's tests go through, each showing one way the outlook can go wrong, and the
// ways of working it out (the exact walk, the whole-number walk in each of its builds): for the
// walks' tests beside the outcomes and the outlook tool's tests of what it writes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "outcomes/exact_walk.h"
#include "outcomes/integer_walk.h"
#include "outcomes/outlook.h"
#include "pool/pool.h"

namespace {

const char* const teams[8] = {"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "FOXTROT", "GOLF", "HOTEL"};

inline std::unique_ptr<ProgramState> eightTeamPool(std::vector<const char*> points = {}) {
    auto pool = std::make_unique<ProgramState>();
    pool->poolText[17] = "2";
    pool->gameCount = 11;
    for (int g = 1; g <= 11; ++g) pool->gameTable(g, pointsColumn) = g <= int(points.size()) ? points[g - 1] : "1";
    for (int g = 1; g <= 4; ++g) {
        pool->gameEntrants(g, 1) = teams[2 * (g - 1)];
        pool->gameEntrants(g, 2) = teams[2 * (g - 1) + 1];
    }
    return pool;
}

inline void addPlayer(ProgramState& pool, int slot, const std::string& name, std::vector<std::string> picks,
               const std::string& guess) {
    pool.playerTable(slot, nameField) = name;
    pool.playerTable(slot, guessField) = guess;
    for (int g = 1; g <= int(picks.size()); ++g) pool.playerTable(slot, g) = picks[g - 1];
}

// --- Small pools, each showing one way the outlook can go wrong -------------------------------

inline std::unique_ptr<ProgramState> threePlayersNoWinners() {
    auto pool = eightTeamPool({"1", "2", "1", "1", "2.5", "3", ".1", "3", "1234567", ".5", "10"});
    addPlayer(*pool, 1, "Ann", {"ALPHA", "CHARLIE", "ECHO", "GOLF", "BRAVO", "ALPHA", "FOXTROT", "ECHO", "BRAVO", "CHARLIE", "ALPHA"}, "40");
    addPlayer(*pool, 2, "Bob", {"BRAVO", "DELTA", "FOXTROT", "HOTEL", "ALPHA", "DELTA", "ECHO", "HOTEL", "ALPHA", "BRAVO", "HOTEL"}, "41");
    // Best picks of all, but no tie-breaker guess: ranks as 0 whatever it scores.
    addPlayer(*pool, 3, "Cy", {"ALPHA", "DELTA", "ECHO", "HOTEL", "BRAVO", "ALPHA", "FOXTROT", "HOTEL", "BRAVO", "DELTA", "ALPHA"}, "");
    return pool;
}

inline std::unique_ptr<ProgramState> someGamesDecided() {
    auto pool = threePlayersNoWinners();
    pool->gameTable(1, winnerColumn) = "ALPHA";
    pool->gameTable(3, winnerColumn) = "FOXTROT";
    pool->gameTable(6, winnerColumn) = "ALPHA";   // semi-final: game 10 takes game 2's winner as a loser
    pool->gameTable(2, winnerColumn) = "DELTA";
    return pool;
}

inline std::unique_ptr<ProgramState> winnerRenamedSince() {
    auto pool = threePlayersNoWinners();
    pool->gameTable(2, winnerColumn) = "DELTA STATE";   // neither entrant: game 5's candidate B is unknown
    addPlayer(*pool, 4, "Dan", {"", "", "", "", "DELTA", "", "", "", "DELTA"}, "7");
    return pool;
}

inline std::unique_ptr<ProgramState> namesAlikeInTwelveCharacters() {
    auto pool = eightTeamPool({"2", "2", "2", "2", "1", "4", "1", "4", "1", "2", "8"});
    pool->gameEntrants(1, 1) = "NORTHERN STATE A";
    pool->gameEntrants(1, 2) = "NORTHERN STATE B";   // the same team to the score, another to the bracket
    addPlayer(*pool, 1, "Dee", {"NORTHERN STATE B", "CHARLIE", "ECHO", "GOLF", "NORTHERN STATE A", "NORTHERN STATE X"}, "1");
    addPlayer(*pool, 2, "Eve", {"northern state a", "DELTA", "ECHO", "GOLF", "", "DELTA", "", "", "", "", "ECHO"}, "2");
    addPlayer(*pool, 3, "Flo", {}, "3");
    addPlayer(*pool, 5, "Gap", {"NORTHERN STATE A"}, "4");   // after a free slot: not listed
    return pool;
}

inline std::unique_ptr<ProgramState> moreGamesThanTheBracket() {
    auto pool = threePlayersNoWinners();
    pool->gameCount = 13;
    pool->gameTable(12, pointsColumn) = "5";
    pool->gameTable(12, winnerColumn) = "ECHO";
    pool->gameTable(13, pointsColumn) = "7";   // undecided and without candidates: nobody scores
    pool->playerTable(1, 12) = "ECHO";
    pool->playerTable(2, 13) = "GOLF";
    return pool;
}

inline std::unique_ptr<ProgramState> fewerGames() {
    auto pool = threePlayersNoWinners();
    pool->gameCount = 6;
    pool->gameTable(4, winnerColumn) = "HOTEL";
    return pool;
}

inline std::unique_ptr<ProgramState> randomPool(int players, unsigned seed) {
    auto pool = eightTeamPool({"1", "1", "1", "1", "2.5", "2", "2.5", "2", ".3333333", "3", "5"});
    std::mt19937 random(seed);
    for (int p = 1; p <= players; ++p) {
        std::vector<std::string> picks;
        for (int g = 1; g <= 11; ++g) picks.push_back(random() % 12 == 0 ? "" : teams[random() % 8]);
        addPlayer(*pool, p, std::string("P").append(std::to_string(p)), picks,
                  random() % 5 == 0 ? "" : std::to_string(random() % 90));
    }
    return pool;
}

using NamedPools = std::vector<std::pair<std::string, std::unique_ptr<ProgramState>>>;

// The small pools every comparison with the brute force goes through.
inline NamedPools smallPools() {
    NamedPools pools;
    pools.emplace_back("three players, no winners", threePlayersNoWinners());
    pools.emplace_back("some games decided", someGamesDecided());
    pools.emplace_back("a winner renamed since", winnerRenamedSince());
    pools.emplace_back("names alike in 12 characters", namesAlikeInTwelveCharacters());
    pools.emplace_back("13 games", moreGamesThanTheBracket());
    pools.emplace_back("6 games", fewerGames());
    pools.emplace_back("12 random players", randomPool(12, 7));
    return pools;
}

// Every game worth twice the one before: every set of correct games has a total of its own.
inline std::unique_ptr<ProgramState> everySetItsOwnTotal(int players, unsigned seed) {
    auto pool = randomPool(players, seed);
    for (int g = 1; g <= 11; ++g) pool->gameTable(g, pointsColumn) = std::to_string(1 << (g - 1));
    return pool;
}

// Players who differ in the decided games they have right, and in games beyond the bracket.
inline std::unique_ptr<ProgramState> manyPlayersSomeGamesDecided() {
    auto pool = randomPool(90, 31);
    pool->gameCount = 13;
    pool->gameTable(12, pointsColumn) = "4";
    pool->gameTable(13, pointsColumn) = "1.5";
    pool->gameTable(1, winnerColumn) = "BRAVO";
    pool->gameTable(4, winnerColumn) = "GOLF";
    pool->gameTable(12, winnerColumn) = "ECHO";
    std::mt19937 random(5);
    for (int p = 1; p <= 90; ++p)
        for (int g = 12; g <= 13; ++g) pool->playerTable(p, g) = teams[random() % 8];
    return pool;
}

// Ties everywhere: four players with the same picks, two of them without a guess.
inline std::unique_ptr<ProgramState> equalPicks() {
    auto pool = threePlayersNoWinners();
    for (int p = 1; p <= 4; ++p)
        addPlayer(*pool, p, "Twin" + std::to_string(p),
                  {"ALPHA", "CHARLIE", "ECHO", "GOLF", "BRAVO", "ALPHA", "FOXTROT", "ECHO", "BRAVO", "CHARLIE", "ALPHA"},
                  p <= 2 ? "10" : "");
    addPlayer(*pool, 5, "Other", {"BRAVO", "DELTA", "FOXTROT", "HOTEL"}, "3");
    return pool;
}

inline NamedPools whatIfPools() {
    NamedPools pools = smallPools();
    pools.emplace_back("equal picks", equalPicks());
    return pools;
}

// Each way of working the outlook out: the exact walk, and the whole-number walk in each of its
// builds (AVX-512 and AVX2 fall back to the best build a processor without them has).
struct Way {
    const char* name;
    bool exact;
    WalkKernel kernel;
};
const Way ways[] = {{"exact walk", true, WalkKernel::automatic},
                    {"whole numbers, AVX-512", false, WalkKernel::avx512},
                    {"whole numbers, AVX2", false, WalkKernel::avx2},
                    {"whole numbers, baseline", false, WalkKernel::baseline},
                    {"whole numbers, plain", false, WalkKernel::plain}};

inline PoolOutlook outlookBy(const Way& way, const ProgramState& pool, bool withWhatIf, const PoolMoney& money = {}) {
    if (way.exact) return calculateOutlookExactly(pool, withWhatIf, money);
    IntegerPoints points;
    EXPECT_TRUE(integerPoints(pool, points)) << way.name << ": the pool's points should allow the whole-number walk";
    chooseWalkKernel(way.kernel);
    PoolOutlook outlook = calculateOutlook(pool, withWhatIf, money);
    chooseWalkKernel(WalkKernel::automatic);
    return outlook;
}

inline std::unique_ptr<ProgramState> withPoints(std::unique_ptr<ProgramState> pool, std::vector<const char*> points) {
    for (int g = 1; g <= int(points.size()); ++g) pool->gameTable(g, pointsColumn) = points[g - 1];
    return pool;
}

// The pools of the brute-force comparisons with point values the whole-number walk takes, and
// the edges of its condition.
inline NamedPools wholeNumberPools() {
    const std::vector<const char*> halves = {"1", "2", "1", "1", "2.5", "3", ".5", "3", "7", ".5", "10"};
    NamedPools pools;
    pools.emplace_back("three players, halves", withPoints(threePlayersNoWinners(), halves));
    pools.emplace_back("some games decided, tenths",
                       withPoints(someGamesDecided(), {".1", ".2", ".3", "1.1", "2.5", ".7", "0.4", "3", "1.2", ".5", "2"}));
    pools.emplace_back("a winner renamed since, quarters",
                       withPoints(winnerRenamedSince(), {".25", "1", ".75", "1", "2.5", "3", "1.25", "3", "7", ".5", "10"}));
    pools.emplace_back("names alike in 12 characters", namesAlikeInTwelveCharacters());
    pools.emplace_back("13 games, halves", withPoints(moreGamesThanTheBracket(), halves));
    pools.emplace_back("6 games, hundredths", withPoints(fewerGames(), {".01", "1.05", ".33", "1", "2.07", "0.5"}));
    pools.emplace_back("12 random players",
                       withPoints(randomPool(12, 7), {"1", "1", "1", "1", "2.5", "2", "2.5", "2", "3", "3", "5"}));
    pools.emplace_back("90 players, three games decided",
                       withPoints(manyPlayersSomeGamesDecided(), {"1", "1", "1", "1", "2.5", "2", "2.5", "2", "3", "3", "5"}));
    pools.emplace_back("equal picks", withPoints(equalPicks(), halves));
    // Totals spread far beyond a byte, and the greatest sum 16 bits hold.
    pools.emplace_back("every set of games its own total", everySetItsOwnTotal(20, 3));
    pools.emplace_back("totals at the 16-bit limit",
                       withPoints(randomPool(30, 8), {"32768", "16384", "8192", "4096", "2048", "1024", "512", "256", "128",
                                                      "64", "63"}));
    pools.emplace_back("quarters at the 16-bit limit",
                       withPoints(randomPool(30, 9), {"8191.75", "4096", "2048", "1024", "512", "256", "128", "64", "32",
                                                      "16", "12"}));
    // 8.1 and .1 make 8.200001 in the text form, and only that sum reaches 8.2: the walk counts
    // in tenths and gives the stored total.
    pools.emplace_back("tenths the text form rounds",
                       withPoints(randomPool(20, 10), {"8.1", ".1", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
    // 50 players: two registers of 32; their distances below the top reach beyond 64 units.
    pools.emplace_back("50 players, tenths",
                       withPoints(randomPool(50, 21), {"1.1", "1", "1", "1", "2", "2", "2", "2", "2.5", "2.5", "3.5"}));
    pools.emplace_back("128 random players",
                       withPoints(randomPool(128, 2024), {"1", "1", "1", "1", "2.5", "2", "2.5", "2", "3", "3", "5"}));
    // The last three open games feed one another, directly or through a decided game's loser:
    // their outcomes cannot be taken as one block.
    auto finalsAfterGame8 = withPoints(randomPool(24, 13), halves);
    const char* beforeGame8[] = {"ALPHA", "DELTA", "ECHO", "HOTEL", "BRAVO", "ALPHA", "FOXTROT", "", "BRAVO"};
    for (int g = 1; g <= 9; ++g) finalsAfterGame8->gameTable(g, winnerColumn) = beforeGame8[g - 1];
    pools.emplace_back("games 8, 10 and 11 open", std::move(finalsAfterGame8));
    auto loserOfADecidedGame = withPoints(randomPool(24, 14), halves);
    const char* afterGame1[] = {"", "DELTA", "ECHO", "HOTEL", "CHARLIE", "DELTA", "FOXTROT", "HOTEL", "CHARLIE"};
    for (int g = 1; g <= 9; ++g) loserOfADecidedGame->gameTable(g, winnerColumn) = afterGame1[g - 1];
    pools.emplace_back("games 1, 10 and 11 open, game 6's loser from game 1", std::move(loserOfADecidedGame));
    auto nobodyGuessed = withPoints(randomPool(10, 12), halves);
    for (int p = 1; p <= 10; ++p) nobodyGuessed->playerTable(p, guessField) = "";
    pools.emplace_back("nobody guessed", std::move(nobodyGuessed));
    pools.emplace_back("no players", withPoints(eightTeamPool(), halves));
    return pools;
}

}  // namespace
