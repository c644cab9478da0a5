#include "outcomes/integer_kernel.h"

#include <algorithm>
#include <cstdint>

namespace {

#define HOT inline __attribute__((always_inline))

// How the places of an outcome are counted: in vector registers each distance below the top that
// some players have is counted once, the portable form looks the places up in a histogram.
enum class Places { byDistance, byHistogram };

// One outcome: the players' units are before + added. Counts every player's figures and leaves in
// firsts 1 for each player first in it.
template <Places how>
HOT void countOutcome(IntegerWalk& w, const Row& before, const Row& added, Row& firsts) {
    constexpr int n = maxPlayers;
    alignas(32) std::uint16_t units[n], ranking[n];
    std::uint16_t top = 0, bottom = 0xffff;
    for (int p = 0; p < n; ++p) {
        units[p] = static_cast<std::uint16_t>(before.lane[p] + added.lane[p]);
        w.mostUnits.lane[p] = std::max(w.mostUnits.lane[p], units[p]);
        // A player without a tie-breaker guess ranks as 0, as the program ranks.
        ranking[p] = units[p] & w.guess.lane[p];
        top = std::max(top, ranking[p]);
        bottom = std::min(bottom, static_cast<std::uint16_t>(ranking[p] | ~w.listed.lane[p]));
    }
    std::uint16_t first = 0;
    for (int p = 0; p < n; ++p) {
        firsts.lane[p] = (ranking[p] == top) & w.listed.lane[p];
        first = static_cast<std::uint16_t>(first + firsts.lane[p]);
    }
    for (int p = 0; p < n; ++p) w.wins.lane[p] = static_cast<std::uint16_t>(w.wins.lane[p] + firsts.lane[p]);
    if (first == 1)
        for (int p = 0; p < n; ++p)
            w.winsAlone.lane[p] = static_cast<std::uint16_t>(w.winsAlone.lane[p] + firsts.lane[p]);

    // A place is one more than the players with a greater ranking value.
    alignas(32) std::uint8_t place[n];
    const int players = w.players;
    if (how != Places::byHistogram && top - bottom < 255) {
        // Distances below the top as bytes, shifted so that a signed compare orders them.
        alignas(32) std::int8_t distance[n], ahead[n];
        for (int p = 0; p < n; ++p) {
            int below = std::min(top - ranking[p], 255);
            distance[p] = static_cast<std::int8_t>(below - 128);
            ahead[p] = 0;
        }
        // Each distance that some players have puts them ahead of every player further down.
        // Four counts per distance, so that players at one distance do not wait on one another.
        const int spread = players > 0 ? top - bottom : 0;
        int counts[4][256];
        for (auto& count : counts) std::fill(count, count + spread + 1, 0);
        int p = 0;
        for (; p + 4 <= players; p += 4)
            for (int lane = 0; lane < 4; ++lane) ++counts[lane][top - ranking[p + lane]];
        for (; p < players; ++p) ++counts[0][top - ranking[p]];
        for (int d = 0; d < spread; ++d) {
            const int there = counts[0][d] + counts[1][d] + counts[2][d] + counts[3][d];
            if (there == 0) continue;
            const std::int8_t at = static_cast<std::int8_t>(d - 128), added = static_cast<std::int8_t>(there);
            for (int q = 0; q < n; ++q) ahead[q] = static_cast<std::int8_t>(ahead[q] + (distance[q] > at ? added : 0));
        }
        for (int p = 0; p < n; ++p) place[p] = static_cast<std::uint8_t>(static_cast<std::uint8_t>(ahead[p]) + 1);
    } else if (how == Places::byHistogram && top - bottom < 1024) {
        int count[1025];
        std::fill(count, count + std::max(top - bottom + 2, 1), 0);
        for (int p = 0; p < players; ++p) ++count[top - ranking[p] + 1];
        for (int d = 1; d <= top - bottom + 1; ++d) count[d] += count[d - 1];
        for (int p = 0; p < players; ++p) place[p] = static_cast<std::uint8_t>(count[top - ranking[p]] + 1);
    } else {
        alignas(32) std::uint16_t ahead[n] = {};
        for (int q = 0; q < players; ++q) {
            const std::uint16_t other = ranking[q];
            for (int p = 0; p < n; ++p) ahead[p] = static_cast<std::uint16_t>(ahead[p] + (ranking[p] < other));
        }
        for (int p = 0; p < n; ++p) place[p] = static_cast<std::uint8_t>(ahead[p] + 1);
    }
    for (int p = 0; p < n; ++p) {
        w.bestPlace[p] = std::min(w.bestPlace[p], place[p]);
        w.worstPlace[p] = std::max(w.worstPlace[p], place[p]);
    }

    // In the money: fewer players ahead than places that pay. Only a player placed on a paid place
    // can be; once the answer is in, players of the same ranking value with a closer guess are
    // ahead too.
    if (w.paidPlaces == 0) return;
    for (int p = 0; p < players; ++p) {
        if (place[p] > w.paidPlaces) continue;
        int ahead = place[p] - 1;
        if (w.byGuess)
            for (int q = 0; q < players; ++q) ahead += ranking[q] == ranking[p] && w.guessClass[q] < w.guessClass[p];
        w.inTheMoney.lane[p] = static_cast<std::uint16_t>(w.inTheMoney.lane[p] + (ahead < w.paidPlaces));
    }
}

HOT void addRows(Row& sum, const Row& a, const Row& b) {
    for (int p = 0; p < maxPlayers; ++p) sum.lane[p] = static_cast<std::uint16_t>(a.lane[p] + b.lane[p]);
}

// What-if: the outcomes and wins since the depth's result was taken go to that result.
HOT void closeResult(IntegerWalk& w, int i) {
    const int undecided = static_cast<int>(w.undecidedGames.size());
    const std::size_t r = w.resultOf(i);
    w.outcomesWith[r] += 1 << (undecided - 1 - i);
    Row& counts = w.winsWith[r];
    const Row& taken = w.winsWhenTaken[i];
    for (int p = 0; p < maxPlayers; ++p)
        counts.lane[p] = static_cast<std::uint16_t>(counts.lane[p] + w.wins.lane[p] - taken.lane[p]);
}

// Every outcome of the undecided games, as an odometer over their results in bracket order
// (the first game turns slowest), the last game's two results together. After each turn only
// the games from the one that turned are gone through again.
template <Places how>
HOT void walkOutcomes(IntegerWalk& w) {
    static const Row none{};
    const int undecided = static_cast<int>(w.undecidedGames.size());
    std::fill(std::begin(w.bestPlace), std::end(w.bestPlace), std::uint8_t{255});
    std::fill(std::begin(w.worstPlace), std::end(w.worstPlace), std::uint8_t{0});
    Row firsts;
    if (undecided == 0) {
        countOutcome<how>(w, w.level[0], none, firsts);
        return;
    }
    int side[bracketGames] = {};
    const int last = undecided - 1;
    int from = 0;   // the first undecided game to go through again
    for (long turn = 0; turn < 1L << last; ++turn) {
        if (turn > 0) {
            from = last - 1;
            while (side[from] == 1) --from;
            if (w.withWhatIf)
                for (int i = last - 1; i >= from; --i) closeResult(w, i);
            for (int i = from + 1; i < last; ++i) side[i] = 0;
            side[from] = 1;
        }
        const int startGame = from == 0 ? 1 : w.undecidedGames[static_cast<std::size_t>(from)];
        for (int g = startGame; g <= w.bracketEnd; ++g) {
            const int i = w.undecidedIndex[g];
            if (i < 0) {
                w.bracket.decide(g, w.realWinner[g]);
                continue;
            }
            const auto [a, b] = w.bracket.candidates(g);
            if (i == last) {
                for (int t : {a, b}) {
                    w.bracket.winner[g] = t;
                    countOutcome<how>(w, w.level[last], w.unitsOf(last, t), firsts);
                    if (w.withWhatIf) {
                        const std::size_t r = w.resultOf(last);
                        ++w.outcomesWith[r];
                        addRows(w.winsWith[r], w.winsWith[r], firsts);
                    }
                }
                break;
            }
            w.bracket.winner[g] = side[i] ? b : a;
            w.bracket.loser[g] = side[i] ? a : b;
            addRows(w.level[i + 1], w.level[i], w.unitsOf(i, w.bracket.winner[g]));
            if (w.withWhatIf) w.winsWhenTaken[i] = w.wins;
        }
    }
    if (w.withWhatIf)
        for (int i = last - 1; i >= 0; --i) closeResult(w, i);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void walkAvx2(IntegerWalk& w) { walkOutcomes<Places::byDistance>(w); }
bool hasAvx2() { return __builtin_cpu_supports("avx2"); }
#else
void walkAvx2(IntegerWalk& w) { walkOutcomes<Places::byHistogram>(w); }
bool hasAvx2() { return false; }
#endif
void walkBaseline(IntegerWalk& w) { walkOutcomes<Places::byDistance>(w); }
void walkPlain(IntegerWalk& w) { walkOutcomes<Places::byHistogram>(w); }

WalkKernel chosenKernel = WalkKernel::automatic;

}   // namespace

void chooseWalkKernel(WalkKernel kernel) { chosenKernel = kernel; }

WalkKernel walkKernelInUse() {
#if defined(__x86_64__)
    if (chosenKernel == WalkKernel::automatic) return hasAvx2() ? WalkKernel::avx2 : WalkKernel::baseline;
    if (chosenKernel == WalkKernel::avx2 && !hasAvx2()) return WalkKernel::baseline;
    return chosenKernel;
#else
    return WalkKernel::plain;
#endif
}

void walkEveryOutcome(IntegerWalk& w) {
    switch (walkKernelInUse()) {
    case WalkKernel::avx2: walkAvx2(w); break;
    case WalkKernel::plain: walkPlain(w); break;
    default: walkBaseline(w); break;
    }
}
