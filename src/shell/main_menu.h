// Start-up, the main menu with its dispatch and the exit screen. The main
// loop is the one place that catches the end of a command and hands run-time errors to the
// recovery screen in force.
#pragma once

// Sets the run's defaults and runs the main menu until the exit screen; returns after it.
void startUp();
// Draws the menu and runs one command.
void showMainMenu();
// Draws the closing box and ends the run (throws ProgramEnd to the main loop).
[[noreturn]] void exitScreen();
