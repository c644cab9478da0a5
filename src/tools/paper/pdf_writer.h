// The paper as a PDF document, drawn with libharu's built-in Courier fonts (no font files).
// Only quintaro-paper links this; the paper itself comes from paper.h.
#pragma once

#include <string>

#include "tools/paper/paper.h"

enum class PaperSize { a4, letter };

constexpr int linesPerSheet = 66;   // an 11-inch form at six lines to the inch

// One sheet per page of the paper, and one more for each further 66 lines of a page that runs
// on like continuous paper; at least one (blank) sheet. Throws std::runtime_error when the PDF
// library fails.
std::string paperToPdf(const Paper& paper, PaperSize size);
