#include "outlook/outlook.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/cp437.h"
#include "shell/console.h"

// --- Scores -------------------------------------------------------------------------------------

int listedPlayers(const StoredPool& pool) {
    int players = 0;
    while (players < maxPlayers && !pool.playerTable(players + 1, nameField).empty()) ++players;
    return players;
}

static float pointValue(const StoredPool& pool, int game) {
    return numericValue(pool.gameTable(game, pointsColumn));
}

// The score calculation keeps the total as text between additions; reading it back loses what
// the seven digits of the text cannot hold, so each step goes through the text form too.
static float addToTotal(float total, float points) { return numericValue(numberText(total + points)); }

float totalForCorrectGames(const StoredPool& pool, unsigned correctGames) {
    float total = 0;
    for (int g = 1; g <= static_cast<int>(pool.gameCount); ++g)
        if (correctGames & (1u << (g - 1))) total = addToTotal(total, pointValue(pool, g));
    return total;
}

namespace {

// Totals by the set of correct games, each worked out once: the text round trip is far slower
// than the enumeration itself.
class TotalsByCorrectGames {
public:
    explicit TotalsByCorrectGames(const StoredPool& pool) : games(static_cast<int>(pool.gameCount)) {
        for (int g = 1; g <= games; ++g) points.push_back(pointValue(pool, g));
        totals.assign(std::size_t{1} << games, 0);
        known.assign(totals.size(), false);
        known[0] = true;
    }
    float operator()(unsigned correctGames) {
        if (known[correctGames]) return totals[correctGames];
        // Games are added in game order, so the highest correct game is the last addition.
        int last = 31 - __builtin_clz(correctGames);
        float total = addToTotal((*this)(correctGames & ~(1u << last)), points[last]);
        totals[correctGames] = total;
        known[correctGames] = true;
        return total;
    }

private:
    int games;
    std::vector<float> points;
    std::vector<float> totals;
    std::vector<char> known;
};

// Team names as numbers, 0 for the empty name, so an outcome compares numbers, not texts.
class TeamNumbers {
public:
    int operator()(const std::string& name) {
        if (name.empty()) return 0;
        auto [at, added] = numbers.try_emplace(name, static_cast<int>(numbers.size()) + 1);
        return at->second;
    }

private:
    std::map<std::string, int> numbers;
};

// Sorting these puts the greatest ranking value first, equal values together in slot order.
std::uint64_t placeKey(float rankingValue, int player) {
    auto bits = std::bit_cast<std::uint32_t>(rankingValue + 0.0f);   // -0 ranks as 0
    std::uint32_t ascending = bits & 0x80000000u ? ~bits : bits | 0x80000000u;
    return static_cast<std::uint64_t>(~ascending) << 32 | static_cast<std::uint32_t>(player);
}

}  // namespace

