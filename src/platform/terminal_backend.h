// The terminal backend: mirrors the text screen onto a Unix terminal with ncursesw and reads its
// keys. The only part of the program that knows about ncurses; it leaves the terminal as it found
// it however the run ends (the exit screen, SIGTERM, SIGHUP, SIGINT, an uncaught exception).
#pragma once

// Runs the program in the terminal; the exit status: 0 after the program returns, 128 + the
// signal's number after a signal, 1 when the terminal cannot be driven.
int runInTerminal(void (*program)());
