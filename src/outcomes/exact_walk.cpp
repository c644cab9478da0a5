#include "outcomes/exact_walk.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "model/number_text.h"
#include "model/pool_rules.h"
#include "outcomes/outcome_setup.h"
#include "outcomes/places.h"

// --- Scores -------------------------------------------------------------------------------------

static float pointValue(const StoredPool& pool, int game) {
    return numericValue(pool.gameTable(game, pointsColumn));
}

float totalForCorrectGames(const StoredPool& pool, unsigned correctGames) {
    float total = 0;
    for (int g = 1; g <= static_cast<int>(pool.gameCount); ++g)
        if (correctGames & (1u << (g - 1))) total = addToStoredTotal(total, pointValue(pool, g));
    return total;
}

namespace {

// Totals by the set of correct games, each worked out once: the text round trip is far slower
// than the enumeration itself.
class TotalsByCorrectGames {
public:
    explicit TotalsByCorrectGames(const StoredPool& pool) : games(static_cast<int>(pool.gameCount)) {
        for (int g = 1; g <= games; ++g) points.push_back(pointValue(pool, g));
        totals.assign(std::size_t{1} << games, 0);
        known.assign(totals.size(), false);
        known[0] = true;
    }
    float operator()(unsigned correctGames) {
        if (known[correctGames]) return totals[correctGames];
        // Games are added in game order, so the highest correct game is the last addition.
        int last = 31 - __builtin_clz(correctGames);
        float before = (*this)(correctGames & ~(1u << last));
        // Many sets reach the same total before their last game: each addition is worked out once.
        auto [sum, added] = sums.try_emplace(std::uint64_t{std::bit_cast<std::uint32_t>(before)} << 5 |
                                             static_cast<unsigned>(last));
        if (added) sum->second = addToStoredTotal(before, points[last]);
        float total = sum->second;
        totals[correctGames] = total;
        known[correctGames] = true;
        return total;
    }

private:
    int games;
    std::vector<float> points;
    std::vector<float> totals;
    std::vector<char> known;
    std::unordered_map<std::uint64_t, float> sums;
};

// Every outcome of the undecided games, walked game by game through the bracket. Each player's
// correct undecided games are kept as a set (bit i for the i-th undecided game) and grow as the
// walk goes deeper; at the end of a path a table gives each player's total as a ranking key, and
// places come from counting how many players hold each key, not from sorting them.
class OutcomeWalk {
public:
    OutcomeWalk(const OutcomeSetup& setup, bool withWhatIf, int paidPlaces)
        : setup(setup), players(setup.players), teams(setup.teams()), undecidedGames(setup.undecidedGames),
          bracket(setup.bracket), withWhatIf(withWhatIf), paidPlaces(paidPlaces) {}

    const OutcomeSetup& setup;
    const int players;
    const int teams;                           // team numbers 0 (the empty name) to teams - 1
    const std::vector<int>& undecidedGames;   // the i-th undecided game
    BracketWalk<int> bracket;                  // the entrants in place; each game's winner and loser as walked
    // Whether the what-if figures are counted, and how many places pay (0: none counted).
    const bool withWhatIf;
    const int paidPlaces;

    // Per undecided game i and team t, for every player: bit i if the player's pick scores when t
    // wins the game, else 0.
    std::vector<std::int32_t> scoresIfWins;
    // Ranking keys: 0 for the greatest value; equal values share a key. keyOfTotal holds a row for
    // each set of decided games a player can have right, with the key of the total for every set
    // of correct undecided games; rowOf is where each player's row starts.
    std::vector<std::int32_t> keyOfTotal;
    std::vector<std::int32_t> rowOf;
    std::int32_t keyOfZero = 0;

    // Results gathered over all outcomes, per player.
    std::vector<std::int32_t> bestTotalKey, bestPlace, worstPlace, winsAlone, winsShared, inTheMoney;
    // The what-if counts, indexed by undecided game i and team t as i * teams + t.
    std::vector<int> outcomesWith;
    std::vector<int> winsWith;   // players x (undecided games x teams)

