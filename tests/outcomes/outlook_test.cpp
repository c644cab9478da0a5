// Who can still win, against a brute force over every outcome, by each walk and each build of the
// whole-number walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "harness/test_kit.h"
#include "outcomes/exact_walk.h"
#include "outcomes/integer_walk.h"
#include "outcomes/outlook.h"
#include "outcomes/outlook_pools.h"
#include "pool/pool.h"
#include "report/report.h"
#include "console/console.h"

namespace {

// --- An independent brute force, on texts, from the definitions ------------------------------

std::pair<std::string, std::string> bracketCandidates(const ProgramState& pool, int game,
                                                      const std::vector<std::string>& winner,
                                                      const std::vector<std::string>& loser) {
    auto text = [&](BracketCandidate c) -> std::string {
        switch (c.from) {
        case CandidateFrom::entrant: return pool.gameEntrants(game, c.number);
        case CandidateFrom::winnerOf: return winner[c.number];
        case CandidateFrom::loserOf: return loser[c.number];
        }
        return "";
    };
    return {text(bracketTable(game).a), text(bracketTable(game).b)};
}

// Calls visit with the winner of every game, once per outcome.
void everyOutcome(const ProgramState& pool, const std::function<void(const std::vector<std::string>&)>& visit) {
    int games = int(pool.gameCount);
    std::vector<std::string> winner(std::size_t(games) + 1), loser(12);
    for (int g = 12; g <= games; ++g) winner[g] = pool.gameTable(g, winnerColumn);
    std::function<void(int)> walk = [&](int g) {
        if (g > std::min(games, 11)) return visit(winner);
        auto [a, b] = bracketCandidates(pool, g, winner, loser);
        const std::string& real = pool.gameTable(g, winnerColumn);
        if (!real.empty()) {
            winner[g] = real;
            loser[g] = real == a ? b : real == b ? a : "";
            walk(g + 1);
            return;
        }
        winner[g] = a, loser[g] = b;
        walk(g + 1);
        winner[g] = b, loser[g] = a;
        walk(g + 1);
    };
    walk(1);
}

// The score calculation's steps: the total kept as text, added to game by game.
std::vector<float> totalsFor(const ProgramState& pool, int players, const std::vector<std::string>& winner) {
    std::vector<std::string> total(std::size_t(players) + 1);
    for (int g = 1; g <= int(pool.gameCount); ++g) {
        std::string won = winner[g].substr(0, 12);
        for (int p = 1; p <= players; ++p) {
            std::string picked = pool.playerTable(p, g).substr(0, 12);
            if (!won.empty() && won == picked)
                total[p] = numberText(numericValue(total[p]) + numericValue(pool.gameTable(g, pointsColumn)));
        }
    }
    std::vector<float> points(std::size_t(players) + 1);
    for (int p = 1; p <= players; ++p) points[p] = numericValue(total[p]);
    return points;
}

PoolOutlook bruteForce(const ProgramState& pool) {
    PoolOutlook expected;
    int players = 0;
    while (players < 128 && !pool.playerTable(players + 1, nameField).empty()) ++players;
    for (int p = 1; p <= players; ++p) expected.rows.push_back({p, 0, -1e30f, 1000, 0, 0, 0, {}, -1});
    std::vector<std::string> realWinners(std::size_t(pool.gameCount) + 1);
    for (int g = 1; g <= int(pool.gameCount); ++g) realWinners[g] = pool.gameTable(g, winnerColumn);
    std::vector<float> now = totalsFor(pool, players, realWinners);
    for (int p = 1; p <= players; ++p) expected.rows[p - 1].points = now[p];

    everyOutcome(pool, [&](const std::vector<std::string>& winner) {
        ++expected.outcomes;
        std::vector<float> points = totalsFor(pool, players, winner), ranking(points);
        for (int p = 1; p <= players; ++p)
            if (pool.playerTable(p, guessField).empty()) ranking[p] = 0;
        for (int p = 1; p <= players; ++p) {
            PlayerOutlook& row = expected.rows[p - 1];
            int greater = 0, equal = 0;
            for (int q = 1; q <= players; ++q) {
                greater += ranking[q] > ranking[p];
                equal += q != p && ranking[q] == ranking[p];
            }
            row.maxPoints = std::max(row.maxPoints, points[p]);
            row.bestPlace = std::min(row.bestPlace, greater + 1);
            row.worstPlace = std::max(row.worstPlace, greater + 1);
            if (greater == 0) ++(equal == 0 ? row.winsAlone : row.winsShared);
        }
    });
    return expected;
}

void expectSameOutlook(const PoolOutlook& got, const PoolOutlook& expected, const std::string& pool) {
    ASSERT_EQ(got.outcomes, expected.outcomes) << pool;
    ASSERT_EQ(got.rows.size(), expected.rows.size()) << pool;
    for (std::size_t r = 0; r < got.rows.size(); ++r) {
        const PlayerOutlook &a = got.rows[r], &b = expected.rows[r];
        SCOPED_TRACE(pool + ", player " + std::to_string(b.player));
        EXPECT_EQ(a.player, b.player);
        EXPECT_EQ(a.points, b.points);
        EXPECT_EQ(a.maxPoints, b.maxPoints);
        EXPECT_EQ(a.bestPlace, b.bestPlace);
        EXPECT_EQ(a.worstPlace, b.worstPlace);
        EXPECT_EQ(a.winsAlone, b.winsAlone);
        EXPECT_EQ(a.winsShared, b.winsShared);
    }
}

void expectInvariants(const PoolOutlook& outlook) {
    int alone = 0;
    for (const PlayerOutlook& row : outlook.rows) {
        EXPECT_GE(row.maxPoints, row.points) << "player " << row.player;
        // Never first in any outcome unless it wins one, alone or shared.
        EXPECT_EQ(row.bestPlace == 1, row.winsAlone + row.winsShared > 0) << "player " << row.player;
        EXPECT_LE(row.bestPlace, row.worstPlace);
        alone += row.winsAlone;
    }
    EXPECT_LE(alone, outlook.outcomes);
}

}  // namespace

