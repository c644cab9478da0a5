#include "tools/outlook/outlook_forms.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/number_text.h"
#include "platform/cp437.h"
#include "platform/csv.h"
#include "platform/tool_text.h"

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

static const OpenResult* neededResult(const PoolOutlook& outlook, const PlayerOutlook& row) {
    return row.needs < 0 ? nullptr : &outlook.openResults[static_cast<std::size_t>(row.needs)];
}

// The table's form of what a player needs: "ALPHA in CHAMPIONSHIP", "-" when no result raises
// the share.
static std::string needsText(const StoredPool& pool, const PoolOutlook& outlook, const PlayerOutlook& row) {
    const OpenResult* result = neededResult(outlook, row);
    if (!result) return "-";
    const std::string& game = pool.gameTable(result->game, nameColumn);
    return (result->team.empty() ? "(unknown)" : result->team) + " in " +
           (game.empty() ? "game " + std::to_string(result->game) : game);
}

// The columns every form adds after the ones it always had: the place in the program's points
// order, the paid mark and the money.
static const char* const moneyColumns[] = {"place", "equal_points", "paid", "share", "prize", "in_money"};

static std::vector<std::string> moneyFields(const PoolOutlook& outlook, const PlayerOutlook& row) {
    const bool paying = !outlook.shares.empty();
    return {std::to_string(row.place),
            row.equalPoints ? "1" : "0",
            outlook.paidMarks ? (row.paid ? "1" : "0") : "",
            paying ? plainDecimal(row.share) : "",
            paying ? twoDecimals(row.prize) : "",
            paying ? std::to_string(row.inTheMoney) : ""};
}

std::string outlookTable(const StoredPool& pool, const PoolOutlook& outlook, bool withPicks) {
    const bool paying = !outlook.shares.empty();
    std::vector<std::vector<std::string>> lines = {headerFields(pool, withPicks)};
    // Names, picks, needs and paid marks line up on the left, numbers on the right.
    std::vector<bool> leftAligned{true};
    for (std::size_t c = 0; c < lines[0].size(); ++c) leftAligned.push_back(isTextColumn(c));
    lines[0].insert(lines[0].begin(), "place");
    if (outlook.withWhatIf) lines[0].push_back("needs"), leftAligned.push_back(true);
    if (outlook.paidMarks) lines[0].push_back("paid"), leftAligned.push_back(true);
    if (paying) lines[0].insert(lines[0].end(), {"share", "prize", "in_money"}), leftAligned.resize(lines[0].size(), false);
    // In the program's points order, as W lists them.
    for (int slot : outlook.rankOrder) {
        const PlayerOutlook& row = outlook.rows[static_cast<std::size_t>(slot) - 1];
        lines.push_back(rowFields(pool, row, withPicks));
        lines.back().insert(lines.back().begin(), std::to_string(row.place) + (row.equalPoints ? "=" : ""));
        if (outlook.withWhatIf) lines.back().push_back(needsText(pool, outlook, row));
        if (outlook.paidMarks) lines.back().push_back(row.paid ? "yes" : "no");
        if (paying)
            lines.back().insert(lines.back().end(), {plainDecimal(row.share) + "%", twoDecimals(row.prize), std::to_string(row.inTheMoney)});
    }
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
            text += leftAligned[c] ? line[c] + padding : padding + line[c];
        }
        text.erase(text.find_last_not_of(' ') + 1);
        out += cp437ToUtf8(text) + "\n";
    }
    out += "\n";
    out += "outcomes    " + std::to_string(outlook.outcomes) + "\n";
    out += "players     " + std::to_string(outlook.players) + "\n";
    if (outlook.paidMarks) out += "paid        " + std::to_string(outlook.paidPlayers) + "\n";
    out += "entry cost  " + plainDecimal(outlook.entryCost) + "\n";
    out += "pot         " + twoDecimals(outlook.pot) + "\n";
    if (paying) {
        std::string shares;
        for (float share : outlook.shares) shares += (shares.empty() ? "" : ",") + plainDecimal(share);
        out += "payout      " + shares + "\n";
    }
    if (outlook.finished) {
        std::string names;
        for (int slot : outlook.winners) names += (names.empty() ? "" : ", ") + pool.playerTable(slot, nameField);
        out += cp437ToUtf8("winner      " + names) + (outlook.winners.size() > 1 ? " (shared)" : "") + "\n";
    }
    return out;
}

