// Help (H): the title box, the help menu, where the help file is found, viewing and printing it
// with its item reader; and the two recovery screens that end an operation after a printer or
// help-file error.
#pragma once

#include <cstdio>
#include <string>

void showHelp();
// The folder the installation put its copy of the help file in (fixed at build time); empty for
// none.
extern std::string installedHelpFolder;
// The help file H reads: helpPath followed by helpFileName or, when no path has been typed and
// the working folder holds no such file, the installed copy if it is there.
std::string helpFileLocation();
// Whether helpFileLocation() names a file of at least 100 bytes; a folder that
// does not exist (or cannot be searched) raises the run-time error of a file fault.
bool helpFilePresent();
// Shows the help file screen by screen; a file that ends without "**END**" is a file fault.
void viewHelpFile();
// Prints the help file as plain text; a file that ends without "**END**" is a fault as well.
void printHelpFile();

// A help file is at most a few hundred kilobytes: a larger one, or an item longer than this, is a
// faulty file, as one without "**END**" is.
constexpr std::size_t largestHelpFile = 4 * 1024 * 1024;
// The next item of the help file: blanks trimmed, ended by a comma or the end of the line; an
// item that begins with a double quote runs to the next one (or to the end of its line), and any
// text after the closing quote up to the next comma is added to it. A line feed without a
// carriage return is dropped. False when the file has no more items; an item of more than
// largestHelpFile bytes is a file fault.
bool readHelpItem(std::FILE* file, std::string& item);

[[noreturn]] void printerErrorScreen();
[[noreturn]] void fileErrorScreen();
// Hands a run-time error to the recovery screen in force.
[[noreturn]] void recoverFromRunTimeError();
