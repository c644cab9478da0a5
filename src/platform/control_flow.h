// The ways a command ends other than by returning: back to the main menu, the end of the run, a
// signal that ends the run, and a run-time fault (printer, help file) for the recovery screen in
// force. They sit at the bottom so that every layer, the printer port among them, can throw them
// without looking up.
#pragma once

#include <stdexcept>

// Thrown from deep inside a command to end it; the main loop catches it and draws the menu.
struct BackToMainMenu {};
// Thrown by the exit screen; the main loop ends the run.
struct ProgramEnd {};
// A printer or help-file fault, handed to the recovery screen in force.
struct RunTimeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A signal that ends the run (or the terminal gone, as SIGHUP); the main loop does not catch it,
// so it unwinds to the terminal backend, which restores the terminal.
struct RunEndedBySignal {
    int signal;
};
