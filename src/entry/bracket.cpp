#include "entry/bracket.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "pool/pool.h"
#include "shell/console.h"

namespace {
constexpr BracketCandidate entrant1(int game) { return {CandidateFrom::entrant1, game}; }
constexpr BracketCandidate entrant2(int game) { return {CandidateFrom::entrant2, game}; }
constexpr BracketCandidate loserSlot(int slot) { return {CandidateFrom::loserSlot, slot}; }
constexpr BracketCandidate resultOfGame(int game) { return {CandidateFrom::resultOfGame, game}; }

constexpr std::array<BracketGame, bracketGames> bracketRows{{
    {"GAME #1", entrant1(1), entrant2(1)},
    {"GAME #2", entrant1(2), entrant2(2)},
    {"GAME #3", entrant1(3), entrant2(3)},
    {"GAME #4", entrant1(4), entrant2(4)},
    {"CONS #1", loserSlot(1), loserSlot(2)},
    {"GAME #5", resultOfGame(1), resultOfGame(2)},
    {"CONS #2", loserSlot(3), loserSlot(4)},
    {"GAME #6", resultOfGame(3), resultOfGame(4)},
    {"CONS CHAMP", resultOfGame(5), resultOfGame(7)},
    {"3rd PLACE", loserSlot(5), loserSlot(6)},
    {"CHAMPIONSHIP", resultOfGame(6), resultOfGame(8)},
}};

std::string candidateText(BracketCandidate candidate, ResultSource source) {
    switch (candidate.from) {
    case CandidateFrom::entrant1: return gameEntrants(candidate.number, 1);
    case CandidateFrom::entrant2: return gameEntrants(candidate.number, 2);
    case CandidateFrom::loserSlot: return gameLosers[candidate.number];
    case CandidateFrom::resultOfGame: return resultOf(candidate.number, source);
    }
    return "";
}

// A result that is neither team (a team renamed since) leaves the slot as it was.
void takeLoser(int slot, const std::string& result, const std::string& first, const std::string& second) {
    if (result == first) gameLosers[slot] = second;
    if (result == second) gameLosers[slot] = first;
}
}  // namespace

const BracketGame& bracketTable(int game) {
    if (game < 1 || game > bracketGames) throw std::out_of_range("no game " + std::to_string(game) + " in the bracket");
    return bracketRows[static_cast<std::size_t>(game - 1)];
}

std::string& resultOf(int game, ResultSource source) {
    return source.player == 0 ? gameTable(game, winnerColumn) : playerTable(source.player, game);
}

std::pair<std::string, std::string> candidatesFor(int game, ResultSource source) {
    if (game < 1 || game > bracketGames) return {};
    const BracketGame& row = bracketTable(game);
    return {candidateText(row.a, source), candidateText(row.b, source)};
}

void updateGameLosers(int game, ResultSource source) {
    if (game >= 1 && game <= 4) {
        takeLoser(game, resultOf(game, source), gameEntrants(game, 1), gameEntrants(game, 2));
    } else if (game == 6) {
        takeLoser(5, resultOf(6, source), resultOf(1, source), resultOf(2, source));
    } else if (game == 8) {
        takeLoser(6, resultOf(8, source), resultOf(3, source), resultOf(4, source));
    }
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

int gamesAsked() { return std::clamp(static_cast<int>(gameCount), 0, bracketGames); }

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
