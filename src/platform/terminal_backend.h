// The terminal backend: mirrors the text screen onto a Unix terminal with ncursesw and reads its
// keys. The only part of the program that knows about ncurses.
#pragma once

// Runs the program in the terminal and restores the terminal however it ends; the exit status.
int runInTerminal(void (*program)());
