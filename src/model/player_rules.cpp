#include "model/player_rules.h"

#include <algorithm>
#include <array>

#include "model/number_text.h"
#include "model/pool_rules.h"
#include "platform/cp437.h"

bool sameName(std::string_view a, std::string_view b) {
    std::string x = trimmed(a), y = trimmed(b);
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(),
                                              [](char p, char q) { return cp437Capital(p) == cp437Capital(q); });
}

std::string nameKey(std::string_view cp437) {
    std::string key = trimmed(cp437);
    for (char& c : key) c = cp437Capital(c);
    return key;
}

int freeSlots(const StoredPool& pool) {
    int free = 0;
    for (int p = 1; p <= maxPlayers; ++p) free += pool.playerTable(p, nameField).empty();
    return free;
}

// A text of the pool (code page 437) as the errors show it.
static std::string fromPool(std::string_view cp437) { return cp437ToUtf8(cp437); }

static std::string eitherOf(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty() || a == b) return fromPool(a.empty() ? b : a);
    return fromPool(a) + " or " + fromPool(b);
}

std::string oneOfTeams(const std::vector<std::string>& teams) {
    std::string list;
    for (std::size_t k = 0; k < teams.size(); ++k) {
        if (k > 0) list += k + 1 == teams.size() ? " or " : ", ";
        list += fromPool(teams[k]);
    }
    return list;
}

std::string gameCalled(const StoredPool& pool, int game) {
    std::string number = "game " + std::to_string(game), name = gameName(pool, game);
    return name == number ? number : number + " (" + fromPool(name) + ")";
}

static bool isTeamOfThePool(const StoredPool& pool, const std::string& typed) {
    for (int g = 1; g <= bracketGames; ++g)
        if (takesEntrants(g))
            for (int t = 1; t <= 2; ++t)
                if (!pool.gameEntrants(g, t).empty() && sameName(typed, pool.gameEntrants(g, t))) return true;
    return false;
}

std::vector<std::string> teamsReaching(const StoredPool& pool, int game) {
    std::vector<std::string> teams;
    if (game < 1 || game > bracketGames) return teams;
    if (takesEntrants(game)) {
        for (int t = 1; t <= 2; ++t) {
            const std::string& team = pool.gameEntrants(game, t);
            if (!team.empty() && std::find(teams.begin(), teams.end(), team) == teams.end()) teams.push_back(team);
        }
        return teams;
    }
    const BracketGame& row = bracketTable(game);
    for (int feeding : {row.a.earlierGame(), row.b.earlierGame()})
        for (const std::string& team : teamsReaching(pool, feeding))
            if (std::find(teams.begin(), teams.end(), team) == teams.end()) teams.push_back(team);
    return teams;
}

static std::string whyNot(const StoredPool& pool, int game, const std::string& typed, const std::string& a, const std::string& b) {
    std::string reason = isTeamOfThePool(pool, typed) ? "" : "no team of this pool has that name; ";
    std::string g = std::to_string(game);
    const BracketGame& row = bracketTable(game);
    if (takesEntrants(game)) {
        if (a.empty() && b.empty()) return reason + "game " + g + " has no teams in this pool";
        return reason + "game " + g + " can only be won by " + eitherOf(a, b);
    }
    std::string feeding = "games " + std::to_string(row.a.earlierGame()) + " and " + std::to_string(row.b.earlierGame());
    if (a.empty() && b.empty()) return reason + "nothing can be picked for game " + g + " without picks for " + feeding;
    return reason + "game " + g + " can only be won by " + eitherOf(a, b) + " after this player's picks for " + feeding;
}

std::vector<int> slotsCalled(const StoredPool& pool, std::string_view cp437Name) {
    std::vector<int> slots;
    for (int p = 1; p <= maxPlayers; ++p)
        if (!pool.playerTable(p, nameField).empty() && sameName(cp437Name, pool.playerTable(p, nameField))) slots.push_back(p);
    return slots;
}

int firstDecidedGame(const StoredPool& pool) {
    for (int g = 1; g <= gamesInBracket(pool); ++g)
        if (!pool.gameTable(g, winnerColumn).empty()) return g;
    return 0;
}

std::string nameProblem(const std::string& cp437) {
    if (trimmed(cp437).empty()) return "a player needs a name";
    if (cp437.find('"') != std::string::npos) return "a pool file cannot hold a double quote";
    if (cp437.size() > 255)
        return "a name is at most 255 characters, as the entry screen takes it; this one has " + std::to_string(cp437.size());
    return "";
}

std::string guessProblem(const std::string& cp437) {
    if (cp437.find('"') != std::string::npos) return "a pool file cannot hold a double quote";
    if (cp437.size() > 255)
        return "a guess is at most 255 characters, as the entry screen takes it; this one has " + std::to_string(cp437.size());
    if (!cp437.empty() && !(numericValue(cp437) > 0)) return "a tie-breaker guess is a number above 0";
    return "";
}

