// The columns of a form by their headers, as a person names them: the name, the guess, a
// timestamp and each game by pick_N, game N or the game's name (also followed by more words).
// Nothing here reads a row.
#pragma once

#include <string>
#include <vector>

#include "model/player_rules.h"
#include "model/stored_pool.h"
#include "roster/row_messages.h"

enum class ColumnKind { unused, name, timestamp, guess, game, ambiguous };
struct ColumnFit {
    ColumnKind kind = ColumnKind::unused;
    int rank = 0;            // of two name or guess columns, the lower rank counts
    int game = 0;
    std::string ambiguity;   // "fits game 5 (CONS #1) and game 6 (GAME #5)"
};
// What a header (code page 437) is the column of: for the guess and the games the longest fit
// wins ("Semi final 1" is not the game "Semi"), and a header two of them fit alike is ambiguous.
ColumnFit fitColumn(const StoredPool& pool, const std::string& header);

// The columns a form's header line gives, each a column number from 0 or -1 for none.
struct FormColumns {
    int name = -1, guess = -1, time = -1;
    std::vector<int> pick;             // [g] for game g, up to the pool's last game
    bool complete = false;             // the rows can be read: a name column and a column of picks
};
// Fits every label (UTF-8) of the header on the given line; what does not fit, or fits twice,
// is said. A game without a column is an error unless options.allowMissing.
FormColumns fitColumns(const StoredPool& pool, const std::vector<std::string>& labels, int line,
                       const ImportOptions& options, RowMessages& said);
