#include "outcomes/places.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/number_text.h"
#include "model/pool_rules.h"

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

std::vector<StandingsPlace> standingsByValue(const std::vector<int>& rankingValues, int freeSlotValue) {
    // Sorted as one number each: the greater value first, then the lower slot.
    std::vector<std::uint64_t> keys;
    keys.reserve(rankingValues.size());
    for (std::size_t p = 0; p < rankingValues.size(); ++p)
        if (rankingValues[p] >= freeSlotValue)
            keys.push_back(std::uint64_t(std::numeric_limits<int>::max() - rankingValues[p]) << 32 | p);
    std::sort(keys.begin(), keys.end());
    std::vector<StandingsPlace> order;
    order.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto sameValue = [&](std::size_t k) { return k < keys.size() && keys[k] >> 32 == keys[i] >> 32; };
        order.push_back({static_cast<int>(keys[i] & 0xffffffffu) + 1, static_cast<int>(i) + 1,
                         (i > 0 && sameValue(i - 1)) || sameValue(i + 1)});
    }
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
    // In the money's order, players equal on both next to one another: each run of them is ahead
    // of the rest.
    std::vector<std::size_t> order(values.size());
    for (std::size_t p = 0; p < order.size(); ++p) order[p] = p;
    auto before = [&](std::size_t p, std::size_t q) {
        return values[p] > values[q] || (values[p] == values[q] && classes[p] < classes[q]);
    };
    std::sort(order.begin(), order.end(), before);
    std::vector<MoneyPlace> places(values.size());
    for (std::size_t start = 0, end = 0; start < order.size(); start = end) {
        while (end < order.size() && !before(order[start], order[end])) ++end;
        for (std::size_t i = start; i < end; ++i)
            places[order[i]] = {static_cast<int>(start), static_cast<int>(end - start)};
    }
    return places;
}

float shareOfPot(MoneyPlace place, const std::vector<float>& shares) {
    float sum = 0;
    for (int k = place.ahead; k < place.ahead + place.equal && k < static_cast<int>(shares.size()); ++k)
        sum += shares[static_cast<std::size_t>(k)];
    return place.equal > 0 ? sum / static_cast<float>(place.equal) : 0;
}
