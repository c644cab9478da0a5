// quintaro: --help and --version answered on the standard streams; else the program on a real
// terminal, which it must have, where the main menu's loop does the rest.
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "platform/terminal_backend.h"
#include "platform/tool_text.h"
#include "shell/main_menu.h"
#include "quintaro_version.h"

static const char usage[] =
    "Usage: quintaro [--help | --version]\n"
    "\n"
    "QUINTARO runs a prediction pool on an eight-team, eleven-game tournament bracket in an\n"
    "80x25 text console. Without an argument it starts at its main menu and works in the\n"
    "current folder: pool files are named as typed there, printouts are appended to the file\n"
    "LPT1 and the instructions are read from ZELKAP.TXT.\n"
    "\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Four tools are installed beside it, each with its own manual page:\n"
    "  quintaro-players  a pool's players in from CSV and out again, removed; the payout\n"
    "                    and who has paid\n"
    "  quintaro-outlook  who can still win, and the standings page to send round\n"
    "  quintaro-entry    the players enter their own picks in a browser until a deadline\n"
    "  quintaro-paper    the printouts in LPT1 as PDF pages or plain text\n"
    "\n"
    "See man quintaro for the commands and keys.\n";

// Only answers on standard output or standard error: the terminal's modes are touched only once
// the program starts.
static int answerCommandLine(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) return writeToStandardOutput(usage) ? 0 : 1;
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return writeToStandardOutput("quintaro " QUINTARO_VERSION "\n") ? 0 : 1;
    bool firstIsKnown = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "--version") == 0;
    std::fprintf(stderr, "quintaro: unexpected argument '%s'\n", printable(argv[firstIsKnown ? 2 : 1]).c_str());
    std::fputs(usage, stderr);
    return 2;
}

int main(int argc, char** argv) {
    if (argc > 1) return answerCommandLine(argc, argv);
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        std::fputs("quintaro: needs a terminal\n", stderr);
        return 1;
    }
    return runInTerminal(startUp);
}
