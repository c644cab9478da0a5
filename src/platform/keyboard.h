// The PC keyboard: keys as the program reads them, one byte for an ordinary key and two (code 0,
// then the scan code) for an extended key. Keys come from whichever source is installed: the
// terminal backend in the program, a script in the tests.
#pragma once

#include <string>

namespace key {
constexpr char backspace = 8;
constexpr char enter = 13;
constexpr char escape = 27;
// Scan codes of the extended keys, the second byte after code 0.
constexpr char f1 = 59, f10 = 68;
constexpr char home = 71, up = 72, pageUp = 73, left = 75, right = 77;
constexpr char end = 79, down = 80, pageDown = 81, insert = 82, del = 83;
inline std::string extended(char scanCode) { return std::string{'\0', scanCode}; }
}  // namespace key

struct KeySource {
    virtual ~KeySource() = default;
    // The key waiting, or empty text when there is none; never waits.
    virtual std::string pollKey() = 0;
    // Blocks until a key arrives; the backend shows the screen before it waits.
    virtual std::string waitKey() = 0;
};

void installKeySource(KeySource* source);

std::string pollKey();
// Poll until a key arrives, blocked in the source's read rather than spinning.
std::string waitKey();
