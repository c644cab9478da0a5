#include "model/pool_rules.h"

#include <algorithm>

#include "model/number_text.h"

namespace {
template <typename Pool>
auto& resultIn(Pool& pool, int game, ResultSource source) {
    return source.player == 0 ? pool.gameTable(game, winnerColumn) : pool.playerTable(source.player, game);
}

std::string candidateText(const StoredPool& pool, const GameLosers& losers, int game, BracketCandidate candidate,
                          ResultSource source) {
    return teamInPlace<std::string>(
        game, candidate, [&](int g, int k) { return pool.gameEntrants(g, k); },
        [&](int earlier) { return resultOf(pool, earlier, source); },
        [&](int earlier) { return losers[loserSlotOf(earlier)]; });
}
}  // namespace

std::string& resultOf(StoredPool& pool, int game, ResultSource source) { return resultIn(pool, game, source); }
const std::string& resultOf(const StoredPool& pool, int game, ResultSource source) {
    return resultIn(pool, game, source);
}

std::pair<std::string, std::string> candidatesFor(const StoredPool& pool, const GameLosers& losers, int game,
                                                  ResultSource source) {
    // The range check comes before bracketTable is asked for a row; a game outside the bracket
    // yields two empty names.
    if (game < 1 || game > bracketGames) return {};
    const BracketGame& row = bracketTable(game);
    return {candidateText(pool, losers, game, row.a, source), candidateText(pool, losers, game, row.b, source)};
}

void updateGameLosers(const StoredPool& pool, GameLosers& losers, int game, ResultSource source) {
    int slot = game >= 1 && game <= bracketGames ? loserSlotOf(game) : 0;
    if (slot == 0) return;
    auto candidates = candidatesFor(pool, losers, game, source);
    const std::string& result = resultOf(pool, game, source);
    // The slot is written only on a match: for a renamed winner loserBeside returns an empty text,
    // which would wipe a loser already known.
    if (result == candidates.first || result == candidates.second) losers[slot] = loserBeside(candidates, result);
}

std::string gameName(const StoredPool& pool, int game) {
    std::string name = trimmed(pool.gameTable(game, nameColumn));
    if (!name.empty()) return name;
    return game <= bracketGames ? bracketTable(game).defaultName : "game " + std::to_string(game);
}

int listedPlayers(const StoredPool& pool) {
    int players = 0;
    while (players < maxPlayers && !pool.playerTable(players + 1, nameField).empty()) ++players;
    return players;
}

bool pickNamesWinner(std::string_view pick, std::string_view winner) {
    return !winner.empty() && scoredPart(pick) == scoredPart(winner);
}

void calculateScores(StoredPool& pool) {
    // Totals grow by adding, so the last run's must go first or they would count twice. A player
    // without a right pick ends with an empty text, which reads as 0.
    for (int p = 1; p <= maxPlayers; ++p) pool.playerTable(p, pointsField).clear();
    for (int g = 1; g <= gamesInTables(pool); ++g) {
        const std::string& winner = pool.gameTable(g, winnerColumn);
        if (winner.empty()) continue;
        float value = numericValue(pool.gameTable(g, pointsColumn));
        for (int p = 1; p <= maxPlayers; ++p) {
            if (!pickNamesWinner(pool.playerTable(p, g), winner)) continue;
            std::string& total = pool.playerTable(p, pointsField);
            // With " 2" stored and a game worth .5, the sum is stored as " 2.5" and read back from
            // that text for the next game.
            total = numberText(numericValue(total) + value);
        }
    }
}

float addToStoredTotal(float total, float points) { return numericValue(numberText(total + points)); }

// A player who gave no tie-breaker guess ranks with the players who have no points, and so does
// a total below 0 (a negative point value in a file), which keeps every player ahead of the
// free slots.
float rankingValue(const StoredPool& pool, int slot) {
    if (pool.playerTable(slot, guessField).empty()) return 0;
    return std::max(0.0f, numericValue(pool.playerTable(slot, pointsField)));
}

void buildRanking(const StoredPool& pool, Table<float, maxPlayers>& order) {
    // The first level comes from the totals alone, so its pass may place nobody.
    float level = 0;
    for (int p = 1; p <= maxPlayers; ++p) level = std::max(level, numericValue(pool.playerTable(p, pointsField)));

    int place = 1;
    // Each round places the slots whose value equals level, then lowers level to the next smaller
    // value, down to 0. With totals 5, 3, 5 and guesses given, slots 1 and 3 take places 1 and 2,
    // slot 2 takes place 3, and slots 4 to 128, without points, follow.
    for (;;) {
        for (int p = 1; p <= maxPlayers; ++p)
            if (rankingValue(pool, p) == level) order[place++] = static_cast<float>(p);
        if (place > maxPlayers || level == 0) return;
        float next = 0;
        for (int p = 1; p <= maxPlayers; ++p) {
            float value = rankingValue(pool, p);
            if (value > next && value < level) next = value;
        }
        level = next;
    }
}
