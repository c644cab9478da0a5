#include "outcomes/outlook.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <unordered_map>

#include "platform/cp437.h"
#include "platform/tool_text.h"
#include "model/number_text.h"
#include "model/pool_rules.h"
#include "outcomes/integer_walk.h"
#include "poolfile/pool_money.h"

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

// Team names as numbers, 0 for the empty name, so an outcome compares numbers, not texts.
class TeamNumbers {
public:
    int operator()(const std::string& name) {
        if (name.empty()) return 0;
        auto [at, added] = numbers.try_emplace(name, static_cast<int>(numbers.size()) + 1);
        return at->second;
    }

private:
    std::map<std::string, int> numbers;
};

// Every outcome of the undecided games, walked game by game through the bracket. Each player's
// correct undecided games are kept as a set (bit i for the i-th undecided game) and grow as the
// walk goes deeper; at the end of a path a table gives each player's total as a ranking key, and
// places come from counting how many players hold each key, not from sorting them.
class OutcomeWalk {
public:
    int players = 0;
    int bracketEnd = 0;
    std::vector<int> undecidedGames;   // the i-th undecided game
    int teams = 1;                     // team numbers 0 (the empty name) to teams - 1
    int entrant[bracketGames + 1][3] = {};
    int realWinner[bracketGames + 1] = {};
    bool decided[bracketGames + 1] = {};

    // Per undecided game i and team t, for every player: bit i if the player's pick scores when t
    // wins the game, else 0.
    std::vector<std::int32_t> scoresIfWins;
    // Ranking keys: 0 for the greatest value; equal values share a key. keyOfTotal holds a row for
    // each set of decided games a player can have right, with the key of the total for every set
    // of correct undecided games; rowOf is where each player's row starts.
    std::vector<std::int32_t> keyOfTotal;
    std::vector<std::int32_t> rowOf;
    std::vector<char> hasGuess;
    std::int32_t keyOfZero = 0;

    bool withWhatIf = false;
    // The money's places: how many places pay (0: none counted) and each player's guess class,
    // which decides among equal ranking values only when byGuess.
    int paidPlaces = 0;
    bool byGuess = false;
    std::vector<std::int32_t> guessClass;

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
        for (std::size_t p = 0; p < n; ++p) guessMask[p] = hasGuess[p] ? -1 : 0;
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

    int winner[bracketGames + 1] = {}, loser[bracketGames + 1] = {};
    std::vector<std::int32_t> correctSoFar;   // per depth of the walk, per player: row start | set
    std::vector<std::int32_t> guessMask, noScores, rankingKey, keyCount, placeOfKey;
    std::vector<std::int32_t> totalKeyA, placeA, totalKeyB, placeB;   // the two outcomes at a path's end

    int candidate(int game, BracketCandidate c) const {
        switch (c.from) {
        case CandidateFrom::entrant: return entrant[game][c.number];
        case CandidateFrom::winnerOf: return winner[c.number];
        case CandidateFrom::loserOf: return loser[c.number];
        }
        return 0;
    }

