// The import of a big form export: 40,000 rows read, checked and compared by name, as a form that
// took every submission of a season would give them. The pool is locked only for the write that
// follows, so this is the time the organiser waits and the most a check can hold anything up.
#include <benchmark/benchmark.h>
#include <string>

#include "harness/test_kit.h"
#include "roster/import_rows.h"

namespace {

StoredPool benchPool() {
    return poolFrom("teams LIONS TIGERS BEARS WOLVES HAWKS EAGLES SHARKS BULLS\n");
}

const char picks[] = "LIONS,BEARS,HAWKS,SHARKS,TIGERS,LIONS,EAGLES,SHARKS,TIGERS,BEARS,LIONS";

// rows rows of names players apart, each with every pick and a timestamp a second apart.
std::string formRows(int rows, int players) {
    std::string csv = "Timestamp,Email Address,Your name,pick_1,pick_2,pick_3,pick_4,pick_5,pick_6,pick_7,pick_8,pick_9,"
                      "pick_10,pick_11,Guess\r\n";
    for (int r = 0; r < rows; ++r) {
        int second = r % 60, minute = r / 60 % 60, hour = r / 3600;
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "2026-12-01 %02d:%02d:%02d", hour % 24, minute, second);
        csv.append(stamp).append(",p@example.com,Player ").append(std::to_string(r % players)).append(",").append(picks).append(",40\r\n");
    }
    return csv;
}

// Every row a name of its own: 128 go in, the rest are refused as the pool is full.
void importFortyThousandNames(benchmark::State& run) {
    const std::string csv = formRows(40000, 40000);
    const StoredPool start = benchPool();
    for (auto _ : run) {
        StoredPool pool = start;
        PlayersOutcome done = importPlayers(pool, csv, "form.csv");
        benchmark::DoNotOptimize(done.errors.size());
    }
}
BENCHMARK(importFortyThousandNames)->Unit(benchmark::kMillisecond);

// 120 players, each submitting again and again: with --latest the last row of each counts.
void importFortyThousandRepeats(benchmark::State& run) {
    const std::string csv = formRows(40000, 120);
    const StoredPool start = benchPool();
    ImportOptions latest;
    latest.latest = true;
    for (auto _ : run) {
        StoredPool pool = start;
        PlayersOutcome done = importPlayers(pool, csv, "form.csv", latest);
        if (done.added != 120) run.SkipWithError("the repeats did not come in");
    }
}
BENCHMARK(importFortyThousandRepeats)->Unit(benchmark::kMillisecond);

}  // namespace
