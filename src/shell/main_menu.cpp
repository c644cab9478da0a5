/*
 * Sets the starting values and then shows the main menu again and again, running one command for
 * each pass. A command goes back to the menu by returning or by throwing BackToMainMenu from any
 * depth; a RunTimeError passes through the recovery screen first. The exit screen throws
 * ProgramEnd, which ends the loop and lets startUp return. Clearing up after a command happens at
 * the start of the next menu pass.
 */
#include "shell/main_menu.h"

#include "entry/bracket.h"
#include "help/help.h"
#include "pool/pool.h"
#include "print/printer.h"
#include "report/report.h"
#include "console/console.h"
#include "quintaro_version.h"

void startUp() {
    entryCost = 2;
    topLine = "QUINTARO";
    enhancedPrinting = "OFF";
    helpFileName = "ZELKAP.TXT";
    helpPath.clear();
    standingsToPrinter = 0;
    scoresCurrent = 0;
    setColour(15, 9);
    for (;;) {
        try {
            showMainMenu();
        } catch (const BackToMainMenu&) {
        } catch (const RunTimeError&) {
            // The recovery screen ends by going back to the menu, which must not escape the loop.
            try {
                recoverFromRunTimeError();
            } catch (const BackToMainMenu&) {
            }
        } catch (const ProgramEnd&) {
            return;
        }
    }
}

void showMainMenu() {
    // standingsFlow asks for a pool only while this flag is not 1, so it is cleared before W can
    // be chosen.
    standingsToPrinter = 0;
    closePrinterPort();   // a printout ends with its command
    // Because this runs at the start of each pass, a command left by an exception is covered too.
    releasePoolLock();    // and so does a change to a pool
    drawWideBand();

    setColour(9, 0);
    writeAt(2, 22, "QUINTARO");
    writeAt(17, 49, "128 PLAYERS MAXIMUM");
    writeAt(4, 20, "Select one of the options listed below!");

    setColour(15, 9);
    writeAt(6, 13, "N => To enter data for a new pool");
    writeAt(7, 13, "C => To enter the players and their selections");
    writeAt(8, 13, "M => To modify data previously entered");
    writeAt(9, 13, "G => To enter winners for the games");
    writeAt(10, 13, "W => To calculate the winner of the pool");
    writeAt(11, 13, "D => Display results");
    writeAt(12, 13, "P => To print out information");
    writeAt(13, 13, "H => HELP & registration information");
    writeAt(14, 13, "X => Exit this program");

    setColour(0, 9);
    for (int row = 20; row <= 22; ++row) writeAt(row, 45, std::string(30, ' '));
    writeAt(20, 47, "written by,");
    writeAt(21, 52, "the QUINTARO pool desk");
    writeAt(22, 62, "Version " QUINTARO_VERSION);
    setColour(15, 9);

    for (;;) {
        std::string k = waitKey();
        switch (k[0]) {   // an extended key begins with code 0 and matches nothing
        case 'N': case 'n': newPool(); return;
        case 'C': case 'c': runPlayerEntry(); return;
        case 'M': case 'm': modifyPool(); return;
        case 'G': case 'g': runWinnerEntry(); return;
        case 'W': case 'w': standingsFlow(); return;
        case 'D': case 'd': selectionsFlow(); return;
        case 'P': case 'p': printMenu(); return;
        case 'H': case 'h': showHelp(); return;
        // exitScreen ends by throwing, so this case needs no return and does not run on into
        // default.
        case 'X': case 'x': case key::escape: exitScreen();
        default: break;
        }
    }
}

void exitScreen() {
    setColour(4, 0);
    clearScreen();
    // The box comes first: it writes its own texts and left side, and the lines below are laid
    // over them.
    drawStarBox(17);
    writeAt(4, 53, "A pool for eight teams");
    writeAt(5, 53, "and eleven games.");
    writeAt(6, 5, "*  Your pools stay in their files.");
    writeAt(6, 53, "Thank you for playing!");
    setColour(15, 0);
    moveTo(24, 1);
    throw ProgramEnd{};
}
