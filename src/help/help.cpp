#include "help/help.h"

void showHelp() {}