TEST(Outlook, AgreesWithABruteForceOnSmallPools) {
    NamedPools pools = smallPools();
    for (auto& [name, pool] : pools) {
        PoolOutlook outlook = calculateOutlook(*pool);
        expectSameOutlook(outlook, bruteForce(*pool), name);
        expectInvariants(outlook);
    }
}

TEST(Outlook, AgreesWithABruteForceForAllPlayersAndNoWinners) {
    auto pool = randomPool(128, 2024);
    PoolOutlook outlook = calculateOutlook(*pool);
    EXPECT_EQ(outlook.outcomes, 2048);
    EXPECT_EQ(outlook.players, 128);
    expectSameOutlook(outlook, bruteForce(*pool), "128 random players");
    expectInvariants(outlook);
}

TEST(Outlook, CountsOutcomesOfTheUndecidedGamesOnly) {
    struct Case { const char* pool; std::unique_ptr<ProgramState> state; int outcomes; };
    Case cases[] = {{"no winners", threePlayersNoWinners(), 2048},
                    {"four decided", someGamesDecided(), 128},
                    {"13 games, two beyond the bracket", moreGamesThanTheBracket(), 2048},
                    {"6 games, one decided", fewerGames(), 32},
                    {"no games", std::make_unique<ProgramState>(), 1}};
    for (auto& c : cases) EXPECT_EQ(calculateOutlook(*c.state).outcomes, c.outcomes) << c.pool;
}

