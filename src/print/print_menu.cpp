#include "print/printer.h"

void printMenu() {}
