// The terminal backend: mirrors the text screen onto a Unix terminal with ncursesw and reads its
// keys. The only part of the program that knows about ncurses; it leaves the terminal as it found
// it however the run ends (the exit screen, any signal that ends a process, an uncaught exception).
#pragma once

// Runs the program in the terminal; the exit status: 0 after the program returns, 128 + the
// signal's number after SIGTERM, SIGHUP or SIGINT, 1 when the terminal cannot be driven (unknown,
// or without cursor addressing and clearing). Any other signal that ends a process is raised
// again once the terminal is restored, so that it ends the process as it would have.
int runInTerminal(void (*program)());