TEST(Outlook, EveryGameDecidedGivesTheProgramsOwnStandings) {
    auto pool = randomPool(40, 99);
    const char* winners[12] = {"", "ALPHA", "DELTA", "ECHO", "HOTEL", "BRAVO", "ALPHA", "FOXTROT", "HOTEL", "BRAVO", "DELTA", "HOTEL"};
    for (int g = 1; g <= 11; ++g) pool->gameTable(g, winnerColumn) = winners[g];
    PoolOutlook outlook = calculateOutlook(*pool);
    ASSERT_EQ(outlook.outcomes, 1);

    state = *pool;
    state.scoresCurrent = 0;
    calculateScores();
    ASSERT_EQ(state.scoresCurrent, 1) << "the score calculation did not mark the scores current";
    buildRanking();
    auto rankingValue = [](int p) {
        return playerTable(p, guessField).empty() ? 0 : numericValue(playerTable(p, pointsField));
    };
    int firstAtThisValue = 1;
    for (int k = 1; k <= 40; ++k) {
        int p = int(rankOrder[k]);
        if (k > 1 && rankingValue(p) != rankingValue(int(rankOrder[k - 1]))) firstAtThisValue = k;
        const PlayerOutlook& row = outlook.rows[p - 1];
        SCOPED_TRACE("player " + std::to_string(p) + " at place " + std::to_string(k));
        EXPECT_EQ(row.points, numericValue(playerTable(p, pointsField)));
        EXPECT_EQ(row.maxPoints, row.points);
        EXPECT_EQ(row.bestPlace, firstAtThisValue);
        EXPECT_EQ(row.worstPlace, firstAtThisValue);
        EXPECT_EQ(row.winsAlone + row.winsShared, firstAtThisValue == 1 ? 1 : 0);
    }
    freshRun();
}

TEST(Outlook, TotalsKeepTheTextFormBetweenAdditions) {
    struct Case { std::vector<const char*> points; unsigned correct; float total; };
    for (auto& [points, correct, total] : std::vector<Case>{
             {{"2.5", "2.5", "2.5"}, 0b111, 7.5f},
             {{"2.5", "2.5", "2.5"}, 0b101, 5},
             {{"3 points", "x", "4"}, 0b111, 7},
             // 1234567.5 needs eight digits; the stored text holds seven.
             {{"1234567", ".5"}, 0b11, 1234568},
             // A total of eight digits is stored as 1E+07, which reads back as itself.
             {{"9999999", "1"}, 0b11, 10000000},
             {{"1"}, 0, 0}}) {
        auto pool = eightTeamPool();
        pool->gameCount = float(points.size());
        for (int g = 1; g <= int(points.size()); ++g) pool->gameTable(g, pointsColumn) = points[g - 1];
        EXPECT_EQ(totalForCorrectGames(*pool, correct), total) << points[0] << " ... " << correct;
    }
}

TEST(Outlook, ListsPlayersUpToTheFirstFreeSlotAndCountsThePot) {
    auto pool = namesAlikeInTwelveCharacters();
    struct Case { const char* cost; float entryCost, pot; };
    for (auto [cost, entryCost, pot] : std::vector<Case>{{"", 2, 6}, {" 2.5", 2.5f, 7.5f}, {"five", 0, 0}}) {
        pool->poolText[23] = cost;
        PoolOutlook outlook = calculateOutlook(*pool);
        EXPECT_EQ(outlook.players, 3) << cost;
        EXPECT_EQ(outlook.rows.size(), 3u);
        EXPECT_EQ(outlook.entryCost, entryCost) << cost;
        EXPECT_EQ(outlook.pot, pot) << cost;
    }
}

namespace {

// Fixes one game's result: of the outcomes in which that team wins that game, the ones in which
// each player finishes first, alone or shared. Keyed by game and team, each with its outcomes.
struct ResultCount {
    int outcomes = 0;
    std::vector<int> wins;   // per player, from 1
};
std::map<std::pair<int, std::string>, ResultCount> whatIfByBruteForce(const ProgramState& pool) {
    int players = 0;
    while (players < 128 && !pool.playerTable(players + 1, nameField).empty()) ++players;
    std::map<std::pair<int, std::string>, ResultCount> counts;
    everyOutcome(pool, [&](const std::vector<std::string>& winner) {
        std::vector<float> ranking = totalsFor(pool, players, winner);
        for (int p = 1; p <= players; ++p)
            if (pool.playerTable(p, guessField).empty()) ranking[p] = 0;
        float top = players > 0 ? *std::max_element(ranking.begin() + 1, ranking.end()) : 0;
        for (int g = 1; g <= std::min(int(pool.gameCount), 11); ++g) {
            if (!pool.gameTable(g, winnerColumn).empty()) continue;
            ResultCount& count = counts[{g, winner[g]}];
            count.wins.resize(std::size_t(players) + 1);
            ++count.outcomes;
            for (int p = 1; p <= players; ++p) count.wins[p] += ranking[p] == top;
        }
    });
    return counts;
}

}  // namespace

