// The pick sheet (print choice 1): the bracket with its teams, point values and blank slots to
// fill in, sent through the printer channel.
#include "pool/pool.h"
#include "print/printer.h"
#include "console/console.h"

static void sendUnderlineOn() { sendText(printer.underlineOn); }
static void sendUnderlineOff() { sendText(printer.underlineOff); }
static void sendBlanks(int count) { sendText(std::string(count, ' ')); }
static void sendHyphens(int count) { sendText(std::string(count, '-')); }

// A first-round team in its 15-character write-in field.
static void sendTeam(int game, int entrant) { sendText(padOrCut(gameEntrants(game, entrant), 15)); }

// The point value as stored, then " point" or " points" by what it is worth.
static void sendPoints(int game) {
    const std::string& points = gameTable(game, pointsColumn);
    sendText(points);
    sendText(numericValue(points) <= 1 ? " point" : " points");
}

// "(" points ")" at a column of the bracket.
static void sendPointsAt(int column, int game) {
    sendTab(column);
    sendText("(");
    sendPoints(game);
    sendText(")");
}

// The backslash that leads into a winner's slot, and the slot's 15 underlined blanks.
static void sendSlotAt(int column) {
    sendTab(column);
    sendText("\\");
    sendUnderlineOn();
    sendBlanks(15);
}

