// The bracket's candidates and loser slots, the candidate panel, and the A/B/Top/Quit reader.
#include <gtest/gtest.h>

#include <vector>

#include "harness/test_kit.h"
#include "entry/bracket.h"
#include "entry_pools.h"
#include "harness/session.h"
#include "platform/screen.h"
#include "console/console.h"
#include "pool/pool.h"

namespace {
struct Bracket : ::testing::Test {
    void SetUp() override {
        freshRun();
        eightTeamPool();
    }
    void TearDown() override { freshRun(); }
};

using Pair = std::pair<std::string, std::string>;

// Stores the result the way both screens do (an empty answer stores nothing) and refreshes the
// loser slots.
void answer(int game, ResultSource source, const std::string& result) {
    if (!result.empty()) resultOf(game, source) = result;
    updateGameLosers(game, source);
}
}  // namespace

TEST_F(Bracket, WalkingAWholeBracketSendsWinnersAndLosersOn) {
    struct Step { int game; const char* result; int asked; Pair candidates; };
    ResultSource picks = playerPicks(1);
    for (auto [game, result, asked, candidates] : std::vector<Step>{
             {0, "", 1, {"ALPHA", "BRAVO"}},
             {0, "", 4, {"GOLF", "HOTEL"}},
             {0, "", 5, {"", ""}},               // nothing has lost yet
             {0, "", 11, {"", ""}},
             {1, "ALPHA", 6, {"ALPHA", ""}},
             {2, "DELTA", 5, {"BRAVO", "CHARLIE"}},
             {2, "DELTA", 6, {"ALPHA", "DELTA"}},
             {3, "FOXTROT", 7, {"ECHO", ""}},
             {4, "GOLF", 7, {"ECHO", "HOTEL"}},
             {4, "GOLF", 8, {"FOXTROT", "GOLF"}},
             {5, "CHARLIE", 9, {"CHARLIE", ""}},
             {5, "CHARLIE", 10, {"", ""}},       // before games 6 and 8
             {6, "DELTA", 10, {"ALPHA", ""}},    // the result of game 2 won, so game 1's lost
             {7, "ECHO", 9, {"CHARLIE", "ECHO"}},
             {8, "FOXTROT", 10, {"ALPHA", "GOLF"}},
             {8, "FOXTROT", 11, {"DELTA", "FOXTROT"}},
             {9, "ECHO", 11, {"DELTA", "FOXTROT"}},
             {10, "GOLF", 11, {"DELTA", "FOXTROT"}},
             {11, "DELTA", 10, {"ALPHA", "GOLF"}},
         }) {
        if (game > 0) answer(game, picks, result);
        EXPECT_EQ(candidatesFor(asked, picks), candidates) << "game " << asked << " after game " << game;
    }
    EXPECT_EQ(gameLosers[1], "BRAVO");
    EXPECT_EQ(gameLosers[2], "CHARLIE");
    EXPECT_EQ(gameLosers[3], "ECHO");
    EXPECT_EQ(gameLosers[4], "HOTEL");
    EXPECT_EQ(gameLosers[5], "ALPHA");
    EXPECT_EQ(gameLosers[6], "GOLF");
}

TEST_F(Bracket, ASlotWhoseRuleDoesNotMatchKeepsWhatItHeld) {
    ResultSource first = playerPicks(1), second = playerPicks(2);
    answer(1, first, "BRAVO");
    answer(2, first, "CHARLIE");
    ASSERT_EQ(candidatesFor(5, first), Pair("ALPHA", "DELTA"));

    // The next player passes game 1 without a pick: its slot is the first player's.
    answer(1, second, "");
    answer(2, second, "DELTA");
    EXPECT_EQ(candidatesFor(5, second), Pair("ALPHA", "CHARLIE"));

    // A result equal to neither entrant, as after a team was renamed, changes nothing either.
    playerTable(3, 1) = "ALFA";
    updateGameLosers(1, playerPicks(3));
    EXPECT_EQ(gameLosers[1], "ALPHA");

    // The real winners read the same slots.
    EXPECT_EQ(candidatesFor(5, realWinners), Pair("ALPHA", "CHARLIE"));
}

TEST_F(Bracket, GameSixWithoutAResultOfGameOne) {
    ResultSource picks = playerPicks(1);
    answer(2, picks, "DELTA");
    EXPECT_EQ(candidatesFor(6, picks), Pair("", "DELTA"));
    // Choosing A gives an empty candidate and stores nothing; the empty result of game 6 then
    // equals the empty result of game 1, so the loser of game 6 is taken to be game 2's team.
    answer(6, picks, candidatesFor(6, picks).first);
    EXPECT_EQ(playerTable(1, 6), "");
    EXPECT_EQ(candidatesFor(10, picks), Pair("DELTA", ""));
}