PicksChecked checkPicksIn(StoredPool& pool, int checkedIn, int slot, const std::vector<std::string>& picks,
                          const ImportOptions& options, const std::vector<bool>& refused) {
    PicksChecked checked;
    const int games = gamesInBracket(pool), columns = gamesInTables(pool);
    const ResultSource source = playerPicks(checkedIn);
    auto typedFor = [&](int g) { return static_cast<std::size_t>(g) <= picks.size() ? trimmed(picks[static_cast<std::size_t>(g - 1)]) : std::string(); };
    auto isRefused = [&](int g) { return static_cast<std::size_t>(g) < refused.size() && refused[static_cast<std::size_t>(g)]; };

    std::vector<std::string> before(static_cast<std::size_t>(columns) + 1);
    for (int g = 1; g <= columns; ++g) before[static_cast<std::size_t>(g)] = slot ? pool.playerTable(slot, g) : std::string();
    for (int g = 1; g <= games; ++g) resultOf(pool, g, source).clear();

    // The losers' slots start empty for every player, so that no team seen for another player (or
    // at winner entry) becomes a candidate of this one. A game, or a loser slot, that a refused
    // pick feeds is unknown: its candidates cannot be told.
    GameLosers losers;
    std::array<bool, maxGames + 1> unknown{};
    std::array<bool, loserSlots + 1> unknownLoser{};
    auto fedUnknown = [&](int g, BracketCandidate c) {
        return teamInPlace<bool>(
            g, c, [](int, int) { return false; }, [&](int earlier) { return unknown[static_cast<std::size_t>(earlier)]; },
            [&](int earlier) { return unknownLoser[static_cast<std::size_t>(loserSlotOf(earlier))]; });
    };
    auto refuse = [&](int g, const std::string& typed, const std::string& why) {
        checked.errors.push_back({g, typed, why});
        unknown[static_cast<std::size_t>(g)] = true;
    };

    for (int g = 1; g <= games; ++g) {
        std::string typed = typedFor(g);
        std::string& result = resultOf(pool, g, source);
        const BracketGame& row = bracketTable(g);
        bool feedsUnknown = fedUnknown(g, row.a) || fedUnknown(g, row.b);
        if (isRefused(g)) {
            unknown[static_cast<std::size_t>(g)] = true;
        } else if (typed.empty()) {
            if (options.allowMissing) result = before[static_cast<std::size_t>(g)];   // as Enter keeps it
            else refuse(g, typed, "no pick: every game needs one (--allow-missing leaves it as it is)");
        } else if (!feedsUnknown) {
            auto [a, b] = candidatesFor(pool, losers, g, source);
            if (!a.empty() && sameName(typed, a)) result = a;
            else if (!b.empty() && sameName(typed, b)) result = b;
            else refuse(g, typed, whyNot(pool, g, typed, a, b));
        } else {
            // After a refused pick only the teams that can reach the game are known.
            std::vector<std::string> teams = teamsReaching(pool, g);
            auto team = std::find_if(teams.begin(), teams.end(), [&](const std::string& t) { return sameName(typed, t); });
            if (team != teams.end()) result = *team;
            else
                refuse(g, typed, std::string(isTeamOfThePool(pool, typed) ? "" : "no team of this pool has that name; ") +
                                     "game " + std::to_string(g) + " can only be won by " + oneOfTeams(teams));
        }
        updateGameLosers(pool, losers, g, source);
        if (int fed = loserSlotOf(g)) unknownLoser[static_cast<std::size_t>(fed)] = unknown[static_cast<std::size_t>(g)] || feedsUnknown;

        const std::string& winner = pool.gameTable(g, winnerColumn);
        const std::string& earlier = before[static_cast<std::size_t>(g)];
        if (slot && !options.late && !winner.empty() && !unknown[static_cast<std::size_t>(g)] && result != earlier)
            refuse(g, typed, gameCalled(pool, g) + " is decided, won by " + fromPool(winner) + ", and this player " +
                                 (earlier.empty() ? "had no pick for it" : "had picked " + fromPool(earlier)) +
                                 ": a decided game's pick changes only with --late");
    }
    for (int g = games + 1; g <= columns; ++g)
        if (!isRefused(g) && !typedFor(g).empty())
            refuse(g, typedFor(g), "game " + std::to_string(g) + " has no place in the bracket, so nothing can be picked for it");

    checked.picks.resize(static_cast<std::size_t>(columns));
    for (int g = 1; g <= columns; ++g)
        checked.picks[static_cast<std::size_t>(g - 1)] = g <= games ? resultOf(pool, g, source) : before[static_cast<std::size_t>(g)];
    return checked;
}

PicksChecked checkPicks(const StoredPool& pool, int slot, const std::vector<std::string>& picks, const ImportOptions& options) {
    StoredPool scratch = pool;
    return checkPicksIn(scratch, slot ? slot : maxPlayers, slot, picks, options, {});
}

PickFault takePicks(StoredPool& pool, int player, const std::vector<std::string>& picks) {
    ImportOptions asTyped;
    asTyped.allowMissing = asTyped.late = true;
    PicksChecked checked = checkPicksIn(pool, player, 0, picks, asTyped, {});
    if (checked.errors.empty()) return {};
    const PickError& first = checked.errors.front();
    for (int g = first.game; g <= gamesInBracket(pool); ++g) resultOf(pool, g, playerPicks(player)).clear();
    return {first.game, first.reason};
}