TEST(Outlook, AgreesWithABruteForceWhenTotalsAreManyOrPlayersDifferInDecidedGames) {
    std::vector<std::pair<const char*, std::unique_ptr<ProgramState>>> pools;
    pools.emplace_back("every set of games its own total", everySetItsOwnTotal(20, 3));
    pools.emplace_back("90 players, three games decided", manyPlayersSomeGamesDecided());
    pools.emplace_back("equal picks", equalPicks());
    for (auto& [name, pool] : pools) {
        PoolOutlook outlook = calculateOutlook(*pool);
        expectSameOutlook(outlook, bruteForce(*pool), name);
        expectInvariants(outlook);
    }
}

TEST(Outlook, WhatIfCountsTheWinsOfEveryResultAsABruteForceWithThatResultFixed) {
    for (auto& [name, pool] : whatIfPools()) {
        SCOPED_TRACE(name);
        PoolOutlook outlook = calculateOutlook(*pool, true);
        EXPECT_TRUE(outlook.withWhatIf);
        expectSameOutlook(outlook, bruteForce(*pool), name);   // the other figures stay as they are

        auto expected = whatIfByBruteForce(*pool);
        ASSERT_EQ(outlook.openResults.size(), expected.size());
        auto next = expected.begin();
        for (std::size_t i = 0; i < outlook.openResults.size(); ++i, ++next) {
            const OpenResult& result = outlook.openResults[i];
            SCOPED_TRACE("game " + std::to_string(result.game) + " won by '" + result.team + "'");
            // By game, then by team name: the order of the brute force's keys.
            ASSERT_EQ(std::make_pair(result.game, result.team), next->first);
            EXPECT_EQ(result.outcomes, next->second.outcomes);
            for (const PlayerOutlook& row : outlook.rows) {
                ASSERT_EQ(row.winsIf.size(), outlook.openResults.size());
                EXPECT_EQ(row.winsIf[i], next->second.wins[std::size_t(row.player)]) << "player " << row.player;
            }
        }
        // Each game's results split the outcomes and the wins between them.
        for (const PlayerOutlook& row : outlook.rows) {
            std::map<int, std::pair<int, int>> byGame;
            for (std::size_t i = 0; i < outlook.openResults.size(); ++i) {
                byGame[outlook.openResults[i].game].first += outlook.openResults[i].outcomes;
                byGame[outlook.openResults[i].game].second += row.winsIf[i];
            }
            for (auto& [game, sums] : byGame) {
                EXPECT_EQ(sums.first, outlook.outcomes) << "game " << game;
                EXPECT_EQ(sums.second, row.winsAlone + row.winsShared) << "game " << game << ", player " << row.player;
            }
        }
    }
}

TEST(Outlook, WhatIfOfAFirstRoundGameIsTheOutlookWithThatWinnerEntered) {
    auto pool = randomPool(30, 11);
    PoolOutlook outlook = calculateOutlook(*pool, true);
    int checked = 0;
    for (std::size_t i = 0; i < outlook.openResults.size(); ++i) {
        const OpenResult& result = outlook.openResults[i];
        if (result.game > 4) continue;
        ProgramState fixed = *pool;
        fixed.gameTable(result.game, winnerColumn) = result.team;
        PoolOutlook entered = calculateOutlook(fixed);
        ASSERT_EQ(entered.outcomes, result.outcomes);
        for (const PlayerOutlook& row : entered.rows)
            EXPECT_EQ(outlook.rows[std::size_t(row.player - 1)].winsIf[i], row.winsAlone + row.winsShared)
                << result.team << " in game " << result.game << ", player " << row.player;
        ++checked;
    }
    EXPECT_EQ(checked, 8);
}

