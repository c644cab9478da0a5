#include "outcomes/needed_results.h"

#include <algorithm>

#include "outcomes/outcome_setup.h"

OutcomesWithResults outcomesWithEachResult(const StoredPool& pool, const std::vector<OpenResult>& results) {
    const OpenGames open = openGames(pool, winnersEntered(pool));
    // The unknown loser is team 0, which no outcome counts as a result.
    std::vector<int> team;
    for (const OpenResult& result : results) team.push_back(open.teamNumber(result.team));
    OutcomesWithResults with(results.size());
    BracketWalk<int> bracket = open.bracket;
    auto walk = [&](auto&& self, int g) -> void {
        if (g > open.bracketEnd) {
            for (std::size_t r = 0; r < results.size(); ++r)
                with[r].push_back(team[r] != 0 && bracket.winner[results[r].game] == team[r]);
            return;
        }
        if (open.result[g] != 0) {
            bracket.decide(g, open.result[g]);
            return self(self, g + 1);
        }
        const auto [a, b] = bracket.candidates(g);
        bracket.decide(g, a);
        self(self, g + 1);
        bracket.decide(g, b);
        self(self, g + 1);
    };
    walk(walk, 1);
    return with;
}

namespace {

// Every outcome with the first result has the second.
bool brings(const std::vector<char>& first, const std::vector<char>& second) {
    for (std::size_t o = 0; o < first.size(); ++o)
        if (first[o] && !second[o]) return false;
    return true;
}

}  // namespace

std::vector<NeededResult> neededResults(const PoolOutlook& outlook, const PlayerOutlook& row,
                                        const OutcomesWithResults& outcomesWith) {
    std::vector<NeededResult> candidates, needs;
    if (!outlook.withWhatIf) return needs;
    const auto& results = outlook.openResults;
    for (std::size_t first = 0; first < results.size();) {
        std::size_t end = first;
        while (end < results.size() && results[end].game == results[first].game) ++end;
        double best = -1, worst = 2;
        std::size_t bestAt = first;
        for (std::size_t i = first; i < end; ++i) {
            double share = results[i].outcomes > 0 ? double(row.winsIf[i]) / results[i].outcomes : 0;
            if (share > best) best = share, bestAt = i;
            worst = std::min(worst, share);
        }
        if (best > worst) candidates.push_back({bestAt, row.winsIf[bestAt], results[bestAt].outcomes, best - worst});
        first = end;
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const NeededResult& a, const NeededResult& b) { return a.spread > b.spread; });
    for (const NeededResult& candidate : candidates) {
        const std::vector<char>& with = outcomesWith[candidate.result];
        bool broughtByListed = false;
        for (const NeededResult& listed : needs) broughtByListed = broughtByListed || brings(outcomesWith[listed.result], with);
        if (broughtByListed) continue;
        // The new one brings a listed one with it: it says all the listed one said.
        std::erase_if(needs, [&](const NeededResult& listed) { return brings(with, outcomesWith[listed.result]); });
        needs.push_back(candidate);
        if (needs.size() == 2) break;
    }
    return needs;
}
