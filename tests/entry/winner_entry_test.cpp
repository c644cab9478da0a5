// Winner entry (G) in the whole program: its screens, the winners stored, the save or the quit.
#include <gtest/gtest.h>

#include <vector>

#include "entry_pools.h"
#include "harness/session.h"
#include "console/console.h"

namespace {
// The result set here is read back from the saved file as poolText[19].
void withResult() {
    eightTeamPool();
    tieBreakerResult = "41";
}

// A pool file without carriage returns differs from what the program writes, so a test can tell a
// rewritten file from one left alone.
std::string withLineFeedsOnly(const std::string& bytes) {
    std::string out;
    for (char c : bytes)
        if (c != '\r') out += c;
    return out;
}
}  // namespace

TEST(WinnerEntry, EveryTextAtItsPlace) {
    Session s({{"CUP", poolFileOf(eightTeamPool)}});
    s.key('G');
    EXPECT_TRUE(s.shows(9, 6, "ENTER GAME WINNERS FOR POOL [] => ? ")) << s.dump();
    s.line("cup");
    EXPECT_EQ(s.row(1), "              POOL NAME IS => CUP");
    EXPECT_EQ(s.row(24), "     Enter [TOP] to restart from the top!");
    EXPECT_TRUE(s.shows(5, 60, "possible winners   "));
    EXPECT_EQ(s.text(7, 62, 17), "A) ALPHA         ");
    EXPECT_EQ(s.text(8, 62, 17), "B) BRAVO         ");
    EXPECT_EQ(s.row(3), "    WINNER GAME #1       [] => ?");
    EXPECT_EQ(s.colourAt(3, 5), (Colour{15, 1}));
    // Only game 1 goes to B. With A from there on, BRAVO beats CHARLIE in game 6 and wins game 11,
    // and CHARLIE, as the loser of game 6, is the first candidate of game 10.
    s.line("b");
    EXPECT_EQ(s.row(3), "    WINNER GAME #1       => BRAVO");
    EXPECT_EQ(s.row(4), "    WINNER GAME #2       [] => ?");
    for (int g = 2; g <= 11; ++g) s.line("A");
    EXPECT_EQ(s.row(13), "    WINNER CHAMPIONSHIP  => BRAVO");
    expectPanelCleared(s);
    // The prompt is the pool's own tie-breaker question, set by eightTeamPool, not a fixed text.
    EXPECT_TRUE(s.shows(18, 6, "Total Points Scored in Championship Game [] => ? ")) << s.dump();
    s.line("57");
    EXPECT_TRUE(s.shows(23, 3, "DO YOU WISH TO CHANGE ANY WINNERS ENTERED FOR CUP [y/n]? ")) << s.dump();
    s.line("n");
    ASSERT_TRUE(s.atMainMenu()) << s.dump();
    auto pool = storedPool(s, "CUP");
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->gameTable(1, winnerColumn), "BRAVO");
    EXPECT_EQ(pool->gameTable(6, winnerColumn), "BRAVO");
    EXPECT_EQ(pool->gameTable(10, winnerColumn), "CHARLIE");   // the loser of game 6
    EXPECT_EQ(pool->poolText[19], "57");
}

TEST(WinnerEntry, TopAtGameSevenAsksFromGameOneWithTheWinnersStored) {
    Session s({{"CUP", poolFileOf(eightTeamPool)}});
    s.key('G').line("CUP");
    // The answers give ALPHA, DELTA, ECHO and HOTEL; game 5 then offers the losers BRAVO and
    // CHARLIE, and game 6 the winners ALPHA and DELTA. TOP comes at game 7, which has no winner
    // yet.
    for (const char* answer : {"A", "B", "A", "B", "A", "B"}) s.line(answer);
    s.line("TOP");
    EXPECT_EQ(s.row(1), "              POOL NAME IS => CUP");
    EXPECT_EQ(s.row(4), "");
    const char* stored[] = {"ALPHA", "DELTA", "ECHO", "HOTEL", "BRAVO", "DELTA"};
    for (int g = 1; g <= 6; ++g) {
        // Game g stands on row g + 2 here, one row higher than in player entry, and the brackets
        // fit the name instead of having a fixed width.
        EXPECT_TRUE(s.shows(g + 2, 26, std::string("[") + stored[g - 1] + "] => ? ")) << s.dump();
        s.enter();
        EXPECT_TRUE(s.shows(g + 2, 26, "=> " + padOrCut(stored[g - 1], 20))) << s.dump();
    }
    EXPECT_TRUE(s.shows(9, 5, "WINNER CONS #2       [] => ? ")) << s.dump();
    EXPECT_EQ(s.text(7, 62, 17), "A) FOXTROT       ");
}

// Quitting here does not save, unlike in player entry. The winner of game 1 stays in the pool in
// memory, which is why Enter at the next pool prompt brings it back in brackets.
TEST(WinnerEntry, QuitLeavesTheFileAsItWasAndTheWinnersInMemory) {
    for (const char* quit : {"QUIT", "quit"}) {
        Session s({{"CUP", poolFileOf(eightTeamPool)}});
        std::string before = s.file("CUP");
        s.key('G').line("CUP").line("A").line("Quit");
        EXPECT_EQ(s.bells(), 1) << "mixed case is no command";
        s.line(quit);
        ASSERT_TRUE(s.atMainMenu()) << s.dump();
        EXPECT_EQ(s.file("CUP"), before);
        s.key('G').enter();   // the pool in memory
        EXPECT_EQ(s.row(3), "    WINNER GAME #1       [ALPHA] => ?") << s.dump();
    }
}

