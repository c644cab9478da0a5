/*
 * Ties the bracket rules to the pool in memory and turns a typed A or B into a result. The panel
 * and the prompt each work out the candidates afresh from the stored results, so a caller stores
 * an answer and then calls updateGameLosers before it draws the next game's panel.
 */
#include "entry/bracket.h"

#include <algorithm>
#include <stdexcept>

#include "pool/pool.h"
#include "console/console.h"

// The screens' rules are the model's, on the pool in memory and the losers this run has seen.
std::string& resultOf(int game, ResultSource source) { return resultOf(state, game, source); }

std::pair<std::string, std::string> candidatesFor(int game, ResultSource source) {
    return candidatesFor(state, gameLosers, game, source);
}

void updateGameLosers(int game, ResultSource source) { updateGameLosers(state, gameLosers, game, source); }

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

SelectionOutcome readSelection(int game, ResultSource source, const std::string& previousResult,
                               bool quitAllowed) {
    for (;;) {
        inputLine = readLineOnSameLine();
        // The whole words are tested before longer text is cut down, and only in these two
        // spellings, so "Top" is rejected.
        if (inputLine == "TOP" || inputLine == "top") return {SelectionOutcome::Restart, ""};
        if (quitAllowed && (inputLine == "QUIT" || inputLine == "quit")) return {SelectionOutcome::Quit, ""};
        // "*" matches no answer below, so "AB" ends at the bell.
        if (inputLine.size() > 1) inputLine = "*";
        upperCaseInput();
        // Enter hands back the earlier result even when it is empty; both screens store only text
        // that is not empty.
        if (inputLine.empty()) return {SelectionOutcome::Chosen, previousResult};
        if (inputLine == "A") return {SelectionOutcome::Chosen, candidatesFor(game, source).first};
        if (inputLine == "B") return {SelectionOutcome::Chosen, candidatesFor(game, source).second};
        // Asked again where the cursor stands, so the new "? " follows the rejected text.
        bell();
    }
}
