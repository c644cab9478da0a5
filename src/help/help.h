// Help (H): the title box, the help menu, viewing and printing the help file; and the two recovery
// screens that end an operation after a printer or help-file error.
#pragma once

void showHelp();
[[noreturn]] void printerErrorScreen();
[[noreturn]] void fileErrorScreen();
// Hands a run-time error to the recovery screen in force.
[[noreturn]] void recoverFromRunTimeError();
