#include "print/printer.h"

void printSummary() {}