    void run() {
        std::size_t n = static_cast<std::size_t>(players);
        // A row starts at a multiple of the number of sets, so its start and a set add up by OR.
        correctSoFar.assign((undecidedGames.size() + 1) * n, 0);
        std::copy(rowOf.begin(), rowOf.end(), correctSoFar.begin());
        guessMask.resize(n);
        for (std::size_t p = 0; p < n; ++p) guessMask[p] = setup.hasGuess[p] ? -1 : 0;
        noScores.assign(n, 0);
        rankingKey.assign(n, 0);
        for (auto* perPlayer : {&totalKeyA, &placeA, &totalKeyB, &placeB}) perPlayer->assign(n, 0);
        keyCount.assign(4 * histogramLimit, 0);
        placeOfKey.assign(histogramLimit, 0);
        bestTotalKey.assign(n, INT32_MAX);
        bestPlace.assign(n, players + 1);
        worstPlace.assign(n, 0);
        winsAlone.assign(n, 0);
        winsShared.assign(n, 0);
        inTheMoney.assign(n, 0);
        if (withWhatIf) {
            outcomesWith.assign(undecidedGames.size() * static_cast<std::size_t>(teams), 0);
            winsWith.assign(n * outcomesWith.size(), 0);
        }
        walk(1, 0);
    }

private:
    // Beyond this spread of keys in one outcome, sorting the players is cheaper than counting.
    static constexpr std::int32_t histogramLimit = 1024;

    std::vector<std::int32_t> correctSoFar;   // per depth of the walk, per player: row start | set
    std::vector<std::int32_t> guessMask, noScores, rankingKey, keyCount, placeOfKey;
    std::vector<std::int32_t> totalKeyA, placeA, totalKeyB, placeB;   // the two outcomes at a path's end

    void walk(int g, std::size_t depth) {
        if (g > setup.bracketEnd) return onlyOutcome();   // no game is undecided
        if (setup.result[g] != 0) {
            bracket.decide(g, setup.result[g]);
            return walk(g + 1, depth);
        }
        const auto [a, b] = bracket.candidates(g);
        // The games after the last undecided one are decided and change no score: the two ways
        // the last one can go are the two outcomes at the end of this path.
        if (depth + 1 == undecidedGames.size()) return lastUndecidedGame(g, depth, a, b);
        std::size_t n = static_cast<std::size_t>(players);
        const std::int32_t* before = correctSoFar.data() + depth * n;
        std::int32_t* after = correctSoFar.data() + (depth + 1) * n;
        for (int side = 0; side < 2; ++side) {
            bracket.decide(g, side ? b : a);
            const std::int32_t* scores = scoresOf(depth, bracket.winner[g]);
            for (std::size_t p = 0; p < n; ++p) after[p] = before[p] | scores[p];
            walk(g + 1, depth + 1);
        }
    }

    const std::int32_t* scoresOf(std::size_t depth, int team) const {
        std::size_t n = static_cast<std::size_t>(players);
        return scoresIfWins.data() + (depth * static_cast<std::size_t>(teams) + static_cast<std::size_t>(team)) * n;
    }

    void onlyOutcome() {
        if (players == 0) return;
        int first = rankOutcome(correctSoFar.data(), noScores.data(), totalKeyA.data(), placeA.data());
        // The same outcome again, counted for nobody: minimum and maximum stay as they are.
        record(totalKeyA.data(), placeA.data(), first, totalKeyA.data(), placeA.data(), 0);
        if (withWhatIf) countWhatIf(placeA.data());
    }

    void lastUndecidedGame(int g, std::size_t depth, int a, int b) {
        const std::int32_t* before = correctSoFar.data() + depth * static_cast<std::size_t>(players);
        if (players > 0) {
            int firstA = rankOutcome(before, scoresOf(depth, a), totalKeyA.data(), placeA.data());
            int firstB = rankOutcome(before, scoresOf(depth, b), totalKeyB.data(), placeB.data());
            record(totalKeyA.data(), placeA.data(), firstA, totalKeyB.data(), placeB.data(), firstB);
        }
        if (withWhatIf) {
            bracket.winner[g] = a;
            countWhatIf(placeA.data());
            bracket.winner[g] = b;
            countWhatIf(placeB.data());
        }
    }

