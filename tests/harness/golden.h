// Golden screens: the whole 80x25 virtual screen (every cell's glyph and colours, and the cursor)
// written as text and compared with a dump kept in tests/golden/, so stray text or a wrong colour
// anywhere on the screen fails. QUINTARO_UPDATE_GOLDEN=1 writes the dumps afresh instead.
#pragma once

#include <string>

// The screen as a golden dump: a cursor line, 25 text rows (UTF-8 glyphs between bars), then 25
// rows of foreground digits (0-f) and 25 rows of background digits (0-7), one digit a cell.
std::string goldenDump();

// Fails with the differing rows, row and column named, unless the screen matches the dump
// tests/golden/NAME.txt; with QUINTARO_UPDATE_GOLDEN=1 in the environment it writes that dump.
void expectGoldenScreen(const std::string& name);
