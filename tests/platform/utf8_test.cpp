// The terminal-safe form of a text: what may reach a terminal of a name, a value or an argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/utf8.h"

TEST(Utf8, TheTerminalSafeFormKeepsCharactersAndShowsEverythingThatCouldSteer) {
    struct Case { std::string text, shown; };
    for (auto [text, shown] : std::vector<Case>{
             {"Zoë Müller", "Zoë Müller"},
             {"\x1b]0;title\x07" "Ann", "\u2190]0;title\u2022Ann"},   // a title-setting sequence, by glyphs
             {"tab\there", "tab\u25CBhere"},
             {"\xc2\x9b" "31m", "?31m"},                     // CSI as the C1 character U+009B
             {"\x9b" "31m", "?31m"},                         // CSI as a raw byte: no UTF-8
             {"\xc0\xaf", "??"},                             // an overlong slash
             {"\xed\xa0\x80", "???"},                        // a surrogate
             {"\xf4\x90\x80\x80", "????"},                   // past U+10FFFF
             {"caf\xc3", "caf?"},                            // ends inside a character
             {"\xe2\x82" "A", "?A"},                         // broken off: the A still shows
             {"\xf0\x9f\x8e\x89 party", "\xf0\x9f\x8e\x89 party"}}) {
        EXPECT_EQ(terminalSafe(text), shown) << text;
    }
}

TEST(Utf8, AWholeTextIsUtf8OnlyWhenEveryCharacterIs) {
    struct Case {
        std::string text;
        bool utf8;
    };
    for (auto [text, utf8] : std::vector<Case>{{"", true},
                                               {"Zoë Müller \xf0\x9f\x8e\x89", true},
                                               {std::string("nul\0inside", 10), true},
                                               {"\xc0\xaf", false},           // overlong
                                               {"\xed\xa0\x80", false},       // a surrogate
                                               {"\xf4\x90\x80\x80", false},   // past U+10FFFF
                                               {"caf\xc3", false},            // ends inside a character
                                               {"\xe9t\xe9", false}}) {       // Windows-1252
        EXPECT_EQ(isUtf8(text), utf8) << text;
    }
}
