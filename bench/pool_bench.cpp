// The cost of a full 128-player pool going to and from disk: the load that a cache miss pays, the
// save, and the formatting alone, to show that a save's cost is the flush and not the text.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "harness/test_kit.h"
#include "pool/pool.h"
#include "console/console.h"

namespace {

void fillFullPool() {
    freshRun();
    teamCount = 8;
    gameCount = 11;
    for (int slot = 1; slot <= 8; ++slot) poolText[slot] = "TEAM NAME " + std::to_string(slot);
    poolKind = "2";
    tieBreakerQuestion = "Total Points Scored in Championship Game";
    for (int g = 1; g <= 11; ++g) {
        gameTable(g, nameColumn) = "GAME #" + std::to_string(g);
        gameTable(g, pointsColumn) = std::to_string(g % 6 + 1);
    }
    for (int p = 1; p <= maxPlayers; ++p) {
        for (int f = 1; f <= 11; ++f) playerTable(p, f) = "TEAM NAME " + std::to_string((p + f) % 8 + 1);
        playerTable(p, guessField) = std::to_string(100 + p);
        playerTable(p, nameField) = "Player number " + std::to_string(p);
        playerTable(p, pointsField) = numberText(static_cast<float>(p % 30));
    }
}

// A folder of its own, the current directory while the benchmark runs.
struct BenchFolder {
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::path path;
    BenchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quintaro-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern;
        std::filesystem::current_path(path);
    }
    ~BenchFolder() {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }
};

void loadPoolCacheMiss(benchmark::State& run) {
    BenchFolder folder;
    fillFullPool();
    poolName = "FULL";
    savePool();
    for (auto _ : run) {
        loadedPoolName.clear();
        loadPool();
        benchmark::DoNotOptimize(playerTable(128, nameField));
    }
    run.SetBytesProcessed(static_cast<long>(run.iterations()) * static_cast<long>(loadedFileSize));
}
BENCHMARK(loadPoolCacheMiss)->Unit(benchmark::kMicrosecond);

void savePoolToDisk(benchmark::State& run) {
    BenchFolder folder;
    fillFullPool();
    poolName = "FULL";
    for (auto _ : run) savePool();
}
BENCHMARK(savePoolToDisk)->Unit(benchmark::kMicrosecond)->UseRealTime();   // the flush is off the CPU

void formatPoolFile(benchmark::State& run) {
    fillFullPool();
    for (auto _ : run) {
        std::string bytes = poolFileBytes(state);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(formatPoolFile)->Unit(benchmark::kMicrosecond);

}  // namespace
