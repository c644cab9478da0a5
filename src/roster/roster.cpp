#include "roster/roster.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <unordered_map>

#include "model/number_text.h"
#include "model/player_rules.h"
#include "model/pool_rules.h"
#include "platform/cp437.h"
#include "platform/utf8.h"

// --- Text ---------------------------------------------------------------------------------------

// The line of the first byte that is not UTF-8, 0 when the whole text is.
static int firstLineNotUtf8(std::string_view text) {
    int line = 1;
    for (std::size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == '\n' || (c == '\r' && !(i + 1 < text.size() && text[i + 1] == '\n'))) ++line;
        if (nextCodePoint(text, i) < 0) return line;
    }
    return 0;
}

// A value from the CSV as the errors show it, cut to a line's worth: a control character by its
// code page 437 glyph, as the program's screen shows that byte, so that nothing read can steer
// the terminal; bytes that are not UTF-8 as '?'.
static std::string shown(std::string_view utf8) {
    constexpr int longest = 60;
    std::size_t end = 0;
    for (int characters = 0; end < utf8.size() && characters < longest; ++characters) nextCodePoint(utf8, end);
    return terminalSafe(utf8.substr(0, end)) + (end < utf8.size() ? "..." : "");
}

// A text of the pool (code page 437) as the errors show it.
static std::string fromPool(std::string_view cp437) { return cp437ToUtf8(cp437); }

// The quote export writes before a text a spreadsheet would run as a formula, taken off again.
static std::string unguarded(std::string text) {
    if (text.starts_with('\'') && startsLikeAFormula(text)) text.erase(0, 1);
    return text;
}

// --- Columns ------------------------------------------------------------------------------------

static bool isLetterOrDigit(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || u >= 0x80;
}

// How well a header (code page 437) fits the words, case and blanks aside: the number of the
// words' characters when the header is the words, or goes on after them with anything but a
// letter or a digit ("Quarter 1 (Lions v Tigers)" fits "Quarter 1"; "Game 10" does not fit
// "Game 1"); 0 when it does not fit. exact tells whether no letter or digit follows ("Your
// name:", "Name *").
static int fitOf(std::string_view header, std::string_view words, bool& exact) {
    std::size_t i = 0, j = 0;
    int matched = 0;
    for (;;) {
        while (j < words.size() && words[j] == ' ') ++j;
        if (j == words.size()) break;
        while (i < header.size() && header[i] == ' ') ++i;
        if (i == header.size() || cp437Capital(header[i]) != cp437Capital(words[j])) return 0;
        ++i, ++j, ++matched;
    }
    exact = std::none_of(header.begin() + static_cast<std::ptrdiff_t>(i), header.end(), isLetterOrDigit);
    return i < header.size() && isLetterOrDigit(header[i]) ? 0 : matched;
}

enum class ColumnKind { unused, name, timestamp, guess, game, ambiguous };
struct ColumnFit {
    ColumnKind kind = ColumnKind::unused;
    int rank = 0;            // of two name or guess columns, the lower rank counts
    int game = 0;
    std::string ambiguity;   // "fits game 5 (CONS #1) and game 6 (GAME #5)"
};

// The header words of the name column, the first the most telling; only the whole header counts.
static const char* const nameWords[] = {"name", "full name", "your name", "player"};

static ColumnFit fitColumn(const StoredPool& pool, const std::string& header) {
    bool exact = false;
    for (int rank = 0; const char* words : nameWords) {
        if (fitOf(header, words, exact) && exact) return {ColumnKind::name, rank, 0, ""};
        ++rank;
    }
    if (fitOf(header, "timestamp", exact) && exact) return {ColumnKind::timestamp, 0, 0, ""};

    // The guess and the games: the longest fit wins ("Semi final 1" is not the game "Semi").
    struct Fit {
        int length, game, rank;   // game 0: the guess
    };
    std::vector<Fit> fits;
    auto tryWords = [&](const std::string& words, int game, int rank) {
        if (int length = fitOf(header, words, exact)) fits.push_back({length, game, rank});
    };
    tryWords("guess", 0, 0);
    tryWords("tie-breaker", 0, 1);
    tryWords("tiebreaker", 0, 1);
    tryWords(trimmed(pool.poolText[questionSlot]), 0, 2);
    for (int g = 1; g <= gamesInTables(pool); ++g) {
        tryWords("pick_" + std::to_string(g), g, 0);
        tryWords("game " + std::to_string(g), g, 0);
        tryWords(gameName(pool, g), g, 0);
    }
    if (fits.empty()) return {};
    int longest = std::max_element(fits.begin(), fits.end(), [](const Fit& x, const Fit& y) { return x.length < y.length; })->length;
    std::vector<Fit> best;
    for (const Fit& fit : fits)
        if (fit.length == longest && std::none_of(best.begin(), best.end(), [&](const Fit& b) { return b.game == fit.game; }))
            best.push_back(fit);
    if (best.size() == 1) return {best[0].game ? ColumnKind::game : ColumnKind::guess, best[0].rank, best[0].game, ""};
    std::sort(best.begin(), best.end(), [](const Fit& x, const Fit& y) { return x.game < y.game; });
    std::string ambiguity = "fits ";
    for (std::size_t k = 0; k < best.size(); ++k) {
        if (k > 0) ambiguity += k + 1 == best.size() ? " and " : ", ";
        ambiguity += best[k].game ? gameCalled(pool, best[k].game) : "the tie-breaker guess";
    }
    return {ColumnKind::ambiguous, 0, 0, ambiguity};
}

