// Turns the bytes a Unix terminal sends into PC keys: escape sequences into extended keys (code 0
// and the scan code), UTF-8 into code page 437 bytes. Pure, so that the tests can feed it bytes.
// Nothing the terminal sends for an unknown key ever turns into typed characters.
#pragma once

#include <deque>
#include <string>

#include "platform/utf8.h"

class KeyDecoder {
public:
    void feed(unsigned char byte);
    // The next completed key, or empty text when none is complete.
    std::string takeKey();
    // Bytes are waiting for the rest of an escape sequence or of a UTF-8 character.
    bool pending() const { return !partial.empty(); }
    // Nothing more came within the escape delay: what waits is complete (a lone ESC is Esc).
    void timeOut();
    // Typed characters that code page 437 cannot hold, refused since the last call.
    int takeRefused();

private:
    void feedEscape(unsigned char byte);
    void feedUtf8(unsigned char byte);
    void finishControlSequence();
    void finishShiftThree();
    void startKey(unsigned char byte);
    void refuse();
    std::string partial;        // the bytes of the unfinished escape sequence or character
    Utf8Reader utf8;            // the unfinished UTF-8 character
    std::deque<std::string> keys;
    int refused = 0;
};
