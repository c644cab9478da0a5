// The rules of one player on a pool: names matched in either case, and picks checked against the
// bracket as the player entry screen takes them.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "harness/test_kit.h"
#include "model/player_rules.h"
#include "model/pool_rules.h"

namespace {
// Game 1 LIONS-TIGERS, game 2 BEARS-WOLVES, game 3 HAWKS-EAGLES, game 4 SHARKS-BULLS.
StoredPool eightTeams() { return poolFrom("teams LIONS TIGERS BEARS WOLVES HAWKS EAGLES SHARKS BULLS"); }
}  // namespace

TEST(PlayerNames, NamesMatchWithoutRegardToCaseOrBlanksAround) {
    struct Case { const char* a; const char* b; bool same; };
    for (auto [a, b, same] : std::vector<Case>{{"Ann", "ANN", true},
                                               {"  ann smith ", "Ann Smith", true},
                                               {"Jos\x82", "JOS\x90", true},
                                               {"Ann Smith", "Ann  Smith", false},
                                               {"Ann", "Anne", false},
                                               {"", "  ", true}})
        EXPECT_EQ(sameName(a, b), same) << a << " / " << b;
}

// Each row: picks by game (empty: no pick), then the picks stored, or the first game refused with why.
TEST(PlayerPicks, EveryPickIsACandidateAfterThePlayersEarlierPicks) {
    struct Case {
        std::vector<std::string> picks;
        std::vector<std::string> stored;   // games 1 to 11 when allowed
        int refusedGame;
        std::string reason;
    };
    const std::vector<std::string> none(11);
    for (const auto& [picks, stored, refusedGame, reason] : std::vector<Case>{
             {{"lions", " Bears ", "HAWKS", "bulls", "tigers", "BEARS", "eagles", "hawks", "Eagles", "lions", "hawks"},
              {"LIONS", "BEARS", "HAWKS", "BULLS", "TIGERS", "BEARS", "EAGLES", "HAWKS", "EAGLES", "LIONS", "HAWKS"},
              0, ""},
             {{}, none, 0, ""},
             {{"", "", "", "", "", "", "", "", "", "", ""}, none, 0, ""},
             {{"", "BEARS", "", "", "", "BEARS"}, {"", "BEARS", "", "", "", "BEARS", "", "", "", "", ""}, 0, ""},
             {{"LIONS", "BEARS", "", "", "", "WOLVES"}, {}, 6,
              "game 6 can only be won by LIONS or BEARS after this player's picks for games 1 and 2"},
             {{"LIONS", "BEARS", "", "", "", "OTTERS"}, {}, 6,
              "no team of this pool has that name; game 6 can only be won by LIONS or BEARS after this player's picks for games 1 and 2"},
             {{"TIGERS"}, {"TIGERS", "", "", "", "", "", "", "", "", "", ""}, 0, ""},
             {{"TIGERS", "", "", "", "TIGERS"}, {}, 5,
              "game 5 can only be won by LIONS after this player's picks for games 1 and 2"},
             {{"", "", "", "", "", "", "", "", "", "LIONS"}, {}, 10,
              "nothing can be picked for game 10 without picks for games 6 and 8"},
             {{"LIONS", "BEARS", "HAWKS", "BULLS", "", "LIONS", "", "HAWKS", "", "BEARS", "HAWKS"},
              {"LIONS", "BEARS", "HAWKS", "BULLS", "", "LIONS", "", "HAWKS", "", "BEARS", "HAWKS"}, 0, ""},
             {{"LIONS", "BEARS", "HAWKS", "BULLS", "", "LIONS", "", "HAWKS", "", "LIONS"}, {}, 10,
              "game 10 can only be won by BEARS or BULLS after this player's picks for games 6 and 8"},
             {{"LIONS", "BEARS", "HAWKS", "BULLS", "", "", "", "HAWKS", "", "", "BULLS"}, {}, 11,
              "game 11 can only be won by HAWKS after this player's picks for games 6 and 8"},
             {{"GAME #1"}, {}, 1, "no team of this pool has that name; game 1 can only be won by LIONS or TIGERS"},
         }) {
        std::string shown;
        for (const std::string& p : picks) shown += p + "|";
        StoredPool pool = eightTeams();
        for (int g = 1; g <= 11; ++g) pool.playerTable(3, g) = "OLD";
        PickFault fault = takePicks(pool, 3, picks);
        EXPECT_EQ(fault.game, refusedGame) << shown;
        EXPECT_EQ(fault.reason, reason) << shown;
        for (int g = 1; g <= 11 && refusedGame == 0; ++g)
            EXPECT_EQ(pool.playerTable(3, g), stored[static_cast<std::size_t>(g - 1)]) << shown << " game " << g;
        for (int g = refusedGame; g >= 1 && g <= 11; ++g) EXPECT_EQ(pool.playerTable(3, g), "") << shown << " game " << g;
    }
}

