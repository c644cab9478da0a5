// The printer channel, through which every printed byte passes (its column counter, line ends,
// folding at 80 and tabs), and the printer's control sequences.
#pragma once

#include <string>
#include <string_view>

#include "platform/printer_port.h"

constexpr int printerLineWidth = 80;

// The printer's control sequences, rebuilt whenever the print menu is drawn, and the column the
// printer's head stands at; they last for the run. A test starts afresh by assigning a fresh one.
struct PrinterSession {
    std::string pickSheetOn, pickSheetOff, enhancedOn, enhancedOff, underlineOn, underlineOff,
        formFeed;
    float printerColumn = 0;
};
extern PrinterSession printer;

// Builds the seven control sequences; the pick-sheet pair follows the pool's printerType.
void buildPrinterCodes();
// A text item: a new line first when it does not fit the rest of a started line.
void sendText(std::string_view text);
// A number laid out by a picture, sent as a text item.
void sendPicture(float value, std::string_view picture);
// To column n of the printed line, ending the line first when already beyond it.
void sendTab(int column);
void sendLineEnd();
