// The console conventions every screen follows: the line reader, tabs, upper-casing, the two band
// screens, and numbers written bare, with a picture and in their text form. It also holds the
// ways a command ends: back to the main menu, or a run-time error for the recovery screen.
#pragma once

#include <string>
#include <string_view>

#include "model/number_text.h"
#include "platform/control_flow.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

constexpr int longestTypedLine = 255;

void writeAt(int row, int column, std::string_view text);
// A number as the program writes it on screen: a blank or minus, the digits, a trailing blank.
void writeNumber(float value);
// To that column of the current row, writing blanks; a new row first when already beyond it.
void tabTo(int column);

void upperCaseInput();

// Writes "? ", reads a typed line up to Enter and moves to the next row; the result has no
// blanks around it. A line with a comma gets "Redo from start" and is asked again.
std::string readLine();
// The same, except that the cursor stays right after the typed text (the selection prompts).
std::string readLineOnSameLine();

void drawWideBand();
void drawNarrowBand();
// The asterisk box of the help title and the exit screen, from row 2 to its last row between
// columns 5 and 75, with the product title on row 4 and the version on row 5.
void drawStarBox(int lastRow);
