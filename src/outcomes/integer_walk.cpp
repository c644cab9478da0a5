#include "outcomes/integer_walk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "model/number_text.h"
#include "model/pool_rules.h"

// --- The unit of the points ---------------------------------------------------------------------

namespace {

// Beyond this many additions to check, the exact walk is as quick as the check.
constexpr long mostChecks = 1 << 14;

}   // namespace

float IntegerPoints::total(int units) const {
    if (scale == 1 || scale == 2 || scale == 4) return static_cast<float>(units) / static_cast<float>(scale);
    return totalOf[static_cast<std::size_t>(units)];
}

bool integerPoints(const StoredPool& pool, IntegerPoints& points) {
    if (!(pool.gameCount >= 0 && pool.gameCount <= maxGames)) return false;
    const int games = static_cast<int>(pool.gameCount);
    float value[maxGames + 1] = {};
    for (int g = 1; g <= games; ++g) {
        value[g] = numericValue(pool.gameTable(g, pointsColumn));
        if (!std::isfinite(value[g]) || value[g] < 0) return false;
    }
    points = IntegerPoints{};
    // The smallest unit that makes every value a whole number, each exactly the float of its
    // fraction.
    for (int scale : {1, 2, 4, 5, 10, 20, 25, 50, 100}) {
        long sum = 0;
        bool whole = true;
        for (int g = 1; g <= games && whole; ++g) {
            double units = std::nearbyint(static_cast<double>(value[g]) * scale);
            whole = units <= 65535 && static_cast<float>(units / scale) == value[g];
            points.units[g] = static_cast<int>(units);
            sum += static_cast<long>(units);
        }
        if (whole && sum <= 65535) {
            points.scale = scale;
            points.sum = static_cast<int>(sum);
            break;
        }
    }
    if (points.scale == 0) return false;
    // Quarters, halves and whole numbers below 65536 are exact in single precision, their sums
    // too, and the text form holds their seven digits: every total is the quotient.
    if (points.scale <= 4) return true;

    // Tenths and the like are not exact: every addition the score calculation can make is made
    // once, and each sum of units must always give the same total, and a greater sum a greater
    // total.
    const std::size_t sums = static_cast<std::size_t>(points.sum) + 1;
    points.totalOf.assign(sums, 0);
    std::vector<char> reached(sums, 0);
    std::vector<int> reachedSums{0};
    reached[0] = 1;
    long checks = 0;
    for (int g = 1; g <= games; ++g) {
        const std::size_t before = reachedSums.size();
        checks += static_cast<long>(before);
        if (checks > mostChecks) return false;
        for (std::size_t r = 0; r < before; ++r) {
            int from = reachedSums[r];
            std::size_t to = static_cast<std::size_t>(from + points.units[g]);
            float total = addToStoredTotal(points.totalOf[static_cast<std::size_t>(from)], value[g]);
            if (!reached[to]) {
                reached[to] = 1;
                points.totalOf[to] = total;
                reachedSums.push_back(static_cast<int>(to));
            } else if (points.totalOf[to] != total) {
                return false;
            }
        }
    }
    float last = -1;
    for (std::size_t s = 0; s < sums; ++s) {
        if (!reached[s]) continue;
        if (!(points.totalOf[s] > last)) return false;
        last = points.totalOf[s];
    }
    return true;
}

// --- The walk -------------------------------------------------------------------------------------

namespace {

// One 16-bit figure per player slot; slots beyond the listed players hold 0 and count for nobody.
struct alignas(32) Row {
    std::uint16_t lane[maxPlayers];
};

// A name's first 12 characters as numbers, which is all the score compares.
struct ScoredName {
    std::uint64_t head = 0;
    std::uint32_t tail = 0, length = 0;
    bool operator==(const ScoredName&) const = default;
};
ScoredName scoredName(std::string_view name) {
    ScoredName key;
    char bytes[12] = {};
    key.length = static_cast<std::uint32_t>(std::min<std::size_t>(name.size(), 12));
    std::memcpy(bytes, name.data(), key.length);
    std::memcpy(&key.head, bytes, 8);
    std::memcpy(&key.tail, bytes + 8, 4);
    return key;
}

struct Walk {
    int players = 0;
    int bracketEnd = 0;
    int teams = 1;                          // team numbers 0 (the empty name) to teams - 1
    std::vector<int> undecidedGames;        // the i-th undecided game
    int undecidedIndex[bracketGames + 1];   // of an undecided game, -1 for a decided one
    int entrant[bracketGames + 1][3] = {};
    int realWinner[bracketGames + 1] = {};
    bool withWhatIf = false;
    // The money's places: how many places pay (0: none counted), and whether the guess classes
    // decide among equal ranking values.
    int paidPlaces = 0;
    bool byGuess = false;
    int guessClass[maxPlayers] = {};