std::string outlookCsv(const StoredPool& pool, const PoolOutlook& outlook, bool withPicks) {
    std::vector<std::string> header = headerFields(pool, withPicks);
    if (outlook.withWhatIf) {
        header.insert(header.end(), {"needs_game", "needs_team"});
        for (const OpenResult& result : outlook.openResults)
            header.push_back("wins_if_" + std::to_string(result.game) + "_" + result.team);
    }
    header.insert(header.end(), std::begin(moneyColumns), std::end(moneyColumns));
    std::string out = csvLine(header);
    for (const PlayerOutlook& row : outlook.rows) {
        std::vector<std::string> fields = rowFields(pool, row, withPicks);
        if (outlook.withWhatIf) {
            const OpenResult* needs = neededResult(outlook, row);
            fields.push_back(needs ? std::to_string(needs->game) : "");
            fields.push_back(needs ? needs->team : "");
            for (int wins : row.winsIf) fields.push_back(std::to_string(wins));
        }
        for (std::string& field : moneyFields(outlook, row)) fields.push_back(std::move(field));
        out += csvLine(fields);
    }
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
    if (outlook.withWhatIf) {
        out += "  \"open_results\": [";
        for (std::size_t i = 0; i < outlook.openResults.size(); ++i) {
            const OpenResult& result = outlook.openResults[i];
            out += i == 0 ? "\n" : ",\n";
            out += "    {\"game\": " + std::to_string(result.game) + ", \"team\": " + jsonString(result.team) +
                   ", \"outcomes\": " + std::to_string(result.outcomes) + "}";
        }
        out += outlook.openResults.empty() ? "],\n" : "\n  ],\n";
    }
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
        if (outlook.withWhatIf) {
            const OpenResult* needs = neededResult(outlook, row);
            out += ", \"needs_game\": " + (needs ? std::to_string(needs->game) : "null");
            out += ", \"needs_team\": " + (needs ? jsonString(needs->team) : "null");
            out += ", \"wins_if\": [";
            for (std::size_t i = 0; i < row.winsIf.size(); ++i) out += (i ? ", " : "") + std::to_string(row.winsIf[i]);
            out += "]";
        }
        const bool paying = !outlook.shares.empty();
        out += ", \"place\": " + std::to_string(row.place);
        out += ", \"equal_points\": " + std::string(row.equalPoints ? "true" : "false");
        out += ", \"paid\": " + std::string(!outlook.paidMarks ? "null" : row.paid ? "true" : "false");
        out += ", \"share\": " + (paying ? jsonNumber(row.share) : "null");
        out += ", \"prize\": " + (paying ? twoDecimals(row.prize) : "null");
        out += ", \"in_money\": " + (paying ? std::to_string(row.inTheMoney) : "null");
        out += "}";
    }
    out += outlook.rows.empty() ? "],\n" : "\n  ],\n";
    // Added after the figures it always had.
    out += "  \"paid_players\": " + (outlook.paidMarks ? std::to_string(outlook.paidPlayers) : "null") + ",\n";
    out += "  \"payout\": [";
    for (std::size_t k = 0; k < outlook.shares.size(); ++k) out += (k ? ", " : "") + jsonNumber(outlook.shares[k]);
    out += "],\n";
    out += "  \"finished\": " + std::string(outlook.finished ? "true" : "false") + ",\n";
    out += "  \"winners\": [";
    for (std::size_t k = 0; k < outlook.winners.size(); ++k) out += (k ? ", " : "") + std::to_string(outlook.winners[k]);
    out += "]\n";
    out += "}\n";
    return out;
}
