// Winner entry (G): the real winner of each game chosen as candidate A or B from the real results,
// the real tie-breaker value, and the save unless the user asks to go over the winners again.
#include "entry/bracket.h"
#include "pool/pool.h"
#include "console/console.h"

namespace {
void drawWinnersScreen() {
    setColour(15, 9);
    clearScreen();
    writeAt(1, 15, "POOL NAME IS => " + poolName);
    writeAt(24, 6, std::string(69, ' '));
    writeAt(24, 6, "Enter [TOP] to restart from the top!" + std::string(31, ' '));
    writeAt(5, 60, "possible winners   ");
}

// One pass over the games; Chosen when every game has been answered.
SelectionOutcome::Kind askWinners() {
    for (int g = 1; g <= gamesInBracket(state); ++g) {
        std::string& winner = gameTable(g, winnerColumn);
        candidatePanel(g, realWinners);
        writeAt(g + 2, 5, firstCharacters("WINNER " + gameTable(g, nameColumn) + std::string(14, ' '), 21));
        writeText("[" + winner + "]" + " => ");
        SelectionOutcome answer = readSelection(g, realWinners, winner, true);
        if (answer.kind != SelectionOutcome::Chosen) return answer.kind;
        if (!answer.text.empty()) winner = answer.text;
        updateGameLosers(g, realWinners);
        writeAt(g + 2, 26, "=> " + padOrCut(winner, 20));
    }
    return SelectionOutcome::Chosen;
}

void askTieBreakerResult() {
    writeAt(18, 6, tieBreakerQuestion + " [" + tieBreakerResult + "] => ");
    std::string line = readLine();
    if (numericValue(line) > 0) tieBreakerResult = line;
    else if (line == "DELETE" || line == "delete") tieBreakerResult.clear();
}
}  // namespace

void runWinnerEntry() {
    scoresCurrent = 0;
    drawNarrowBand();
    writeAt(9, 6, "ENTER GAME WINNERS FOR POOL [" + poolName + "] => ");
    selectPool();

    for (;;) {
        drawWinnersScreen();
        SelectionOutcome::Kind pass = askWinners();
        if (pass == SelectionOutcome::Quit) return;   // nothing written; the winners stay in memory
        if (pass == SelectionOutcome::Restart) continue;

        clearCandidatePanel();
        writeAt(24, 6, std::string(36, ' '));
        askTieBreakerResult();

        writeAt(24, 30, std::string(34, ' '));
        writeAt(23, 3, "DO YOU WISH TO CHANGE ANY WINNERS ENTERED FOR " + poolName + " [y/n]");
        std::string again = readLine();
        if (!again.empty() && (again[0] == 'Y' || again[0] == 'y')) continue;
        savePool();
        return;
    }
}
