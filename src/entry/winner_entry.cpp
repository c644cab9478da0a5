#include "entry/bracket.h"

void runWinnerEntry() {}
