#include "platform/utf8.h"

bool isUtf8Continuation(unsigned char byte) { return byte >= 0x80 && byte <= 0xBF; }

Utf8Reader::Step Utf8Reader::feed(unsigned char byte) {
    if (expected == 0) {
        if (byte < 0x80) {
            value = byte;
            return done;
        }
        if (byte < 0xC2 || byte > 0xF4) return refused;   // a stray continuation or never a lead
        lead = byte;
        expected = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : 1;
        seen = 0;
        // The lead byte keeps five, four or three bits of the value. For E2 82 AC that is 2, then
        // 2 * 64 + 2 = 130, then 130 * 64 + 44 = 8364, which is U+20AC.
        value = byte & (byte >= 0xF0 ? 0x07 : byte >= 0xE0 ? 0x0F : 0x1F);
        return more;
    }
    bool fits = isUtf8Continuation(byte);
    if (fits && seen == 0) {
        if (lead == 0xE0) fits = byte >= 0xA0;        // overlong
        else if (lead == 0xED) fits = byte <= 0x9F;   // a surrogate
        else if (lead == 0xF0) fits = byte >= 0x90;   // overlong
        else if (lead == 0xF4) fits = byte <= 0x8F;   // past U+10FFFF
    }
    if (!fits) {
        expected = 0;
        return refused;
    }
    value = (value << 6) | (byte & 0x3F);
    ++seen;
    if (--expected > 0) return more;
    return done;
}

long nextCodePoint(std::string_view text, std::size_t& i) {
    Utf8Reader reader;
    while (i < text.size()) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        bool starting = !reader.inCharacter();
        Utf8Reader::Step step = reader.feed(byte);
        if (step == Utf8Reader::refused) {
            // A refused first byte must be skipped here, or the caller would meet it again for
            // ever.
            if (starting) ++i;
            return -1;
        }
        ++i;
        if (step == Utf8Reader::done) return static_cast<long>(reader.character());
    }
    return -1;   // the text ends inside a character
}

bool isControlCharacter(long code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();)
        if (nextCodePoint(text, i) < 0) return false;
    return true;
}