    // One outcome: each player's correct games are before | scores. Gives each player's total key
    // and place; returns how many share the first place.
    int rankOutcome(const std::int32_t* __restrict before, const std::int32_t* __restrict scores,
                    std::int32_t* __restrict totalKey, std::int32_t* __restrict placeOf) {
        const std::size_t n = static_cast<std::size_t>(players);
        const std::int32_t* __restrict keyOf = keyOfTotal.data();
        const std::int32_t* __restrict guess = guessMask.data();
        std::int32_t* __restrict rankingKey = this->rankingKey.data();
        const std::int32_t zero = keyOfZero;
        for (std::size_t p = 0; p < n; ++p) totalKey[p] = keyOf[before[p] | scores[p]];
        std::int32_t top = INT32_MAX, bottom = 0;
        for (std::size_t p = 0; p < n; ++p) {
            // A player without a tie-breaker guess ranks as 0, as the program ranks.
            std::int32_t ranking = (totalKey[p] & guess[p]) | (zero & ~guess[p]);
            rankingKey[p] = ranking;
            top = std::min(top, ranking);
            bottom = std::max(bottom, ranking);
        }

        // The place of a key is one more than the players with a smaller key (a greater value).
        int first = 0;
        if (bottom - top < histogramLimit) {
            // Four counts per key, so that players with equal keys do not wait on one another.
            std::int32_t* __restrict count = keyCount.data();
            std::int32_t* __restrict placeOfKey = this->placeOfKey.data();
            std::size_t p = 0;
            for (; p + 4 <= n; p += 4)
                for (std::size_t lane = 0; lane < 4; ++lane) ++count[(rankingKey[p + lane] - top) * 4 + lane];
            for (; p < n; ++p) ++count[(rankingKey[p] - top) * 4];
            std::int32_t before = 0;
            for (std::int32_t k = 0; k <= bottom - top; ++k) {
                placeOfKey[k] = before + 1;
                before += count[4 * k] + count[4 * k + 1] + count[4 * k + 2] + count[4 * k + 3];
                if (k == 0) first = before;
            }
            std::fill(count, count + 4 * (bottom - top + 1), 0);
            for (p = 0; p < n; ++p) placeOf[p] = placeOfKey[rankingKey[p] - top];
        } else {
            std::vector<std::uint64_t> order(n);
            for (std::size_t p = 0; p < n; ++p) order[p] = std::uint64_t(rankingKey[p]) << 32 | p;
            std::sort(order.begin(), order.end());
            std::size_t groupStart = 0;
            for (std::size_t i = 0; i < n; ++i) {
                if ((order[i] >> 32) != (order[groupStart] >> 32)) groupStart = i;
                placeOf[order[i] & 0xffffffffu] = static_cast<std::int32_t>(groupStart) + 1;
                first += groupStart == 0;
            }
        }
        if (paidPlaces > 0) countInTheMoney(placeOf);
        return first;
    }

    // In the money: fewer players ahead than places that pay. Without the guesses deciding (the
    // setup's byGuess), the players ahead are those of a greater ranking value, one fewer than
    // the place.
    void countInTheMoney(const std::int32_t* placeOf) {
        const std::size_t n = static_cast<std::size_t>(players);
        if (!setup.byGuess) {
            for (std::size_t p = 0; p < n; ++p) inTheMoney[p] += placeOf[p] <= paidPlaces;
            return;
        }
        // Ahead: a smaller ranking key, or the same key and a smaller guess class.
        std::vector<std::uint64_t> order(n);
        for (std::size_t p = 0; p < n; ++p)
            order[p] = (std::uint64_t(rankingKey[p]) << 40) | (std::uint64_t(setup.guessClass[p]) << 20) | p;
        std::sort(order.begin(), order.end());
        std::size_t groupStart = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if ((order[i] >> 20) != (order[groupStart] >> 20)) groupStart = i;
            inTheMoney[order[i] & 0xfffffu] += groupStart < static_cast<std::size_t>(paidPlaces);
        }
    }

    // Two outcomes at once into every player's figures. The arrays never overlap; saying so
    // lets the compiler take several players per instruction.
    void record(const std::int32_t* __restrict totalKeyOfA, const std::int32_t* __restrict placeOfA, int firstOfA,
                const std::int32_t* __restrict totalKeyOfB, const std::int32_t* __restrict placeOfB, int firstOfB) {
        const std::int32_t aloneA = firstOfA == 1, sharedA = firstOfA > 1;
        const std::int32_t aloneB = firstOfB == 1, sharedB = firstOfB > 1;
        std::int32_t* __restrict bestKey = bestTotalKey.data();
        std::int32_t* __restrict best = bestPlace.data();
        std::int32_t* __restrict worst = worstPlace.data();
        std::int32_t* __restrict alone = winsAlone.data();
        std::int32_t* __restrict shared = winsShared.data();
        const std::size_t n = static_cast<std::size_t>(players);
        for (std::size_t p = 0; p < n; ++p) {
            std::int32_t a = placeOfA[p], b = placeOfB[p];
            bestKey[p] = std::min(bestKey[p], std::min(totalKeyOfA[p], totalKeyOfB[p]));
            best[p] = std::min(best[p], std::min(a, b));
            worst[p] = std::max(worst[p], std::max(a, b));
            alone[p] += ((a == 1) & aloneA) + ((b == 1) & aloneB);
            shared[p] += ((a == 1) & sharedA) + ((b == 1) & sharedB);
        }
    }

