// The print menu (P): the pool prompt, the seven choices, and the settings it changes: top and
// bottom lines, printer type, entry cost and enhanced printing.
#include "pool/pool.h"
#include "print/printer.h"
#include "report/report.h"
#include "console/console.h"

// "DELETE" or "delete" empties the line; any other answer replaces it, cut to the limit.
static void changePrintLine(std::string& line, int limit) {
    inputLine = readLine();
    if (inputLine.empty()) return;
    if (inputLine == "DELETE" || inputLine == "delete") {
        line.clear();
    } else {
        line = firstCharacters(inputLine, limit);
    }
}

static void changeTopAndBottomLines() {
    for (int row = 19; row <= 24; ++row) writeAt(row, 1, std::string(78, ' '));
    if (!storedTopLine.empty()) topLine = storedTopLine;
    writeAt(20, 5, "TOP LINE => " + topLine);
    writeAt(21, 5, "New top line => ");
    changePrintLine(topLine, 50);
    storedTopLine = topLine;   // stored even when unchanged, so the pool keeps what it printed

    for (int row = 20; row <= 22; ++row) writeAt(row, 1, std::string(78, ' '));
    writeAt(20, 5, "BOTTOM LINE #1 => " + bottomLine1);
    writeAt(21, 5, "New line #1 => ");
    changePrintLine(bottomLine1, 70);
    writeAt(22, 5, "BOTTOM LINE #2 => " + bottomLine2);
    writeAt(23, 5, "New line #2 => ");
    changePrintLine(bottomLine2, 70);
    savePool();
}

static void changePrinterType() {
    drawNarrowBand();
    writeText("THE PRINT TYPE NOW SELECTED IS => " + printerType);
    writeAt(11, 13, "CHOOSE EITHER EPSON OR IBM => ");
    inputLine = readLine();
    char first = inputLine.empty() ? '\0' : inputLine[0];
    if (first == 'E' || first == 'e') printerType = "EPSON";
    if (first == 'I' || first == 'i') printerType = "IBM";
    if (printerType != "EPSON" && printerType != "IBM") printerType = "EPSON";
    if (!inputLine.empty()) savePool();
}

static void changeEntryCost() {
    drawNarrowBand();
    if (costText.empty()) costText.assign(1, '2');   // not = "2": g++ 12 warns falsely
    entryCost = numericValue(costText);
    writeText("ENTER NEW ENTRY COST [$" + formatPicture(entryCost, "###.##") + "] => ");
    inputLine = readLine();
    // Only a plain "0" may set a free pool; an empty, negative or unreadable answer keeps the cost.
    if (numericValue(inputLine) > 0 || inputLine == "0") {
        entryCost = numericValue(inputLine);
    } else {
        entryCost = numericValue(costText);
    }
    costText = numberText(entryCost);
    savePool();
}

static void toggleEnhancedPrinting() { enhancedPrinting = enhancedPrinting == "ON" ? "OFF" : "ON"; }

// Draws the menu, with the guard and the control sequences set afresh, and reads the choice.
static void showPrintMenu() {
    state.recoveryGuard = RecoveryGuard::printerErrorScreen;
    buildPrinterCodes();
    drawWideBand();
    writeAt(5, 30, poolName);
    writeAt(7, 13, "DO YOU WANT TO PRINT => 1) Pick Sheet");
    writeAt(8, 37, "2) Summary of Picks");
    writeAt(9, 37, "3) Players & Points");
    writeAt(10, 37, "4) Change Top & Bottom lines");
    writeAt(11, 37, "5) Change Printer Type [" + printerType + "]");
    if (!costText.empty()) entryCost = numericValue(costText);
    writeAt(12, 37, "6) Change Cost from $" + formatPicture(entryCost, "###.##"));
    writeAt(13, 37, "7) Enhanced printing [" + enhancedPrinting + "] ");
    setColour(9, 0);
    writeAt(2, 8, std::string(62, ' '));
    writeAt(2, 11, "Make sure your printer is TURNED ON and ready to print!");
    setColour(15, 9);
    writeAt(15, 20, "ENTER YOUR CHOICE [1, 2, 3, 4, 5, 6 or 7]");
    inputLine = readLine();
}

// What the pool selection makes of a pool it has read, at the prompt or read again later.
static void settlePrintPool() {
    requirePoolOfThisKind();
    if (printerType != "EPSON" && printerType != "IBM") printerType = "EPSON";
}

void printMenu() {
    clearScreen();
    drawNarrowBand();
    writeText("WHAT IS THE NAME OF THIS POOL [" + poolName + "] ");
    selectPool(PoolPrompt::printMenu);
    settlePrintPool();

    for (;;) {
        showPrintMenu();
        // The first character picks a printout, the whole answer a setting: "12" prints a pick
        // sheet and leaves, "45" leaves at once, "4x" still reads as 4.
        float k = numericValue(firstCharacters(inputLine, 1));
        float v = numericValue(inputLine);
        if (k < 1 || k > 7) return;
        if (k == 1) printPickSheet();
        if (k == 2) printSummary();
        if (k == 3) {
            standingsToPrinter = 1;
            standingsFlow();
            return;
        }
        if (v == 4 || v == 5 || v == 6) {
            // A change to the stored pool: held against other terminals, on the pool as the
            // file holds it now.
            lockPoolForChange(poolName);
            loadPool();
            settlePrintPool();
        }
        if (v == 4) changeTopAndBottomLines();
        else if (v == 5) changePrinterType();
        else if (v == 6) changeEntryCost();
        else if (v == 7) toggleEnhancedPrinting();
        else return;
        releasePoolLock();
    }
}