TEST_F(Bracket, ASemiFinalWinnerThatIsNeitherCandidateLeavesTheThirdPlaceGameAlone) {
    ResultSource winners = realWinners;
    for (auto [game, result] : std::vector<std::pair<int, const char*>>{
             {1, "ALPHA"}, {2, "DELTA"}, {3, "ECHO"}, {4, "HOTEL"}, {6, "ALPHA"}, {8, "HOTEL"}}) {
        answer(game, winners, result);
    }
    ASSERT_EQ(candidatesFor(10, winners), Pair("DELTA", "ECHO"));
    gameTable(6, winnerColumn) = "ZULU";   // a team renamed after the winner was entered
    updateGameLosers(6, winners);
    EXPECT_EQ(candidatesFor(10, winners), Pair("DELTA", "ECHO"));
}

TEST_F(Bracket, GamesOutsideTheBracketHaveNoCandidatesAndFeedNothing) {
    gameCount = 16;
    for (int g = 1; g <= 16; ++g) playerTable(1, g) = "ALPHA";
    for (int g : {0, 12, 16, 17}) {
        EXPECT_EQ(candidatesFor(g, playerPicks(1)), Pair("", "")) << g;
        updateGameLosers(g, playerPicks(1));
    }
    for (int slot = 1; slot <= 6; ++slot) EXPECT_EQ(gameLosers[slot], "") << slot;
    EXPECT_EQ(gamesInBracket(state), 11);
    gameCount = 5;
    EXPECT_EQ(gamesInBracket(state), 5);
}

TEST(CandidatePanel, CutsAndPadsToFourteen) {
    KeyScript keys({});
    eightTeamPool();
    gameEntrants(1, 1) = "HOTELCALIFORNIA";
    writeAt(7, 79, "XX");
    candidatePanel(1, playerPicks(1));
    EXPECT_EQ(screenText(7, 62, 19), "A) HOTELCALIFORNIXX");
    EXPECT_EQ(screenText(8, 62, 17), "B) BRAVO         ");
    candidatePanel(5, playerPicks(1));   // both empty: the earlier names are blanked
    EXPECT_EQ(screenText(7, 62, 17), "A)               ");
    EXPECT_EQ(screenText(8, 62, 17), "B)               ");
    clearCandidatePanel();
    EXPECT_EQ(screenText(7, 62, 17), std::string(17, ' '));
}

TEST(ReadSelection, TheAnswersItTakes) {
    struct Case { const char* typed; bool quitAllowed; SelectionOutcome::Kind kind; const char* text; };
    for (auto [typed, quitAllowed, kind, text] : std::vector<Case>{
             {"A", false, SelectionOutcome::Chosen, "CHARLIE"},
             {"a", false, SelectionOutcome::Chosen, "CHARLIE"},
             {"b", false, SelectionOutcome::Chosen, "DELTA"},
             {"  B ", false, SelectionOutcome::Chosen, "DELTA"},
             {"", false, SelectionOutcome::Chosen, "EARLIER"},
             {"TOP", false, SelectionOutcome::Restart, ""},
             {"top", true, SelectionOutcome::Restart, ""},
             {"QUIT", true, SelectionOutcome::Quit, ""},
             {"quit", true, SelectionOutcome::Quit, ""},
         }) {
        std::deque<std::string> keys;
        for (const char* c = typed; *c; ++c) keys.emplace_back(1, *c);
        keys.emplace_back(1, key::enter);
        KeyScript script(keys);
        eightTeamPool();
        moveTo(5, 1);
        SelectionOutcome outcome = readSelection(2, playerPicks(1), "EARLIER", quitAllowed);
        EXPECT_EQ(outcome.kind, kind) << '"' << typed << '"';
        EXPECT_EQ(outcome.text, text) << '"' << typed << '"';
        EXPECT_EQ(screen.bells, 0) << '"' << typed << '"';
        EXPECT_EQ(screen.row, 5) << "the cursor stays on the prompt's row";
    }
}

TEST(ReadSelection, RefusesQuitWhereItIsNotAllowed) {
    KeyScript script({"Q", "U", "I", "T", "\r", "b", "\r"});
    eightTeamPool();
    moveTo(5, 1);
    SelectionOutcome outcome = readSelection(1, playerPicks(1), "", false);
    EXPECT_EQ(outcome.kind, SelectionOutcome::Chosen);
    EXPECT_EQ(outcome.text, "BRAVO");
    EXPECT_EQ(screen.bells, 1);
    EXPECT_EQ(screenText(5, 1, 10), "? QUIT? b ");
}
