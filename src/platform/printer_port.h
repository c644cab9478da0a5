// The printer on the first parallel port. On Unix it is the file LPT1 in the current directory,
// appended to: a spool file, or a link to a printer device or to a pipe that a spooler reads.
// A byte that cannot be delivered raises the run-time error of a printer fault.
#pragma once

#include <string_view>

// Delivers the bytes at once, opening the port on first use.
void printerWrite(std::string_view bytes);
// Closes the port; the next printout opens it again.
void closePrinterPort();
