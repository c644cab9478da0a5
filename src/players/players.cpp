#include "players/players.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "model/number_text.h"
#include "model/pool_rules.h"
#include "platform/cp437.h"

// --- CSV ----------------------------------------------------------------------------------------

CsvTable readCsv(std::string_view text) {
    CsvTable table;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    auto endsLine = [](char c) { return c == '\r' || c == '\n'; };
    std::size_t i = 0;
    const std::size_t n = text.size();
    int line = 1;
    while (i < n) {
        CsvRecord record;
        record.line = line;
        for (;;) {
            std::string field;
            if (i < n && text[i] == '"') {
                int openedOn = line;
                ++i;
                for (;;) {
                    if (i >= n) {
                        table.faultLine = openedOn;
                        table.fault = "a quoted field is not closed";
                        return table;
                    }
                    char c = text[i++];
                    if (c == '"') {
                        if (i < n && text[i] == '"') {
                            field += '"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n' || (c == '\r' && !(i < n && text[i] == '\n'))) ++line;
                    field += c;
                }
                if (i < n && text[i] != ',' && !endsLine(text[i])) {
                    table.faultLine = line;
                    table.fault = "text after the closing quote of a field";
                    return table;
                }
            } else {
                while (i < n && text[i] != ',' && !endsLine(text[i])) field += text[i++];
            }
            record.fields.push_back(std::move(field));
            if (i < n && text[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
        if (i < n && text[i] == '\r') ++i;
        if (i < n && text[i] == '\n') ++i;
        ++line;
        table.records.push_back(std::move(record));
    }
    return table;
}

// --- Text ---------------------------------------------------------------------------------------

// One code point from UTF-8, or -1 for bytes that are not UTF-8 (overlong forms and surrogates
// included); i moves past what was read.
static long nextCodePoint(std::string_view text, std::size_t& i) {
    unsigned char first = static_cast<unsigned char>(text[i++]);
    if (first < 0x80) return first;
    int more = first >= 0xF0 && first <= 0xF4 ? 3 : first >= 0xE0 ? 2 : first >= 0xC2 && first < 0xE0 ? 1 : -1;
    if (more < 0 || first > 0xF4) return -1;
    long code = first & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return -1;
        code = (code << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    static const long lowest[] = {0, 0x80, 0x800, 0x10000};
    if (code < lowest[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
    return code;
}

static std::string codePointName(long code) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04lX", code);
    return name;
}

bool utf8ToCp437(std::string_view utf8, std::string& cp437, std::string& problem) {
    cp437.clear();
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t start = i;
        long code = nextCodePoint(utf8, i);
        if (code < 0) {
            problem = "not UTF-8 text";
            return false;
        }
        int byte = cp437FromUnicode(static_cast<char32_t>(code));
        if (byte >= 0) {
            cp437 += static_cast<char>(byte);
            continue;
        }
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)) {
            problem = "a control character (" + codePointName(code) + ") cannot be kept in a pool file";
        } else {
            problem = "the character " + std::string(utf8.substr(start, i - start)) + " (" + codePointName(code) +
                      ") is not in code page 437, the character set of the pool file";
        }
        return false;
    }
    return true;
}

// Small letters of code page 437 to capitals: a to z and the accented letters that have both.
static char capital(char c) {
    static const unsigned char pairs[][2] = {{0x87, 0x80}, {0x81, 0x9A}, {0x82, 0x90}, {0x84, 0x8E},
                                             {0x86, 0x8F}, {0x91, 0x92}, {0x94, 0x99}, {0xA4, 0xA5}};
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
    for (const auto& pair : pairs)
        if (static_cast<unsigned char>(c) == pair[0]) return static_cast<char>(pair[1]);
    return c;
}

bool sameName(std::string_view a, std::string_view b) {
    std::string x = trimmed(a), y = trimmed(b);
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(),
                                              [](char p, char q) { return capital(p) == capital(q); });
}

// A value as the errors show it: UTF-8 kept, anything that could steer the terminal as '?'.
static std::string shown(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t start = i;
        long code = nextCodePoint(utf8, i);
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)) out += '?';
        else out += utf8.substr(start, i - start);
    }
    return out;
}

// --- Picks --------------------------------------------------------------------------------------

static std::string eitherOf(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty() || a == b) return a.empty() ? b : a;
    return a + " or " + b;
}

static bool isTeamOfThePool(const StoredPool& pool, const std::string& typed) {
    for (int g = 1; g <= bracketGames; ++g)
        if (takesEntrants(g))
            for (int t = 1; t <= 2; ++t)
                if (!pool.gameEntrants(g, t).empty() && sameName(typed, pool.gameEntrants(g, t))) return true;
    return false;
}

