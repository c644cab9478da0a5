// The two recovery screens that end an operation after a run-time fault, a printer error or a
// file or path not found, and go back to the main menu.
#include "help/help.h"
#include "pool/pool.h"
#include "platform/printer_port.h"
#include "console/console.h"

[[noreturn]] static void recoveryScreen(const char* message) {
    closePrinterPort();   // the help file closes itself as the error unwinds
    drawNarrowBand();
    writeText(message);
    writeAt(11, 25, "<hit any key to continue>");
    waitKey();
    throw BackToMainMenu{};
}

void printerErrorScreen() { recoveryScreen("A PRINTER ERROR HAS BEEN DETECTED!"); }

void fileErrorScreen() {
    helpPath.clear();
    recoveryScreen("FILE OR PATH NOT FOUND!");
}

void recoverFromRunTimeError() {
    // Every printout and help-file read sets its guard first; a fault without one is a printer's.
    if (state.recoveryGuard == RecoveryGuard::fileErrorScreen) fileErrorScreen();
    printerErrorScreen();
}
