#include "platform/terminal_backend.h"

int runInTerminal(void (*program)()) {
    (void)program;
    return 1;
}
