// Player entry (C) in the whole program: names, picks from the candidate panel, guesses, the file.
#include <gtest/gtest.h>

#include <vector>

#include "entry_pools.h"
#include "harness/session.h"
#include "console/console.h"

namespace {
const Colour whiteOnBlue{15, 1};

// C, the pool typed at the prompt, and the add-players-only answer.
void startEntry(Session& s, const std::string& namesOnly = "N") {
    // The default "N" makes the walk ask for a player's picks and guess after the name; tests that
    // only need names pass "Y" or "yes".
    s.key('C').line("CUP").line(namesOnly);
}

// Two characters, a space and 14 columns make the 17 that the tests read from column 62, so an
// unerased tail of a longer earlier name fails the comparison too.
std::string panelRow(const std::string& letter, const std::string& team) {
    return letter + ") " + padOrCut(team, 14);
}

// ANN and BEN pick ALPHA in all 11 games, even where ALPHA does not play, so an Enter that
// replaced a stored pick with a candidate would show. The leading space in " 30" tells a kept
// guess from one typed again.
void withTwoPlayers() {
    eightTeamPool();
    playerTable(1, nameField) = "ANN";
    playerTable(2, nameField) = "BEN";
    for (int g = 1; g <= 11; ++g) playerTable(1, g) = playerTable(2, g) = "ALPHA";
    playerTable(1, guessField) = " 30";
}
}  // namespace

// Each player's picks decide that player's later candidates. Ann answers A throughout: ALPHA and
// CHARLIE win games 1 and 2, so game 5 offers BRAVO and DELTA and she gets BRAVO. Ben's B answers
// must then give him CHARLIE at game 5, which fails if Ann's losers are still in the shared slots.
TEST(PlayerEntry, ThreePlayersReachTheFile) {
    Session s({{"CUP", poolFileOf(eightTeamPool)}});
    startEntry(s);
    struct Player { const char* name; const char* answers; const char* guess; std::vector<const char*> picks; };
    std::vector<Player> players{
        {"Ann Smith", "AAAAAAAAAAA", "45 points",
         {"ALPHA", "CHARLIE", "ECHO", "GOLF", "BRAVO", "ALPHA", "FOXTROT", "ECHO", "BRAVO", "CHARLIE", "ALPHA"}},
        {"Ben", "BBBBBBBBBBB", "17",
         {"BRAVO", "DELTA", "FOXTROT", "HOTEL", "CHARLIE", "DELTA", "GOLF", "HOTEL", "GOLF", "FOXTROT", "HOTEL"}},
        {"Cy", "ABABABABABA", "0",
         {"ALPHA", "DELTA", "ECHO", "HOTEL", "BRAVO", "DELTA", "FOXTROT", "HOTEL", "BRAVO", "ECHO", "DELTA"}},
    };
    for (const Player& p : players) {
        s.line(p.name);
        for (const char* c = p.answers; *c; ++c) s.line(std::string(1, *c));
        s.line(p.guess);
    }
    // Slot 4 holds no name, so an empty answer there ends the walk and saves the pool; an empty
    // answer at a filled slot would keep that name and go on.
    s.enter();   // the first empty slot ends the walk
    ASSERT_TRUE(s.atMainMenu()) << s.dump();
    auto pool = storedPool(s, "CUP");
    ASSERT_TRUE(pool);
    for (int n = 1; n <= 3; ++n) {
        const Player& p = players[n - 1];
        EXPECT_EQ(pool->playerTable(n, nameField), p.name);
        for (int g = 1; g <= 11; ++g) EXPECT_EQ(pool->playerTable(n, g), p.picks[g - 1]) << p.name << " game " << g;
    }
    EXPECT_EQ(pool->playerTable(1, guessField), "45 points");
    EXPECT_EQ(pool->playerTable(2, guessField), "17");
    // Cy typed 0, which is not taken as a guess, so the field stays as empty as it was; Ann's "45
    // points" is stored with its words.
    EXPECT_EQ(pool->playerTable(3, guessField), "");
    EXPECT_EQ(pool->playerTable(4, nameField), "");
}

