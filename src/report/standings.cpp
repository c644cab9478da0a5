// The standings (W, and print choice 3): the players listed by name or by points, with the
// tie-breaker guesses, on the screen or to the printer.
#include <string>

#include "pool/pool.h"
#include "printer/printer_channel.h"
#include "report/report.h"
#include "console/console.h"

static bool printing() { return standingsToPrinter == 1; }

// One entry at page position k: the three blocks of 22, 22 and 20 entries side by side.
static void showEntry(int k, int slot) {
    int row = k <= 22 ? k + 1 : k <= 44 ? k - 21 : k - 43;
    int numberColumn = k <= 22 ? 1 : k <= 44 ? 28 : 55;
    int totalColumn = k <= 22 ? 16 : k <= 44 ? 44 : 71;
    // The total covers a long name from its own column on; the cut keeps the rest of the name
    // out of the next block and off the next row.
    int nameRoom = k <= 44 ? 24 : 23;
    writeAt(row, numberColumn, formatPicture(static_cast<float>(k), "## "));
    writeText(firstCharacters(playerTable(slot, nameField), nameRoom));
    endLine();
    writeAt(row, totalColumn, formatPicture(numericValue(playerTable(slot, pointsField)), "####"));
    writeText(" -");
    writeText(formatPicture(numericValue(playerTable(slot, guessField)), "###"));
}

static void printEntry(int k, int slot) {
    if (k <= 22) sendText(printer.underlineOn);
    sendPicture(static_cast<float>(k), "## ");
    sendText(padOrCut(playerTable(slot, nameField), 20));
    sendText("  ");
    sendPicture(numericValue(playerTable(slot, pointsField)), "####");
    sendText(" -");
    sendPicture(numericValue(playerTable(slot, guessField)), "###");
    sendLineEnd();
}

// Entry i of the list is slot i in name order, or rankOrder(i) in points order.
static void listEntries(bool byPoints) {
    if (printing()) {
        sendText("POINTS AWARDED FOR => ");
        sendText(poolName);
        sendLineEnd();
        sendText("                         TOTAL  BREAKER");
        sendLineEnd();
    }
    if (byPoints) buildRanking();
    for (int i = 1; i <= maxPlayers; ++i) {
        int slot = byPoints ? static_cast<int>(rankOrder[i]) : i;
        if (playerTable(slot, nameField).empty()) break;
        int k = i <= 64 ? i : i - 64;
        showEntry(k, slot);
        if (printing()) printEntry(k, slot);
        if (i == 64) {
            // A screen page holds 64 entries; the paper runs on without a break.
            writeAt(24, 15, "FIRST PAGE OF SCORING - PUSH ENTER TO CONTINUE");
            readLine();
            clearScreen();
            writeAt(1, 15, "POINTS AWARDED FOR => " + poolName);
            endLine();
            moveTo(2, 1);
        }
    }
    if (printing()) {
        sendText(printer.underlineOff);
        sendText(printer.formFeed);
        sendLineEnd();
    }
}

void nameList() { listEntries(false); }
void pointsList() { listEntries(true); }

void standingsFlow() {
    if (!printing()) {
        // From the print menu the pool is the one that menu chose.
        drawNarrowBand();
        writeAt(9, 6, "WINNERS FOR WHICH POOL NAME [" + poolName + "] => ");
        answerPoolPrompt();
    }
    drawNarrowBand();
    writeAt(8, 15, "POINTS AWARDED FOR => " + poolName);
    endLine();
    if (!inputLine.empty()) loadPool();
    requirePoolOfThisKind();

    calculateScores();

    setColour(15, 9);
    writeAt(10, 15, "List scores by name (N) OR point value (P)");
    inputLine = readLine();
    char order = inputLine.empty() ? 'N' : inputLine[0];

    setColour(15, 0);
    clearScreen();
    writeAt(1, 8, "POINTS AWARDED - TIE BREAKER FOR => " + poolName);
    endLine();
    if (printing() && enhancedPrinting == "ON") sendText(printer.enhancedOn);

    moveTo(2, 1);
    if (order == 'N' || order == 'n') nameList();
    if (order == 'P' || order == 'p') pointsList();

    if (printing()) {
        sendText(printer.enhancedOff);
        sendLineEnd();
    }
    writeAt(24, 15, "END OF SCORING - PUSH ENTER TO CONTINUE");
    inputLine = readLine();
}
