#include "entry/bracket.h"

void runPlayerEntry() {}
