// The number and text forms: number texts and pictures, the numeric value of a text, the plain
// decimals of scripts and pages, upper-casing, texts cut and padded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/number_text.h"

TEST(NumberForms, TextFormOfANumber) {
    struct Case { float value; const char* text; };
    for (auto [value, text] : std::vector<Case>{{15, " 15"}, {0.5f, " .5"}, {0, " 0"}, {-2.5f, "-2.5"},
                                                {7.5f, " 7.5"}, {1234567, " 1234567"}, {0.1f, " .1"},
                                                {12345678, " 1.234568E+07"}, {1.0f / 3, " .3333333"},
                                                {-0.25f, "-.25"}, {100, " 100"}}) {
        EXPECT_EQ(numberText(value), text) << value;
    }
}

TEST(NumberForms, PicturesRoundAlignAndOverflow) {
    struct Case { float value; const char* picture; const char* shown; };
    for (auto [value, picture, shown] : std::vector<Case>{
             {2, "###.##", "  2.00"}, {12, "####", "  12"}, {7.75f, "####", "   8"}, {1000, "###", "%1000"},
             {0, "###.##", "  0.00"}, {0.5f, "###.##", "  0.50"}, {5, "## ", " 5 "}, {64, "## ", "64 "},
             {2.5f, "###", "  3"}, {-5, "###", " -5"}, {1234.5f, "###.##", "%1234.50"}, {45, "###", " 45"}}) {
        EXPECT_EQ(formatPicture(value, picture), shown) << value << " with " << picture;
    }
}

TEST(NumberForms, NumericValueOfAText) {
    struct Case { std::string text; float value; };
    const std::vector<Case> cases{{"3 points", 3}, {"2.5", 2.5f}, {"", 0}, {"  12", 12},
                                                {"abc", 0}, {"-1", -1}, {" 2", 2}, {".5", 0.5f},
                                                {"1.2.3", 1.2f}, {"+4", 4}, {"-", 0}, {"45points", 45},
                                                {" 1E+07", 1e7f}, {" 1.234568E+07", 12345680}, {"2e-1", 0.2f},
                                                {"3 eggs", 3}, {"4e", 4}, {"5E+", 5},
                                                {std::string(60, '9'), 3.4028235e38f},
                                                {"-" + std::string(60, '9'), -3.4028235e38f}};
    for (const auto& [text, value] : cases) EXPECT_EQ(numericValue(text), value) << '"' << text << '"';
}

TEST(NumberForms, PlainDecimals) {
    struct Case { float value; const char* text; };
    for (auto [value, text] : std::vector<Case>{{7.5f, "7.5"}, {0.5f, "0.5"}, {15, "15"}, {0, "0"}, {-0.0f, "0"},
                                                {-2.5f, "-2.5"}, {0.1f, "0.1"}, {12345678, "12345678"},
                                                {1e-5f, "0.00001"}, {1234568, "1234568"}}) {
        EXPECT_EQ(plainDecimal(value), text) << value;
    }
}

TEST(PadOrCut, CutsAndPads) {
    EXPECT_EQ(padOrCut("ALPHA", 8), "ALPHA   ");
    EXPECT_EQ(padOrCut("CHAMPIONSHIP", 7), "CHAMPIO");
    EXPECT_EQ(padOrCut("", 3), "   ");
}