static std::string whyNot(const StoredPool& pool, int game, const std::string& typed, const std::string& a, const std::string& b) {
    std::string reason = isTeamOfThePool(pool, typed) ? "" : "no team of this pool has that name; ";
    std::string g = std::to_string(game);
    const BracketGame& row = bracketTable(game);
    if (takesEntrants(game)) {
        if (a.empty() && b.empty()) return reason + "game " + g + " has no teams in this pool";
        return reason + "game " + g + " can only be won by " + eitherOf(a, b);
    }
    std::string feeding = "games " + std::to_string(row.a.number) + " and " + std::to_string(row.b.number);
    if (a.empty() && b.empty()) return reason + "nothing can be picked for game " + g + " without picks for " + feeding;
    return reason + "game " + g + " can only be won by " + eitherOf(a, b) + " after this player's picks for " + feeding;
}

// The losers' slots start empty for every player, so that no team seen for another player (or
// at winner entry) becomes a candidate of this one.
PickFault takePicks(StoredPool& pool, int player, const std::vector<std::string>& picks) {
    ResultSource source = playerPicks(player);
    GameLosers losers;
    int games = gamesInBracket(pool);
    for (int g = 1; g <= games; ++g) resultOf(pool, g, source).clear();
    for (int g = 1; g <= games; ++g) {
        std::string typed = static_cast<std::size_t>(g) <= picks.size() ? trimmed(picks[g - 1]) : "";
        if (!typed.empty()) {
            auto [a, b] = candidatesFor(pool, losers, g, source);
            if (!a.empty() && sameName(typed, a)) resultOf(pool, g, source) = a;
            else if (!b.empty() && sameName(typed, b)) resultOf(pool, g, source) = b;
            else return {g, whyNot(pool, g, typed, a, b)};
        }
        updateGameLosers(pool, losers, g, source);
    }
    return {};
}

// --- Import -------------------------------------------------------------------------------------

int freeSlots(const StoredPool& pool) {
    int free = 0;
    for (int p = 1; p <= maxPlayers; ++p) free += pool.playerTable(p, nameField).empty();
    return free;
}

