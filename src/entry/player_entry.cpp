// Player entry (C): the pool prompt, the add-players-only question, and the walk through the
// player slots asking each name, the picks chosen as candidate A or B, and the tie-breaker guess.
#include "entry/bracket.h"
#include "pool/pool.h"
#include "console/console.h"

namespace {
// The one value of addPlayersOnly that means names only.
const std::string namesOnly = "Y";

void drawPlayerHeader() {
    setColour(15, 9);
    clearScreen();
    writeAt(1, 5, "ENTER PLAYER'S NAME AND SELECTIONS FOR *** " + poolName + " ***");
    writeAt(24, 6, "At player's name enter [QUIT] quit, [SCORE] score,");
    writeText("[STOP] stop scoring");
}

enum class NameAnswer { picksFollow, walkOn, walkEnds };

// The name prompt; SCORE asks it again for the same player.
NameAnswer askName(int n) {
    std::string& name = playerTable(n, nameField);
    for (;;) {
        writeAt(3, 20, std::string(40, ' '));
        moveTo(3, 7);
        writeText("PLAYER'S NAME (#");
        writeNumber(static_cast<float>(n));
        writeText(") [");
        writeText(name);
        writeText("] ");
        std::string line = readLine();
        if (line == "SCORE" || line == "score") {
            addPlayersOnly.clear();
            continue;
        }
        if (line == "STOP" || line == "stop") {
            addPlayersOnly = namesOnly;
            line.clear();
        }
        if (line == "QUIT" || line == "quit") return NameAnswer::walkEnds;
        if (!line.empty()) name = line;
        if (name.empty()) return NameAnswer::walkEnds;
        if (addPlayersOnly == namesOnly) return NameAnswer::walkOn;
        return NameAnswer::picksFollow;
    }
}

// Every pick of player n; false when TOP asks for the player again from the name.
bool askPicks(int n) {
    // The prompt line may be longer than its rewrite; clear it so no typed text is left behind.
    writeAt(3, 7, std::string(74, ' '));
    moveTo(3, 7);
    writeText("PLAYER'S NAME (#");
    writeNumber(static_cast<float>(n));
    writeText(") => " + playerTable(n, nameField) + std::string(15, ' '));
    writeAt(24, 6, "Enter [TOP] to restart from the top!" + std::string(31, ' ') + std::string(3, ' '));
    writeAt(5, 60, "possible selections");

    ResultSource picks = playerPicks(n);
    for (int g = 1; g <= gamesInBracket(state); ++g) {
        candidatePanel(g, picks);
        writeAt(g + 3, 1, padOrCut(gameTable(g, nameColumn), 15) + "[" + padOrCut(playerTable(n, g), 12) + "] ");
        SelectionOutcome answer = readSelection(g, picks, playerTable(n, g), false);
        if (answer.kind == SelectionOutcome::Restart) return false;
        if (!answer.text.empty()) playerTable(n, g) = answer.text;
        updateGameLosers(g, picks);
        // The pick as stored: an empty candidate leaves the earlier pick, and the row says so.
        writeAt(g + 3, 16, padOrCut(playerTable(n, g), 40));
    }
    clearCandidatePanel();
    writeAt(24, 6, std::string(36, ' '));
    return true;
}

void askGuess(int n) {
    std::string& guess = playerTable(n, guessField);
    writeAt(16, 5, "PICK FOR TIE BREAKER [" + guess + "] ");
    std::string line = readLine();
    if (numericValue(line) > 0) guess = line;
    else if (line == "DELETE") guess.clear();
}

// One player slot; false when the walk ends here.
bool enterPlayer(int n) {
    for (;;) {
        drawPlayerHeader();
        NameAnswer answer = askName(n);
        if (answer == NameAnswer::walkEnds) return false;
        if (answer == NameAnswer::walkOn) return true;
        if (askPicks(n)) break;
    }
    askGuess(n);
    return true;
}
}  // namespace

void runPlayerEntry() {
    scoresCurrent = 0;
    drawNarrowBand();
    writeAt(7, 28, "ENTER PLAYERS & SELECTIONS");
    writeAt(9, 7, "FOR WHICH POOL [" + poolName + "] => ");
    selectPool(PoolPrompt::playerEntry);

    writeAt(11, 19, "DO YOU WANT TO ADD PLAYERS ONLY [y/n] ");
    inputLine = readLine();
    addPlayersOnly = (!inputLine.empty() && (inputLine[0] == 'Y' || inputLine[0] == 'y')) ? namesOnly : inputLine;

    for (int n = 1; n <= maxPlayers; ++n)
        if (!enterPlayer(n)) break;
    savePool();
}