// --- Import -------------------------------------------------------------------------------------

static std::string slotList(const std::vector<int>& slots) {
    std::string list;
    for (std::size_t k = 0; k < slots.size(); ++k) {
        if (k > 0) list += k + 1 == slots.size() ? " and " : ", ";
        list += std::to_string(slots[k]);
    }
    return list;
}

// A form's timestamp: its numbers, year first ("2026-12-01 10:02:11", "2026/12/01 10:02:11")
// or last ("12/1/2026 10:02:11 PM", "1.12.2026 10:02"), a 12-hour clock by its AM or PM.
struct Moment {
    std::array<long, 6> numbers{};
    int count = 0;
    bool yearFirst = false;
};

static bool readMoment(std::string_view text, Moment& moment) {
    bool am = false, pm = false;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] >= '0' && text[i] <= '9') {
            std::size_t start = i;
            long value = 0;
            for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
                if (i - start < 9) value = value * 10 + (text[i] - '0');
            if (moment.count == 0) moment.yearFirst = i - start == 4;
            if (moment.count < 6) moment.numbers[static_cast<std::size_t>(moment.count)] = value;
            ++moment.count;   // beyond the seconds: their fraction, a zone
        } else if ((text[i] | 0x20) >= 'a' && (text[i] | 0x20) <= 'z') {
            std::string word;
            for (; i < text.size() && (text[i] | 0x20) >= 'a' && (text[i] | 0x20) <= 'z'; ++i) word += static_cast<char>(text[i] | 0x20);
            am = am || word == "am";
            pm = pm || word == "pm";
        } else {
            ++i;
        }
    }
    auto& n = moment.numbers;
    if (moment.count < 3) return false;
    if (pm && n[3] < 12) n[3] += 12;
    if (am && n[3] == 12) n[3] = 0;
    if (n[3] > 24 || n[4] > 59 || n[5] > 60) return false;
    if (moment.yearFirst) return n[1] >= 1 && n[1] <= 12 && n[2] >= 1 && n[2] <= 31;
    return n[0] >= 1 && n[1] >= 1 && n[0] <= 31 && n[1] <= 31 && (n[0] <= 12 || n[1] <= 12);
}

static long long momentOrder(const Moment& moment, bool dayFirst) {
    const auto& n = moment.numbers;
    long long year = moment.yearFirst ? n[0] : n[2] < 100 ? n[2] + 2000 : n[2];
    long long month = moment.yearFirst ? n[1] : dayFirst ? n[1] : n[0];
    long long day = moment.yearFirst ? n[2] : dayFirst ? n[0] : n[1];
    return ((((year * 13 + month) * 32 + day) * 25 + n[3]) * 60 + n[4]) * 61 + n[5];
}