static std::string headerKey(std::string_view field) {
    std::string key = trimmed(field);
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

// The pick column's game: "pick_1" to "pick_16" as written, 0 for any other header.
static int pickGame(const std::string& key) {
    if (!key.starts_with("pick_") || key.size() < 6 || key.size() > 7 || key[5] == '0') return 0;
    int game = 0;
    for (std::size_t i = 5; i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9') return 0;
        game = game * 10 + (key[i] - '0');
    }
    return game <= maxGames ? game : 0;
}

static std::string slotList(const std::vector<int>& slots) {
    std::string list;
    for (std::size_t k = 0; k < slots.size(); ++k) {
        if (k > 0) list += k + 1 == slots.size() ? " and " : ", ";
        list += std::to_string(slots[k]);
    }
    return list;
}

static std::vector<int> playersCalled(const StoredPool& pool, const std::string& name) {
    std::vector<int> slots;
    for (int p = 1; p <= maxPlayers; ++p)
        if (!pool.playerTable(p, nameField).empty() && sameName(name, pool.playerTable(p, nameField))) slots.push_back(p);
    return slots;
}

PlayersOutcome importPlayers(StoredPool& pool, std::string_view csv, const std::string& sourceName) {
    PlayersOutcome outcome;
    auto at = [&](int line) { return sourceName + ":" + std::to_string(line) + ": "; };

    CsvTable table = readCsv(csv);
    if (!table.fault.empty()) {
        outcome.errors.push_back(at(table.faultLine) + table.fault);
        return outcome;
    }
    if (table.records.empty()) {
        outcome.errors.push_back(sourceName + ": empty: the first line must name the columns");
        return outcome;
    }

    const int columns = gamesInTables(pool);
    int nameAt = -1, guessAt = -1;
    std::vector<int> pickAt(static_cast<std::size_t>(columns) + 1, -1);
    const CsvRecord& header = table.records[0];
    for (std::size_t c = 0; c < header.fields.size(); ++c) {
        std::string key = headerKey(header.fields[c]);
        int game = pickGame(key);
        int* column = key == "name"                 ? &nameAt
                      : key == "guess"              ? &guessAt
                      : game >= 1 && game <= columns ? &pickAt[static_cast<std::size_t>(game)]
                                                     : nullptr;
        if (!column) continue;   // a timestamp, an e-mail address, the outlook's figures ...
        if (*column >= 0) outcome.errors.push_back(at(header.line) + "two columns are called \"" + key + "\"");
        *column = static_cast<int>(c);
    }
    if (nameAt < 0) outcome.errors.push_back(at(header.line) + "no \"name\" column: the first line must name the columns");
    if (!outcome.errors.empty()) return outcome;

    // Every row goes into a working copy; the pool is changed only when no row has an error.
    StoredPool working = pool;
    struct Seen {
        std::string name;
        int line;
    };
    std::vector<Seen> seen;
    for (std::size_t r = 1; r < table.records.size(); ++r) {
        const CsvRecord& record = table.records[r];
        if (std::all_of(record.fields.begin(), record.fields.end(), [](const std::string& f) { return f.empty(); }))
            continue;   // the blank lines a spreadsheet leaves at the end
        auto cell = [&](int column) -> std::string {
            return column >= 0 && static_cast<std::size_t>(column) < record.fields.size()
                       ? trimmed(record.fields[static_cast<std::size_t>(column)])
                       : std::string();
        };
        bool rowAllowed = true;
        auto refuse = [&](const std::string& column, const std::string& value, const std::string& why) {
            outcome.errors.push_back(at(record.line) + column + " \"" + shown(value) + "\": " + why);
            rowAllowed = false;
        };
        // The pool file cannot hold a double quote inside a text, nor a character outside code page 437.
        auto storable = [&](const std::string& column, const std::string& value, std::string& text) {
            std::string problem;
            if (!utf8ToCp437(value, text, problem)) {
                refuse(column, value, problem);
                return false;
            }
            if (text.find('"') != std::string::npos) {
                refuse(column, value, "a pool file cannot hold a double quote");
                return false;
            }
            return true;
        };

        std::string name;
        bool nameAllowed = storable("name", cell(nameAt), name);
        if (nameAllowed && name.empty()) {
            refuse("name", "", "a player needs a name");
            nameAllowed = false;
        }
        std::string guess;
        if (guessAt >= 0 && storable("guess", cell(guessAt), guess) && !guess.empty() && !(numericValue(guess) > 0))
            refuse("guess", cell(guessAt), "a tie-breaker guess is a number above 0");

        bool picksAllowed = true;
        std::vector<std::string> picks(static_cast<std::size_t>(columns));
        for (int g = 1; g <= columns; ++g) {
            std::string label = "pick_" + std::to_string(g);
            int column = pickAt[static_cast<std::size_t>(g)];
            std::string& pick = picks[static_cast<std::size_t>(g - 1)];
            if (!storable(label, cell(column), pick)) {
                picksAllowed = false;
            } else if (g > bracketGames && !pick.empty()) {
                refuse(label, cell(column), "game " + std::to_string(g) + " has no place in the bracket, so nothing can be picked for it");
                picksAllowed = false;
            }
        }

        int slot = 0;
        bool isNew = false;
        if (nameAllowed) {
            auto earlier = std::find_if(seen.begin(), seen.end(), [&](const Seen& s) { return sameName(s.name, name); });
            std::vector<int> matches = playersCalled(working, name);
            if (earlier != seen.end()) {
                refuse("name", cell(nameAt), "the same player as on line " + std::to_string(earlier->line));
            } else if (matches.size() > 1) {
                refuse("name", cell(nameAt), "matches players " + slotList(matches) + " of the pool; remove one of them first");
            } else if (matches.size() == 1) {
                slot = matches[0];
            } else {
                for (int p = 1; p <= maxPlayers && slot == 0; ++p)
                    if (working.playerTable(p, nameField).empty()) slot = p;
                if (slot == 0) refuse("name", cell(nameAt), "the pool is full: it holds at most 128 players");
                isNew = slot != 0;
            }
            seen.push_back({name, record.line});
        }
        // A row without a slot of its own still has its picks checked, in a slot lent for it.
        int checkedIn = slot ? slot : maxPlayers;
        std::array<std::string, playerFields> rowBefore;
        for (int f = 1; f <= playerFields; ++f) rowBefore[static_cast<std::size_t>(f - 1)] = working.playerTable(checkedIn, f);
        if (isNew)
            for (int f = 1; f < pointsField; ++f) working.playerTable(slot, f).clear();
        if (picksAllowed) {
            PickFault fault = takePicks(working, checkedIn, picks);
            if (fault.game) refuse("pick_" + std::to_string(fault.game), cell(pickAt[static_cast<std::size_t>(fault.game)]), fault.reason);
        }
        if (!rowAllowed || slot == 0) {
            // A refused row leaves its slot as it was, so a new player's slot stays free.
            for (int f = 1; f <= playerFields; ++f) working.playerTable(checkedIn, f) = rowBefore[static_cast<std::size_t>(f - 1)];
            continue;
        }
        if (guessAt >= 0) working.playerTable(slot, guessField) = guess;
        if (isNew) working.playerTable(slot, nameField) = name;
        ++(isNew ? outcome.added : outcome.updated);
    }
    if (outcome.errors.empty()) {
        pool = working;
        outcome.free = freeSlots(pool);
    }
    return outcome;
}

// --- Export -------------------------------------------------------------------------------------

std::string exportPlayers(const StoredPool& pool) {
    // The headers are the pick_N names fitColumn knows, so the import can match them again. Slots
    // without a name are passed over, so slot numbers are not kept in the list.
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
                outcome.errors.push_back("no player in slot \"" + shown(given) + "\"");
            else leaving[static_cast<std::size_t>(slot)] = true;
            continue;
        }
        std::string name, problem;
        if (!utf8ToCp437(trimmed(given), name, problem)) {
            outcome.errors.push_back("\"" + shown(given) + "\": " + problem);
            continue;
        }
        std::vector<int> matches;
        for (int p = 1; p <= maxPlayers; ++p)
            if (!pool.playerTable(p, nameField).empty() && sameName(name, pool.playerTable(p, nameField)))
                matches.push_back(p);
        if (name.empty() || matches.empty())
            outcome.errors.push_back("no player is called \"" + shown(given) + "\"");
        else if (matches.size() > 1)
            outcome.errors.push_back("\"" + shown(given) + "\" matches players " + slotList(matches) +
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
