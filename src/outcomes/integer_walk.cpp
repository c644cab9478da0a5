#include "outcomes/integer_walk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "model/number_text.h"
#include "model/pool_rules.h"
#include "outcomes/outcome_setup.h"
#include "outcomes/places.h"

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

// --- The outlook ----------------------------------------------------------------------------------

bool calculateOutlookInIntegers(const StoredPool& pool, bool withWhatIf, const PoolMoney& money, PoolOutlook& outlook) {
    IntegerPoints points;
    if (!integerPoints(pool, points)) return false;
    const OutcomeSetup setup = setUpOutcomes(pool);
    const std::size_t n = static_cast<std::size_t>(setup.players);

    IntegerWalk w;
    w.players = setup.players;
    w.lanes = lanesFor(setup.players);
    w.bracketEnd = setup.bracketEnd;
    w.withWhatIf = withWhatIf;
    w.paidPlaces = static_cast<int>(money.shares.size());
    w.byGuess = setup.byGuess;
    std::copy(setup.guessClass.begin(), setup.guessClass.end(), w.guessClass);
    w.bracket = setup.bracket;
    std::copy(std::begin(setup.result), std::end(setup.result), w.realWinner);
    std::copy(std::begin(setup.undecidedIndex), std::end(setup.undecidedIndex), w.undecidedIndex);
    w.undecidedGames = setup.undecidedGames;
    w.teams = setup.teams();
    const std::size_t undecided = w.undecidedGames.size();
    const std::size_t teams = static_cast<std::size_t>(w.teams);
    for (std::size_t i = 0; i < undecided; ++i) w.unitsOfUndecided[i] = points.units[w.undecidedGames[i]];

    // What the decided games give each player, and what each undecided one can give.
    w.unitsIfWins.assign(undecided * teams, Row{});
    w.level[0] = Row{};
    for (std::size_t at = 0; at < n; ++at) {
        w.listed.lane[at] = 0xffff;
        w.guess.lane[at] = setup.hasGuess[at] ? 0xffff : 0;
        int fixed = 0;
        for (int g = 1; g <= setup.games; ++g)
            if (setup.rightSoFar[at] & (1u << (g - 1))) fixed += points.units[g];
        w.level[0].lane[at] = static_cast<std::uint16_t>(fixed);
        for (std::size_t i = 0; i < undecided; ++i) {
            const int g = w.undecidedGames[i];
            const int pick = setup.pickedTeam[at][static_cast<std::size_t>(g)];
            if (pick == 0) continue;
            for (int t : setup.teamsScoredAs[static_cast<std::size_t>(pick)])
                w.unitsIfWins[i * teams + static_cast<std::size_t>(t)].lane[at] = static_cast<std::uint16_t>(points.units[g]);
        }
    }
    if (withWhatIf) {
        w.outcomesWith.assign(undecided * teams, 0);
        w.winsWith.assign(undecided * teams, Row{});
    }

    walkEveryOutcome(w);

    outlook = outlookFrame(setup, withWhatIf);
    for (std::size_t p = 0; p < n; ++p) {
        PlayerOutlook& row = outlook.rows[p];
        row.points = points.total(w.level[0].lane[p]);
        row.maxPoints = points.total(w.mostUnits.lane[p]);
        row.bestPlace = w.bestPlace[p];
        row.worstPlace = w.worstPlace[p];
        row.winsAlone = w.winsAlone.lane[p];
        row.winsShared = w.wins.lane[p] - w.winsAlone.lane[p];
        row.inTheMoney = w.inTheMoney.lane[p];
    }

    // The program's order of the totals as they stand, from their units: a player without a guess
    // ranks as 0, and so does a free slot unless it holds a guess and right picks of its own.
    std::vector<int> rankingUnits(n);
    for (std::size_t p = 0; p < n; ++p) rankingUnits[p] = setup.hasGuess[p] ? w.level[0].lane[p] : 0;
    int freeSlotUnits = 0;
    for (int slot = setup.players + 1; slot <= maxPlayers; ++slot) {
        if (!pool.playerTable(slot, nameField).empty() || pool.playerTable(slot, guessField).empty()) continue;
        int units = 0;
        for (int g = 1; g <= setup.games; ++g)
            if (pickNamesWinner(pool.playerTable(slot, g), pool.gameTable(g, winnerColumn))) units += points.units[g];
        freeSlotUnits = std::max(freeSlotUnits, units);
    }
    addStandingsAndMoney(pool, money, standingsByValue(rankingUnits, freeSlotUnits), outlook);

    if (withWhatIf)
        addWhatIfFigures(
            outlook, w.undecidedGames, teams, [&](std::size_t t) { return std::string_view(setup.teamName[t]); },
            w.outcomesWith, [&](std::size_t r, std::vector<int>& wins) {
                for (std::size_t p = 0; p < n; ++p) wins[p] = w.winsWith[r].lane[p];
            });
    return true;
}
