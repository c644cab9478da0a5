// The pages' kit: texts escaped and converted, money, points and game names as the pages show
// them, the stylesheet built in from page.css, and the document around a body.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness/test_kit.h"
#include "outcomes/outlook.h"
#include "page/html_kit.h"
#include "page/standings_page.h"

TEST(HtmlKit, TextsAreConvertedAndEscaped) {
    struct Case { const char* cp437; const char* html; };
    for (auto [cp437, html] : std::vector<Case>{{"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
                                                {"Tom & \"Jerry\"", "Tom &amp; &quot;Jerry&quot;"},
                                                {"it's", "it&#39;s"},
                                                {"M\x81ller", "M\u00fcller"},
                                                {"\x01\x7f", "\u263a\u2302"},
                                                {"&amp;", "&amp;amp;"}})
        EXPECT_EQ(htmlText(cp437), html) << cp437;
}

TEST(HtmlKit, MoneyPointsAndGameNamesAsThePagesShowThem) {
    struct Case { float value; const char* money; const char* points; const char* words; };
    for (auto [value, money, points, words] : std::vector<Case>{{1, "$1.00", "1 pt", "1 point"},
                                                                {2.5f, "$2.50", "2.5 pts", "2.5 points"},
                                                                {0, "$0.00", "0 pts", "0 points"}}) {
        EXPECT_EQ(moneyText(value), money) << value;
        EXPECT_EQ(pointsText(value), points) << value;
        EXPECT_EQ(pointsInWords(value), words) << value;
    }
    StoredPool pool = poolFrom("teams A B C D E F G H\npoints 1 2.5 1 1 1 1 1 1 1 1 1\n");
    pool.gameCount = 12;
    pool.gameTable(1, nameColumn) = "  OPENER & <CO>  ";
    pool.gameTable(2, nameColumn) = "";
    EXPECT_EQ(gameNameText(pool, 1), "OPENER &amp; &lt;CO&gt;");
    EXPECT_EQ(gameNameText(pool, 2), "GAME #2") << "the bracket's own name when the organiser gave none";
    EXPECT_EQ(gameNameText(pool, 12), "game 12");
    EXPECT_EQ(gamePointsText(pool, 2), "2.5 pts");
}

TEST(HtmlKit, EveryPageCarriesPageCssAsTheFileHoldsIt) {
    std::ifstream file(QUINTARO_SOURCE_DIR "/src/page/page.css", std::ios::binary);
    const std::string css{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(css.empty());
    EXPECT_EQ(pageStyleSheet(), css);
    const std::string page = outlookHtml(StoredPool{}, PoolOutlook{}, "CUP");
    EXPECT_NE(page.find("<style>\n" + css + "</style>"), std::string::npos);
    EXPECT_EQ(htmlDocument("<meta name=\"x\">\n", "T", "s", "<p>b</p>\n"),
              "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
              "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<meta name=\"x\">\n"
              "<title>T</title>\n<style>s</style>\n</head>\n<body>\n<p>b</p>\n</body>\n</html>\n");
}
