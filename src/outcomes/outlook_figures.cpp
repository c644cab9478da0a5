#include "outcomes/outlook_figures.h"

#include <algorithm>
#include <cstdint>

#include "model/number_text.h"
#include "model/pool_rules.h"
#include "outcomes/places.h"
#include "platform/cp437.h"

PoolOutlook outlookFrame(const OutcomeSetup& setup, bool withWhatIf) {
    PoolOutlook outlook;
    outlook.players = setup.players;
    outlook.outcomes = 1 << setup.undecidedGames.size();
    outlook.rows.resize(static_cast<std::size_t>(setup.players));
    for (int p = 1; p <= setup.players; ++p) outlook.rows[static_cast<std::size_t>(p - 1)].player = p;
    outlook.guessClasses = setup.guessClass;
    outlook.withWhatIf = withWhatIf;
    return outlook;
}

void addWhatIfFigures(PoolOutlook& outlook, const std::vector<int>& undecidedGames, std::size_t teams,
                      const std::function<std::string_view(std::size_t team)>& teamName,
                      const std::vector<int>& outcomesWith,
                      const std::function<void(std::size_t result, std::vector<int>& wins)>& winsWith) {
    // The results that happen in some outcome, by game, then by team name.
    std::vector<std::size_t> results;
    for (std::size_t r = 0; r < outcomesWith.size(); ++r)
        if (outcomesWith[r] > 0) results.push_back(r);
    std::stable_sort(results.begin(), results.end(), [&](std::size_t x, std::size_t y) {
        if (x / teams != y / teams) return x / teams < y / teams;
        return teamName(x % teams) < teamName(y % teams);
    });
    outlook.openResults.reserve(results.size());
    for (std::size_t r : results)
        outlook.openResults.push_back({undecidedGames[r / teams], std::string(teamName(r % teams)), outcomesWith[r]});
    // Each player's needs: the result with the best share of winning outcomes, above the share over
    // all outcomes; shares compared as wins x outcomes, exactly, the earliest result on a tie. A
    // result at a time for every player, so that no player's comparisons wait on one another's.
    const std::size_t n = outlook.rows.size();
    std::vector<std::int64_t> bestWins(n), bestOutcomes(n, outlook.outcomes);
    std::vector<int> needs(n, -1), wins(n);
    for (std::size_t p = 0; p < n; ++p) {
        bestWins[p] = outlook.rows[p].winsAlone + outlook.rows[p].winsShared;
        outlook.rows[p].winsIf.resize(results.size());
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        winsWith(results[i], wins);
        const std::int64_t outcomes = outlook.openResults[i].outcomes;
        for (std::size_t p = 0; p < n; ++p) {
            outlook.rows[p].winsIf[i] = wins[p];
            const bool better = wins[p] * bestOutcomes[p] > bestWins[p] * outcomes;
            bestWins[p] = better ? wins[p] : bestWins[p];
            bestOutcomes[p] = better ? outcomes : bestOutcomes[p];
            needs[p] = better ? static_cast<int>(i) : needs[p];
        }
    }
    for (std::size_t p = 0; p < n; ++p) outlook.rows[p].needs = needs[p];
}

void addStandingsAndMoney(const StoredPool& pool, const PoolMoney& money, const std::vector<StandingsPlace>& standings,
                          PoolOutlook& outlook) {
    const std::vector<int>& classes = outlook.guessClasses;
    const int games = static_cast<int>(pool.gameCount);
    const int players = outlook.players;
    const std::size_t n = static_cast<std::size_t>(players);
    std::vector<float> valuesNow(n);
    outlook.rankOrder.reserve(standings.size());
    for (const StandingsPlace& standing : standings) {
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
    // Without paid marks nobody counts as paid, whatever names the settings file holds.
    if (money.paidMarks)
        for (PlayerOutlook& row : outlook.rows) {
            std::string name = cp437ToUtf8(pool.playerTable(row.player, nameField));
            for (const std::string& marked : money.paidNames) row.paid = row.paid || sameMarkedName(marked, name);
            outlook.paidPlayers += row.paid;
        }
    if (money.paidMarks) outlook.pot = static_cast<float>(outlook.paidPlayers) * outlook.entryCost;
    outlook.finished = games > 0;
    for (int g = 1; g <= gamesInTables(pool); ++g) outlook.finished = outlook.finished && !pool.gameTable(g, winnerColumn).empty();
    // The money's places decide the shares of a payout and a finished pool's winners.
    if (money.shares.empty() && !outlook.finished) return;
    const std::vector<MoneyPlace> placesNow = moneyPlaces(valuesNow, classes);
    for (std::size_t p = 0; p < n; ++p) {
        PlayerOutlook& row = outlook.rows[p];
        row.share = shareOfPot(placesNow[p], money.shares);
        row.prize = outlook.pot * row.share / 100;
    }
    if (outlook.finished && players > 0) {
        for (int slot : outlook.rankOrder)
            if (placesNow[static_cast<std::size_t>(slot) - 1].ahead == 0) outlook.winners.push_back(slot);
        const float top = valuesNow[static_cast<std::size_t>(outlook.rankOrder[0]) - 1];
        int equalOnTop = 0;
        for (float value : valuesNow) equalOnTop += value == top;
        outlook.decidedByGuess = static_cast<int>(outlook.winners.size()) < equalOnTop;
    }
}
