// Pools shared by the pool tests: the golden file of a new pool and the state it stands for.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "harness/test_kit.h"
#include "pool/pool.h"

inline const char* const goldenTeams[8] = {"LIONS", "TIGERS", "BEARS", "WOLVES",
                                           "HAWKS", "EAGLES", "SHARKS", "BULLS"};

// The file N writes for a new pool when every default is kept and these eight teams are typed.
inline std::string goldenNewPool() {
    std::ifstream in(std::string(QUINTARO_SOURCE_DIR) + "/tests/pool/fixtures/new_pool.txt", std::ios::binary);
    if (!in) throw std::runtime_error("the golden pool file is missing");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The pool that the golden file holds.
inline StoredPool goldenPool() { return poolFrom("teams LIONS TIGERS BEARS WOLVES HAWKS EAGLES SHARKS BULLS"); }
// The same as the pool in memory.
inline void fillGoldenPool() { static_cast<StoredPool&>(state) = goldenPool(); }

// Empty when two pool files are the same bytes; otherwise the first line that differs, so that a
// failure does not print 2778 lines.
inline std::string firstDifference(const std::string& actual, const std::string& expected) {
    if (actual == expected) return "";
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    std::size_t start = actual.rfind('\n', at == 0 ? 0 : at - 1);
    start = start == std::string::npos ? 0 : start + 1;
    long line = 1;
    for (std::size_t i = 0; i < start; ++i) line += actual[i] == '\n';
    auto lineAt = [start](const std::string& bytes) {
        return start >= bytes.size() ? std::string("<end of file>") : bytes.substr(start, bytes.find('\n', start) - start);
    };
    return "line " + std::to_string(line) + ": [" + lineAt(actual) + "] instead of [" + lineAt(expected) +
           "], sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size());
}
