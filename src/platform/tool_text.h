// The text the tools beside the program write for other programs and people: a CSV line of
// pool texts (code page 437) as UTF-8 with RFC 4180 quoting, and a name or argument made safe
// to show on a terminal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A field quoted when it holds a comma, a quote or a line end, or begins or ends with a blank
// (which a reader might trim); quotes inside doubled.
std::string csvField(std::string_view text);
// The fields, each converted from code page 437 to UTF-8, as one line ended by CR LF.
std::string csvLine(const std::vector<std::string>& cp437Fields);
// Control bytes shown as '?', so that no typed or stored byte can steer the terminal.
std::string printable(std::string_view text);
