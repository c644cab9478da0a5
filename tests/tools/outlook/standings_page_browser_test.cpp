// The standings page of the real quintaro-outlook binary, opened in headless Chromium (its own
// temporary profile, a time-out on every run), validated by HTML Tidy and printed to PDF. The
// screenshots, the PDF and the page stay in the build folder's standings-page/ to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "harness/session.h"
#include "harness/test_kit.h"
#include "outcomes/league_pool.h"
#include "outcomes/office_pool.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string shellWord(const fs::path& path) { return "'" + path.string() + "'"; }

std::pair<int, int> pngSize(const std::string& png);

class StandingsPageInBrowser : public ::testing::Test {
protected:
    void SetUp() override {
        folder = scratch.path;
        fs::create_directories(STANDINGS_PAGE_FOLDER);
        std::ofstream(folder / "CUP", std::ios::binary) << poolFileOf(fillOfficePool);
        ASSERT_EQ(run("'" OUTLOOK_BINARY "' --html CUP > CUP.html"), 0);
        page = folder / "CUP.html";
    }

    int run(const std::string& command) const {
        int status = std::system(("cd " + shellWord(folder) + " && " + command).c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // One headless run on a page of the folder, with a profile of its own that is thrown away.
    int chromium(const std::string& options, const fs::path& file, const std::string& output = "/dev/null") const {
        fs::path profile = folder / ("profile-" + std::to_string(++runs));
        return run("timeout 90 '" CHROMIUM_PROGRAM "' --headless --no-sandbox --disable-gpu --disable-dev-shm-usage"
                   " --no-first-run --no-default-browser-check --disable-extensions --disable-sync"
                   " --disable-background-networking --user-data-dir=" + shellWord(profile) + " " + options +
                   " " + shellWord("file://" + file.string()) + " >" + shellWord(output) + " 2>" + shellWord(folder / "chromium.log"));
    }

    // A phone's scroll bars lie over the page; with them hidden the layout is the phone's.
    std::string dumpDom(const fs::path& file, const std::string& window = "1280,900") const {
        fs::path out = folder / "dom.html";
        EXPECT_EQ(chromium("--window-size=" + window + " --hide-scrollbars --dump-dom", file, out.string()), 0)
            << readFile(folder / "chromium.log");
        return readFile(out);
    }

    // The page of a pool written with its settings file, as the organiser would make it.
    fs::path pageOf(const std::string& name, void (*fill)(), const std::string& settings) const {
        std::ofstream(folder / name, std::ios::binary) << poolFileOf(fill);
        std::ofstream(folder / (name + ".conf"), std::ios::binary) << settings;
        EXPECT_EQ(run("'" OUTLOOK_BINARY "' --html " + name + " > " + name + ".html"), 0);
        return folder / (name + ".html");
    }

    // A page framed at the phone's size: Chromium keeps a window at least 500 pixels wide, so
    // inside the frame the page lays out at 390 pixels, as on the phone.
    fs::path phoneFrame(const std::string& name, const std::string& source) const {
        std::ofstream(folder / name, std::ios::binary)
            << "<!DOCTYPE html><html><head><style>html,body{margin:0;overflow:hidden}iframe{display:block;border:0;"
               "width:390px;height:844px}</style></head><body><iframe " << source << "></iframe></body></html>";
        return folder / name;
    }

    // Writes a screenshot of the file shown in a window of that size and keeps it.
    void screenshot(const fs::path& shown, int width, int height, const std::string& name) const {
        fs::path png = folder / name;
        std::string window = std::to_string(width) + "," + std::to_string(height);
        ASSERT_EQ(chromium("--window-size=" + window + " --hide-scrollbars --screenshot=" + shellWord(png), shown), 0)
            << readFile(folder / "chromium.log");
        std::string bytes = readFile(png);
        EXPECT_EQ(pngSize(bytes), std::make_pair(width, height)) << name;
        EXPECT_GT(bytes.size(), 20000u) << name << " looks empty";
        keep(png, name);
    }

    void keep(const fs::path& file, const std::string& name) const {
        fs::copy_file(file, fs::path(STANDINGS_PAGE_FOLDER) / name, fs::copy_options::overwrite_existing);
    }

    ScratchFolder scratch;
    fs::path folder, page;
    mutable int runs = 0;
};

#define REQUIRE_PROGRAM(program)                                                  \
    if (std::string(program).empty()) GTEST_SKIP() << #program " is not installed (scripts/setup installs it)"

// The text of the element with that id, up to its first child element.
std::string textOf(const std::string& dom, const std::string& id) {
    std::size_t at = dom.find("id=\"" + id + "\"");
    if (at == std::string::npos) return "(no element " + id + ")";
    std::size_t start = dom.find('>', at) + 1;
    return dom.substr(start, dom.find('<', start) - start);
}

std::string tagOf(const std::string& dom, const std::string& id) {
    std::size_t at = dom.find("id=\"" + id + "\"");
    if (at == std::string::npos) return "(no element " + id + ")";
    std::size_t start = dom.rfind('<', at);
    return dom.substr(start, dom.find('>', at) - start + 1);
}

// Width, height of a PNG file, from its header.
std::pair<int, int> pngSize(const std::string& png) {
    if (png.size() < 24 || png.compare(1, 3, "PNG") != 0) return {0, 0};
    auto big = [&](std::size_t at) {
        return int(static_cast<unsigned char>(png[at])) << 24 | int(static_cast<unsigned char>(png[at + 1])) << 16 |
               int(static_cast<unsigned char>(png[at + 2])) << 8 | int(static_cast<unsigned char>(png[at + 3]));
    };
    return {big(16), big(20)};
}

}  // namespace

TEST_F(StandingsPageInBrowser, TheBrowserBuildsTheStandingsInRankingOrderTheWinnersInTheBracketAndNamesAsText) {
    REQUIRE_PROGRAM(CHROMIUM_PROGRAM);
    keep(page, "standings.html");
    std::string dom = dumpDom(page);

    // The pages' places with the tie-breaker's answer (45) in: of the two on 5 points the guess
    // nearer it first, 3, 2, then the 0s, the guess of 30 before the player without one (who has
    // 6 points but ranks among the 0s).
    std::vector<std::pair<int, std::string>> order;   // player, place
    std::regex row("<tr id=\"player-([0-9]+)\"[^>]*><td class=\"n place\">([0-9]+)(<span class=\"eq\"[^>]*>=</span>)?</td>");
    for (std::sregex_iterator it(dom.begin(), dom.end(), row), end; it != end; ++it)
        order.emplace_back(std::stoi((*it)[1]), (*it)[2].str() + ((*it)[3].matched ? "=" : ""));
    EXPECT_EQ(order, (std::vector<std::pair<int, std::string>>{{3, "1"}, {2, "2"}, {1, "3"}, {4, "4"}, {6, "5"}, {5, "6"}}));

    // Each slot holds the team the real results put there; the open games' slots stay empty.
    struct Slot { const char* id; const char* text; };
    for (auto [id, text] : std::vector<Slot>{{"game-1-a", "\u2713 LIONS"},
                                             {"game-1-b", "TIGERS"},
                                             {"game-5-b", "\u2713 BEARS"},
                                             {"game-6-a", "LIONS"},
                                             {"game-6-b", "AT&amp;T &lt;B&gt;"},
                                             {"game-7-b", "M\u00dcNCHEN"},
                                             {"game-8-a", "HAWKS"},
                                             {"game-9-a", "BEARS"}})
        EXPECT_EQ(textOf(dom, id), text) << id;
    EXPECT_NE(tagOf(dom, "game-5-b").find("class=\"team won\""), std::string::npos) << tagOf(dom, "game-5-b");
    EXPECT_NE(tagOf(dom, "game-5-a").find("class=\"team lost\""), std::string::npos) << tagOf(dom, "game-5-a");
    for (const char* open : {"game-9-b", "game-10-a", "game-10-b", "game-11-a", "game-11-b"})
        EXPECT_EQ(dom.find(std::string("id=\"") + open + "\""), std::string::npos) << open << " has no team yet";
    EXPECT_NE(tagOf(dom, "game-5").find("decided"), std::string::npos);
    EXPECT_NE(tagOf(dom, "game-6").find("undecided"), std::string::npos);

    // Hostile names are text; nothing became an element.
    EXPECT_NE(dom.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_NE(dom.find("Tom &amp; \"Jerry\""), std::string::npos);
    EXPECT_NE(dom.find("M\u00fcller"), std::string::npos);
    EXPECT_NE(dom.find("Zo\u00eb"), std::string::npos);
    std::string lower = dom;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(lower.find("<script"), std::string::npos);
    EXPECT_EQ(lower.find("<b>"), std::string::npos);

    // Every pick carries a sign, not a colour alone: Ben's semi-final pick lost in the first round.
    std::string ben = dom.substr(dom.find("id=\"picks-6\""));
    ben = ben.substr(0, ben.find("</tr>"));
    EXPECT_NE(ben.find("<td class=\"pick eliminated\"><span class=\"sign\" aria-hidden=\"true\">\u2298</span>"
                       "<span class=\"sr\">can no longer happen: </span><span class=\"team\">BEARS</span>"),
              std::string::npos)
        << ben;
}

// Chromium keeps a window at least 500 pixels wide, so the phone is a frame of 390 x 844 in a
// page of its own: inside it the page lays out at the phone's width, as on the phone.
TEST_F(StandingsPageInBrowser, ScreenshotsOnADesktopAndAPhoneWhereOnlyTheWideBlocksScroll) {
    REQUIRE_PROGRAM(CHROMIUM_PROGRAM);
    const std::string frameStyle = "<style>html,body{margin:0;overflow:hidden}iframe{display:block;border:0;"
                                   "width:390px;height:844px}</style>";
    std::ofstream(folder / "phone.html", std::ios::binary)
        << "<!DOCTYPE html><html><head>" << frameStyle << "</head><body><iframe src=\"CUP.html\"></iframe></body></html>";
    struct Shot { const char* name; fs::path shown; int width, height; };
    for (const Shot& shot : {Shot{"standings-desktop.png", page, 1280, 900}, Shot{"standings-phone.png", folder / "phone.html", 390, 844}}) {
        fs::path png = folder / shot.name;
        std::string window = std::to_string(shot.width) + "," + std::to_string(shot.height);
        ASSERT_EQ(chromium("--window-size=" + window + " --hide-scrollbars --screenshot=" + shellWord(png), shot.shown), 0)
            << readFile(folder / "chromium.log");
        std::string bytes = readFile(png);
        EXPECT_EQ(pngSize(bytes), std::make_pair(shot.width, shot.height)) << shot.name;
        EXPECT_GT(bytes.size(), 20000u) << shot.name << " looks empty";
        keep(png, shot.name);
    }

    // The layout at the phone's width, measured by a script in a copy of the page (the page has
    // none), framed the same way; the frame's own document holds the copy, so the script can
    // leave its figures on the outer page for the DOM dump.
    std::string measured = readFile(page);
    measured.insert(measured.rfind("</body>"),
                    "<script>for (const e of [document.documentElement, ...document.querySelectorAll('.scroll, .bracket')])"
                    " parent.document.body.insertAdjacentHTML('beforeend', '<p data-block=\"' + (e.className || e.tagName)"
                    " + '\" data-widths=\"' + e.scrollWidth + ' ' + e.clientWidth + '\"></p>');</script>");
    std::string srcdoc;
    for (char c : measured) srcdoc += c == '&' ? "&amp;" : c == '"' ? "&quot;" : std::string(1, c);
    std::ofstream(folder / "measure.html", std::ios::binary)
        << "<!DOCTYPE html><html><head>" << frameStyle << "</head><body><iframe srcdoc=\"" << srcdoc << "\"></iframe></body></html>";
    std::string dom = dumpDom(folder / "measure.html", "390,844");
    std::regex widths("<p data-block=\"([A-Za-z]+)\" data-widths=\"([0-9]+) ([0-9]+)\">");
    std::vector<std::string> blocks, scrolling;
    for (std::sregex_iterator it(dom.begin(), dom.end(), widths), end; it != end; ++it) {
        int scrollWidth = std::stoi((*it)[2]), clientWidth = std::stoi((*it)[3]);
        blocks.push_back((*it)[1]);
        if ((*it)[1] == "HTML") {
            EXPECT_EQ(clientWidth, 390) << "the page is laid out at the phone's width";
            EXPECT_LE(scrollWidth, 390) << "the page itself scrolls sideways";
        } else if (scrollWidth > clientWidth) {
            scrolling.push_back((*it)[1]);
        }
    }
    // The standings first, then the bracket, then everyone's picks.
    EXPECT_EQ(blocks, (std::vector<std::string>{"HTML", "scroll", "bracket", "scroll"})) << dom.substr(0, 2000);
    EXPECT_EQ(scrolling, (std::vector<std::string>{"scroll", "bracket", "scroll"})) << "on a phone the wide blocks scroll";
}

TEST_F(StandingsPageInBrowser, PrintsTheStandingsFirstTheBracketOnAPageOfItsOwnAndNoDarkBackgrounds) {
    REQUIRE_PROGRAM(CHROMIUM_PROGRAM);
    REQUIRE_PROGRAM(PDFINFO_PROGRAM);
    REQUIRE_PROGRAM(PDFTOTEXT_PROGRAM);
    REQUIRE_PROGRAM(PDFTOPPM_PROGRAM);
    fs::path pdf = folder / "standings.pdf";
    ASSERT_EQ(chromium("--no-pdf-header-footer --print-to-pdf=" + shellWord(pdf), page), 0) << readFile(folder / "chromium.log");
    keep(pdf, "standings.pdf");

    ASSERT_EQ(run("'" PDFINFO_PROGRAM "' standings.pdf > info.txt"), 0);
    std::smatch pages;
    std::string info = readFile(folder / "info.txt");
    ASSERT_TRUE(std::regex_search(info, pages, std::regex("Pages: +([0-9]+)"))) << info;
    const int pageCount = std::stoi(pages[1]);
    EXPECT_GE(pageCount, 2);

    ASSERT_EQ(run("'" PDFTOTEXT_PROGRAM "' -f 1 -l 1 standings.pdf first.txt"), 0);
    std::string first = readFile(folder / "first.txt");
    for (const char* text : {"CUP", "Office pool & friends", "5 of 11 games decided", "6 players", "$12.00", "Standings",
                             "<script>alert(1)</script>", "Tom & \"Jerry\"", "closest"})
        EXPECT_NE(first.find(text), std::string::npos) << text << " not on page 1:\n" << first;
    EXPECT_EQ(first.find("file://"), std::string::npos) << "no header or footer line";

    // The bracket whole on the page after the standings.
    ASSERT_EQ(run("'" PDFTOTEXT_PROGRAM "' -f 2 -l 2 standings.pdf second.txt"), 0);
    std::string second = readFile(folder / "second.txt");
    for (const char* text : {"The bracket", "GAME #1", "GAME #4", "CONS #1", "CONS #2", "GAME #5", "GAME #6", "CONS CHAMP",
                             "3rd PLACE", "CHAMPIONSHIP", "M\u00dcNCHEN", "AT&T <B>"})
        EXPECT_NE(second.find(text), std::string::npos) << text << " not on page 2:\n" << second;
    EXPECT_EQ(second.find("Standings"), std::string::npos) << "the bracket begins on a page of its own";
    ASSERT_EQ(run("'" PDFTOTEXT_PROGRAM "' -f 3 standings.pdf rest.txt"), 0);
    EXPECT_NE(readFile(folder / "rest.txt").find("Everyone's picks"), std::string::npos);

    // Every page is mostly paper: no page is more than a tenth dark.
    ASSERT_EQ(run("'" PDFTOPPM_PROGRAM "' -r 24 -gray standings.pdf shade"), 0);
    int shaded = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".pgm") continue;
        ++shaded;
        std::string pgm = readFile(entry.path());
        std::size_t pixels = pgm.find("255\n");
        ASSERT_NE(pixels, std::string::npos);
        std::string body = pgm.substr(pixels + 4);
        auto dark = std::count_if(body.begin(), body.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
        EXPECT_LT(double(dark) / double(body.size()), 0.1) << entry.path().filename();
    }
    EXPECT_EQ(shaded, pageCount);
}

TEST_F(StandingsPageInBrowser, TidyFindsNothingToReport) {
    REQUIRE_PROGRAM(TIDY_PROGRAM);
    int status = run("'" TIDY_PROGRAM "' -q -e -utf8 CUP.html 2> tidy.txt");
    EXPECT_EQ(status, 0) << readFile(folder / "tidy.txt");
}

namespace {

// The srcdoc attribute of a frame holding a copy of the page with a measuring script at its end:
// the page itself has none. The script leaves its figures on the outer page for the DOM dump.
std::string measuringFrame(const std::string& page, const std::string& script) {
    std::string measured = page;
    measured.insert(measured.rfind("</body>"), "<script>" + script + "</script>");
    std::string srcdoc;
    for (char c : measured) srcdoc += c == '&' ? "&amp;" : c == '"' ? "&quot;" : std::string(1, c);
    return "srcdoc=\"" + srcdoc + "\"";
}

// Each standings row: its height, the tallest text of the cells that lie (at least in part) in
// the viewport, and the left and right edges of its chances cell (of its points cell when the
// pool is finished and the chances are gone).
const char* const rowMeasure =
    "const rows = [];"
    "for (const tr of document.querySelectorAll('tr[id^=\"player-\"]')) {"
    "  let text = 0;"
    "  for (const cell of tr.children) {"
    "    if (cell.getBoundingClientRect().left >= innerWidth) continue;"
    "    const range = document.createRange(); range.selectNodeContents(cell);"
    "    text = Math.max(text, range.getBoundingClientRect().height);"
    "  }"
    "  const key = (tr.querySelector('td.chances.win') || tr.querySelector('td.points')).getBoundingClientRect();"
    "  rows.push(tr.id + ' ' + Math.round(tr.getBoundingClientRect().height) + ' ' + Math.round(text) + ' ' +"
    "            Math.floor(key.left) + ' ' + Math.ceil(key.right));"
    "}"
    "parent.document.body.insertAdjacentHTML('beforeend', '<p id=\"rows\" data-width=\"' + innerWidth + '\" data-rows=\"' +"
    "  rows.join(';') + '\"></p>');";

}  // namespace

// At 390 x 844 the place, the name, the points and the chances of every player are on the
// screen without scrolling sideways, and no row is taller than twice its visible text.
TEST_F(StandingsPageInBrowser, OnAPhoneEveryRowShowsItsChancesAndIsNoTallerThanTwiceItsText) {
    REQUIRE_PROGRAM(CHROMIUM_PROGRAM);
    struct Pool { const char* name; void (*fill)(); int paid; bool finished; };
    for (const Pool& pool : {Pool{"HALFWAY", fillLeaguePoolHalfWay, 20, false}, Pool{"FINISHED", fillLeaguePoolFinished, 24, true},
                             Pool{"CUP", fillOfficePool, 0, false}}) {
        SCOPED_TRACE(pool.name);
        fs::path html = pageOf(pool.name, pool.fill, pool.paid > 0 ? leaguePoolSettings(pool.paid) : "");
        if (pool.finished) {
            EXPECT_EQ(readFile(html).find("class=\"chances"), std::string::npos) << "a finished pool has no chances";
        }
        fs::path frame = phoneFrame(std::string(pool.name) + "-measure.html", measuringFrame(readFile(html), rowMeasure));
        std::string dom = dumpDom(frame, "390,844");
        std::smatch found;
        ASSERT_TRUE(std::regex_search(dom, found, std::regex("<p id=\"rows\" data-width=\"([0-9]+)\" data-rows=\"([^\"]*)\">")))
            << dom.substr(0, 2000);
        EXPECT_EQ(found[1], "390");
        std::stringstream rows(found[2].str());
        int measured = 0;
        for (std::string row; std::getline(rows, row, ';');) {
            std::istringstream fields(row);
            std::string id;
            int height = 0, text = 0, left = 0, right = 0;
            fields >> id >> height >> text >> left >> right;
            ++measured;
            EXPECT_GE(left, 0) << row;
            EXPECT_LE(right, 390) << row << ": the chances are off the screen";
            EXPECT_GT(text, 0) << row;
            EXPECT_LE(height, 2 * text) << row << ": taller than its visible text";
        }
        EXPECT_EQ(measured, pool.fill == fillOfficePool ? 6 : 24);
    }
}

// Screenshots of a pool half-way and a finished one, on a phone (the top and the standings) and
// a desktop, kept in the build folder's standings-page/ to be looked at.
TEST_F(StandingsPageInBrowser, ScreenshotsOfAHalfWayAndAFinishedPool) {
    REQUIRE_PROGRAM(CHROMIUM_PROGRAM);
    struct Pool { const char* file; const char* name; void (*fill)(); int paid; };
    for (auto [file, name, fill, paid] : {Pool{"HALFWAY", "halfway", fillLeaguePoolHalfWay, 20},
                                          Pool{"FINISHED", "finished", fillLeaguePoolFinished, 24}}) {
        fs::path html = pageOf(file, fill, leaguePoolSettings(paid));
        keep(html, std::string(name) + ".html");
        const std::string page = html.filename().string();
        screenshot(phoneFrame(std::string(name) + "-phone.html", "src=\"" + page + "\""), 390, 844, std::string(name) + "-phone-top.png");
        screenshot(phoneFrame(std::string(name) + "-phone-standings.html", "src=\"" + page + "#standings\""), 390, 844,
                   std::string(name) + "-phone-standings.png");
        screenshot(html, 1280, 900, std::string(name) + "-desktop-top.png");
        // The desktop's standings: the same page opened at them.
        std::ofstream(folder / (std::string(name) + "-desktop.html"), std::ios::binary)
            << "<!DOCTYPE html><html><head><style>html,body{margin:0;overflow:hidden}iframe{display:block;border:0;"
               "width:1280px;height:900px}</style></head><body><iframe src=\"" << page << "#standings\"></iframe></body></html>";
        screenshot(folder / (std::string(name) + "-desktop.html"), 1280, 900, std::string(name) + "-desktop-standings.png");
    }
}

TEST_F(StandingsPageInBrowser, TidyFindsNothingToReportOnAHalfWayOrAFinishedPool) {
    REQUIRE_PROGRAM(TIDY_PROGRAM);
    pageOf("HALFWAY", fillLeaguePoolHalfWay, leaguePoolSettings(20));
    pageOf("FINISHED", fillLeaguePoolFinished, leaguePoolSettings(24));
    for (const char* page : {"HALFWAY.html", "FINISHED.html"}) {
        int status = run("'" TIDY_PROGRAM "' -q -e -utf8 " + std::string(page) + " 2> tidy.txt");
        EXPECT_EQ(status, 0) << page << "\n" << readFile(folder / "tidy.txt");
    }
}