TEST(PlayerEntry, ThePanelFollowsThePlayersOwnPicks) {
    Session s({{"CUP", poolFileOf([] {
                    eightTeamPool();
                    // At 15 characters the name is cut to HOTELCALIFORNI in the panel and to
                    // HOTELCALIFOR in the 12-wide brackets, while the pick itself is stored whole
                    // and fits the 40 columns of an answered row.
                    gameEntrants(4, 1) = "HOTELCALIFORNIA";   // longer than the panel shows
                })}});
    startEntry(s);
    s.line("Dee");
    struct Step { const char* answer; int nextGame; const char* a; const char* b; };
    // Each answer belongs to the game before nextGame, and a and b are what the panel offers next.
    // With BRAVO and CHARLIE picked in games 1 and 2, game 5 gets the losers ALPHA and DELTA, and
    // game 6 gets the winners.
    for (auto [answer, nextGame, a, b] : std::vector<Step>{
             {"B", 2, "CHARLIE", "DELTA"},
             {"A", 3, "ECHO", "FOXTROT"},
             {"B", 4, "HOTELCALIFORNIA", "HOTEL"},
             {"A", 5, "ALPHA", "DELTA"},                // the losers of games 1 and 2
             {"B", 6, "BRAVO", "CHARLIE"},              // the winners of games 1 and 2
             {"B", 7, "ECHO", "HOTEL"},
             {"A", 8, "FOXTROT", "HOTELCALIFORNIA"},
             {"B", 9, "DELTA", "ECHO"},                 // the winners of games 5 and 7
             {"A", 10, "BRAVO", "FOXTROT"},             // the losers of games 6 and 8
             {"B", 11, "CHARLIE", "HOTELCALIFORNIA"},   // the winners of games 6 and 8
         }) {
        s.line(answer);
        EXPECT_EQ(s.text(7, 62, 17), panelRow("A", a)) << "game " << nextGame << "\n" << s.dump();
        EXPECT_EQ(s.text(8, 62, 17), panelRow("B", b)) << "game " << nextGame;
        // Game g is asked on row g + 3, so game 1 stands on row 4 and game 11 on row 14.
        EXPECT_EQ(s.cursorRow(), nextGame + 3);
    }
    EXPECT_TRUE(s.shows(11, 16, padOrCut("HOTELCALIFORNIA", 40))) << s.dump();
    // A answers game 11, 50 is the guess, and the Enter at the empty second slot saves and returns
    // to the menu.
    s.line("A").line("50").enter();

    // Again on the pool in memory: the stored picks in brackets, cut to 12.
    s.key('C').enter().line("N").enter();
    // Enter keeps a stored pick, which brings the walk to game 4 with the long name still stored
    // there.
    for (int g = 1; g <= 3; ++g) s.enter();
    EXPECT_TRUE(s.shows(7, 1, "GAME #4        [HOTELCALIFOR] ? ")) << s.dump();
    EXPECT_TRUE(s.shows(6, 16, padOrCut("FOXTROT", 40))) << s.dump();
}

TEST(PlayerEntry, RejectedAnswersRingAndAskAgainRightAfterThem) {
    Session s({{"CUP", poolFileOf(eightTeamPool)}});
    startEntry(s);
    s.line("Eve");
    long before = s.bells();
    // None of the three is a selection: AB is more than one letter, Top is in mixed case, and
    // DELETE has a meaning only at the tie breaker. Each rings once and leaves the game
    // unanswered.
    s.line("AB").line("Top").line("DELETE");
    EXPECT_EQ(s.bells(), before + 3);
    EXPECT_TRUE(s.shows(4, 1, "GAME #1        [            ] ? AB? Top? DELETE? ")) << s.dump();
    EXPECT_EQ(s.cursorRow(), 4);
    // The closing bracket is in column 29 and the first answer starts in 33. "AB? " takes 4
    // columns, "Top? " 5 and "DELETE? " 8, so the next answer starts in 33 + 17 = 50.
    EXPECT_EQ(s.cursorColumn(), 50);
    s.line("b");
    // The name is written from column 16 and padded to 40, up to column 55, which wipes the
    // brackets and the rejected words that ended in column 49.
    EXPECT_TRUE(s.shows(4, 16, padOrCut("BRAVO", 40))) << s.dump();
    s.line("a");
    EXPECT_TRUE(s.shows(5, 16, padOrCut("CHARLIE", 40))) << s.dump();
    EXPECT_EQ(s.bells(), before + 3);
}

