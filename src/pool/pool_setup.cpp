// New pool (N) and modify pool (M): the pool name and its file, then the editor's walk through
// the games, their points, the first-round teams and the tie-breaker, the review and the save.
#include <string>

#include "pool/pool.h"
#include "console/console.h"

static const char* const defaultTieBreaker = "Total Points Scored in Championship Game";

// Asks until the name is free or the user agrees to replace its file. The pool in memory is not
// reset until the name is settled and its lock is held.
void newPool() {
    std::string nameBefore = poolName;
    for (;;) {
        drawNarrowBand();
        writeAt(9, 7, "WHAT IS THE NAME OF THIS POOL => ");
        inputLine = readLine();
        if (inputLine.empty()) throw BackToMainMenu{};
        upperCaseInput();
        poolName = inputLine;
        fileSize(poolName);
        // fileSize gives 0 for a name that was free, an empty file or something that is not a
        // regular file, so none of these raises the question.
        if (poolFileSize < 1) break;
        writeAt(18, 29, "THIS FILENAME ALREADY EXITS");
        writeAt(20, 25, "DO YOU WISH TO REPLACE IT  [y/n] ");
        std::string replaceAnswer = readLine();
        if (replaceAnswer == "Y" || replaceAnswer == "y") break;
        poolName.clear();
    }
    // When the lock is refused this puts the earlier name back and throws, so the reset below is
    // not reached.
    lockPoolForChange(nameBefore);
    drawWideBand();
    writeAt(7, 13, "RESETING POOL DATA");
    resetPool();
    poolKind = std::string("2");   // assigning the bare literal trips a false g++ 12 warning
    openEditor();
}

void modifyPool() {
    // The walk can change what the totals were made from, and loadPool clears this mark only when
    // it reads the file, not when its cache answers.
    scoresCurrent = 0;
    drawNarrowBand();
    writeAt(9, 7, "MODIFY WHICH POOL NAME [" + poolName + "] => ");
    selectPool(PoolPrompt::modify);
    openEditor();
}

// gameEditor comes back only when the user asks to walk everything again; a loop here rather
// than a call back into openEditor keeps the passes from piling up.
void openEditor() {
    // The loop has no exit of its own: BackToMainMenu, thrown by gameEditor after the save, ends
    // it.
    for (;;) {
        clearScreen();
        if (!isPoolOfThisKind(state)) wrongPoolType();
        gameEditor();
    }
}

// Only empty names are filled, so typed or loaded ones stay, but the game count becomes the
// bracket's whatever a loaded pool held.
void applyDefaultGameNames() {
    gameCount = bracketGames;
    for (int g = 1; g <= bracketGames; ++g)
        if (gameTable(g, nameColumn).empty()) gameTable(g, nameColumn) = bracketTable(g).defaultName;
}

static void applyDefaultPointValue(int g) {
    if (g <= bracketGames && !(numericValue(gameTable(g, pointsColumn)) > 0))
        gameTable(g, pointsColumn) = bracketTable(g).defaultPoints;
}

static bool isDeleteWord(const std::string& answer) { return answer == "DELETE" || answer == "delete"; }