TEST(Outlook, EveryWayAgreesWithTheBruteForce) {
    for (auto& [name, pool] : wholeNumberPools()) {
        PoolOutlook expected = bruteForce(*pool);
        for (const Way& way : ways) expectSameOutlook(outlookBy(way, *pool, false), expected, name + ", " + way.name);
    }
}

TEST(Outlook, EveryWayCountsTheWhatIfWinsAsTheBruteForce) {
    for (auto& [name, pool] : wholeNumberPools()) {
        auto expected = whatIfByBruteForce(*pool);
        for (const Way& way : ways) {
            SCOPED_TRACE(name + ", " + way.name);
            PoolOutlook outlook = outlookBy(way, *pool, true);
            ASSERT_EQ(outlook.openResults.size(), expected.size());
            auto next = expected.begin();
            for (std::size_t i = 0; i < outlook.openResults.size(); ++i, ++next) {
                const OpenResult& result = outlook.openResults[i];
                ASSERT_EQ(std::make_pair(result.game, result.team), next->first);
                EXPECT_EQ(result.outcomes, next->second.outcomes);
                for (const PlayerOutlook& row : outlook.rows)
                    EXPECT_EQ(row.winsIf[i], next->second.wins[std::size_t(row.player)])
                        << "game " << result.game << " won by '" << result.team << "', player " << row.player;
            }
        }
    }
}

TEST(Outlook, WholeNumbersOnlyWherePointsAndTheirTotalsAllowThem) {
    struct Case { const char* pool; std::vector<const char*> points; int scale; };
    for (auto& [name, points, scale] : std::vector<Case>{
             {"whole numbers", {"1", "2", "3"}, 1},
             {"2.5", {"2.5", "1", "3"}, 2},
             {"quarters", {".25", "1.75", "3"}, 4},
             {"fifths", {".2", "1.4", "3"}, 5},
             {"tenths", {".1", "2.5", "3"}, 10},
             {"hundredths", {".01", "2.5", "3"}, 100},
             {"1/3", {".3333333", "1", "1"}, 0},
             {"a thousandth", {".001", "1", "1"}, 0},
             {"a negative value", {"-1", "1", "1"}, 0},
             {"65535 in all", {"65000", "500", "35"}, 1},
             {"65536 in all", {"65000", "500", "36"}, 0},
             {"65535 quarters in all", {"16000", "383.5", ".25"}, 4},
             {"65536 quarters in all", {"16000", "383.75", ".25"}, 0},
             // Each sum of units must give one total: 8.1 + .1 gives 8.200001, the game of 8.2 8.2.
             {"tenths the text form rounds two ways", {"8.1", ".1", "8.2"}, 0},
         }) {
        auto pool = eightTeamPool();
        pool->gameCount = float(points.size());
        for (int g = 1; g <= int(points.size()); ++g) pool->gameTable(g, pointsColumn) = points[g - 1];
        IntegerPoints integer;
        EXPECT_EQ(integerPoints(*pool, integer) ? integer.scale : 0, scale) << name;
        if (scale == 0) continue;
        // Every total the score calculation can store, as the walk gives it.
        for (unsigned correct = 0; correct < 8; ++correct) {
            int units = 0;
            for (int g = 1; g <= 3; ++g)
                if (correct & (1u << (g - 1))) units += integer.units[g];
            EXPECT_EQ(integer.total(units), totalForCorrectGames(*pool, correct)) << name << ", games " << correct;
        }
    }
    // A pool the condition turns away is worked out by the exact walk alone.
    auto pool = randomPool(12, 7);
    PoolOutlook untouched;
    EXPECT_FALSE(calculateOutlookInIntegers(*pool, false, {}, untouched));
    EXPECT_TRUE(untouched.rows.empty());
}

TEST(Outlook, TheAutomaticKernelIsOneTheProcessorRuns) {
    WalkKernel kernel = walkKernelInUse();
#if defined(__x86_64__)
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi");
    EXPECT_EQ(kernel, avx512                             ? WalkKernel::avx512
                      : __builtin_cpu_supports("avx2") ? WalkKernel::avx2
                                                       : WalkKernel::baseline);
#else
    EXPECT_EQ(kernel, WalkKernel::plain);
#endif
    chooseWalkKernel(WalkKernel::plain);
    EXPECT_EQ(walkKernelInUse(), WalkKernel::plain);
    chooseWalkKernel(WalkKernel::automatic);
}

