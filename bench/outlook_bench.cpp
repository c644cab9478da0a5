// Who can still win: every outcome of a pool with 128 players and no winners yet (2048 outcomes),
// without and with the what-if figures, by the whole-number walk in each of its builds and by the
// exact walk it stands in for; and the same pool with games decided and with fewer players.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "outcomes/integer_walk.h"
#include "outcomes/exact_walk.h"
#include "outcomes/outlook.h"

// The first games won as the bracket allows, each by its first candidate but one.
static const char* const winnersSoFar[12] = {"",      "ALPHA",   "DELTA", "ECHO",  "HOTEL", "BRAVO",
                                             "ALPHA", "FOXTROT", "HOTEL", "BRAVO", "DELTA", "HOTEL"};

static std::unique_ptr<StoredPool> fullPoolWithoutWinners() {
    static const char* const teams[8] = {"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "FOXTROT", "GOLF", "HOTEL"};
    auto pool = std::make_unique<StoredPool>();
    pool->poolText[17].assign(1, '2');   // the pool kind
    pool->gameCount = 11;
    const char* points[11] = {"1", "1", "1", "1", "2.5", "2", "2.5", "2", "3", "3", "5"};
    for (int g = 1; g <= 11; ++g) pool->gameTable(g, pointsColumn) = points[g - 1];
    for (int g = 1; g <= 4; ++g) {
        pool->gameEntrants(g, 1) = teams[2 * g - 2];
        pool->gameEntrants(g, 2) = teams[2 * g - 1];
    }
    std::mt19937 random(1);
    for (int p = 1; p <= maxPlayers; ++p) {
        pool->playerTable(p, nameField) = "PLAYER ";
        pool->playerTable(p, nameField) += std::to_string(p);
        pool->playerTable(p, guessField) = std::to_string(random() % 90);
        for (int g = 1; g <= 11; ++g) pool->playerTable(p, g) = teams[random() % 8];
    }
    return pool;
}

static void BM_OutlookOf128PlayersAnd2048Outcomes(benchmark::State& run) {
    auto pool = fullPoolWithoutWinners();
    for (auto _ : run) benchmark::DoNotOptimize(calculateOutlook(*pool));
    run.SetLabel("2048 outcomes x 128 players");
}
BENCHMARK(BM_OutlookOf128PlayersAnd2048Outcomes)->Unit(benchmark::kMillisecond);

// The same with the what-if figures: the wins of every player under every result of every game.
static void BM_OutlookWithWhatIfOf128PlayersAnd2048Outcomes(benchmark::State& run) {
    auto pool = fullPoolWithoutWinners();
    for (auto _ : run) benchmark::DoNotOptimize(calculateOutlook(*pool, true));
    run.SetLabel("2048 outcomes x 128 players, what-if");
}
BENCHMARK(BM_OutlookWithWhatIfOf128PlayersAnd2048Outcomes)->Unit(benchmark::kMillisecond);

// The exact walk over the totals as floats, side by side with the whole-number walk above.
static void BM_ExactOutlookOf128PlayersAnd2048Outcomes(benchmark::State& run) {
    auto pool = fullPoolWithoutWinners();
    for (auto _ : run) benchmark::DoNotOptimize(calculateOutlookExactly(*pool));
}
BENCHMARK(BM_ExactOutlookOf128PlayersAnd2048Outcomes)->Unit(benchmark::kMillisecond);

static void BM_ExactOutlookWithWhatIfOf128PlayersAnd2048Outcomes(benchmark::State& run) {
    auto pool = fullPoolWithoutWinners();
    for (auto _ : run) benchmark::DoNotOptimize(calculateOutlookExactly(*pool, true));
}
BENCHMARK(BM_ExactOutlookWithWhatIfOf128PlayersAnd2048Outcomes)->Unit(benchmark::kMillisecond);

// The whole-number walk in each build, forced (one the processor cannot run falls back).
static void BM_OutlookByKernel(benchmark::State& run) {
    auto pool = fullPoolWithoutWinners();
    struct Build { WalkKernel kernel; const char* name; };
    const Build builds[] = {{WalkKernel::avx512, "AVX-512"}, {WalkKernel::avx2, "AVX2"},
                            {WalkKernel::baseline, "baseline x86-64"}, {WalkKernel::plain, "plain"}};
    const Build build = builds[run.range(0)];
    chooseWalkKernel(build.kernel);
    for (auto _ : run) benchmark::DoNotOptimize(calculateOutlook(*pool));
    chooseWalkKernel(WalkKernel::automatic);
    run.SetLabel(build.name);
}
BENCHMARK(BM_OutlookByKernel)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// As the tournament goes on: 0, 5 or 10 games decided (2048, 64 or 2 outcomes), for 8 or 128
// players, without and with the what-if figures. The cost should shrink with the outcomes and
// the players.
static void BM_OutlookAsGamesAreDecided(benchmark::State& run) {
    auto pool = fullPoolWithoutWinners();
    const int decided = static_cast<int>(run.range(0)), players = static_cast<int>(run.range(1));
    const bool whatIf = run.range(2) != 0;
    for (int g = 1; g <= decided; ++g) pool->gameTable(g, winnerColumn) = winnersSoFar[g];
    for (int p = players + 1; p <= maxPlayers; ++p) pool->playerTable(p, nameField).clear();
    for (auto _ : run) benchmark::DoNotOptimize(calculateOutlook(*pool, whatIf));
    run.SetLabel(std::to_string(decided) + " decided, " + std::to_string(players) + " players" + (whatIf ? ", what-if" : ""));
}
BENCHMARK(BM_OutlookAsGamesAreDecided)
    ->ArgsProduct({{0, 5, 10}, {8, 128}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
