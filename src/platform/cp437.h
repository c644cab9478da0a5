// Code page 437, the PC's character set: every byte has a glyph, control bytes included, so no
// byte of a pool file or a typed text ever reaches the terminal as a control code.
#pragma once

#include <string>
#include <string_view>

// The glyph of a byte, as a Unicode code point (byte 0 shows as a blank).
char32_t cp437Glyph(unsigned char byte);
// The byte a typed character stands for, or -1 when code page 437 has no such printable character.
int cp437FromUnicode(char32_t character);
// A code page 437 text as UTF-8, every byte by its glyph.
std::string cp437ToUtf8(std::string_view text);
// The capital of a small letter of code page 437: a to z and the accented letters that have a
// capital there (ç Ç, ü Ü, é É, ä Ä, å Å, æ Æ, ö Ö, ñ Ñ); any other byte as it is. Names are
// matched in either case with it; the program's own upper-casing of typed names stays a to z.
char cp437Capital(char c);