    void countWhatIf(const std::int32_t* placeOf) {
        for (std::size_t i = 0; i < undecidedGames.size(); ++i) ++outcomesWith[resultIndex(i)];
        std::size_t results = outcomesWith.size();
        for (std::size_t p = 0; p < static_cast<std::size_t>(players); ++p)
            if (placeOf[p] == 1)
                for (std::size_t i = 0; i < undecidedGames.size(); ++i) ++winsWith[p * results + resultIndex(i)];
    }

    std::size_t resultIndex(std::size_t i) const {
        return i * static_cast<std::size_t>(teams) + static_cast<std::size_t>(bracket.winner[undecidedGames[i]]);
    }
};

}  // namespace

PoolOutlook calculateOutlookExactly(const StoredPool& pool, bool withWhatIf, const PoolMoney& money) {
    const OutcomeSetup setup = setUpOutcomes(pool);
    const std::size_t n = static_cast<std::size_t>(setup.players);
    OutcomeWalk walk(setup, withWhatIf, static_cast<int>(money.shares.size()));
    const std::size_t undecided = setup.undecidedGames.size();
    const std::size_t teams = static_cast<std::size_t>(setup.teams());

    // What each undecided game can give each player: the games already decided give what the
    // setup found right so far.
    walk.scoresIfWins.assign(undecided * teams * n, 0);
    for (std::size_t at = 0; at < n; ++at)
        for (std::size_t i = 0; i < undecided; ++i) {
            const int pick = setup.pickedTeam[at][static_cast<std::size_t>(setup.undecidedGames[i])];
            if (pick == 0) continue;
            for (int t : setup.teamsScoredAs[static_cast<std::size_t>(pick)])
                walk.scoresIfWins[(i * teams + static_cast<std::size_t>(t)) * n + at] = std::int32_t{1} << i;
        }
    const std::vector<unsigned>& fixedCorrect = setup.rightSoFar;

    // One table of totals for each different set of decided games a player has right, over every
    // set of undecided games; then every total becomes its place among all the totals there are.
    TotalsByCorrectGames total(pool);
    const std::size_t sets = std::size_t{1} << undecided;
    std::vector<unsigned> gamesOfSet(sets, 0);
    for (std::size_t s = 1; s < sets; ++s)
        gamesOfSet[s] = gamesOfSet[s & (s - 1)] | 1u << (setup.undecidedGames[std::countr_zero(s)] - 1);
    std::vector<unsigned> fixedSets;
    walk.rowOf.resize(n);
    for (std::size_t p = 0; p < n; ++p) {
        auto known = std::find(fixedSets.begin(), fixedSets.end(), fixedCorrect[p]);
        walk.rowOf[p] = static_cast<std::int32_t>(static_cast<std::size_t>(known - fixedSets.begin()) * sets);
        if (known == fixedSets.end()) fixedSets.push_back(fixedCorrect[p]);
    }
    std::vector<float> totals;
    totals.reserve(fixedSets.size() * sets);
    for (unsigned fixed : fixedSets)
        for (std::size_t s = 0; s < sets; ++s) totals.push_back(total(fixed | gamesOfSet[s]));
    std::vector<float> values(totals);
    values.push_back(0);
    std::sort(values.begin(), values.end(), std::greater<float>());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    auto keyOf = [&](float value) {
        return static_cast<std::int32_t>(std::lower_bound(values.begin(), values.end(), value, std::greater<float>()) -
                                          values.begin());
    };
    walk.keyOfTotal.resize(totals.size());
    for (std::size_t k = 0; k < totals.size(); ++k) walk.keyOfTotal[k] = keyOf(totals[k]);
    walk.keyOfZero = keyOf(0);

    walk.run();

    PoolOutlook outlook = outlookFrame(setup, withWhatIf);
    for (std::size_t p = 0; p < n; ++p) {
        PlayerOutlook& row = outlook.rows[p];
        row.maxPoints = values[walk.bestTotalKey[p]];
        row.bestPlace = walk.bestPlace[p];
        row.worstPlace = walk.worstPlace[p];
        row.winsAlone = walk.winsAlone[p];
        row.winsShared = walk.winsShared[p];
        row.inTheMoney = walk.inTheMoney[p];
    }

    for (std::size_t p = 0; p < n; ++p) outlook.rows[p].points = total(fixedCorrect[p]);

    addStandingsAndMoney(pool, money, standingsOrder(pool), outlook);
    if (withWhatIf)
        addWhatIfFigures(
            outlook, setup.undecidedGames, teams, [&](std::size_t t) { return std::string_view(setup.teamName[t]); },
            walk.outcomesWith,
            [&](std::size_t r, std::vector<int>& wins) {
                for (std::size_t p = 0; p < n; ++p) wins[p] = walk.winsWith[p * walk.outcomesWith.size() + r];
            });
    return outlook;
}