TEST(Outlook, NeedsIsTheResultThatMostRaisesTheShareOfWinningOutcomes) {
    for (auto& [name, pool] : whatIfPools()) {
        PoolOutlook outlook = calculateOutlook(*pool, true);
        for (const PlayerOutlook& row : outlook.rows) {
            SCOPED_TRACE(name + ", player " + std::to_string(row.player));
            // Shares as fractions of whole numbers, so that no rounding decides.
            auto share = [&](std::size_t i) { return double(row.winsIf[i]) / outlook.openResults[i].outcomes; };
            double overall = double(row.winsAlone + row.winsShared) / outlook.outcomes;
            int expected = -1;
            for (std::size_t i = 0; i < outlook.openResults.size(); ++i)
                if (share(i) > (expected < 0 ? overall : share(std::size_t(expected))) + 1e-12) expected = int(i);
            EXPECT_EQ(row.needs, expected);
        }
    }

    // Ann needs BRAVO in game 1, Cy ALPHA: whoever has game 1 right wins. Later results that imply
    // the same (BRAVO in game 6, ALPHA as the loser in game 5) raise the share as much; the earliest
    // game is named.
    auto pool = threePlayersNoWinners();
    for (int p = 1; p <= 2; ++p)
        for (int g = 1; g <= 11; ++g) pool->playerTable(p, g) = "";
    pool->playerTable(1, 1) = "BRAVO";
    pool->playerTable(2, 2) = "CHARLIE";
    pool->playerTable(3, guessField) = "1";
    pool->gameTable(2, winnerColumn) = "DELTA";   // Bob's pick is out: he can no longer win
    for (int g = 2; g <= 11; ++g) pool->gameTable(g, pointsColumn) = "0";   // only game 1 counts
    pool->gameTable(1, pointsColumn) = "1";
    PoolOutlook outlook = calculateOutlook(*pool, true);
    ASSERT_GE(outlook.rows[0].needs, 0);
    EXPECT_EQ(outlook.openResults[std::size_t(outlook.rows[0].needs)].game, 1);
    EXPECT_EQ(outlook.openResults[std::size_t(outlook.rows[0].needs)].team, "BRAVO");
    EXPECT_EQ(outlook.rows[1].needs, -1) << "no result raises a share of nothing";
    ASSERT_GE(outlook.rows[2].needs, 0);
    EXPECT_EQ(outlook.openResults[std::size_t(outlook.rows[2].needs)].game, 1);
    EXPECT_EQ(outlook.openResults[std::size_t(outlook.rows[2].needs)].team, "ALPHA");
    EXPECT_EQ(outlook.rows[0].winsAlone, outlook.outcomes / 2);
}

TEST(Outlook, WithoutWhatIfThereAreNoWhatIfFigures) {
    auto pool = randomPool(12, 7);
    PoolOutlook outlook = calculateOutlook(*pool);
    EXPECT_FALSE(outlook.withWhatIf);
    EXPECT_TRUE(outlook.openResults.empty());
    for (const PlayerOutlook& row : outlook.rows) {
        EXPECT_TRUE(row.winsIf.empty());
        EXPECT_EQ(row.needs, -1);
    }
    // Every game decided: nothing is open, and nobody needs anything.
    const char* winners[12] = {"",      "ALPHA",   "DELTA", "ECHO",  "HOTEL", "BRAVO",
                               "ALPHA", "FOXTROT", "HOTEL", "BRAVO", "DELTA", "HOTEL"};
    for (int g = 1; g <= 11; ++g) pool->gameTable(g, winnerColumn) = winners[g];
    outlook = calculateOutlook(*pool, true);
    EXPECT_TRUE(outlook.withWhatIf);
    EXPECT_TRUE(outlook.openResults.empty());
    for (const PlayerOutlook& row : outlook.rows) EXPECT_EQ(row.needs, -1);
}

// --- In the money -----------------------------------------------------------------------------

