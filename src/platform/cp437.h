// Code page 437, the PC's character set: every byte has a glyph, control bytes included, so no
// byte of a pool file or a typed text ever reaches the terminal as a control code. Texts to and
// from UTF-8 both ways, and the one terminal-safe form of a text.
#pragma once

#include <string>
#include <string_view>

// The glyph of a byte, as a Unicode code point (byte 0 shows as a blank).
char32_t cp437Glyph(unsigned char byte);
// The byte a typed character stands for, or -1 when code page 437 has no such printable character.
int cp437FromUnicode(char32_t character);
// A code page 437 text as UTF-8, every byte by its glyph.
std::string cp437ToUtf8(std::string_view text);
// A UTF-8 text in code page 437; false, with the reason, for text that is not UTF-8 or a
// character code page 437 cannot hold (control characters among them).
bool utf8ToCp437(std::string_view utf8, std::string& cp437, std::string& problem);
// The text as it may reach a terminal, so that no stored, typed or given byte can steer it: UTF-8
// kept, a control byte shown by its code page 437 glyph (as the program's screen shows it), C1
// characters and bytes that are not UTF-8 as '?'. A code page 437 text goes through cp437ToUtf8
// first, which gives every byte its glyph.
std::string terminalSafe(std::string_view utf8);
// The capital of a small letter of code page 437: a to z and the accented letters that have a
// capital there (ç Ç, ü Ü, é É, ä Ä, å Å, æ Æ, ö Ö, ñ Ñ); any other byte as it is. Names are
// matched in either case with it; the program's own upper-casing of typed names stays a to z.
char cp437Capital(char c);
