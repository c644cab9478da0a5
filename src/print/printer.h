// The print menu (P) with the pick sheet and the summary of picks, printed through the channel.
#pragma once

#include "printer/printer_channel.h"

void printMenu();
void printPickSheet();
void printSummary();