    void walk(int g, std::size_t depth) {
        if (g > bracketEnd) return onlyOutcome();   // no game is undecided
        const BracketGame& row = bracketTable(g);
        int a = candidate(g, row.a), b = candidate(g, row.b);
        if (decided[g]) {
            // A real winner that is neither candidate (a team renamed since) leaves the loser unknown.
            winner[g] = realWinner[g];
            loser[g] = winner[g] == b ? a : winner[g] == a ? b : 0;
            return walk(g + 1, depth);
        }
        // The games after the last undecided one are decided and change no score: the two ways
        // the last one can go are the two outcomes at the end of this path.
        if (depth + 1 == undecidedGames.size()) return lastUndecidedGame(g, depth, a, b);
        std::size_t n = static_cast<std::size_t>(players);
        const std::int32_t* before = correctSoFar.data() + depth * n;
        std::int32_t* after = correctSoFar.data() + (depth + 1) * n;
        for (int side = 0; side < 2; ++side) {
            winner[g] = side ? b : a;
            loser[g] = side ? a : b;
            const std::int32_t* scores = scoresOf(depth, winner[g]);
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
            winner[g] = a;
            countWhatIf(placeA.data());
            winner[g] = b;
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

    // In the money: fewer players ahead than places that pay. Without the guesses deciding, the
    // players ahead are those of a greater ranking value, one fewer than the place.
    void countInTheMoney(const std::int32_t* placeOf) {
        const std::size_t n = static_cast<std::size_t>(players);
        if (!byGuess) {
            for (std::size_t p = 0; p < n; ++p) inTheMoney[p] += placeOf[p] <= paidPlaces;
            return;
        }
        // Ahead: a smaller ranking key, or the same key and a smaller guess class.
        std::vector<std::uint64_t> order(n);
        for (std::size_t p = 0; p < n; ++p)
            order[p] = (std::uint64_t(rankingKey[p]) << 40) | (std::uint64_t(guessClass[p]) << 20) | p;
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
        return i * static_cast<std::size_t>(teams) + static_cast<std::size_t>(winner[undecidedGames[i]]);
    }
};

}  // namespace

// The program's order, the money as the results stand, and a finished pool's winners: the same
// whichever walk gave the figures over the outcomes.
static void addStandingsAndMoney(const StoredPool& pool, const PoolMoney& money, const std::vector<int>& classes,
                                 PoolOutlook& outlook) {
    const int games = static_cast<int>(pool.gameCount);
    const int players = outlook.players;
    const std::size_t n = static_cast<std::size_t>(players);
    std::vector<float> valuesNow(n);
    for (const StandingsPlace& standing : standingsOrder(pool)) {
        PlayerOutlook& row = outlook.rows[static_cast<std::size_t>(standing.player) - 1];
        row.place = standing.place;
        row.equalPoints = standing.equalPoints;
        outlook.rankOrder.push_back(standing.player);
    }
    for (std::size_t p = 0; p < n; ++p)
        valuesNow[p] = pool.playerTable(static_cast<int>(p) + 1, guessField).empty() ? 0.0f : std::max(0.0f, outlook.rows[p].points);
    const std::string& cost = pool.cost();
    outlook.entryCost = cost.empty() ? 2 : numericValue(cost);
    outlook.pot = static_cast<float>(players) * outlook.entryCost;
    outlook.shares = money.shares;
    outlook.paidMarks = money.paidMarks;
    for (PlayerOutlook& row : outlook.rows) {
        std::string name = cp437ToUtf8(pool.playerTable(row.player, nameField));
        for (const std::string& marked : money.paidNames) row.paid = row.paid || sameMarkedName(marked, name);
        if (!money.paidMarks) row.paid = false;
        outlook.paidPlayers += row.paid;
    }
    if (money.paidMarks) outlook.pot = static_cast<float>(outlook.paidPlayers) * outlook.entryCost;
    const std::vector<MoneyPlace> placesNow = moneyPlaces(valuesNow, classes);
    for (std::size_t p = 0; p < n; ++p) {
        PlayerOutlook& row = outlook.rows[p];
        row.share = shareOfPot(placesNow[p], money.shares);
        row.prize = outlook.pot * row.share / 100;
    }
    outlook.finished = games > 0;
    for (int g = 1; g <= gamesInTables(pool); ++g) outlook.finished = outlook.finished && !pool.gameTable(g, winnerColumn).empty();
    if (outlook.finished && players > 0) {
        for (int slot : outlook.rankOrder)
            if (placesNow[static_cast<std::size_t>(slot) - 1].ahead == 0) outlook.winners.push_back(slot);
        const float top = valuesNow[static_cast<std::size_t>(outlook.rankOrder[0]) - 1];
        int equalOnTop = 0;
        for (float value : valuesNow) equalOnTop += value == top;
        outlook.decidedByGuess = static_cast<int>(outlook.winners.size()) < equalOnTop;
    }
}

PoolOutlook calculateOutlook(const StoredPool& pool, bool withWhatIf, const PoolMoney& money) {
    PoolOutlook outlook;
    if (!calculateOutlookInIntegers(pool, withWhatIf, money, outlook)) return calculateOutlookExactly(pool, withWhatIf, money);
    addStandingsAndMoney(pool, money, guessClasses(pool, outlook.players), outlook);
    return outlook;
}

PoolOutlook calculateOutlookExactly(const StoredPool& pool, bool withWhatIf, const PoolMoney& money) {
    PoolOutlook outlook;
    const int games = static_cast<int>(pool.gameCount);
    const int bracketEnd = gamesInBracket(pool);
    const int players = listedPlayers(pool);
    const std::size_t n = static_cast<std::size_t>(players);
    outlook.players = players;

    OutcomeWalk walk;
    walk.players = players;
    walk.bracketEnd = bracketEnd;
    walk.withWhatIf = withWhatIf;
    const std::vector<int> classes = guessClasses(pool, players);
    walk.paidPlaces = static_cast<int>(money.shares.size());
    walk.byGuess = !pool.poolText[resultSlot].empty();
    walk.guessClass.assign(classes.begin(), classes.end());

    // Whole names decide the bracket, as the program's candidate rules compare them; the score
    // compares only their first 12 characters.
    TeamNumbers teamNumber, scoredNumber;
    std::vector<int> scoredAs(1, 0);
    std::vector<std::string> teamName(1);
    auto team = [&](const std::string& name) {
        int t = teamNumber(name);
        if (t >= static_cast<int>(scoredAs.size())) {
            scoredAs.push_back(scoredNumber(firstCharacters(name, 12)));
            teamName.push_back(name);
        }
        return t;
    };
    for (int g = 1; g <= bracketGames; ++g)
        if (takesEntrants(g))
            for (int k = 1; k <= 2; ++k) walk.entrant[g][k] = team(pool.gameEntrants(g, k));
    for (int g = 1; g <= bracketEnd; ++g) {
        walk.realWinner[g] = team(pool.gameTable(g, winnerColumn));
        walk.decided[g] = !pool.gameTable(g, winnerColumn).empty();
        if (!walk.decided[g]) walk.undecidedGames.push_back(g);
    }
    walk.teams = static_cast<int>(scoredAs.size());
    const std::size_t undecided = walk.undecidedGames.size();
    const std::size_t teams = static_cast<std::size_t>(walk.teams);

    // What the games already decided give each player, and what each undecided one can give.
    // Games beyond the bracket have no candidates: only a winner already entered gives points.
    std::vector<unsigned> fixedCorrect(n, 0);
    walk.hasGuess.resize(n);
    walk.scoresIfWins.assign(undecided * teams * n, 0);
    for (int p = 1; p <= players; ++p) {
        std::size_t at = static_cast<std::size_t>(p - 1);
        walk.hasGuess[at] = !pool.playerTable(p, guessField).empty();
        std::size_t i = 0;
        for (int g = 1; g <= bracketEnd; ++g) {
            const std::string& picked = pool.playerTable(p, g);
            int pick = picked.empty() ? -1 : scoredNumber(firstCharacters(picked, 12));
            if (walk.decided[g]) {
                int scored = scoredAs[walk.realWinner[g]];
                if (scored != 0 && pick == scored) fixedCorrect[at] |= 1u << (g - 1);
                continue;
            }
            for (std::size_t t = 1; t < teams; ++t)
                if (scoredAs[t] != 0 && pick == scoredAs[t])
                    walk.scoresIfWins[(i * teams + t) * n + at] = std::int32_t{1} << i;
            ++i;
        }
        for (int g = bracketGames + 1; g <= games; ++g)
            if (pickNamesWinner(pool.playerTable(p, g), pool.gameTable(g, winnerColumn))) fixedCorrect[at] |= 1u << (g - 1);
    }

    // One table of totals for each different set of decided games a player has right, over every
    // set of undecided games; then every total becomes its place among all the totals there are.
    TotalsByCorrectGames total(pool);
    const std::size_t sets = std::size_t{1} << undecided;
    std::vector<unsigned> gamesOfSet(sets, 0);
    for (std::size_t s = 1; s < sets; ++s)
        gamesOfSet[s] = gamesOfSet[s & (s - 1)] | 1u << (walk.undecidedGames[std::countr_zero(s)] - 1);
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
    outlook.outcomes = static_cast<int>(sets);

    outlook.rows.resize(n);
    for (std::size_t p = 0; p < n; ++p) {
        PlayerOutlook& row = outlook.rows[p];
        row.player = static_cast<int>(p) + 1;
        row.maxPoints = values[walk.bestTotalKey[p]];
        row.bestPlace = walk.bestPlace[p];
        row.worstPlace = walk.worstPlace[p];
        row.winsAlone = walk.winsAlone[p];
        row.winsShared = walk.winsShared[p];
        row.inTheMoney = walk.inTheMoney[p];
    }

    for (std::size_t p = 0; p < n; ++p) outlook.rows[p].points = total(fixedCorrect[p]);

    addStandingsAndMoney(pool, money, classes, outlook);

    outlook.withWhatIf = withWhatIf;
    if (withWhatIf)
        addWhatIfFigures(
            outlook, walk.undecidedGames, teams, [&](std::size_t t) { return std::string_view(teamName[t]); },
            walk.outcomesWith,
            [&](std::size_t p, std::size_t r) { return walk.winsWith[p * walk.outcomesWith.size() + r]; });
    return outlook;
}

void addWhatIfFigures(PoolOutlook& outlook, const std::vector<int>& undecidedGames, std::size_t teams,
                      const std::function<std::string_view(std::size_t team)>& teamName,
                      const std::vector<int>& outcomesWith,
                      const std::function<int(std::size_t player, std::size_t result)>& winsWith) {
    // The results that happen in some outcome, by game, then by team name.
    std::vector<std::size_t> results;
    for (std::size_t r = 0; r < outcomesWith.size(); ++r)
        if (outcomesWith[r] > 0) results.push_back(r);
    std::stable_sort(results.begin(), results.end(), [&](std::size_t x, std::size_t y) {
        if (x / teams != y / teams) return x / teams < y / teams;
        return teamName(x % teams) < teamName(y % teams);
    });
    for (std::size_t r : results)
        outlook.openResults.push_back({undecidedGames[r / teams], std::string(teamName(r % teams)), outcomesWith[r]});
    for (std::size_t p = 0; p < outlook.rows.size(); ++p) {
        PlayerOutlook& row = outlook.rows[p];
        // Shares compared as wins x outcomes, exactly: the best result first, the earliest on a tie.
        std::int64_t bestWins = row.winsAlone + row.winsShared, bestOutcomes = outlook.outcomes;
        for (std::size_t i = 0; i < results.size(); ++i) {
            int wins = winsWith(p, results[i]);
            row.winsIf.push_back(wins);
            std::int64_t outcomes = outlook.openResults[i].outcomes;
            if (wins * bestOutcomes > bestWins * outcomes) {
                bestWins = wins, bestOutcomes = outcomes;
                row.needs = static_cast<int>(i);
            }
        }
    }
}

// --- The program's order and the money ----------------------------------------------------------

std::vector<StandingsPlace> standingsOrder(const StoredPool& pool) {
    // The totals as the score calculation would store them, whatever the file holds.
    StoredPool scored = pool;
    calculateScores(scored);
    Table<float, maxPlayers> rankOrder;
    buildRanking(scored, rankOrder);

    // As the program's points list: every entry up to the first free slot, numbered in turn.
    std::vector<StandingsPlace> order;
    std::vector<float> values;
    const int listed = listedPlayers(pool);
    for (int i = 1; i <= maxPlayers; ++i) {
        int slot = static_cast<int>(rankOrder[i]);
        if (scored.playerTable(slot, nameField).empty()) break;
        if (slot > listed) continue;   // beyond a free slot: the outlook does not list it
        order.push_back({slot, static_cast<int>(order.size()) + 1, false});
        values.push_back(rankingValue(scored, slot));
    }
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i].equalPoints = (i > 0 && values[i - 1] == values[i]) || (i + 1 < order.size() && values[i + 1] == values[i]);
    return order;
}