// Sends the 62 printed lines of the blank bracket; the underline runs on across line ends, so
// a slot opened on one line closes on a later one.
void printPickSheet() {
    drawNarrowBand();
    writeText("PRINTING PICK SHEET");
    endLine();

    // 1
    if (enhancedPrinting == "ON") sendText(printer.enhancedOn);
    sendLineEnd();
    // 2
    sendText(printer.pickSheetOn);
    sendTab(8);
    sendText("COST ");
    sendUnderlineOn();
    sendText("$");
    sendPicture(entryCost, "###.##");
    sendUnderlineOff();
    sendTab(30);
    sendText(topLine);
    sendLineEnd();
    // 3
    sendLineEnd();
    // 4
    sendUnderlineOn();
    sendTeam(1, 1);
    sendUnderlineOff();
    sendTab(45);
    sendText("NAME: ");
    sendTab(51);
    sendUnderlineOn();
    sendBlanks(27);
    sendLineEnd();
    // 5
    sendUnderlineOff();
    sendLineEnd();
    // 6, 7
    sendSlotAt(17);
    sendLineEnd();
    sendLineEnd();
    // 8
    sendTeam(1, 2);
    sendUnderlineOff();
    sendText(" /");
    sendPointsAt(22, 1);
    sendTab(35);
    sendText("\\");
    sendLineEnd();
    // 9
    sendLineEnd();
    // 10, 11
    sendSlotAt(35);
    sendLineEnd();
    sendLineEnd();
    // 12
    sendTeam(2, 1);
    sendUnderlineOff();
    sendTab(36);
    sendText("/");
    sendPointsAt(41, 6);
    sendTab(53);
    sendText("\\");
    sendTab(65);
    sendText("CHAMPIONS");
    sendLineEnd();
    // 13
    sendLineEnd();
    // 14
    sendSlotAt(17);
    sendUnderlineOff();
    sendTab(36);
    sendText("/");
    sendTab(55);
    sendText("\\");
    sendLineEnd();
    // 15
    sendLineEnd();
    // 16
    sendUnderlineOn();
    sendTeam(2, 2);
    sendUnderlineOff();
    sendText(" /");
    sendPointsAt(22, 2);
    sendTab(56);
    sendText("\\");
    sendLineEnd();
    // 17
    sendLineEnd();
    // 18
    sendTab(55);
    sendText("\\");
    sendTab(56);
    sendUnderlineOn();
    sendBlanks(15);
    sendLineEnd();
    // 19
    sendUnderlineOff();
    sendUnderlineOn();
    sendTeam(3, 1);
    sendLineEnd();
    // 20
    sendUnderlineOff();
    sendTab(56);
    sendText("/");
    sendPointsAt(61, 11);
    sendLineEnd();
    // 21
    sendSlotAt(17);
    sendLineEnd();
    // 22
    sendUnderlineOff();
    sendTab(55);
    sendText("/");
    sendLineEnd();
    // 23
    sendUnderlineOn();
    sendTeam(3, 2);
    sendUnderlineOff();
    sendText(" /");
    sendPointsAt(22, 3);
    sendTab(36);
    sendText("\\");
    sendLineEnd();
    // 24
    sendLineEnd();
    // 25
    sendSlotAt(35);
    sendUnderlineOff();
    sendTab(54);
    sendText("/");
    sendLineEnd();
    // 26
    sendUnderlineOn();
    sendLineEnd();
    // 27
    sendTeam(4, 1);
    sendUnderlineOff();
    sendTab(36);
    sendText("/");
    sendPointsAt(41, 8);
    sendLineEnd();
    // 28
    sendLineEnd();
    // 29
    sendSlotAt(17);
    sendUnderlineOff();
    sendTab(36);
    sendText("/");
    sendLineEnd();
    // 30
    sendLineEnd();
    // 31
    sendUnderlineOn();
    sendTeam(4, 2);
    sendUnderlineOff();
    sendText(" /");
    sendPointsAt(22, 4);
    sendLineEnd();
    // 32, 33
    sendLineEnd();
    sendLineEnd();

    // 34: the consolation bracket
    sendHyphens(52);
    sendLineEnd();
    // 35
    sendTab(39);
    sendText("CONSOLATION");
    sendLineEnd();
    // 36
    sendUnderlineOn();
    sendBlanks(15);
    sendLineEnd();
    // 37
    sendUnderlineOff();
    sendLineEnd();
    // 38, 39
    sendSlotAt(17);
    sendLineEnd();
    sendLineEnd();
    // 40
    sendBlanks(15);
    sendUnderlineOff();
    sendText(" /");
    sendPointsAt(22, 5);
    sendTab(35);
    sendText("\\");
    sendLineEnd();
    // 41
    sendLineEnd();
    // 42, 43
    sendSlotAt(35);
    sendLineEnd();
    sendLineEnd();
    // 44
    sendBlanks(15);
    sendUnderlineOff();
    sendTab(36);
    sendText("/");
    sendPointsAt(41, 9);
    sendLineEnd();
    // 45
    sendLineEnd();
    // 46
    sendSlotAt(17);
    sendUnderlineOff();
    sendTab(36);
    sendText("/");
    sendLineEnd();
    // 47
    sendLineEnd();
    // 48
    sendUnderlineOn();
    sendBlanks(15);
    sendUnderlineOff();
    sendText(" /");
    sendPointsAt(22, 7);
    sendLineEnd();
    // 49, 50
    sendLineEnd();
    sendLineEnd();

    // 51: the game for third place and the tie-breaker
    sendHyphens(52);
    sendLineEnd();
    // 52
    sendTab(22);
    sendText("3rd PLACE");
    sendUnderlineOn();
    sendLineEnd();
    // 53
    sendBlanks(15);
    sendLineEnd();
    // 54
    sendUnderlineOff();
    sendLineEnd();
    // 55
    sendSlotAt(17);
    sendUnderlineOff();
    sendTab(50);
    sendText("Tie Breaker =>");
    sendTab(64);
    sendUnderlineOn();
    sendBlanks(7);
    sendLineEnd();
    // 56
    sendUnderlineOff();
    sendLineEnd();
    // 57: the default 40-character question reaches column 80, so "]" folds onto a line of its own
    sendUnderlineOn();
    sendBlanks(15);
    sendUnderlineOff();
    sendText(" /");
    sendPointsAt(22, 10);
    sendTab(40);
    sendText("[");
    sendText(tieBreakerQuestion);
    sendText("]");
    sendLineEnd();
    // 58
    sendLineEnd();
    // 59: 80 hyphens fold on their own, and the line end adds an empty line
    sendHyphens(80);
    sendLineEnd();
    // 60
    sendText(printer.pickSheetOff);
    sendTab(11);
    sendText(bottomLine1);
    sendLineEnd();
    // 61
    sendTab(10);
    sendText(bottomLine2);
    sendLineEnd();
    // 62
    sendText(printer.enhancedOff);
    sendText(printer.formFeed);
    sendLineEnd();
}
