// The score calculation and ranking of a full pool: 128 players, 11 games, every winner known.
#include <benchmark/benchmark.h>

#include <string>

#include "harness/test_kit.h"
#include "pool/pool.h"
#include "report/report.h"
#include "console/console.h"

// A full pool: 128 players, 11 games with winners, picks right about half the time.
static void fillFullPool() {
    freshRun();
    gameCount = 11;
    for (int g = 1; g <= 11; ++g) {
        gameTable(g, winnerColumn) = "TEAM" + std::to_string(g % 8);
        gameTable(g, pointsColumn) = numberText(static_cast<float>(g) / 2);
    }
    for (int p = 1; p <= maxPlayers; ++p) {
        playerTable(p, nameField) = "PLAYER" + std::to_string(p);
        playerTable(p, guessField) = std::to_string(p % 50);
        for (int g = 1; g <= 11; ++g) playerTable(p, g) = "TEAM" + std::to_string((g + p * (g % 3)) % 8);
    }
}

static void ScoresAndRankingOf128PlayersAnd11Games(benchmark::State& run) {
    fillFullPool();
    for (auto _ : run) {
        scoresCurrent = 0;
        calculateScores();
        buildRanking();
        benchmark::DoNotOptimize(rankOrder[1]);
    }
    freshRun();
}
BENCHMARK(ScoresAndRankingOf128PlayersAnd11Games);