namespace {

// Of every outcome, those in which each player finishes on a paid place: fewer players ahead
// than paid places, ahead being a greater ranking value or, once the answer is in, the same value
// with a guess strictly closer to it (any guess being closer than none).
std::vector<int> inTheMoneyByBruteForce(const ProgramState& pool, int paidPlaces) {
    int players = 0;
    while (players < 128 && !pool.playerTable(players + 1, nameField).empty()) ++players;
    const bool answered = !pool.poolText[resultSlot].empty();
    const float answer = numericValue(pool.poolText[resultSlot]);
    auto closer = [&](int q, int p) {
        const std::string &a = pool.playerTable(q, guessField), &b = pool.playerTable(p, guessField);
        if (a.empty()) return false;
        if (b.empty()) return true;
        return std::fabs(numericValue(a) - answer) < std::fabs(numericValue(b) - answer);
    };
    std::vector<int> counts(std::size_t(players) + 1, 0);
    everyOutcome(pool, [&](const std::vector<std::string>& winner) {
        std::vector<float> ranking = totalsFor(pool, players, winner);
        for (int p = 1; p <= players; ++p)
            if (pool.playerTable(p, guessField).empty() || ranking[p] < 0) ranking[p] = 0;
        for (int p = 1; p <= players; ++p) {
            int ahead = 0;
            for (int q = 1; q <= players; ++q)
                ahead += ranking[q] > ranking[p] || (answered && ranking[q] == ranking[p] && closer(q, p));
            counts[std::size_t(p)] += ahead < paidPlaces;
        }
    });
    return counts;
}

}  // namespace

TEST(Outlook, InTheMoneyAgreesWithABruteForceWithAndWithoutTheAnswer) {
    NamedPools pools = whatIfPools();
    pools.emplace_back("40 random players", randomPool(40, 99));
    for (auto& [name, pool] : pools)
        for (const char* answer : {"", "41", "7"})
            for (const std::vector<float>& shares : {std::vector<float>{100}, std::vector<float>{50, 30, 20},
                                                     std::vector<float>{40, 20, 10, 10, 10, 10}}) {
                pool->poolText[resultSlot] = answer;
                PoolMoney money;
                money.shares = shares;
                PoolOutlook outlook = calculateOutlook(*pool, false, money);
                std::vector<int> expected = inTheMoneyByBruteForce(*pool, int(shares.size()));
                for (const PlayerOutlook& row : outlook.rows)
                    EXPECT_EQ(row.inTheMoney, expected[std::size_t(row.player)])
                        << name << ", answer '" << answer << "', " << shares.size() << " paid places, player " << row.player;
                // Paying only the first place with no answer in: in the money exactly where first.
                if (shares.size() == 1 && answer[0] == '\0') {
                    for (const PlayerOutlook& row : outlook.rows)
                        EXPECT_EQ(row.inTheMoney, row.winsAlone + row.winsShared) << name << ", player " << row.player;
                }
            }
}

TEST(Outlook, WithoutAPayoutNobodyIsCountedInTheMoney) {
    auto pool = someGamesDecided();
    for (const PlayerOutlook& row : calculateOutlook(*pool).rows) {
        EXPECT_EQ(row.inTheMoney, 0);
        EXPECT_EQ(row.share, 0);
    }
}

TEST(Outlook, EveryWayCountsInTheMoneyAsTheBruteForce) {
    for (auto& [name, pool] : wholeNumberPools())
        for (const char* answer : {"", "41"})
            for (const std::vector<float>& shares : {std::vector<float>{100}, std::vector<float>{40, 20, 10, 10, 10, 10}}) {
                pool->poolText[resultSlot] = answer;
                PoolMoney money;
                money.shares = shares;
                std::vector<int> expected = inTheMoneyByBruteForce(*pool, int(shares.size()));
                for (const Way& way : ways)
                    for (const PlayerOutlook& row : outlookBy(way, *pool, false, money).rows)
                        EXPECT_EQ(row.inTheMoney, expected[std::size_t(row.player)])
                            << name << ", " << way.name << ", answer '" << answer << "', " << shares.size()
                            << " paid places, player " << row.player;
            }
}
