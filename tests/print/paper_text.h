// Printer bytes as they come out on paper, one text line per printed line: control sequences
// take no room, underlined blanks show as "_", a form feed stands as "(form feed)" on a line of
// its own, and blanks at the end of a line (invisible on paper) are dropped.
#pragma once

#include <string>
#include <vector>

// Each printed line ends with "\n"; any byte the printer would not print shows as "<NN>".
std::string paperText(const std::string& bytes);
// The same, as a list of paper lines.
std::vector<std::string> paperLines(const std::string& bytes);
// A file of tests/print/fixtures/.
std::string printFixture(const std::string& name);