TEST(PlayerPicks, NoLoserSeenForAnotherPlayerBecomesACandidate) {
    StoredPool pool = eightTeams();
    // The player before has just left LIONS as the loser of game 1.
    ASSERT_EQ(takePicks(pool, 1, {"TIGERS"}).game, 0);
    EXPECT_EQ(takePicks(pool, 2, {"", "BEARS", "", "", "LIONS"}).game, 5);
}

TEST(PlayerPicks, AgreeWithTheChoicesOfThePlayerEntryScreen) {
    // Every walk of A and B answers through the first eight games, as the C screen takes them:
    // the names the screen stores, typed back as picks, are all allowed and stored the same.
    for (unsigned walk = 0; walk < 256; ++walk) {
        StoredPool pool = eightTeams();
        GameLosers losers;
        std::vector<std::string> screen;
        for (int g = 1; g <= 11; ++g) {
            auto [a, b] = candidatesFor(pool, losers, g, playerPicks(1));
            std::string chosen = g <= 8 && (walk >> (g - 1)) & 1 ? b : a;
            if (!chosen.empty()) pool.playerTable(1, g) = chosen;
            updateGameLosers(pool, losers, g, playerPicks(1));
            screen.push_back(pool.playerTable(1, g));
        }
        std::vector<std::string> typed;
        for (const std::string& team : screen) typed.push_back(" " + team + " ");
        for (std::string& team : typed)
            for (char& c : team) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(takePicks(pool, 2, typed).game, 0) << walk;
        for (int g = 1; g <= 11; ++g) EXPECT_EQ(pool.playerTable(2, g), screen[static_cast<std::size_t>(g - 1)]) << walk;
    }
}

// The check a web entry page makes of one player: every error, in game order.
TEST(PlayerPicks, CheckPicksGivesEveryErrorOfOnePlayer) {
    const StoredPool formPool = poolFrom("teams LIONS TIGERS BEARS WOLVES HAWKS EAGLES SHARKS BULLS\n"
                                         "names Quarter 1 | Quarter 2 | Quarter 3 | Quarter 4 | Consolation 1 | Semi 1 | "
                                         "Consolation 2 | Semi 2 | Consolation final | Third place | Final\n"
                                         "question Total points in the final\n");
    const std::vector<std::string> annPicks = {"LIONS", "BEARS",  "HAWKS",  "SHARKS", "TIGERS", "LIONS",
                                               "EAGLES", "SHARKS", "TIGERS", "BEARS",  "LIONS"};
    StoredPool pool = formPool;
    std::vector<std::string> picks = annPicks;
    picks[4] = "BULLS";   // game 5
    picks[9] = "";        // game 10
    PicksChecked checked = checkPicks(pool, 0, picks, ImportOptions{});
    ASSERT_EQ(checked.errors.size(), 2u);
    EXPECT_EQ(checked.errors[0].game, 5);
    EXPECT_EQ(checked.errors[0].reason, "game 5 can only be won by TIGERS or WOLVES after this player's picks for games 1 and 2");
    EXPECT_EQ(checked.errors[1].game, 10);
    EXPECT_TRUE(pool == formPool) << "the pool it is given is left alone";
    picks[4] = "tigers";
    picks[9] = " bears ";
    checked = checkPicks(pool, 0, picks, ImportOptions{});
    EXPECT_TRUE(checked.errors.empty());
    EXPECT_EQ(checked.picks, annPicks);
}