PoolOutlook calculateOutlook(const StoredPool& pool, bool withWhatIf) {
    (void)withWhatIf;
    PoolOutlook outlook;
    const int games = static_cast<int>(pool.gameCount);
    const int bracketEnd = std::min(games, bracketGames);
    const int players = listedPlayers(pool);
    outlook.players = players;
    const std::string& cost = pool.cost();
    outlook.entryCost = cost.empty() ? 2 : numericValue(cost);
    outlook.pot = static_cast<float>(players) * outlook.entryCost;

    // Whole names decide the bracket, as the program's candidate rules compare them; the score
    // compares only their first 12 characters.
    TeamNumbers teamNumber, scoredNumber;
    std::vector<int> scoredAs(1, 0);
    auto team = [&](const std::string& name) {
        int n = teamNumber(name);
        if (n >= static_cast<int>(scoredAs.size())) scoredAs.push_back(scoredNumber(firstCharacters(name, 12)));
        return n;
    };
    int entrant[bracketGames + 1][3] = {};
    for (int g = 1; g <= bracketGames; ++g)
        if (takesEntrants(g))
            for (int k = 1; k <= 2; ++k) entrant[g][k] = team(pool.gameEntrants(g, k));
    int realWinner[bracketGames + 1] = {};
    bool decided[bracketGames + 1] = {};
    int undecided = 0;
    for (int g = 1; g <= bracketEnd; ++g) {
        realWinner[g] = team(pool.gameTable(g, winnerColumn));
        decided[g] = !pool.gameTable(g, winnerColumn).empty();
        undecided += !decided[g];
    }

    // Games beyond the bracket have no candidates: only a winner already entered gives points.
    std::vector<unsigned> laterGamesCorrect(static_cast<std::size_t>(players), 0);
    std::vector<char> hasGuess(static_cast<std::size_t>(players));
    std::vector<int> pick(static_cast<std::size_t>(players) * (bracketGames + 1), -1);
    for (int p = 1; p <= players; ++p) {
        hasGuess[p - 1] = !pool.playerTable(p, guessField).empty();
        for (int g = 1; g <= bracketEnd; ++g) {
            const std::string& picked = pool.playerTable(p, g);
            if (!picked.empty()) pick[(p - 1) * (bracketGames + 1) + g] = scoredNumber(firstCharacters(picked, 12));
        }
        for (int g = bracketGames + 1; g <= games; ++g) {
            std::string winner = firstCharacters(pool.gameTable(g, winnerColumn), 12);
            if (!winner.empty() && winner == firstCharacters(pool.playerTable(p, g), 12))
                laterGamesCorrect[p - 1] |= 1u << (g - 1);
        }
    }

    TotalsByCorrectGames total(pool);
    outlook.rows.resize(static_cast<std::size_t>(players));
    for (int p = 1; p <= players; ++p) {
        PlayerOutlook& row = outlook.rows[p - 1];
        row.player = p;
        row.bestPlace = players + 1;
        row.maxPoints = -INFINITY;
    }

    std::vector<float> ranking(static_cast<std::size_t>(players));
    std::vector<std::uint64_t> order(static_cast<std::size_t>(players));
    const unsigned outcomes = 1u << undecided;
    outlook.outcomes = static_cast<int>(outcomes);
    for (unsigned outcome = 0; outcome < outcomes; ++outcome) {
        int winner[bracketGames + 1] = {}, loser[bracketGames + 1] = {};
        unsigned side = outcome;
        for (int g = 1; g <= bracketEnd; ++g) {
            auto from = [&](BracketCandidate c) {
                switch (c.from) {
                case CandidateFrom::entrant: return entrant[g][c.number];
                case CandidateFrom::winnerOf: return winner[c.number];
                case CandidateFrom::loserOf: return loser[c.number];
                }
                return 0;
            };
            const BracketGame& row = bracketTable(g);
            int a = from(row.a), b = from(row.b);
            if (!decided[g]) {
                bool sideB = side & 1u;
                side >>= 1;
                winner[g] = sideB ? b : a;
                loser[g] = sideB ? a : b;
            } else {
                // A real winner that is neither candidate (a team renamed since) leaves the loser unknown.
                winner[g] = realWinner[g];
                loser[g] = winner[g] == b ? a : winner[g] == a ? b : 0;
            }
        }
        int scoredWinner[bracketGames + 1] = {};
        for (int g = 1; g <= bracketEnd; ++g) scoredWinner[g] = scoredAs[winner[g]];

        for (int p = 1; p <= players; ++p) {
            unsigned correct = laterGamesCorrect[p - 1];
            const int* picks = &pick[(p - 1) * (bracketGames + 1)];
            for (int g = 1; g <= bracketEnd; ++g)
                if (scoredWinner[g] != 0 && picks[g] == scoredWinner[g]) correct |= 1u << (g - 1);
            float points = total(correct);
            PlayerOutlook& row = outlook.rows[p - 1];
            row.maxPoints = std::max(row.maxPoints, points);
            // A player without a tie-breaker guess ranks as 0, as the program ranks.
            ranking[p - 1] = hasGuess[p - 1] ? points : 0;
        }

        if (players == 0) continue;
        for (int p = 1; p <= players; ++p) order[p - 1] = placeKey(ranking[p - 1], p);
        std::sort(order.begin(), order.end());
        // Equal values lie together; the place of each is one more than the count before them.
        std::size_t groupStart = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            if ((order[i] >> 32) != (order[groupStart] >> 32)) groupStart = i;
            PlayerOutlook& row = outlook.rows[(order[i] & 0xffffffffu) - 1];
            int place = static_cast<int>(groupStart) + 1;
            row.bestPlace = std::min(row.bestPlace, place);
            row.worstPlace = std::max(row.worstPlace, place);
            if (place == 1) ++(players > 1 && (order[1] >> 32) == (order[0] >> 32) ? row.winsShared : row.winsAlone);
        }
    }

    for (int p = 1; p <= players; ++p) {
        PlayerOutlook& row = outlook.rows[p - 1];
        unsigned decidedCorrect = laterGamesCorrect[p - 1];
        for (int g = 1; g <= bracketEnd; ++g) {
            const std::string& winner = pool.gameTable(g, winnerColumn);
            if (!winner.empty() && firstCharacters(winner, 12) == firstCharacters(pool.playerTable(p, g), 12))
                decidedCorrect |= 1u << (g - 1);
        }
        row.points = total(decidedCorrect);
    }
    return outlook;
}

// --- Output -------------------------------------------------------------------------------------

std::string plainDecimal(float value) {
    if (value == 0) return "0";   // never "-0"
    // The shortest decimal that reads back as the same single-precision value.
    char text[64];
    auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return std::string(text, written.ptr);
}