TEST(PlayerEntry, EveryTextAtItsPlace) {
    Session s({{"CUP", poolFileOf(eightTeamPool)}});
    s.key('C');
    EXPECT_TRUE(s.shows(7, 28, "ENTER PLAYERS & SELECTIONS")) << s.dump();
    EXPECT_TRUE(s.shows(9, 7, "FOR WHICH POOL [] => ? ")) << s.dump();
    s.line("cup");
    EXPECT_TRUE(s.shows(11, 19, "DO YOU WANT TO ADD PLAYERS ONLY [y/n] ? ")) << s.dump();
    s.line("n");

    EXPECT_TRUE(s.shows(1, 5, "ENTER PLAYER'S NAME AND SELECTIONS FOR *** CUP ***")) << s.dump();
    EXPECT_TRUE(s.shows(3, 7, "PLAYER'S NAME (# 1 ) [] ? ")) << s.dump();
    EXPECT_EQ(s.row(24), "     At player's name enter [QUIT] quit, [SCORE] score,[STOP] stop scoring");
    EXPECT_EQ(s.colourAt(1, 5), whiteOnBlue);
    EXPECT_EQ(s.colourAt(25, 80), whiteOnBlue);

    s.line("Fay");
    EXPECT_EQ(s.row(3), "      PLAYER'S NAME (# 1 ) => Fay");
    EXPECT_EQ(s.row(24), "     Enter [TOP] to restart from the top!");
    EXPECT_TRUE(s.shows(5, 60, "possible selections"));
    EXPECT_TRUE(s.shows(7, 62, panelRow("A", "ALPHA")));
    EXPECT_TRUE(s.shows(8, 62, panelRow("B", "BRAVO")));
    // The row is compared without its trailing blanks, so the space after the question mark is
    // missing here although the prompt has one.
    EXPECT_EQ(s.row(4), "GAME #1        [            ] ?");
    for (int g = 1; g <= 11; ++g) s.line("A");
    EXPECT_EQ(s.row(14), "CHAMPIONSHIP   ALPHA");
    expectPanelCleared(s);
    EXPECT_TRUE(s.shows(16, 5, "PICK FOR TIE BREAKER [] ? ")) << s.dump();
    s.line("12");

    EXPECT_TRUE(s.shows(3, 7, "PLAYER'S NAME (# 2 ) [] ? ")) << s.dump();
    // Fay's game rows have to be gone before the second player is asked, or her picks would stand
    // under the new name.
    EXPECT_EQ(s.row(4), "");
}

// Picks are stored as they are made, so TOP at game 3 loses nothing: the name and the picks of
// games 1 and 2 come back in brackets and Enter keeps them. Game 3 had no answer yet and shows
// empty brackets.
TEST(PlayerEntry, TopAsksTheSamePlayerAgainAndKeepsItsPicks) {
    Session s({{"CUP", poolFileOf(eightTeamPool)}});
    startEntry(s);
    s.line("Gus").line("B").line("B").line("TOP");
    EXPECT_TRUE(s.shows(3, 7, "PLAYER'S NAME (# 1 ) [Gus] ? ")) << s.dump();
    EXPECT_EQ(s.row(24), "     At player's name enter [QUIT] quit, [SCORE] score,[STOP] stop scoring");
    EXPECT_EQ(s.row(4), "");
    s.enter();
    EXPECT_TRUE(s.shows(4, 1, "GAME #1        [BRAVO       ] ? ")) << s.dump();
    s.enter().enter();
    EXPECT_TRUE(s.shows(6, 1, "GAME #3        [            ] ? ")) << s.dump();
    s.line("QUIT");   // not a selection here
    EXPECT_EQ(s.cursorRow(), 6);
    EXPECT_TRUE(s.shows(6, 29, "] ? QUIT? ")) << s.dump();
}

