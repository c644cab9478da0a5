// Players' rows as a form gives them, and the rows of a CSV file: the header fitted to its
// columns, the blank lines a spreadsheet leaves dropped, the rows in the order they came in by a
// Timestamp column. Nothing here checks a name or a pick; rows go into a pool by importRows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/player_rules.h"
#include "model/stored_pool.h"
#include "roster/row_messages.h"

// One player's row: the texts as typed (UTF-8), blanks around them dropped.
struct PlayerRow {
    int line = 0;                      // the line of its file the row starts on
    std::string name, guess;
    std::vector<std::string> picks;    // picks[g-1] for game g, "" where the rows have no column for it
};
// Rows in the order they count (the order they came in), and their columns' labels (UTF-8) as
// the errors name them: "Your name", "Semi 1 (winners of quarters 1 and 2)", "pick_6".
struct PlayerRows {
    RowMessages said;                  // names the rows' source; what reading them has said so far
    std::string nameLabel = "name";
    std::string guessLabel;            // empty: the rows have no guess, and each player's guess stays
    std::vector<std::string> pickLabels;   // [g-1] for game g; empty where there is no column for it
    std::vector<PlayerRow> rows;
};

// The rows of a CSV file (UTF-8, its separator guessed) named source in the errors. False when
// no row can be taken (a text that is not UTF-8 or not CSV, no header, a header that names no
// player or no pick): rows.said says why.
bool rowsFromCsv(const StoredPool& pool, std::string_view csv, const std::string& source,
                 const ImportOptions& options, PlayerRows& rows);
