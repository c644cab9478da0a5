// quintaro: the program on a real terminal, which must be one; all it runs is in the core.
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