// A bare Enter keeps the value shown in brackets. teamCounter runs through the whole walk: the
// first game that takes entrants fills poolText 1 and 2, the next 3 and 4, and a game that takes
// none does not move it.
static void editGame(int g, int& teamCounter) {
    clearScreen();
    applyDefaultPointValue(g);

    setColour(9, 0);
    writeAt(1, 1, std::string(80, ' '));
    writeAt(1, 2, "POOL NAME IS => " + poolName);
    setColour(15, 9);

    writeAt(3, 7, "GAME #");
    writeNumber(static_cast<float>(g));
    writeText("NAME IS [" + gameTable(g, nameColumn) + "] => ");
    inputLine = readLine();
    if (!inputLine.empty()) gameTable(g, nameColumn) = inputLine;
    // The word has just been stored as the name, so it is cleared first; the default is filled in
    // only where a name is empty.
    if (isDeleteWord(inputLine)) {
        gameTable(g, nameColumn).clear();
        applyDefaultGameNames();
    }

    writeAt(5, 3, "POINT VALUE FOR " + gameTable(g, nameColumn) + " IS [" + gameTable(g, pointsColumn) + "] => ");
    inputLine = readLine();
    if (numericValue(inputLine) > 0) gameTable(g, pointsColumn) = inputLine;

    if (!takesEntrants(g)) return;
    writeAt(7, 3, "ENTER THE TEAM NAMES COMPETING IN GAME #");
    writeNumber(static_cast<float>(g));
    writeText("[" + gameTable(g, nameColumn) + "]");
    endLine();
    for (int t = 1; t <= 2; ++t) {
        ++teamCounter;
        writeAt(7 + t, 10, "TEAM #");
        writeNumber(static_cast<float>(t));
        writeText("[" + gameEntrants(g, t) + "] => ");
        inputLine = readLine();
        upperCaseInput();
        if (!inputLine.empty()) gameEntrants(g, t) = inputLine;
        // Copied after a bare Enter too, so poolText agrees with the entrants.
        poolText[teamCounter] = gameEntrants(g, t);
    }
}

static void editTieBreaker() {
    writeAt(8, 15, "Enter the description for the TIE BREAKER");
    endLine();
    if (tieBreakerQuestion.empty()) tieBreakerQuestion = defaultTieBreaker;
    writeAt(10, 6, "[ " + tieBreakerQuestion + " ]");
    endLine();
    writeAt(12, 6, "=> ");
    inputLine = readLine();
    std::string answer = firstCharacters(inputLine, 40);
    if (!answer.empty()) tieBreakerQuestion = answer;
    // Unlike a game name, the question then stays empty; the default returns when this step is
    // next run.
    if (isDeleteWord(answer)) tieBreakerQuestion.clear();
}

static void showReview() {
    clearScreen();
    writeAt(1, 2, "POOL NAME IS => " + poolName);
    endLine();
    writeAt(3, 20, "You have selected...");
    endLine();
    writeAt(5, 1, "GAME #");
    writeAt(5, 10, "GAME NAME");
    writeAt(5, 25, "POINTS AWARED");
    writeAt(5, 41, "TEAM #1");
    writeAt(5, 60, "TEAM #2");
    endLine();
    writeAt(6, 1, "------");
    writeAt(6, 10, "---------");
    writeAt(6, 25, "-------------");
    writeAt(6, 41, "-------");
    writeAt(6, 60, "-------");
    endLine();
    for (int g = 1; g <= gameCount; ++g) {
        // Game 1 stands on row 7 and game 15 on row 21, just above gameEditor's question on row
        // 22.
        int row = 6 + g;
        writeAt(row, 1, formatPicture(static_cast<float>(g), "####"));
        writeAt(row, 10, padOrCut(gameTable(g, nameColumn), 18));
        writeAt(row, 31, formatPicture(numericValue(gameTable(g, pointsColumn)), "####"));
        writeAt(row, 41, padOrCut(gameEntrants(g, 1), 18));
        writeAt(row, 60, padOrCut(gameEntrants(g, 2), 18));
        endLine();
    }
}

// Returning asks openEditor for another walk. teamCounter starts at zero each time, so that walk
// refills the same poolText slots.
void gameEditor() {
    int teamCounter = 0;
    teamCount = 8;
    applyDefaultGameNames();
    int games = static_cast<int>(gameCount);
    for (int g = 1; g <= games; ++g) editGame(g, teamCounter);
    editTieBreaker();
    showReview();
    writeAt(22, 10, "Any changes to " + poolName + " [y/n]");
    inputLine = readLine();
    // Only the first letter counts; a bare Enter or another answer goes on to the save.
    if (!inputLine.empty() && (inputLine[0] == 'Y' || inputLine[0] == 'y')) return;
    savePool();
    throw BackToMainMenu{};
}
