// The candidates the bracket table gives on one pool's results, the A/B selection prompt with its panel,
// and the two screens that use them: player entry (C) and winner entry (G). The bracket reads
// results from one source at a time and keeps the losers it has seen in gameLosers, which both
// screens share for the whole run and never clear.
#pragma once

#include <string>
#include <utility>

#include "model/pool_rules.h"

// The text the source holds for the game in the pool in memory.
std::string& resultOf(int game, ResultSource source);

// Candidates A and B as the bracket gives them now; either may be empty. A game above 11 has
// no row in the bracket and so no candidates.
std::pair<std::string, std::string> candidatesFor(int game, ResultSource source);
// Refreshes the loser slots fed by the game from its result as now stored.
void updateGameLosers(int game, ResultSource source);
// "A)" and "B)" with the candidates cut or padded to 14, at rows 7 and 8 from column 62.
void candidatePanel(int game, ResultSource source);
// Blanks over the panel's header at row 5 and over both panel rows.
void clearCandidatePanel();

struct SelectionOutcome {
    enum Kind { Chosen, Restart, Quit } kind;
    std::string text;   // for Chosen: the candidate taken, or the previous result on Enter
};
// The A/B prompt after the caller's prompt: rings the bell and asks again, right after the
// rejected text, for anything but A, B, a, b, Enter, TOP, top and (when allowed) QUIT, quit.
SelectionOutcome readSelection(int game, ResultSource source, const std::string& previousResult,
                               bool quitAllowed);

void runPlayerEntry();
void runWinnerEntry();
