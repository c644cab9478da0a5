// Who can still win: every outcome of a pool with 128 players and no winners yet (2048 outcomes),
// without and with the what-if figures, by the whole-number walk in each of its builds and by the
// exact walk it stands in for.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>

#include "outcomes/integer_walk.h"
#include "outcomes/exact_walk.h"
#include "outcomes/outlook.h"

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

// The whole-number walk in the build the processor does not choose.
static void BM_OutlookByKernel(benchmark::State& run) {
    auto pool = fullPoolWithoutWinners();
    const WalkKernel kernel = run.range(0) == 0 ? WalkKernel::baseline : WalkKernel::plain;
    chooseWalkKernel(kernel);
    for (auto _ : run) benchmark::DoNotOptimize(calculateOutlook(*pool));
    chooseWalkKernel(WalkKernel::automatic);
    run.SetLabel(kernel == WalkKernel::baseline ? "baseline x86-64" : "plain");
}
BENCHMARK(BM_OutlookByKernel)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