// A new guess has to begin with a number above zero. Other answers keep " 30", except DELETE in
// capitals, which clears the field; the winners' tie breaker takes delete in small letters as
// well.
TEST(PlayerEntry, TheTieBreakerGuess) {
    struct Case { const char* typed; const char* stored; };
    for (auto [typed, stored] : std::vector<Case>{{"45 points", "45 points"}, {"0", " 30"}, {"-3", " 30"},
                                                  {"delete", " 30"}, {"DELETE", ""}, {"", " 30"},
                                                  {"about 40", " 30"}}) {
        Session s({{"CUP", poolFileOf(withTwoPlayers)}});
        startEntry(s);
        s.enter();
        for (int g = 1; g <= 11; ++g) s.enter();
        EXPECT_TRUE(s.shows(16, 5, "PICK FOR TIE BREAKER [ 30] ? ")) << s.dump();
        // QUIT answers the name prompt of the second player; it ends the walk and saves, so the
        // guess can be read from the file.
        s.line(typed).line("QUIT");
        ASSERT_TRUE(s.atMainMenu()) << s.dump();
        auto pool = storedPool(s, "CUP");
        ASSERT_TRUE(pool);
        EXPECT_EQ(pool->playerTable(1, guessField), stored) << '"' << typed << '"';
        EXPECT_EQ(pool->playerTable(1, 11), "ALPHA");
    }
}

TEST(PlayerEntry, NamesOnlyWithTheAnswerYes) {
    Session s({{"CUP", poolFileOf(withTwoPlayers)}});
    startEntry(s, "yes");
    // The whole word typed is reduced to the single letter Y in the shared state.
    EXPECT_EQ(state.addPlayersOnly, "Y");
    s.enter();
    EXPECT_TRUE(s.shows(3, 7, "PLAYER'S NAME (# 2 ) [BEN] ? ")) << s.dump();
    // Enter keeps BEN, and Hal goes into the free slot 3. The next prompt is already number 4
    // because names-only skips the games and the guess.
    s.enter().line("Hal");
    EXPECT_TRUE(s.shows(3, 7, "PLAYER'S NAME (# 4 ) [] ? ")) << s.dump();
    s.enter();
    ASSERT_TRUE(s.atMainMenu()) << s.dump();
    auto pool = storedPool(s, "CUP");
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->playerTable(3, nameField), "Hal");
    for (int f = 1; f <= 17; ++f) EXPECT_EQ(pool->playerTable(3, f), "") << f;
    EXPECT_EQ(pool->playerTable(1, guessField), " 30");
}

TEST(PlayerEntry, AnswersOtherThanYesLeaveNamesOnlyOff) {
    for (const char* answer : {"N", "", "ok", "Y?"}) {
        Session s({{"CUP", poolFileOf(withTwoPlayers)}});
        startEntry(s, answer);
        s.enter();
        bool asksPicks = s.shows(5, 60, "possible selections");
        // After N, an empty answer or ok, the Enter that keeps ANN leads to her picks. After "Y?"
        // the same key brings up no panel.
        EXPECT_EQ(asksPicks, std::string(answer) != "Y?") << '"' << answer << '"';
    }
}

TEST(PlayerEntry, ScoreAndStopAtAnEmptySlot) {
    {
        Session s({{"CUP", poolFileOf(withTwoPlayers)}});
        startEntry(s, "Y");
        // Two Enters pass ANN and BEN. SCORE at the empty slot 3 switches names-only off and asks
        // for the same slot again, so Ida is asked for picks.
        s.enter().enter().line("SCORE");
        EXPECT_EQ(state.addPlayersOnly, "");
        EXPECT_TRUE(s.shows(3, 7, "PLAYER'S NAME (# 3 ) [] ? ")) << s.dump();
        s.line("Ida");
        EXPECT_TRUE(s.shows(5, 60, "possible selections")) << s.dump();
        for (int g = 1; g <= 11; ++g) s.line("B");
        // 9 is Ida's guess. STOP then ends the walk at slot 4 and saves, and is not stored as a
        // name.
        s.line("9").line("STOP");
        ASSERT_TRUE(s.atMainMenu()) << s.dump();
        auto pool = storedPool(s, "CUP");
        ASSERT_TRUE(pool);
        EXPECT_EQ(pool->playerTable(3, nameField), "Ida");
        EXPECT_EQ(pool->playerTable(3, 1), "BRAVO");
        EXPECT_EQ(pool->playerTable(3, guessField), "9");
        EXPECT_EQ(pool->playerTable(4, nameField), "");
    }
    {
        // Words in mixed case are names.
        Session s({{"CUP", poolFileOf(eightTeamPool)}});
        startEntry(s, "Y");
        // Score becomes the first player's name, while stop in small letters is still the command
        // and ends the walk at slot 2.
        s.line("Score").line("stop");
        ASSERT_TRUE(s.atMainMenu()) << s.dump();
        auto pool = storedPool(s, "CUP");
        EXPECT_EQ(pool->playerTable(1, nameField), "Score");
        EXPECT_EQ(pool->playerTable(2, nameField), "");
    }
}

