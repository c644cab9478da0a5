// Screens whose every cell is fixed, compared whole (text, colours and cursor) with the golden
// dumps beside this file. QUINTARO_UPDATE_GOLDEN=1 rewrites the dumps from the program as it is.
#include <gtest/gtest.h>

#include "harness/golden.h"
#include "harness/session.h"
#include "pool/pool.h"
#include "print/print_menu_pool.h"

TEST(GoldenScreen, MainMenu) {
    Session s;
    ASSERT_TRUE(s.atMainMenu()) << s.dump();
    expectGoldenScreen("main_menu");
}

TEST(GoldenScreen, ExitScreen) {
    Session s;
    s.key('X');
    ASSERT_TRUE(s.ended());
    expectGoldenScreen("exit_screen");
}

TEST(GoldenScreen, ReviewTable) {
    Session s;
    s.key('N').line("cup");
    // The editor asks, for games 1 to 4, the name, the points and two teams; for games 5 to 11 the
    // name and the points; then the tie-breaker. Enter keeps a default.
    const char* teams[8] = {"lions", "Tigers", "BEARS", "wolves", "hawks", "eagles", "sharks", "bulls"};
    for (int g = 1; g <= 11; ++g) {
        s.line(g == 3 ? "Semi-final of the northern group" : "");
        s.line(g == 2 ? "2.5" : "");
        if (g <= 4) s.line(teams[2 * g - 2]).line(teams[2 * g - 1]);
    }
    s.line("");
    ASSERT_TRUE(s.shows(22, 10, "Any changes to CUP [y/n]? ")) << s.dump();
    expectGoldenScreen("review_table");
}

TEST(GoldenScreen, PrintMenu) {
    const std::string cup = poolFileOf(cupPool());   // before the session: it starts from a fresh state
    Session s({{"CUP", cup}});
    s.key('P').line("cup");
    ASSERT_TRUE(s.shows(15, 20, "ENTER YOUR CHOICE [1, 2, 3, 4, 5, 6 or 7]? ")) << s.dump();
    expectGoldenScreen("print_menu");
}

TEST(GoldenScreen, HelpTitle) {
    Session s;
    s.key('H');
    ASSERT_TRUE(s.shows(21, 26, "- push any other key for HELP -")) << s.dump();
    expectGoldenScreen("help_title");
}
