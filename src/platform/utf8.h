// UTF-8 read the one way everything here reads it: the keyboard byte by byte as the bytes arrive,
// a list of players or an argument as a whole text. Overlong forms, surrogates and values past
// U+10FFFF are not characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// One character, fed a byte at a time.
class Utf8Reader {
public:
    enum Step { more, done, refused };
    // done: character() is the code point. refused: the byte cannot start or go on a character;
    // the reader is ready for a new one, and a byte that is no continuation may start it.
    Step feed(unsigned char byte);
    char32_t character() const { return value; }
    bool inCharacter() const { return expected > 0; }

private:
    unsigned char lead = 0;
    int expected = 0, seen = 0;
    char32_t value = 0;
};

bool isUtf8Continuation(unsigned char byte);
// One code point from the text at i, or -1 for bytes that are not UTF-8; i moves past what was
// read (a byte that breaks a character off is left for the next call).
long nextCodePoint(std::string_view text, std::size_t& i);
// Whether the whole text is UTF-8 by that reading.
bool isUtf8(std::string_view text);
// A control character (C0, DEL or C1), which would steer a terminal rather than show.
bool isControlCharacter(long code);
