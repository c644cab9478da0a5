// The printer channel, through which every printed byte passes (its column counter, line ends,
// folding at 80 and tabs), and the printer's control sequences.
#pragma once

#include <string_view>

#include "platform/printer_port.h"

constexpr int printerLineWidth = 80;

// Builds the seven control sequences; the pick-sheet pair follows printerType.
void buildPrinterCodes();
// A text item: a new line first when it does not fit the rest of a started line.
void sendText(std::string_view text);
// A number laid out by a picture, sent as a text item.
void sendPicture(float value, std::string_view picture);
// To column n of the printed line, ending the line first when already beyond it.
void sendTab(int column);
void sendLineEnd();