    // Per undecided game i and team t, as i * teams + t: each player's units if t wins it.
    std::vector<Row> unitsIfWins;
    Row guess{};    // 0xffff for a player with a tie-breaker guess, else 0
    Row listed{};   // 0xffff for a listed player
    // The units at each depth of the walk; level[0] holds what the decided games give.
    Row level[bracketGames + 1];

    // Gathered over all outcomes.
    Row mostUnits{}, wins{}, winsAlone{}, inTheMoney{};
    alignas(32) std::uint8_t bestPlace[maxPlayers], worstPlace[maxPlayers];
    // The what-if counts by result i * teams + t; the wins as they stood when each depth's
    // current result was taken.
    std::vector<int> outcomesWith;
    std::vector<Row> winsWith;
    Row winsWhenTaken[bracketGames];

    int winner[bracketGames + 1] = {}, loser[bracketGames + 1] = {};

    int candidate(int game, BracketCandidate c) const {
        switch (c.from) {
        case CandidateFrom::entrant: return entrant[game][c.number];
        case CandidateFrom::winnerOf: return winner[c.number];
        case CandidateFrom::loserOf: return loser[c.number];
        }
        return 0;
    }
    const Row& unitsOf(int i, int team) const {
        return unitsIfWins[static_cast<std::size_t>(i) * static_cast<std::size_t>(teams) +
                           static_cast<std::size_t>(team)];
    }
    std::size_t resultOf(int i) const {
        return static_cast<std::size_t>(i) * static_cast<std::size_t>(teams) +
               static_cast<std::size_t>(winner[undecidedGames[static_cast<std::size_t>(i)]]);
    }
};

#define HOT inline __attribute__((always_inline))

// How the places of an outcome are counted: in vector registers each distance below the top that
// some players have is counted once, the portable form looks the places up in a histogram.
enum class Places { byDistance, byHistogram };

// One outcome: the players' units are before + added. Counts every player's figures and leaves in
// firsts 1 for each player first in it.
template <Places how>
HOT void countOutcome(Walk& w, const Row& before, const Row& added, Row& firsts) {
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
HOT void closeResult(Walk& w, int i) {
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
HOT void walkOutcomes(Walk& w) {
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
            const BracketGame& row = bracketTable(g);
            const int a = w.candidate(g, row.a), b = w.candidate(g, row.b);
            const int i = w.undecidedIndex[g];
            if (i < 0) {
                // A real winner that is neither candidate (a team renamed since) leaves the loser unknown.
                w.winner[g] = w.realWinner[g];
                w.loser[g] = w.winner[g] == b ? a : w.winner[g] == a ? b : 0;
                continue;
            }
            if (i == last) {
                for (int t : {a, b}) {
                    w.winner[g] = t;
                    countOutcome<how>(w, w.level[last], w.unitsOf(last, t), firsts);
                    if (w.withWhatIf) {
                        const std::size_t r = w.resultOf(last);
                        ++w.outcomesWith[r];
                        addRows(w.winsWith[r], w.winsWith[r], firsts);
                    }
                }
                break;
            }
            w.winner[g] = side[i] ? b : a;
            w.loser[g] = side[i] ? a : b;
            addRows(w.level[i + 1], w.level[i], w.unitsOf(i, w.winner[g]));
            if (w.withWhatIf) w.winsWhenTaken[i] = w.wins;
        }
    }
    if (w.withWhatIf)
        for (int i = last - 1; i >= 0; --i) closeResult(w, i);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void walkAvx2(Walk& w) { walkOutcomes<Places::byDistance>(w); }
bool hasAvx2() { return __builtin_cpu_supports("avx2"); }
#else
void walkAvx2(Walk& w) { walkOutcomes<Places::byHistogram>(w); }
bool hasAvx2() { return false; }
#endif
void walkBaseline(Walk& w) { walkOutcomes<Places::byDistance>(w); }
void walkPlain(Walk& w) { walkOutcomes<Places::byHistogram>(w); }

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

// --- The outlook ----------------------------------------------------------------------------------

bool calculateOutlookInIntegers(const StoredPool& pool, bool withWhatIf, const PoolMoney& money, PoolOutlook& outlook) {
    IntegerPoints points;
    if (!integerPoints(pool, points)) return false;
    const int games = static_cast<int>(pool.gameCount);
    const int bracketEnd = gamesInBracket(pool);
    const int players = listedPlayers(pool);
    const std::size_t n = static_cast<std::size_t>(players);

    Walk w;
    w.players = players;
    w.bracketEnd = bracketEnd;
    w.withWhatIf = withWhatIf;
    w.paidPlaces = static_cast<int>(money.shares.size());
    w.byGuess = !pool.poolText[resultSlot].empty();
    const std::vector<int> classes = guessClasses(pool, players);
    std::copy(classes.begin(), classes.end(), w.guessClass);

    // Whole names decide the bracket, as the program's candidate rules compare them; the score
    // compares only their first 12 characters: a team's scored number is the first team with the
    // same first 12 characters.
    std::vector<const std::string*> teamName{nullptr};
    std::vector<ScoredName> teamKey{ScoredName{}};
    std::vector<int> scoredAs{0};
    auto team = [&](const std::string& name) {
        if (name.empty()) return 0;
        for (std::size_t t = 1; t < teamName.size(); ++t)
            if (*teamName[t] == name) return static_cast<int>(t);
        ScoredName key = scoredName(name);
        int scored = static_cast<int>(teamName.size());
        for (std::size_t t = 1; t < teamName.size(); ++t)
            if (teamKey[t] == key) {
                scored = scoredAs[t];
                break;
            }
        teamName.push_back(&name);
        teamKey.push_back(key);
        scoredAs.push_back(scored);
        return static_cast<int>(teamName.size()) - 1;
    };
    for (int g = 1; g <= bracketGames; ++g)
        if (takesEntrants(g))
            for (int k = 1; k <= 2; ++k) w.entrant[g][k] = team(pool.gameEntrants(g, k));
    std::fill(std::begin(w.undecidedIndex), std::end(w.undecidedIndex), -1);
    for (int g = 1; g <= bracketEnd; ++g) {
        w.realWinner[g] = team(pool.gameTable(g, winnerColumn));
        if (w.realWinner[g] == 0) {
            w.undecidedIndex[g] = static_cast<int>(w.undecidedGames.size());
            w.undecidedGames.push_back(g);
        }
    }
    w.teams = static_cast<int>(teamName.size());
    const std::size_t undecided = w.undecidedGames.size();
    const std::size_t teams = static_cast<std::size_t>(w.teams);
    // The scored number of a pick, 0 when it names no team of the bracket.
    auto scoredPick = [&](const std::string& pick) {
        if (pick.empty()) return 0;
        ScoredName key = scoredName(pick);
        for (std::size_t t = 1; t < teams; ++t)
            if (teamKey[t] == key) return scoredAs[t];
        return 0;
    };

    // What the decided games give each player, and what each undecided one can give.
    w.unitsIfWins.assign(undecided * teams, Row{});
    w.level[0] = Row{};
    for (int p = 1; p <= players; ++p) {
        const std::size_t at = static_cast<std::size_t>(p - 1);
        w.listed.lane[at] = 0xffff;
        w.guess.lane[at] = pool.playerTable(p, guessField).empty() ? 0 : 0xffff;
        int fixed = 0;
        for (int g = 1; g <= bracketEnd; ++g) {
            const int pick = scoredPick(pool.playerTable(p, g));
            if (pick == 0) continue;
            const int i = w.undecidedIndex[g];
            if (i < 0) {
                if (pick == scoredAs[static_cast<std::size_t>(w.realWinner[g])]) fixed += points.units[g];
                continue;
            }
            for (std::size_t t = 1; t < teams; ++t)
                if (scoredAs[t] == pick)
                    w.unitsIfWins[static_cast<std::size_t>(i) * teams + t].lane[at] =
                        static_cast<std::uint16_t>(points.units[g]);
        }
        // Games beyond the bracket have no candidates: only a winner already entered gives points.
        for (int g = bracketGames + 1; g <= games; ++g)
            if (pickNamesWinner(pool.playerTable(p, g), pool.gameTable(g, winnerColumn))) fixed += points.units[g];
        w.level[0].lane[at] = static_cast<std::uint16_t>(fixed);
    }
    if (withWhatIf) {
        w.outcomesWith.assign(undecided * teams, 0);
        w.winsWith.assign(undecided * teams, Row{});
    }

    switch (walkKernelInUse()) {
    case WalkKernel::avx2: walkAvx2(w); break;
    case WalkKernel::plain: walkPlain(w); break;
    default: walkBaseline(w); break;
    }

    outlook = PoolOutlook{};
    outlook.players = players;
    outlook.outcomes = 1 << undecided;
    outlook.rows.resize(n);
    for (std::size_t p = 0; p < n; ++p) {
        PlayerOutlook& row = outlook.rows[p];
        row.player = static_cast<int>(p) + 1;
        row.points = points.total(w.level[0].lane[p]);
        row.maxPoints = points.total(w.mostUnits.lane[p]);
        row.bestPlace = w.bestPlace[p];
        row.worstPlace = w.worstPlace[p];
        row.winsAlone = w.winsAlone.lane[p];
        row.winsShared = w.wins.lane[p] - w.winsAlone.lane[p];
        row.inTheMoney = w.inTheMoney.lane[p];
    }

    outlook.withWhatIf = withWhatIf;
    if (withWhatIf)
        addWhatIfFigures(
            outlook, w.undecidedGames, teams,
            [&](std::size_t t) { return t == 0 ? std::string_view() : std::string_view(*teamName[t]); }, w.outcomesWith,
            [&](std::size_t p, std::size_t r) { return static_cast<int>(w.winsWith[r].lane[p]); });
    return true;
}
