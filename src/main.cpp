// quintaro: the program on a real terminal, which it must have; the main menu's loop does the rest.
#include <cstdio>
#include <unistd.h>

#include "platform/terminal_backend.h"
#include "shell/main_menu.h"

int main() {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        std::fputs("quintaro: needs a terminal\n", stderr);
        return 1;
    }
    return runInTerminal(startUp);
}
