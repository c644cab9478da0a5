#include "entry/bracket.h"

#include <algorithm>
#include <stdexcept>

#include "pool/pool.h"
#include "console/console.h"

namespace {
std::string candidateText(int game, BracketCandidate candidate, ResultSource source) {
    switch (candidate.from) {
    case CandidateFrom::entrant: return gameEntrants(game, candidate.number);
    case CandidateFrom::loserOf: return gameLosers[loserSlotOf(candidate.number)];
    case CandidateFrom::winnerOf: return resultOf(candidate.number, source);
    }
    return "";
}
}  // namespace

std::string& resultOf(int game, ResultSource source) {
    return source.player == 0 ? gameTable(game, winnerColumn) : playerTable(source.player, game);
}

std::pair<std::string, std::string> candidatesFor(int game, ResultSource source) {
    if (game < 1 || game > bracketGames) return {};
    const BracketGame& row = bracketTable(game);
    return {candidateText(game, row.a, source), candidateText(game, row.b, source)};
}

// A result that is neither candidate (a team renamed since) leaves the slot as it was.
void updateGameLosers(int game, ResultSource source) {
    int slot = game >= 1 && game <= bracketGames ? loserSlotOf(game) : 0;
    if (slot == 0) return;
    auto [first, second] = candidatesFor(game, source);
    const std::string& result = resultOf(game, source);
    if (result == first) gameLosers[slot] = second;
    if (result == second) gameLosers[slot] = first;
}

void candidatePanel(int game, ResultSource source) {
    auto [a, b] = candidatesFor(game, source);
    writeAt(7, 62, "A)");
    writeAt(7, 65, padOrCut(a, 14));
    writeAt(8, 62, "B)");
    writeAt(8, 65, padOrCut(b, 14));
}

void clearCandidatePanel() {
    writeAt(5, 60, std::string(19, ' '));
    writeAt(7, 62, std::string(17, ' '));
    writeAt(8, 62, std::string(17, ' '));
}

int gamesAsked() { return gamesInBracket(state); }

SelectionOutcome readSelection(int game, ResultSource source, const std::string& previousResult,
                               bool quitAllowed) {
    for (;;) {
        inputLine = readLineOnSameLine();
        if (inputLine == "TOP" || inputLine == "top") return {SelectionOutcome::Restart, ""};
        if (quitAllowed && (inputLine == "QUIT" || inputLine == "quit")) return {SelectionOutcome::Quit, ""};
        if (inputLine.size() > 1) inputLine = "*";
        upperCaseInput();
        if (inputLine.empty()) return {SelectionOutcome::Chosen, previousResult};
        if (inputLine == "A") return {SelectionOutcome::Chosen, candidatesFor(game, source).first};
        if (inputLine == "B") return {SelectionOutcome::Chosen, candidatesFor(game, source).second};
        // Asked again where the cursor stands, so the new "? " follows the rejected text.
        bell();
    }
}
