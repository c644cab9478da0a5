// Texts from UTF-8 into code page 437, or why a text cannot be.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp437.h"

TEST(Cp437, UsesCodePage437OrSaysWhichCharacterItLacks) {
    struct Case { std::string utf8; bool converts; std::string cp437OrProblem; };
    for (const auto& [utf8, converts, expected] : std::vector<Case>{
             {"Ann", true, "Ann"},
             {"Jos\xC3\xA9 M\xC3\xBCller", true, "Jos\x82 M\x81ller"},
             {"\xC2\xBD \xE2\x96\x91", true, "\xAB \xB0"},
             {"5 \xE2\x82\xAC", false, "the character \xE2\x82\xAC (U+20AC) is not in code page 437, the character set of the pool file"},
             {"\xF0\x9F\x98\x80", false, "the character \xF0\x9F\x98\x80 (U+1F600) is not in code page 437, the character set of the pool file"},
             {"a\tb", false, "a control character (U+0009) cannot be kept in a pool file"},
             {"a\nb", false, "a control character (U+000A) cannot be kept in a pool file"},
             {"\xC2\x85", false, "a control character (U+0085) cannot be kept in a pool file"},
             {"Jos\xE9", false, "not UTF-8 text"},
             {"\xC0\xAF", false, "not UTF-8 text"},
             {"\xED\xA0\x80", false, "not UTF-8 text"},
             {"\xE2\x82", false, "not UTF-8 text"},
         }) {
        std::string cp437, problem;
        EXPECT_EQ(utf8ToCp437(utf8, cp437, problem), converts) << utf8;
        EXPECT_EQ(converts ? cp437 : problem, expected) << utf8;
    }
}
