// The summary of picks (print choice 2): the game names written downwards over the columns, the
// point values, then each player's picks in a row, sent through the printer channel.
#include "pool/pool.h"
#include "print/printer.h"
#include "console/console.h"

// The r-th character of a text, or nothing when the text is shorter.
static std::string characterAt(const std::string& text, int r) {
    return r <= static_cast<int>(text.size()) ? text.substr(static_cast<std::size_t>(r - 1), 1) : "";
}

static void sendColumnRule(int games) {
    for (int g = 1; g <= games + 1; ++g) {
        sendTab(5 * g + 16);
        sendText("---");
    }
}

// Ten printed lines: the first seven letters of every game name read downwards, then the
// point values between two rules of "---".
static void printSummaryHeading() {
    int games = static_cast<int>(gameCount);
    for (int r = 1; r <= 7; ++r) {
        for (int g = 1; g <= games; ++g) {
            sendTab(5 * g + 17);
            sendText(characterAt(gameTable(g, nameColumn), r));
        }
        sendTab(5 * (games + 1) + 17);
        sendText(characterAt("TIE BRK", r));
        sendLineEnd();
    }
    sendColumnRule(games);
    sendText("\r");   // a carriage return sent as a character ends the line as well
    sendTab(16);
    sendText("PTS");
    for (int g = 1; g <= games; ++g) {
        sendTab(5 * g + 16);
        sendPicture(numericValue(gameTable(g, pointsColumn)), "###");
    }
    sendLineEnd();
    sendColumnRule(games);
    sendLineEnd();
}

void printSummary() {
    drawNarrowBand();
    writeText("PRINTING SUMMARY SHEET");
    endLine();

    int games = static_cast<int>(gameCount);
    if (enhancedPrinting == "ON") sendText(printer.enhancedOn);
    printSummaryHeading();
    for (int i = 1; i <= maxPlayers; ++i) {
        sendText(printer.underlineOn);
        // The list ends at the first free slot, but that last pass still prints player 128.
        if (playerTable(i, nameField).empty()) i = maxPlayers;
        if (!playerTable(i, nameField).empty()) {
            sendText(firstCharacters(playerTable(i, nameField), 19));
            for (int g = 1; g <= games; ++g) {
                sendTab(5 * g + 17);
                sendText(firstCharacters(playerTable(i, g), 3));
            }
            sendTab(5 * games + 22);
            sendPicture(numericValue(firstCharacters(playerTable(i, guessField), 3)), "###");
            sendLineEnd();
        }
        sendText(printer.underlineOff);
        sendLineEnd();
        if (i == 25 || i == 50 || i == 75 || i == 100) {
            sendText(printer.formFeed);
            sendLineEnd();
            printSummaryHeading();
        }
        if (i == 125) {
            // Page six carries no heading.
            sendText(printer.enhancedOff);
            sendLineEnd();
            sendText(printer.formFeed);
            sendLineEnd();
            setColour(15, 0);
            clearScreen();
            setColour(15, 9);
        }
    }
    sendText(printer.formFeed);
    sendLineEnd();
}
