// The selections display (D): every player's picks, guess and total in a row under the games.
#include <string>

#include "pool/pool.h"
#include "report/report.h"
#include "console/console.h"

// Game g owns columns 4g + 16 to 4g + 18, the guess and the total the two groups after the last
// game. Up to 13 games fit in 80 columns; a pool with more moves every group left by 4 columns
// per extra game and shortens the names by as much, so each pick still has its place.
static int layoutShift() {
    int games = gamesInTables(state);
    return games > 13 ? 4 * (games - 13) : 0;
}

static int groupColumn(int group) { return 4 * group + 16 - layoutShift(); }

static void writeCharacter(const std::string& text, int r) {
    if (r <= static_cast<int>(text.size())) writeText(text.substr(static_cast<std::size_t>(r - 1), 1));
}

static void drawDashRow() {
    for (int c = 1; c <= gamesInTables(state) + 2; ++c) {
        tabTo(groupColumn(c));
        writeText("---");
    }
    endLine();
}

void drawSelectionsHeading() {
    int n = gamesInTables(state);
    setColour(15, 0);
    clearScreen();
    // No line is ended: the first tab of each row lies left of the cursor and starts a new row.
    for (int r = 1; r <= 7; ++r) {
        for (int g = 1; g <= n; ++g) {
            tabTo(groupColumn(g) + 1);
            writeCharacter(gameTable(g, nameColumn), r);
        }
        tabTo(groupColumn(n + 1) + 1);
        writeCharacter("TIE BRK", r);
        tabTo(groupColumn(n + 2) + 1);
        writeCharacter("    PTS", r);
    }
    drawDashRow();
    tabTo(groupColumn(0));
    writeText("PTS");
    for (int g = 1; g <= n; ++g) {
        tabTo(groupColumn(g));
        writeText(formatPicture(numericValue(gameTable(g, pointsColumn)), "###"));
    }
    endLine();
    drawDashRow();
}

static void showSelectionsRow(int slot) {
    int n = gamesInTables(state);
    writeText(firstCharacters(playerTable(slot, nameField), 18 - layoutShift()));
    for (int g = 1; g <= n; ++g) {
        tabTo(groupColumn(g));
        writeText(firstCharacters(playerTable(slot, g), 3));
    }
    tabTo(groupColumn(n + 1));
    writeText(formatPicture(numericValue(firstCharacters(playerTable(slot, guessField), 3)), "###"));
    writeText(formatPicture(numericValue(playerTable(slot, pointsField)), "####"));
    endLine();
}

void selectionsFlow() {
    drawNarrowBand();
    writeAt(7, 25, "DISPLAY ALL PLAYER'S SELECTIONS");
    endLine();
    writeAt(9, 7, "FOR WHICH POOL [" + poolName + "] => ");
    answerPoolPrompt();
    moveTo(10, 15);
    if (!inputLine.empty()) {
        writeText("Reading in pool data");
        loadPool();
    }
    requirePoolOfThisKind();

    writeAt(10, 15, "List scores by name (N) OR point value (P)");
    std::string answer = readLine();
    char orderChoice = (!answer.empty() && (answer[0] == 'P' || answer[0] == 'p')) ? 'P' : 'N';

    drawSelectionsHeading();
    calculateScores();
    moveTo(11, 1);
    buildRanking();

    for (int q = 1; q <= maxPlayers; ++q) {
        if (playerTable(q, nameField).empty()) break;
        showSelectionsRow(orderChoice == 'P' ? static_cast<int>(rankOrder[q]) : q);
        if (q % 12 == 0) {
            setColour(15, 9);
            writeAt(24, 10, "PUSH ENTER TO CONTINUE ");
            inputLine = readLine();
            setColour(15, 0);
            drawSelectionsHeading();
        }
    }
    setColour(15, 9);
    writeAt(24, 10, "ALL PICKS DISPLAYED - PUSH ENTER TO CONTINUE ");
    inputLine = readLine();
}
