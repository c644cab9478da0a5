// Finished pools (every game won) of players named P1, P2, ... with given totals and guesses, and
// the money: for the money's tests beside the outcomes and for the pages and forms that show it.
#pragma once

#include <string>
#include <vector>

#include "harness/test_kit.h"
#include "poolfile/pool_money.h"

namespace {

const char* const winners = "LIONS BEARS HAWKS SHARKS TIGERS LIONS EAGLES SHARKS TIGERS BEARS SHARKS";
const char* const rightPicks[] = {"LIONS", "BEARS", "HAWKS", "SHARKS", "TIGERS", "LIONS", "EAGLES", "SHARKS", "TIGERS", "BEARS", "SHARKS"};

struct Entry {
    int correct;         // every game worth 1: the total
    const char* guess;   // empty for none
};

// A finished pool (every game won) of players named P1, P2, ... with these totals and guesses.
inline StoredPool finishedPool(const std::vector<Entry>& entries, const char* answer) {
    std::string lines = "teams LIONS TIGERS BEARS WOLVES HAWKS EAGLES SHARKS BULLS\npoints 1 1 1 1 1 1 1 1 1 1 1\n"
                        "cost 10\nwinners " + std::string(winners) + "\n";
    if (answer[0] != '\0') lines += "answer " + std::string(answer) + "\n";
    for (std::size_t p = 0; p < entries.size(); ++p) {
        lines += "player P" + std::to_string(p + 1) + ":";
        for (int g = 0; g < 11; ++g) lines += std::string(" ") + (g < entries[p].correct ? rightPicks[g] : "-");
        if (entries[p].guess[0] != '\0') lines += std::string(" guess ") + entries[p].guess;
        lines += "\n";
    }
    return poolFrom(lines);
}

inline PoolMoney paying(std::vector<float> shares) {
    PoolMoney money;
    money.shares = std::move(shares);
    return money;
}

// No payout, and paid marks for these players.
inline PoolMoney markedPaid(std::vector<std::string> names) {
    PoolMoney money;
    money.paidMarks = true;
    money.paidNames = std::move(names);
    return money;
}

}  // namespace
