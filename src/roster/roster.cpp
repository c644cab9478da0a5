#include "roster/roster.h"

#include <algorithm>
#include <array>

#include "model/number_text.h"
#include "model/player_rules.h"
#include "model/pool_rules.h"
#include "platform/cp437.h"
#include "platform/csv.h"
#include "roster/header_fit.h"

// --- Export and the form's template -------------------------------------------------------------

std::string exportPlayers(const StoredPool& pool) {
    const int columns = gamesInTables(pool);
    std::vector<std::string> header = {"name", "guess"};
    for (int g = 1; g <= columns; ++g) header.push_back("pick_" + std::to_string(g));
    std::string out = csvLine(header);
    for (int p = 1; p <= maxPlayers; ++p) {
        if (pool.playerTable(p, nameField).empty()) continue;
        std::vector<std::string> fields = {pool.playerTable(p, nameField), pool.playerTable(p, guessField)};
        for (int g = 1; g <= columns; ++g) fields.push_back(pool.playerTable(p, g));
        out += csvLine(fields);
    }
    return out;
}

std::string templateHeader(const StoredPool& pool) {
    std::vector<std::string> header = {"name"};
    // A name the import would not take for its game alone (two games called alike) goes by number.
    for (int g = 1; g <= gamesInBracket(pool); ++g) {
        std::string name = gameName(pool, g);
        ColumnFit fit = fitColumn(pool, name);
        header.push_back(fit.kind == ColumnKind::game && fit.game == g ? name : "pick_" + std::to_string(g));
    }
    std::string question = trimmed(pool.poolText[questionSlot]);
    header.push_back(!question.empty() && fitColumn(pool, question).kind == ColumnKind::guess ? question : "guess");
    return csvLine(header);
}

std::string describeGames(const StoredPool& pool) {
    std::string out;
    for (int g = 1; g <= gamesInBracket(pool); ++g) {
        const BracketGame& row = bracketTable(g);
        float points = numericValue(pool.gameTable(g, pointsColumn));
        out += "game " + std::to_string(g) + " \"" + cp437ToUtf8(gameName(pool, g)) + "\", " + trimmed(numberText(points)) +
               (points == 1 ? " point" : " points");
        if (!takesEntrants(g))
            out += std::string(row.a.winnerOf() ? ", the winners" : ", the losers") + " of games " +
                   std::to_string(row.a.earlierGame()) + " and " + std::to_string(row.b.earlierGame());
        std::vector<std::string> teams = teamsReaching(pool, g);
        out += ": " + (teams.empty() ? std::string("no teams yet") : oneOfTeams(teams)) + "\n";
    }
    std::string question = trimmed(pool.poolText[questionSlot]);
    out += "guess" + (question.empty() ? std::string() : " \"" + cp437ToUtf8(question) + "\"") + ": a number above 0\n";
    return out;
}

// --- Remove -------------------------------------------------------------------------------------

PlayersOutcome removePlayers(StoredPool& pool, const std::vector<std::string>& names, bool bySlot) {
    PlayersOutcome outcome;
    std::array<bool, maxPlayers + 1> leaving{};
    for (const std::string& given : names) {
        if (bySlot) {
            int slot = 0;
            bool digits = !given.empty() && given.size() <= 3 &&
                          std::all_of(given.begin(), given.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (digits) slot = std::stoi(given);
            if (slot < 1 || slot > maxPlayers || pool.playerTable(slot, nameField).empty())
                outcome.errors.push_back("no player in slot " + quotedValue(given));
            else leaving[static_cast<std::size_t>(slot)] = true;
            continue;
        }
        std::string name, problem;
        if (!utf8ToCp437(trimmed(given), name, problem)) {
            outcome.errors.push_back(quotedValue(given) + ": " + problem);
            continue;
        }
        std::vector<int> matches = slotsCalled(pool, name);
        if (name.empty() || matches.empty())
            outcome.errors.push_back("no player is called " + quotedValue(given));
        else if (matches.size() > 1)
            outcome.errors.push_back(quotedValue(given) + " matches players " + slotList(matches) +
                                     "; name the one to remove by its slot number with --slot");
        else leaving[static_cast<std::size_t>(matches[0])] = true;
    }
    if (!outcome.errors.empty()) return outcome;

    // The players after a removed one move up with all their fields. A slot left free keeps only
    // its total, as a reset leaves it, until the next score calculation clears it: so removing
    // players and importing them again gives back the same file.
    int lastNamed = 0;
    for (int p = 1; p <= maxPlayers; ++p)
        if (!pool.playerTable(p, nameField).empty()) lastNamed = p;
    std::vector<int> staying;
    for (int p = 1; p <= lastNamed; ++p)
        if (leaving[static_cast<std::size_t>(p)]) ++outcome.removed;
        else staying.push_back(p);
    auto before = pool.playerTable;
    for (int to = 1; to <= lastNamed; ++to) {
        bool filled = static_cast<std::size_t>(to) <= staying.size();
        int from = filled ? staying[static_cast<std::size_t>(to - 1)] : to;
        for (int f = 1; f <= playerFields; ++f)
            pool.playerTable(to, f) = filled || f == pointsField ? before(from, f) : std::string();
    }
    outcome.free = freeSlots(pool);
    return outcome;
}