PlayersOutcome importPlayers(StoredPool& pool, std::string_view csv, const std::string& sourceName, const ImportOptions& options) {
    PlayersOutcome outcome;
    // Rows are taken in time order; what is said about them goes out in the order of the file.
    std::vector<std::pair<int, std::string>> errors, notices;
    auto at = [&](int line) { return sourceName + ":" + std::to_string(line) + ": "; };
    auto fail = [&](int line, const std::string& text) { errors.push_back({line, at(line) + text}); };
    auto finish = [&] {
        for (auto* said : {&errors, &notices}) {
            std::stable_sort(said->begin(), said->end(), [](const auto& x, const auto& y) { return x.first < y.first; });
            for (auto& [line, text] : *said) (said == &errors ? outcome.errors : outcome.notices).push_back(std::move(text));
        }
        return outcome;
    };

    if (int line = firstLineNotUtf8(csv)) {
        fail(line, "not UTF-8 text: save the file as \"CSV UTF-8\" (in LibreOffice: Text CSV with the character set "
                   "Unicode (UTF-8)) and import that");
        return finish();
    }
    CsvTable table = readCsv(csv, csvSeparator(csv));
    if (!table.fault.empty()) {
        fail(table.faultLine, table.fault);
        return finish();
    }
    if (table.records.empty()) {
        outcome.errors.push_back(sourceName + ": empty: the first line must name the columns");
        return outcome;
    }
    auto cellOf = [](const CsvRecord& record, int column) -> std::string {
        return column >= 0 && static_cast<std::size_t>(column) < record.fields.size()
                   ? unguarded(trimmed(record.fields[static_cast<std::size_t>(column)]))
                   : std::string();
    };

    // --- The columns, by their headers
    const CsvRecord& header = table.records[0];
    const int columns = gamesInTables(pool), games = gamesInBracket(pool);
    struct Chosen {
        int at = -1, rank = 0;
    };
    Chosen nameAt, guessAt, timeAt;
    std::vector<int> pickAt(static_cast<std::size_t>(columns) + 1, -1);
    std::vector<std::string> label(header.fields.size());
    std::vector<bool> used(header.fields.size());
    for (std::size_t c = 0; c < header.fields.size(); ++c) {
        int column = static_cast<int>(c);
        label[c] = cellOf(header, column);
        if (label[c].empty()) continue;   // a spreadsheet's trailing separator
        std::string words, problem;
        if (!utf8ToCp437(label[c], words, problem)) words = label[c];
        ColumnFit fit = fitColumn(pool, words);
        if (fit.kind == ColumnKind::ambiguous) {
            fail(header.line, "column \"" + shown(label[c]) + "\" " + fit.ambiguity + ": call it by one game's pick_N");
            used[c] = true;
        } else if (fit.kind == ColumnKind::game) {
            int& pick = pickAt[static_cast<std::size_t>(fit.game)];
            if (pick >= 0)
                fail(header.line, "two columns are for " + gameCalled(pool, fit.game) + ": \"" +
                                      shown(label[static_cast<std::size_t>(pick)]) + "\" and \"" + shown(label[c]) + "\"");
            else pick = column;
            used[c] = true;
        } else if (fit.kind != ColumnKind::unused) {
            Chosen& chosen = fit.kind == ColumnKind::name ? nameAt : fit.kind == ColumnKind::guess ? guessAt : timeAt;
            if (chosen.at >= 0 && fit.rank == chosen.rank) {
                fail(header.line, "two columns are called \"" + shown(lowerCase(label[c])) + "\"");
                used[c] = true;
            } else if (chosen.at < 0 || fit.rank < chosen.rank) {
                if (chosen.at >= 0) used[static_cast<std::size_t>(chosen.at)] = false;   // "player" beside "name"
                chosen = {column, fit.rank};
                used[c] = true;
            }
        }
    }
    std::string unused;
    for (std::size_t c = 0; c < label.size(); ++c)
        if (!used[c] && !label[c].empty()) unused += (unused.empty() ? "" : ", ") + shown(label[c]);
    if (!unused.empty()) notices.push_back({header.line, at(header.line) + "not used: " + unused});
    if (nameAt.at < 0)
        fail(header.line, "no \"name\" column (name, player, your name or full name): the first line must name the columns");
    if (games > 0 && std::all_of(pickAt.begin(), pickAt.end(), [](int column) { return column < 0; }))
        fail(header.line, "no column of picks: call them pick_1 to pick_" + std::to_string(games) + ", game 1 to game " +
                              std::to_string(games) + " or by the games' names (quintaro-players template prints them)");
    if (!errors.empty()) return finish();
    std::string missing;
    for (int g = 1; g <= games; ++g)
        if (pickAt[static_cast<std::size_t>(g)] < 0) missing += (missing.empty() ? "" : ", ") + gameCalled(pool, g);
    if (!missing.empty() && !options.allowMissing)
        fail(header.line, "no column for " + missing + ": every game needs a pick (--allow-missing leaves them as they are)");
    auto labelOf = [&](int column) { return shown(label[static_cast<std::size_t>(column)]); };
    auto pickLabel = [&](int g) {
        int column = pickAt[static_cast<std::size_t>(g)];
        return column >= 0 ? labelOf(column) : "pick_" + std::to_string(g);
    };

    // --- The rows, in time order when the file says when each came in
    std::vector<const CsvRecord*> rows;
    for (std::size_t r = 1; r < table.records.size(); ++r) {
        const CsvRecord& record = table.records[r];
        if (std::any_of(record.fields.begin(), record.fields.end(), [](const std::string& f) { return !f.empty(); }))
            rows.push_back(&record);   // not the blank lines a spreadsheet leaves at the end
    }
    if (timeAt.at >= 0) {
        std::vector<Moment> moments(rows.size());
        bool dayFirstFits = true, monthFirstFits = true;
        for (std::size_t k = 0; k < rows.size(); ++k) {
            std::string stamp = cellOf(*rows[k], timeAt.at);
            if (!readMoment(stamp, moments[k])) {
                fail(rows[k]->line, labelOf(timeAt.at) + " \"" + shown(stamp) + "\": not a date and time such as 2026-12-01 10:02:11");
            } else if (!moments[k].yearFirst) {
                dayFirstFits = dayFirstFits && moments[k].numbers[1] <= 12;
                monthFirstFits = monthFirstFits && moments[k].numbers[0] <= 12;
            }
        }
        auto timeOrder = [&](bool dayFirst) {
            std::vector<std::size_t> order(rows.size());
            for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
            std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
                return momentOrder(moments[x], dayFirst) < momentOrder(moments[y], dayFirst);
            });
            return order;
        };
        std::vector<std::size_t> order = timeOrder(!monthFirstFits);
        if (!dayFirstFits && !monthFirstFits)
            fail(header.line, labelOf(timeAt.at) + ": some dates can only be day first and others only month first");
        else if (dayFirstFits && monthFirstFits && timeOrder(true) != order)
            fail(header.line, labelOf(timeAt.at) + ": the dates could be day first or month first, and the two give "
                                                   "another order; write them year first, as 2026-12-01 10:02:11");
        std::vector<const CsvRecord*> inTime;
        for (std::size_t k : order) inTime.push_back(rows[k]);
        rows = std::move(inTime);
    }

    // --- Names: each is compared through its key, so the time grows with the rows
    struct Row {
        std::string name, key;
        bool nameAllowed = false, repeated = false, leftOut = false;
    };
    std::vector<Row> named(rows.size());
    std::unordered_map<std::string, std::size_t> firstOf, lastOf;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        Row& row = named[k];
        std::string given = cellOf(*rows[k], nameAt.at), problem;
        if (!utf8ToCp437(given, row.name, problem) || !(problem = nameProblem(row.name)).empty()) {
            fail(rows[k]->line, labelOf(nameAt.at) + " \"" + shown(given) + "\": " + problem);
            continue;
        }
        row.nameAllowed = true;
        row.key = nameKey(row.name);
        lastOf[row.key] = k;
        auto [first, isFirst] = firstOf.try_emplace(row.key, k);
        if (!isFirst && !options.latest) {
            fail(rows[k]->line, labelOf(nameAt.at) + " \"" + shown(given) + "\": the same player as on line " +
                                    std::to_string(rows[first->second]->line) + " (--latest takes the last of them)");
            row.repeated = true;
        }
    }
    if (options.latest)
        for (std::size_t k = 0; k < rows.size(); ++k)
            if (named[k].nameAllowed && lastOf[named[k].key] != k) {
                named[k].leftOut = true;
                notices.push_back({rows[k]->line, at(rows[k]->line) + "left out: \"" + fromPool(named[k].name) +
                                                      "\" comes again on line " + std::to_string(rows[lastOf[named[k].key]]->line)});
            }

    // --- Every row into a working copy; the pool is changed only when no row has an error
    StoredPool working = pool;
    std::unordered_map<std::string, std::vector<int>> inPool;
    for (int p = 1; p <= maxPlayers; ++p)
        if (!working.playerTable(p, nameField).empty()) inPool[nameKey(working.playerTable(p, nameField))].push_back(p);
    int nextFree = 1;
    auto freeSlot = [&] {
        while (nextFree <= maxPlayers && !working.playerTable(nextFree, nameField).empty()) ++nextFree;
        return nextFree <= maxPlayers ? nextFree : 0;
    };
    const int started = firstDecidedGame(pool);

    for (std::size_t k = 0; k < rows.size(); ++k) {
        const CsvRecord& record = *rows[k];
        const Row& row = named[k];
        if (row.leftOut) continue;
        bool rowAllowed = row.nameAllowed && !row.repeated;
        auto refuse = [&](const std::string& column, const std::string& value, const std::string& why) {
            fail(record.line, column + " \"" + shown(value) + "\": " + why);
            rowAllowed = false;
        };
        std::string problem;

        std::string guess;
        if (guessAt.at >= 0) {
            std::string given = cellOf(record, guessAt.at);
            if (!utf8ToCp437(given, guess, problem) || !(problem = guessProblem(guess)).empty())
                refuse(labelOf(guessAt.at), given, problem);
        }

        // A pick the pool cannot hold, or a game without a column, has had its say already.
        std::vector<std::string> picks(static_cast<std::size_t>(columns));
        std::vector<bool> refused(static_cast<std::size_t>(columns) + 1);
        for (int g = 1; g <= columns; ++g) {
            int column = pickAt[static_cast<std::size_t>(g)];
            if (column < 0) {
                refused[static_cast<std::size_t>(g)] = !options.allowMissing && g <= games;
            } else if (std::string given = cellOf(record, column); !utf8ToCp437(given, picks[static_cast<std::size_t>(g - 1)], problem)) {
                refuse(pickLabel(g), given, problem);
                refused[static_cast<std::size_t>(g)] = true;
            }
        }

        int slot = 0;
        bool isNew = false;
        if (rowAllowed) {
            std::string given = cellOf(record, nameAt.at);
            auto found = inPool.find(row.key);
            if (found != inPool.end() && found->second.size() > 1) {
                refuse(labelOf(nameAt.at), given, "matches players " + slotList(found->second) + " of the pool; remove one of them first");
            } else if (found != inPool.end()) {
                slot = found->second[0];
            } else if (started && !options.late) {
                refuse(labelOf(nameAt.at), given, "the games have started: " + gameCalled(pool, started) + " was won by " +
                                                      fromPool(pool.gameTable(started, winnerColumn)) +
                                                      "; a new player comes in only with --late");
            } else {
                slot = freeSlot();
                if (slot == 0) refuse(labelOf(nameAt.at), given, "the pool is full: it holds at most 128 players");
                isNew = slot != 0;
            }
        }
        // A row without a slot of its own still has its picks checked, in a slot lent for it.
        int checkedIn = slot ? slot : maxPlayers;
        std::array<std::string, playerFields> rowBefore;
        for (int f = 1; f <= playerFields; ++f) rowBefore[static_cast<std::size_t>(f - 1)] = working.playerTable(checkedIn, f);
        if (isNew)
            for (int f = 1; f < pointsField; ++f) working.playerTable(slot, f).clear();
        PicksChecked checked = checkPicksIn(working, checkedIn, isNew ? 0 : slot, picks, options, refused);
        for (const PickError& error : checked.errors)
            refuse(pickLabel(error.game), cellOf(record, pickAt[static_cast<std::size_t>(error.game)]), error.reason);
        if (!rowAllowed || slot == 0) {
            // A refused row leaves its slot as it was, so a new player's slot stays free.
            for (int f = 1; f <= playerFields; ++f) working.playerTable(checkedIn, f) = rowBefore[static_cast<std::size_t>(f - 1)];
            continue;
        }
        if (guessAt.at >= 0) working.playerTable(slot, guessField) = guess;
        if (isNew) {
            working.playerTable(slot, nameField) = row.name;
            inPool[row.key].push_back(slot);
        }
        ++(isNew ? outcome.added : outcome.updated);
    }
    if (errors.empty()) {
        pool = working;
        outcome.free = freeSlots(pool);
    }
    return finish();
}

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
        out += "game " + std::to_string(g) + " \"" + fromPool(gameName(pool, g)) + "\", " + trimmed(numberText(points)) +
               (points == 1 ? " point" : " points");
        if (!takesEntrants(g))
            out += std::string(row.a.winnerOf() ? ", the winners" : ", the losers") + " of games " +
                   std::to_string(row.a.earlierGame()) + " and " + std::to_string(row.b.earlierGame());
        std::vector<std::string> teams = teamsReaching(pool, g);
        out += ": " + (teams.empty() ? std::string("no teams yet") : oneOfTeams(teams)) + "\n";
    }
    std::string question = trimmed(pool.poolText[questionSlot]);
    out += "guess" + (question.empty() ? std::string() : " \"" + fromPool(question) + "\"") + ": a number above 0\n";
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
        std::vector<int> matches = slotsCalled(pool, name);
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
