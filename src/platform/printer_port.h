// The printer on the first parallel port. On Unix it is the file LPT1 in the current directory,
// appended to: a spool file, or a link to a printer device or to a pipe that a spooler reads.
// A byte that cannot be delivered raises the run-time error of a printer fault.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/control_flow.h"

// A printer fault, with how many of the bytes handed over the printer took before it.
struct PrinterFault : RunTimeError {
    PrinterFault(const std::string& what, std::size_t taken)
        : RunTimeError(what), delivered(taken) {}
    std::size_t delivered;
};

// Delivers the bytes, opening the port on first use. The screen is shown on the terminal first,
// and while the printer is slow to take them, a signal that ends the run ends it.
void printerWrite(std::string_view bytes);
// Closes the port; the next printout opens it again.
void closePrinterPort();
