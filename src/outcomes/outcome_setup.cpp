#include "outcomes/outcome_setup.h"

#include <algorithm>
#include <cstring>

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

namespace {
std::uint64_t wordAt(const char* bytes, std::size_t size) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, size);
    return word;
}
}  // namespace

namespace {
// Inline where the picks are looked up, one call per pick.
inline ScoredKey keyOfScoredPart(std::string_view name) {
    const std::string_view scored = scoredPart(name);
    static_assert(scoredCharacters <= 15, "the scored characters and their count fit two words");
    const std::size_t n = scored.size();
    const char* bytes = scored.data();
    // The bytes as two words, read in whole words that may overlap (a word assembled byte by
    // byte in memory and read back at once would wait for the bytes to land).
    ScoredKey key;
    if (n >= 8) {
        key.low = wordAt(bytes, 8);
        if (n > 8) key.high = wordAt(bytes + n - 8, 8) >> (8 * (16 - n));
    } else if (n >= 4) {
        key.low = wordAt(bytes, 4) | wordAt(bytes + n - 4, 4) << (8 * (n - 4));
    } else {
        for (std::size_t i = 0; i < n; ++i) key.low |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    }
    key.high |= std::uint64_t{n} << 56;
    return key;
}

std::size_t placeOfKey(const ScoredKey& key) {
    return static_cast<std::size_t>(((key.low ^ key.high) * 0x9E3779B97F4A7C15ull) >> 58);   // one of the 64 places
}
}  // namespace

ScoredKey scoredKey(std::string_view name) { return keyOfScoredPart(name); }

int OpenGames::scoredNumber(std::string_view pick) const {
    if (pick.empty()) return 0;
    const ScoredKey key = keyOfScoredPart(pick);
    for (std::size_t at = placeOfKey(key);; at = (at + 1) % scoredPlaces) {
        const ScoredPlace& place = scoredAt[at];
        if (place.scored == 0 || place.key == key) return place.scored;
    }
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
        int first = open.scoredNumber(open.teamName[t]);
        if (first == 0) {
            first = static_cast<int>(t);
            const ScoredKey key = scoredKey(open.teamName[t]);
            std::size_t at = placeOfKey(key);
            while (open.scoredAt[at].scored != 0) at = (at + 1) % OpenGames::scoredPlaces;
            open.scoredAt[at] = {key, first};
        }
        open.scoredAs.push_back(first);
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
    // The scored number of each decided game's winner, 0 for an open game.
    int winnerScored[bracketGames + 1] = {};
    for (int g = 1; g <= setup.bracketEnd; ++g) winnerScored[g] = setup.scoredAs[static_cast<std::size_t>(setup.result[g])];
    for (int p = 1; p <= setup.players; ++p) {
        const std::size_t at = static_cast<std::size_t>(p - 1);
        setup.hasGuess[at] = !pool.playerTable(p, guessField).empty();
        // Kept here until the player is done: a figure stored on every game would be read back
        // on the next.
        unsigned right = 0;
        std::array<int, bracketGames + 1>& picked = setup.pickedTeam[at];
        for (int g = 1; g <= setup.games; ++g) {
            const std::string& pick = pool.playerTable(p, g);
            if (g > setup.bracketEnd) {
                // Beyond the bracket only a winner entered gives points, and it is no team of it.
                if (pickNamesWinner(pick, pool.gameTable(g, winnerColumn))) right |= 1u << (g - 1);
                continue;
            }
            // A pick names a decided game's winner when it scores as the winner's team does. Without
            // a branch: whether a pick is right is anybody's guess.
            const int scored = setup.scoredNumber(pick);
            const bool open = winnerScored[g] == 0;
            picked[static_cast<std::size_t>(g)] = open ? scored : 0;
            right |= static_cast<unsigned>(!open && scored == winnerScored[g]) << (g - 1);
        }
        setup.rightSoFar[at] = right;
    }
    setup.guessClass = guessClasses(pool, setup.players);
    setup.byGuess = !pool.poolText[resultSlot].empty();
    return setup;
}
