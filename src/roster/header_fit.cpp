#include "roster/header_fit.h"

#include <algorithm>
#include <array>

#include "model/number_text.h"
#include "model/player_rules.h"
#include "model/pool_rules.h"
#include "platform/cp437.h"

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

// The header words of the name column, the first the most telling; only the whole header counts.
static const char* const nameWords[] = {"name", "full name", "your name", "player"};

ColumnFit fitColumn(const StoredPool& pool, const std::string& header) {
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

FormColumns fitColumns(const StoredPool& pool, const std::vector<std::string>& labels, int line,
                       const ImportOptions& options, RowMessages& said) {
    const int games = gamesInBracket(pool);
    const std::size_t errorsBefore = said.errors.size();
    FormColumns found;
    found.pick.assign(static_cast<std::size_t>(gamesInTables(pool)) + 1, -1);
    std::array<int, 6> rankOf{};   // by kind, the rank of the column taken
    std::vector<bool> used(labels.size());
    for (std::size_t c = 0; c < labels.size(); ++c) {
        int column = static_cast<int>(c);
        const std::string& label = labels[c];
        if (label.empty()) continue;   // a spreadsheet's trailing separator
        std::string words, problem;
        if (!utf8ToCp437(label, words, problem)) words = label;
        ColumnFit fit = fitColumn(pool, words);
        if (fit.kind == ColumnKind::ambiguous) {
            said.fail(line, "column " + quotedValue(label) + " " + fit.ambiguity + ": call it by one game's pick_N");
            used[c] = true;
        } else if (fit.kind == ColumnKind::game) {
            int& pick = found.pick[static_cast<std::size_t>(fit.game)];
            if (pick >= 0)
                said.fail(line, "two columns are for " + gameCalled(pool, fit.game) + ": " +
                                    quotedValue(labels[static_cast<std::size_t>(pick)]) + " and " + quotedValue(label));
            else pick = column;
            used[c] = true;
        } else if (fit.kind != ColumnKind::unused) {
            int& chosen = fit.kind == ColumnKind::name ? found.name : fit.kind == ColumnKind::guess ? found.guess : found.time;
            int& rank = rankOf[static_cast<std::size_t>(fit.kind)];
            if (chosen >= 0 && fit.rank == rank) {
                said.fail(line, "two columns are called " + quotedValue(lowerCase(label)));
                used[c] = true;
            } else if (chosen < 0 || fit.rank < rank) {
                if (chosen >= 0) used[static_cast<std::size_t>(chosen)] = false;   // "player" beside "name"
                chosen = column;
                rank = fit.rank;
                used[c] = true;
            }
        }
    }
    std::string unused;
    for (std::size_t c = 0; c < labels.size(); ++c)
        if (!used[c] && !labels[c].empty()) unused += (unused.empty() ? "" : ", ") + shownValue(labels[c]);
    if (!unused.empty()) said.note(line, "not used: " + unused);
    if (found.name < 0)
        said.fail(line, "no \"name\" column (name, player, your name or full name): the first line must name the columns");
    if (games > 0 && std::all_of(found.pick.begin(), found.pick.end(), [](int column) { return column < 0; }))
        said.fail(line, "no column of picks: call them pick_1 to pick_" + std::to_string(games) + ", game 1 to game " +
                            std::to_string(games) + " or by the games' names (quintaro-players template prints them)");
    if (said.errors.size() > errorsBefore) return found;
    found.complete = true;
    std::string missing;
    for (int g = 1; g <= games; ++g)
        if (found.pick[static_cast<std::size_t>(g)] < 0) missing += (missing.empty() ? "" : ", ") + gameCalled(pool, g);
    if (!missing.empty() && !options.allowMissing)
        said.fail(line, "no column for " + missing + ": every game needs a pick (--allow-missing leaves them as they are)");
    return found;
}
