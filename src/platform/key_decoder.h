// Turns the bytes a Unix terminal sends into PC keys: escape sequences into extended keys (code 0
// and the scan code), UTF-8 into code page 437 bytes. Pure, so that the tests can feed it bytes.
#pragma once

#include <deque>
#include <string>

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
    void finishEscape();
    std::string partial;
    std::deque<std::string> keys;
    int refused = 0;
};