static std::string twoDecimals(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

static const char* const columnNames[] = {"player",     "name",        "points",     "max_points",
                                          "best_place", "worst_place", "wins_alone", "wins_shared"};

// The fields of one row, names and picks still in code page 437.
static std::vector<std::string> rowFields(const StoredPool& pool, const PlayerOutlook& row, bool withPicks) {
    std::vector<std::string> fields = {
        std::to_string(row.player),     pool.playerTable(row.player, nameField),
        plainDecimal(row.points),       plainDecimal(row.maxPoints),
        std::to_string(row.bestPlace),  std::to_string(row.worstPlace),
        std::to_string(row.winsAlone),  std::to_string(row.winsShared)};
    if (withPicks)
        for (int g = 1; g <= static_cast<int>(pool.gameCount); ++g) fields.push_back(pool.playerTable(row.player, g));
    return fields;
}

static std::vector<std::string> headerFields(const StoredPool& pool, bool withPicks) {
    std::vector<std::string> fields(std::begin(columnNames), std::end(columnNames));
    if (withPicks)
        for (int g = 1; g <= static_cast<int>(pool.gameCount); ++g) fields.push_back("pick_" + std::to_string(g));
    return fields;
}

static bool isTextColumn(std::size_t column) { return column == 1 || column >= std::size(columnNames); }

std::string outlookTable(const StoredPool& pool, const PoolOutlook& outlook, bool withPicks) {
    std::vector<std::vector<std::string>> lines = {headerFields(pool, withPicks)};
    for (const PlayerOutlook& row : outlook.rows) lines.push_back(rowFields(pool, row, withPicks));
    // Widths in characters of code page 437, one byte each, before the conversion for the terminal.
    std::vector<std::size_t> width(lines[0].size(), 0);
    for (const auto& line : lines)
        for (std::size_t c = 0; c < line.size(); ++c) width[c] = std::max(width[c], line[c].size());

    std::string out;
    for (const auto& line : lines) {
        std::string text;
        for (std::size_t c = 0; c < line.size(); ++c) {
            if (c > 0) text += "  ";
            std::string padding(width[c] - line[c].size(), ' ');
            text += isTextColumn(c) ? line[c] + padding : padding + line[c];
        }
        text.erase(text.find_last_not_of(' ') + 1);
        out += cp437ToUtf8(text) + "\n";
    }
    out += "\n";
    out += "outcomes    " + std::to_string(outlook.outcomes) + "\n";
    out += "players     " + std::to_string(outlook.players) + "\n";
    out += "entry cost  " + plainDecimal(outlook.entryCost) + "\n";
    out += "pot         " + twoDecimals(outlook.pot) + "\n";
    return out;
}

static std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string outlookCsv(const StoredPool& pool, const PoolOutlook& outlook, bool withPicks) {
    auto csvLine = [](const std::vector<std::string>& fields) {
        std::string line;
        for (std::size_t c = 0; c < fields.size(); ++c) {
            if (c > 0) line += ',';
            line += csvField(cp437ToUtf8(fields[c]));
        }
        return line + "\r\n";
    };
    std::string out = csvLine(headerFields(pool, withPicks));
    for (const PlayerOutlook& row : outlook.rows) out += csvLine(rowFields(pool, row, withPicks));
    return out;
}

static std::string jsonString(const std::string& cp437) {
    std::string out = "\"";
    for (char c : cp437ToUtf8(cp437)) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

static std::string jsonNumber(float value) { return std::isfinite(value) ? plainDecimal(value) : "null"; }

std::string outlookJson(const StoredPool& pool, const PoolOutlook& outlook, bool withPicks) {
    std::string out = "{\n";
    out += "  \"outcomes\": " + std::to_string(outlook.outcomes) + ",\n";
    out += "  \"players\": " + std::to_string(outlook.players) + ",\n";
    out += "  \"entry_cost\": " + jsonNumber(outlook.entryCost) + ",\n";
    out += "  \"pot\": " + jsonNumber(outlook.pot) + ",\n";
    out += "  \"rows\": [";
    for (std::size_t r = 0; r < outlook.rows.size(); ++r) {
        const PlayerOutlook& row = outlook.rows[r];
        out += r == 0 ? "\n" : ",\n";
        out += "    {\"player\": " + std::to_string(row.player);
        out += ", \"name\": " + jsonString(pool.playerTable(row.player, nameField));
        out += ", \"points\": " + jsonNumber(row.points);
        out += ", \"max_points\": " + jsonNumber(row.maxPoints);
        out += ", \"best_place\": " + std::to_string(row.bestPlace);
        out += ", \"worst_place\": " + std::to_string(row.worstPlace);
        out += ", \"wins_alone\": " + std::to_string(row.winsAlone);
        out += ", \"wins_shared\": " + std::to_string(row.winsShared);
        if (withPicks)
            for (int g = 1; g <= static_cast<int>(pool.gameCount); ++g)
                out += ", \"pick_" + std::to_string(g) + "\": " + jsonString(pool.playerTable(row.player, g));
        out += "}";
    }
    out += outlook.rows.empty() ? "]\n" : "\n  ]\n";
    out += "}\n";
    return out;
}
