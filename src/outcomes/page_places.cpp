#include "outcomes/page_places.h"

#include <algorithm>

#include "model/bracket_table.h"
#include "model/number_text.h"
#include "model/pool_rules.h"

std::vector<PagePlace> pagePlaces(const StoredPool& pool, const std::vector<float>& points,
                                  const std::vector<int>& guessClasses) {
    const std::size_t players = points.size();
    // The money's ranking value: the points, 0 without a guess.
    std::vector<float> value(players);
    std::vector<int> guessClass(players, 0);
    for (std::size_t p = 0; p < players; ++p) {
        value[p] = pool.playerTable(static_cast<int>(p) + 1, guessField).empty() ? 0.0f : std::max(0.0f, points[p]);
        if (p < guessClasses.size()) guessClass[p] = guessClasses[p];
    }
    std::vector<PagePlace> places;
    for (std::size_t p = 0; p < players; ++p) {
        PagePlace place{static_cast<int>(p) + 1, 1, false, false};
        for (std::size_t q = 0; q < players; ++q) {
            if (q == p) continue;
            if (value[q] > value[p] || (value[q] == value[p] && guessClass[q] < guessClass[p])) ++place.place;
            if (value[q] == value[p]) (guessClass[q] == guessClass[p] ? place.shared : place.byGuess) = true;
        }
        places.push_back(place);
    }
    // Equal places in slot order, as the program lists equal totals.
    std::stable_sort(places.begin(), places.end(), [](const PagePlace& x, const PagePlace& y) { return x.place < y.place; });
    return places;
}

std::vector<PagePlace> pagePlaces(const StoredPool& pool, const PoolOutlook& outlook) {
    std::vector<float> points;
    for (const PlayerOutlook& row : outlook.rows) points.push_back(row.points);
    return pagePlaces(pool, points, outlook.guessClasses);
}

int LastResults::placeBefore(int player) const {
    for (const PagePlace& place : placesBefore)
        if (place.player == player) return place.place;
    return 0;
}

LastResults lastResults(const StoredPool& pool) {
    LastResults last;
    const int games = gamesInTables(pool);
    auto levelOf = [](int game) { return game <= bracketGames ? roundOf(game) : bracketRounds + 1; };
    int latest = 0;
    for (int g = 1; g <= games; ++g)
        if (!pool.gameTable(g, winnerColumn).empty()) latest = std::max(latest, levelOf(g));
    if (latest == 0) return last;

    StoredPool before = pool;
    before.poolText[resultSlot].clear();
    for (int g = 1; g <= games; ++g)
        if (!pool.gameTable(g, winnerColumn).empty() && levelOf(g) == latest) {
            last.games.push_back(g);
            before.gameTable(g, winnerColumn).clear();
        }
    calculateScores(before);
    for (int p = 1; p <= listedPlayers(pool); ++p) last.pointsBefore.push_back(numericValue(before.playerTable(p, pointsField)));
    last.placesBefore = pagePlaces(before, last.pointsBefore, {});
    return last;
}