TEST(PlayerEntry, QuitAtTheFirstPlayerSavesThePoolUnchanged) {
    // The starting file lacks the carriage returns the program writes, so finding them afterwards
    // proves that quitting here saved the pool. Without this an untouched file would look the
    // same.
    std::string lineFeedsOnly;
    for (char c : poolFileOf(withTwoPlayers))
        if (c != '\r') lineFeedsOnly += c;
    Session s({{"CUP", lineFeedsOnly}});
    startEntry(s);
    s.line("quit");
    ASSERT_TRUE(s.atMainMenu()) << s.dump();
    EXPECT_EQ(s.file("CUP"), poolFileOf(withTwoPlayers));   // written again, as the program writes it
}

TEST(PlayerEntry, EnterAtThePoolPromptWithNoPoolChosenGoesBack) {
    Session s;
    // With no pool in memory an empty answer has nothing to fall back on; once a pool is loaded,
    // the same Enter takes that pool.
    s.key('C').enter();
    EXPECT_TRUE(s.atMainMenu()) << s.dump();
}

TEST(PlayerEntry, TheWalkEndsAfterPlayer128WithoutAFurtherPrompt) {
    Session s({{"CUP", poolFileOf([] {
                    eightTeamPool();
                    for (int n = 1; n <= 127; ++n) playerTable(n, nameField) = std::string(1, 'P').append(std::to_string(n));
                })}});
    startEntry(s, "Y");
    // Names-only needs one Enter per stored name, so 127 of them lead to the last slot, number
    // 128.
    for (int n = 1; n <= 127; ++n) s.enter();
    EXPECT_TRUE(s.shows(3, 7, "PLAYER'S NAME (# 128 ) [] ? ")) << s.dump();
    s.line("Last");
    ASSERT_TRUE(s.atMainMenu()) << s.dump();
    auto pool = storedPool(s, "CUP");
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->playerTable(128, nameField), "Last");
    EXPECT_EQ(pool->playerTable(127, nameField), "P127");
}

TEST(PlayerEntry, GamesBeyondTheBracketAreNotAsked) {
    Session s({{"CUP", poolFileOf([] {
                    eightTeamPool();
                    // The bracket covers 11 games, so games 12 and 13 count in the pool but are
                    // never asked. The pick stored at game 12 and the count of 13 must both
                    // survive the save.
                    gameCount = 13;
                    gameTable(12, nameColumn) = "EXTRA";
                    playerTable(1, nameField) = "Jo";
                    playerTable(1, 12) = "KEPT";
                })}});
    startEntry(s);
    s.enter();
    for (int g = 1; g <= 11; ++g) s.line("A");
    EXPECT_TRUE(s.shows(16, 5, "PICK FOR TIE BREAKER [] ? ")) << s.dump();
    // Row 15 is where game 12 would stand by the rule of row g + 3.
    EXPECT_EQ(s.row(15), "");
    s.line("5").enter();
    auto pool = storedPool(s, "CUP");
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->playerTable(1, 12), "KEPT");
    EXPECT_EQ(pool->gameCount, 13);
}

TEST(PlayerEntry, TheRowsShowWhatIsStoredAndNoLeftoverText) {
    Session s({{"CUP", poolFileOf([] {
                    eightTeamPool();
                    playerTable(1, nameField) = "Alexandra Montgomery";
                    playerTable(1, 6) = "ALPHA";
                })}});
    startEntry(s);
    // The typed name is shorter than the stored one, so the row must be blanked behind it.
    s.line("Al");
    EXPECT_EQ(s.row(3), "      PLAYER'S NAME (# 1 ) => Al") << s.dump();
    for (int g = 1; g <= 5; ++g) s.enter();
    EXPECT_EQ(s.text(7, 62, 17), "A)               ");
    s.line("A");   // game 1 has no pick, so candidate A is empty and the pick stays
    EXPECT_TRUE(s.shows(9, 16, padOrCut("ALPHA", 40))) << s.dump();
    // The walk is still at game 7 and nothing has been saved, so the pick is read from the state
    // in memory.
    EXPECT_EQ(state.playerTable(1, 6), "ALPHA");
}
