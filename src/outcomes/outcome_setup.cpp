#include "outcomes/outcome_setup.h"

#include <algorithm>

#include "model/pool_rules.h"
#include "outcomes/places.h"

GameResults winnersEntered(const StoredPool& pool) {
    GameResults results;
    for (int g = 1; g <= bracketGames; ++g) results[g] = pool.gameTable(g, winnerColumn);
    return results;
}

namespace {
// Two short texts alike, character by character: a call to compare them would cost more than the
// comparing, and most names differ from most others in their length or first character.
bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}
}  // namespace

int OpenGames::teamNumber(std::string_view name) const {
    if (name.empty()) return 0;
    for (int t = 1; t < teams(); ++t)
        if (sameText(teamName[static_cast<std::size_t>(t)], name)) return t;
    return 0;
}

int OpenGames::scoredNumber(std::string_view pick) const {
    if (pick.empty()) return 0;
    const std::string_view scored = scoredPart(pick);
    for (int t = 1; t < teams(); ++t)
        if (sameText(scoredPart(teamName[static_cast<std::size_t>(t)]), scored)) return scoredAs[static_cast<std::size_t>(t)];
    return 0;
}

OpenGames openGames(const StoredPool& pool, const GameResults& results) {
    OpenGames open;
    open.bracketEnd = gamesInBracket(pool);
    auto team = [&](const std::string& name) {
        if (name.empty()) return 0;
        if (int known = open.teamNumber(name)) return known;
        open.teamName.push_back(name);
        return open.teams() - 1;
    };
    for (int g = 1; g <= bracketGames; ++g)
        if (takesEntrants(g))
            for (int k = 1; k <= 2; ++k) open.bracket.entrant[g][k] = team(pool.gameEntrants(g, k));
    std::fill(std::begin(open.undecidedIndex), std::end(open.undecidedIndex), -1);
    for (int g = 1; g <= open.bracketEnd; ++g) {
        open.result[g] = team(results[g]);
        if (open.result[g] == 0) {
            open.undecidedIndex[g] = static_cast<int>(open.undecidedGames.size());
            open.undecidedGames.push_back(g);
        }
    }
    // Whole names decide the bracket; the score compares only the scored parts.
    for (std::size_t t = 1; t < open.teamName.size(); ++t) {
        std::size_t first = 1;
        while (scoredPart(open.teamName[first]) != scoredPart(open.teamName[t])) ++first;
        open.scoredAs.push_back(static_cast<int>(first));
    }
    open.teamsScoredAs.resize(open.teamName.size());
    for (std::size_t t = 1; t < open.teamName.size(); ++t)
        open.teamsScoredAs[static_cast<std::size_t>(open.scoredAs[t])].push_back(static_cast<int>(t));
    return open;
}

OutcomeSetup setUpOutcomes(const StoredPool& pool) {
    OutcomeSetup setup;
    static_cast<OpenGames&>(setup) = openGames(pool, winnersEntered(pool));
    setup.games = static_cast<int>(pool.gameCount);
    setup.players = listedPlayers(pool);
    const std::size_t n = static_cast<std::size_t>(setup.players);
    setup.rightSoFar.assign(n, 0);
    setup.pickedTeam.assign(n, {});
    setup.hasGuess.assign(n, 0);
    for (int p = 1; p <= setup.players; ++p) {
        const std::size_t at = static_cast<std::size_t>(p - 1);
        setup.hasGuess[at] = !pool.playerTable(p, guessField).empty();
        for (int g = 1; g <= setup.games; ++g) {
            const std::string& pick = pool.playerTable(p, g);
            if (g <= setup.bracketEnd && setup.result[g] == 0)
                setup.pickedTeam[at][static_cast<std::size_t>(g)] = setup.scoredNumber(pick);
            else if (pickNamesWinner(pick, pool.gameTable(g, winnerColumn)))
                setup.rightSoFar[at] |= 1u << (g - 1);
        }
    }
    setup.guessClass = guessClasses(pool, setup.players);
    setup.byGuess = !pool.poolText[resultSlot].empty();
    return setup;
}
