#include "print/printer.h"

void printPickSheet() {}
