// Terminal bytes decoded into the PC's keys: escape sequences and delay, control bytes, UTF-8.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keyboard.h"

namespace {
struct Decoded {
    std::vector<std::string> keys;
    int refused = 0;
    bool pending = false;
};

// Feeds the bytes, then (when asked) lets the escape delay run out, and collects every key.
Decoded decode(const std::string& bytes, bool thenTimeOut = true) {
    KeyDecoder decoder;
    Decoded out;
    for (char c : bytes) decoder.feed(static_cast<unsigned char>(c));
    if (thenTimeOut) decoder.timeOut();
    for (std::string k = decoder.takeKey(); !k.empty(); k = decoder.takeKey()) out.keys.push_back(k);
    out.refused = decoder.takeRefused();
    out.pending = decoder.pending();
    return out;
}

std::string ext(char scanCode) { return key::extended(scanCode); }
std::string one(char c) { return std::string(1, c); }
}  // namespace

TEST(KeyDecoderTest, EscapeSequencesBecomeExtendedKeys) {
    struct Case { const char* bytes; std::string key; };
    for (const auto& [bytes, expected] : std::vector<Case>{
             {"\x1b[A", ext(key::up)},       {"\x1b[B", ext(key::down)},
             {"\x1b[C", ext(key::right)},    {"\x1b[D", ext(key::left)},
             {"\x1bOA", ext(key::up)},       {"\x1bOD", ext(key::left)},
             {"\x1b[H", ext(key::home)},     {"\x1b[F", ext(key::end)},
             {"\x1bOH", ext(key::home)},     {"\x1bOF", ext(key::end)},
             {"\x1b[1~", ext(key::home)},    {"\x1b[2~", ext(key::insert)},
             {"\x1b[3~", ext(key::del)},     {"\x1b[4~", ext(key::end)},
             {"\x1b[5~", ext(key::pageUp)},  {"\x1b[6~", ext(key::pageDown)},
             {"\x1b[7~", ext(key::home)},    {"\x1b[8~", ext(key::end)},
             {"\x1bOP", ext(59)},            {"\x1bOS", ext(62)},
             {"\x1b[11~", ext(59)},          {"\x1b[15~", ext(63)},
             {"\x1b[17~", ext(64)},          {"\x1b[21~", ext(68)},
             {"\x1b[[A", ext(59)},           {"\x1b[[E", ext(63)},
             {"\x1b[1;5A", ext(key::up)},    {"\x1b[1;2D", ext(key::left)},
             {"\x1b[3;5~", ext(key::del)},   {"\x1b[1;2P", ext(59)},
             {"\x1bOM", one(key::enter)},    {"\x1bOq", one('1')},
         }) {
        Decoded d = decode(bytes, false);
        EXPECT_EQ(d.keys, std::vector<std::string>{expected}) << "bytes " << bytes + 1;
        EXPECT_FALSE(d.pending) << "bytes " << bytes + 1;
    }
}

TEST(KeyDecoderTest, UnknownSequencesAreSwallowedWhole) {
    // Whatever follows an unknown sequence arrives intact; nothing of the sequence leaks.
    for (const char* bytes : {"\x1b[24~x", "\x1b[200~x", "\x1b[?1;2cx", "\x1b[Zx", "\x1bO5Xx",
                              "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17Ax", "\x1b[[Zx",
                              "\x1b" "ax"}) {
        Decoded d = decode(bytes);
        EXPECT_EQ(d.keys, std::vector<std::string>{"x"}) << "bytes " << bytes + 1;
        EXPECT_EQ(d.refused, 0);
    }
}

TEST(KeyDecoderTest, EscapeAloneWaitsForTheDelay) {
    EXPECT_TRUE(decode("\x1b", false).keys.empty());
    EXPECT_TRUE(decode("\x1b", false).pending);
    EXPECT_EQ(decode("\x1b").keys, std::vector<std::string>{one(key::escape)});
    EXPECT_EQ(decode("\x1b\x1b").keys, (std::vector<std::string>{one(key::escape), one(key::escape)}));
    // Esc before a control key is still Esc; a sequence cut short by the delay leaves nothing.
    EXPECT_EQ(decode("\x1b\r").keys, (std::vector<std::string>{one(key::escape), one(key::enter)}));
    EXPECT_TRUE(decode("\x1b[1;").keys.empty());
    EXPECT_FALSE(decode("\x1b[1;").pending);
    // A sequence broken off by a new one: the new one counts.
    EXPECT_EQ(decode("\x1b[1\x1b[B").keys, std::vector<std::string>{ext(key::down)});
}

TEST(KeyDecoderTest, ControlBytesAsThePcKeyboardGivesThem) {
    struct Case { std::string bytes; std::vector<std::string> keys; };
    for (const auto& [bytes, expected] : std::vector<Case>{
             {"\x7f", {one(key::backspace)}}, {"\x08", {one(key::backspace)}},
             {"\r", {one(key::enter)}},       {"\x03", {one(3)}},
             {"\x1a", {one(26)}},             {"\t", {one('\t')}},
             {std::string(1, '\0'), {ext(3)}},
             {"aZ 9~", {"a", "Z", " ", "9", "~"}},
         }) {
        EXPECT_EQ(decode(bytes).keys, expected);
    }
}

TEST(KeyDecoderTest, Utf8BecomesCodePage437OrIsRefused) {
    struct Case { const char* bytes; std::vector<std::string> keys; int refused; };
    for (const auto& [bytes, expected, refusedCount] : std::vector<Case>{
             {"\xc3\xa9", {"\x82"}, 0},              // é
             {"\xc3\x9f", {"\xe1"}, 0},              // ß
             {"\xc3\x87\xc3\xbc", {"\x80", "\x81"}, 0},
             {"\xe2\x96\x91", {"\xb0"}, 0},          // light shade
             {"\xe2\x82\xac", {}, 1},                // € has no byte
             {"\xf0\x9f\x98\x80x", {"x"}, 1},        // an emoji
             {"\xe2\x98\xba", {}, 1},                // the face glyph of byte 1 is no typed character
             {"\x80x", {"x"}, 1},                    // stray continuation
             {"\xc3x", {"x"}, 1},                    // cut short by an ordinary key
             {"\xc0\xaf", {}, 2},                    // overlong
             {"\xed\xa0\x80", {}, 2},                // surrogate
             {"\xc3", {}, 1},                        // cut short by the delay
         }) {
        Decoded d = decode(bytes);
        EXPECT_EQ(d.keys, expected) << "bytes " << bytes;
        EXPECT_EQ(d.refused, refusedCount) << "bytes " << bytes;
        EXPECT_FALSE(d.pending);
    }
}

TEST(KeyDecoderTest, KeysArriveInTheOrderTyped) {
    Decoded d = decode("a\x1b[Ab\xc3\xa9\x1bOPc\r", false);
    EXPECT_EQ(d.keys, (std::vector<std::string>{"a", ext(key::up), "b", "\x82", ext(59), "c",
                                                one(key::enter)}));
}