std::vector<int> guessClasses(const StoredPool& pool, int players) {
    std::vector<int> classes(static_cast<std::size_t>(players), 0);
    const std::string& result = pool.poolText[resultSlot];
    if (result.empty()) return classes;
    const float answer = numericValue(result);
    std::vector<float> distance(classes.size()), distinct;
    for (int p = 1; p <= players; ++p) {
        if (pool.playerTable(p, guessField).empty()) continue;
        distance[static_cast<std::size_t>(p) - 1] = std::fabs(numericValue(pool.playerTable(p, guessField)) - answer);
        distinct.push_back(distance[static_cast<std::size_t>(p) - 1]);
    }
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    for (int p = 1; p <= players; ++p) {
        std::size_t at = static_cast<std::size_t>(p) - 1;
        classes[at] = pool.playerTable(p, guessField).empty()
                          ? static_cast<int>(distinct.size())
                          : static_cast<int>(std::lower_bound(distinct.begin(), distinct.end(), distance[at]) - distinct.begin());
    }
    return classes;
}

std::vector<MoneyPlace> moneyPlaces(const std::vector<float>& values, const std::vector<int>& classes) {
    std::vector<MoneyPlace> places(values.size(), MoneyPlace{0, 0});
    for (std::size_t p = 0; p < values.size(); ++p)
        for (std::size_t q = 0; q < values.size(); ++q) {
            if (values[q] > values[p] || (values[q] == values[p] && classes[q] < classes[p])) ++places[p].ahead;
            else if (values[q] == values[p] && classes[q] == classes[p]) ++places[p].equal;
        }
    return places;
}