TEST(WinnerEntry, EnterThroughEveryGameRewritesThePoolUnchanged) {
    Session s({{"CUP", withLineFeedsOnly(poolFileOf(withResult))}});
    s.key('G').line("CUP");
    for (int g = 1; g <= 11; ++g) s.enter();
    EXPECT_EQ(s.row(3), "    WINNER GAME #1       =>");
    // Enter keeps the result 41, and no to the question about changes is what saves the pool.
    s.enter().line("no");
    ASSERT_TRUE(s.atMainMenu()) << s.dump();
    EXPECT_EQ(s.file("CUP"), poolFileOf(withResult));
}

// Answering yes goes back to game 1 with the winners still in memory and the file untouched; the
// pool is saved only after the final N. The second pass changes game 1 alone and keeps the rest
// with Enter.
TEST(WinnerEntry, ChangingTheWinnersAgainStartsFromGameOne) {
    Session s({{"CUP", poolFileOf(eightTeamPool)}});
    std::string before = s.file("CUP");
    s.key('G').line("CUP");
    for (int g = 1; g <= 11; ++g) s.line("A");
    s.enter().line("yes");
    EXPECT_EQ(s.file("CUP"), before);
    EXPECT_EQ(s.row(3), "    WINNER GAME #1       [ALPHA] => ?") << s.dump();
    EXPECT_EQ(s.row(23), "");
    s.line("B");
    for (int g = 2; g <= 11; ++g) s.enter();
    s.enter().line("N");
    auto pool = storedPool(s, "CUP");
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->gameTable(1, winnerColumn), "BRAVO");
    EXPECT_EQ(pool->gameTable(6, winnerColumn), "ALPHA");   // kept, though game 1 now says otherwise
}

TEST(WinnerEntry, AnEmptyCandidateLeavesTheStoredWinner) {
    Session s({{"CUP", poolFileOf([] {
                    eightTeamPool();
                    gameTable(6, winnerColumn) = "ALPHA";
                })}});
    s.key('G').line("CUP");
    for (int g = 1; g <= 5; ++g) s.enter();
    EXPECT_EQ(s.text(7, 62, 17), "A)               ");
    s.line("A");
    // Row 8 belongs to game 6, whose default name reads GAME #5. Comparing 60 columns shows that
    // nothing of the prompt is left behind the name and stops short of the panel at column 62.
    EXPECT_EQ(s.text(8, 1, 60), padOrCut("    WINNER GAME #5       => ALPHA", 60)) << s.dump();
}

// DELETE clears the result in capitals or small letters, but not in mixed case. Zero, a negative
// number and an empty answer keep 41.
TEST(WinnerEntry, TheTieBreakerResult) {
    struct Case { const char* typed; const char* stored; };
    for (auto [typed, stored] : std::vector<Case>{{"63", "63"}, {"0", "41"}, {"-2", "41"}, {"", "41"},
                                                  {"DELETE", ""}, {"delete", ""}, {"Delete", "41"}}) {
        Session s({{"CUP", poolFileOf(withResult)}});
        s.key('G').line("CUP");
        for (int g = 1; g <= 11; ++g) s.enter();
        EXPECT_TRUE(s.shows(18, 6, "Total Points Scored in Championship Game [41] => ? ")) << s.dump();
        // The extra Enter answers the question about changes; an empty answer counts as no and
        // saves.
        s.line(typed).enter();
        auto pool = storedPool(s, "CUP");
        ASSERT_TRUE(pool);
        EXPECT_EQ(pool->poolText[19], stored) << '"' << typed << '"';
    }
}

TEST(WinnerEntry, ThePlayersLosersFeedTheWinnersScreen) {
    // One set of loser slots serves both screens: before any winner is known, the consolation
    // game shows the losers of the last player's picks.
    Session s({{"CUP", poolFileOf(eightTeamPool)}});
    s.key('C').line("CUP").line("N").line("Kim");
    // Picking B throughout makes ALPHA and CHARLIE the losers of games 1 and 2.
    for (int g = 1; g <= 11; ++g) s.line("B");
    s.enter().enter();
    ASSERT_TRUE(s.atMainMenu()) << s.dump();
    s.key('G').enter();
    // These games have no winner, and passing them with Enter stores none, so the loser slots keep
    // what Kim's picks put there until game 5 reads them.
    for (int g = 1; g <= 4; ++g) s.enter();
    EXPECT_EQ(s.text(7, 62, 17), "A) ALPHA         ") << s.dump();
    EXPECT_EQ(s.text(8, 62, 17), "B) CHARLIE       ");
}

TEST(WinnerEntry, GamesBeyondTheBracketAreNotAsked) {
    Session s({{"CUP", poolFileOf([] {
                    eightTeamPool();
                    gameCount = 16;
                    for (int g = 12; g <= 16; ++g) {
                        gameTable(g, nameColumn) = "EXTRA";
                        gameTable(g, winnerColumn) = "KEPT";
                    }
                })}});
    s.key('G').line("CUP");
    for (int g = 1; g <= 11; ++g) s.line("A");
    EXPECT_TRUE(s.shows(18, 6, "Total Points Scored")) << s.dump();
    // By the rule of row g + 2, games 12 to 15 would fill these rows.
    for (int r = 14; r <= 17; ++r) EXPECT_EQ(s.row(r), "") << r;
    s.enter().enter();
    auto pool = storedPool(s, "CUP");
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->gameTable(16, winnerColumn), "KEPT");
}