float shareOfPot(MoneyPlace place, const std::vector<float>& shares) {
    float sum = 0;
    for (int k = place.ahead; k < place.ahead + place.equal && k < static_cast<int>(shares.size()); ++k)
        sum += shares[static_cast<std::size_t>(k)];
    return place.equal > 0 ? sum / static_cast<float>(place.equal) : 0;
}

// --- Output -------------------------------------------------------------------------------------

static std::string twoDecimals(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

static const char* const columnNames[] = {"player",     "name",        "points",     "max_points",
                                          "best_place", "worst_place", "wins_alone", "wins_shared"};

// The fields of one row, names and picks still in code page 437.
static std::vector<std::string> rowFields(const StoredPool& pool, const PlayerOutlook& row, bool withPicks) {
    std::vector<std::string> fields = {
        std::to_string(row.player),     pool.playerTable(row.player, nameField),
        plainDecimal(row.points),       plainDecimal(row.maxPoints),
        std::to_string(row.bestPlace),  std::to_string(row.worstPlace),
        std::to_string(row.winsAlone),  std::to_string(row.winsShared)};
    if (withPicks)
        for (int g = 1; g <= static_cast<int>(pool.gameCount); ++g) fields.push_back(pool.playerTable(row.player, g));
    return fields;
}

static std::vector<std::string> headerFields(const StoredPool& pool, bool withPicks) {
    std::vector<std::string> fields(std::begin(columnNames), std::end(columnNames));
    if (withPicks)
        for (int g = 1; g <= static_cast<int>(pool.gameCount); ++g) fields.push_back("pick_" + std::to_string(g));
    return fields;
}

static bool isTextColumn(std::size_t column) { return column == 1 || column >= std::size(columnNames); }

static const OpenResult* neededResult(const PoolOutlook& outlook, const PlayerOutlook& row) {
    return row.needs < 0 ? nullptr : &outlook.openResults[static_cast<std::size_t>(row.needs)];
}

// The table's form of what a player needs: "ALPHA in CHAMPIONSHIP", "-" when no result raises
// the share.
static std::string needsText(const StoredPool& pool, const PoolOutlook& outlook, const PlayerOutlook& row) {
    const OpenResult* result = neededResult(outlook, row);
    if (!result) return "-";
    const std::string& game = pool.gameTable(result->game, nameColumn);
    return (result->team.empty() ? "(unknown)" : result->team) + " in " +
           (game.empty() ? "game " + std::to_string(result->game) : game);
}

// The columns every form adds after the ones it always had: the place in the program's points
// order, the paid mark and the money.
static const char* const moneyColumns[] = {"place", "equal_points", "paid", "share", "prize", "in_money"};

static std::vector<std::string> moneyFields(const PoolOutlook& outlook, const PlayerOutlook& row) {
    const bool paying = !outlook.shares.empty();
    return {std::to_string(row.place),
            row.equalPoints ? "1" : "0",
            outlook.paidMarks ? (row.paid ? "1" : "0") : "",
            paying ? plainDecimal(row.share) : "",
            paying ? twoDecimals(row.prize) : "",
            paying ? std::to_string(row.inTheMoney) : ""};
}

std::string outlookTable(const StoredPool& pool, const PoolOutlook& outlook, bool withPicks) {
    const bool paying = !outlook.shares.empty();
    std::vector<std::vector<std::string>> lines = {headerFields(pool, withPicks)};
    // Names, picks, needs and paid marks line up on the left, numbers on the right.
    std::vector<bool> leftAligned{true};
    for (std::size_t c = 0; c < lines[0].size(); ++c) leftAligned.push_back(isTextColumn(c));
    lines[0].insert(lines[0].begin(), "place");
    if (outlook.withWhatIf) lines[0].push_back("needs"), leftAligned.push_back(true);
    if (outlook.paidMarks) lines[0].push_back("paid"), leftAligned.push_back(true);
    if (paying) lines[0].insert(lines[0].end(), {"share", "prize", "in_money"}), leftAligned.resize(lines[0].size(), false);
    // In the program's points order, as W lists them.
    for (int slot : outlook.rankOrder) {
        const PlayerOutlook& row = outlook.rows[static_cast<std::size_t>(slot) - 1];
        lines.push_back(rowFields(pool, row, withPicks));
        lines.back().insert(lines.back().begin(), std::to_string(row.place) + (row.equalPoints ? "=" : ""));
        if (outlook.withWhatIf) lines.back().push_back(needsText(pool, outlook, row));
        if (outlook.paidMarks) lines.back().push_back(row.paid ? "yes" : "no");
        if (paying)
            lines.back().insert(lines.back().end(), {plainDecimal(row.share) + "%", twoDecimals(row.prize), std::to_string(row.inTheMoney)});
    }
    // Widths in characters of code page 437, one byte each, before the conversion for the terminal.
    std::vector<std::size_t> width(lines[0].size(), 0);
    for (const auto& line : lines)
        for (std::size_t c = 0; c < line.size(); ++c) width[c] = std::max(width[c], line[c].size());

    std::string out;
    for (const auto& line : lines) {
        std::string text;
        for (std::size_t c = 0; c < line.size(); ++c) {
            if (c > 0) text += "  ";
            std::string padding(width[c] - line[c].size(), ' ');
            text += leftAligned[c] ? line[c] + padding : padding + line[c];
        }
        text.erase(text.find_last_not_of(' ') + 1);
        out += cp437ToUtf8(text) + "\n";
    }
    out += "\n";
    out += "outcomes    " + std::to_string(outlook.outcomes) + "\n";
    out += "players     " + std::to_string(outlook.players) + "\n";
    if (outlook.paidMarks) out += "paid        " + std::to_string(outlook.paidPlayers) + "\n";
    out += "entry cost  " + plainDecimal(outlook.entryCost) + "\n";
    out += "pot         " + twoDecimals(outlook.pot) + "\n";
    if (paying) {
        std::string shares;
        for (float share : outlook.shares) shares += (shares.empty() ? "" : ",") + plainDecimal(share);
        out += "payout      " + shares + "\n";
    }
    if (outlook.finished) {
        std::string names;
        for (int slot : outlook.winners) names += (names.empty() ? "" : ", ") + pool.playerTable(slot, nameField);
        out += cp437ToUtf8("winner      " + names) + (outlook.winners.size() > 1 ? " (shared)" : "") + "\n";
    }
    return out;
}

std::string outlookCsv(const StoredPool& pool, const PoolOutlook& outlook, bool withPicks) {
    std::vector<std::string> header = headerFields(pool, withPicks);
    if (outlook.withWhatIf) {
        header.insert(header.end(), {"needs_game", "needs_team"});
        for (const OpenResult& result : outlook.openResults)
            header.push_back("wins_if_" + std::to_string(result.game) + "_" + result.team);
    }
    header.insert(header.end(), std::begin(moneyColumns), std::end(moneyColumns));
    std::string out = csvLine(header);
    for (const PlayerOutlook& row : outlook.rows) {
        std::vector<std::string> fields = rowFields(pool, row, withPicks);
        if (outlook.withWhatIf) {
            const OpenResult* needs = neededResult(outlook, row);
            fields.push_back(needs ? std::to_string(needs->game) : "");
            fields.push_back(needs ? needs->team : "");
            for (int wins : row.winsIf) fields.push_back(std::to_string(wins));
        }
        for (std::string& field : moneyFields(outlook, row)) fields.push_back(std::move(field));
        out += csvLine(fields);
    }
    return out;
}

static std::string jsonString(const std::string& cp437) {
    std::string out = "\"";
    for (char c : cp437ToUtf8(cp437)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

static std::string jsonNumber(float value) { return std::isfinite(value) ? plainDecimal(value) : "null"; }

std::string outlookJson(const StoredPool& pool, const PoolOutlook& outlook, bool withPicks) {
    std::string out = "{\n";
    out += "  \"outcomes\": " + std::to_string(outlook.outcomes) + ",\n";
    out += "  \"players\": " + std::to_string(outlook.players) + ",\n";
    out += "  \"entry_cost\": " + jsonNumber(outlook.entryCost) + ",\n";
    out += "  \"pot\": " + jsonNumber(outlook.pot) + ",\n";
    if (outlook.withWhatIf) {
        out += "  \"open_results\": [";
        for (std::size_t i = 0; i < outlook.openResults.size(); ++i) {
            const OpenResult& result = outlook.openResults[i];
            out += i == 0 ? "\n" : ",\n";
            out += "    {\"game\": " + std::to_string(result.game) + ", \"team\": " + jsonString(result.team) +
                   ", \"outcomes\": " + std::to_string(result.outcomes) + "}";
        }
        out += outlook.openResults.empty() ? "],\n" : "\n  ],\n";
    }
    out += "  \"rows\": [";
    for (std::size_t r = 0; r < outlook.rows.size(); ++r) {
        const PlayerOutlook& row = outlook.rows[r];
        out += r == 0 ? "\n" : ",\n";
        out += "    {\"player\": " + std::to_string(row.player);
        out += ", \"name\": " + jsonString(pool.playerTable(row.player, nameField));
        out += ", \"points\": " + jsonNumber(row.points);
        out += ", \"max_points\": " + jsonNumber(row.maxPoints);
        out += ", \"best_place\": " + std::to_string(row.bestPlace);
        out += ", \"worst_place\": " + std::to_string(row.worstPlace);
        out += ", \"wins_alone\": " + std::to_string(row.winsAlone);
        out += ", \"wins_shared\": " + std::to_string(row.winsShared);
        if (withPicks)
            for (int g = 1; g <= static_cast<int>(pool.gameCount); ++g)
                out += ", \"pick_" + std::to_string(g) + "\": " + jsonString(pool.playerTable(row.player, g));
        if (outlook.withWhatIf) {
            const OpenResult* needs = neededResult(outlook, row);
            out += ", \"needs_game\": " + (needs ? std::to_string(needs->game) : "null");
            out += ", \"needs_team\": " + (needs ? jsonString(needs->team) : "null");
            out += ", \"wins_if\": [";
            for (std::size_t i = 0; i < row.winsIf.size(); ++i) out += (i ? ", " : "") + std::to_string(row.winsIf[i]);
            out += "]";
        }
        const bool paying = !outlook.shares.empty();
        out += ", \"place\": " + std::to_string(row.place);
        out += ", \"equal_points\": " + std::string(row.equalPoints ? "true" : "false");
        out += ", \"paid\": " + std::string(!outlook.paidMarks ? "null" : row.paid ? "true" : "false");
        out += ", \"share\": " + (paying ? jsonNumber(row.share) : "null");
        out += ", \"prize\": " + (paying ? twoDecimals(row.prize) : "null");
        out += ", \"in_money\": " + (paying ? std::to_string(row.inTheMoney) : "null");
        out += "}";
    }
    out += outlook.rows.empty() ? "],\n" : "\n  ],\n";
    // Added after the figures it always had.
    out += "  \"paid_players\": " + (outlook.paidMarks ? std::to_string(outlook.paidPlayers) : "null") + ",\n";
    out += "  \"payout\": [";
    for (std::size_t k = 0; k < outlook.shares.size(); ++k) out += (k ? ", " : "") + jsonNumber(outlook.shares[k]);
    out += "],\n";
    out += "  \"finished\": " + std::string(outlook.finished ? "true" : "false") + ",\n";
    out += "  \"winners\": [";
    for (std::size_t k = 0; k < outlook.winners.size(); ++k) out += (k ? ", " : "") + std::to_string(outlook.winners[k]);
    out += "]\n";
    out += "}\n";
    return out;
}
