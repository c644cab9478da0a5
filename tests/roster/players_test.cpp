// The players' import and removal on a stored pool, and the export.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "harness/test_kit.h"
#include "model/pool_state.h"
#include "pool/pool_fixtures.h"
#include "roster/import_rows.h"
#include "roster/roster.h"

namespace {

// Game 1 LIONS-TIGERS, game 2 BEARS-WOLVES, game 3 HAWKS-EAGLES, game 4 SHARKS-BULLS.

// A prefix and a number; written out so that no compiler takes a literal plus a number for an overlap.
std::string numbered(const char* prefix, int number) {
    std::string text = prefix;
    text.append(std::to_string(number));
    return text;
}

// The files of these tests give only some of the picks.
const ImportOptions partial{.allowMissing = true};

}  // namespace

TEST(PlayersImport, AddsNewPlayersInFreeSlotsAndUpdatesByName) {
    StoredPool pool = goldenPool();
    pool.playerTable(1, nameField) = "Ann Smith";
    pool.playerTable(1, 1) = "TIGERS";
    pool.playerTable(1, guessField) = "12";
    pool.playerTable(1, pointsField) = " 7";
    pool.playerTable(1, 13) = "spare";
    pool.playerTable(2, nameField) = "Bob";
    StoredPool before = pool;

    PlayersOutcome done = importPlayers(pool,
                                        "Name,Pick_1 , GUESS\n"
                                        " ann smith ,lions,40\n"
                                        "Carol,,\n"
                                        "\n"
                                        "Dave,TIGERS,3 points\n",
                                        "in.csv", partial);
    ASSERT_EQ(done.errors, std::vector<std::string>{});
    EXPECT_EQ(done.added, 2);
    EXPECT_EQ(done.updated, 1);
    EXPECT_EQ(done.free, 124);
    EXPECT_EQ(pool.playerTable(1, nameField), "Ann Smith") << "the pool's spelling of a name stays";
    EXPECT_EQ(pool.playerTable(1, 1), "LIONS");
    EXPECT_EQ(pool.playerTable(1, guessField), "40");
    EXPECT_EQ(pool.playerTable(1, pointsField), " 7") << "totals wait for the next score calculation";
    EXPECT_EQ(pool.playerTable(1, 13), "spare");
    EXPECT_EQ(pool.playerTable(2, nameField), "Bob");
    EXPECT_EQ(pool.playerTable(3, nameField), "Carol");
    EXPECT_EQ(pool.playerTable(3, guessField), "");
    EXPECT_EQ(pool.playerTable(4, nameField), "Dave");
    EXPECT_EQ(pool.playerTable(4, 1), "TIGERS");
    EXPECT_EQ(pool.playerTable(4, guessField), "3 points");

    // Everything but the players' rows is as it was.
    StoredPool players = before;
    players.playerTable = pool.playerTable;
    EXPECT_EQ(players, pool);
    EXPECT_TRUE(static_cast<StoredPool&>(state) == StoredPool{}) << "the program's state is as it was";
    EXPECT_TRUE(state.gameLosers == (Table<std::string, loserSlots>{}));
}

TEST(PlayersImport, WithoutAGuessColumnAPlayersGuessStays) {
    StoredPool pool = goldenPool();
    pool.playerTable(1, nameField) = "Ann";
    pool.playerTable(1, guessField) = "12";
    ASSERT_EQ(importPlayers(pool, "name,pick_1\nAnn,LIONS\nBob,\n", "in.csv", partial).errors, std::vector<std::string>{});
    EXPECT_EQ(pool.playerTable(1, guessField), "12");
    EXPECT_EQ(pool.playerTable(1, 1), "LIONS");
}

TEST(PlayersImport, FillsAGapBeforeTheEnd) {
    StoredPool pool = goldenPool();
    pool.playerTable(1, nameField) = "Ann";
    pool.playerTable(3, nameField) = "Cy";
    pool.playerTable(2, 5) = "left over";
    ASSERT_EQ(importPlayers(pool, "name,pick_1\nBob\n", "in.csv", partial).errors, std::vector<std::string>{});
    EXPECT_EQ(pool.playerTable(2, nameField), "Bob");
    EXPECT_EQ(pool.playerTable(2, 5), "") << "a new player starts with no picks";
}

// Every error of the file is listed with its line; the pool is unchanged when there is one.
TEST(PlayersImport, RefusesTheWholeFileForOneBadRow) {
    auto fullPool = [] {
        StoredPool pool = goldenPool();
        for (int p = 1; p <= 128; ++p) pool.playerTable(p, nameField) = numbered("P", p);
        return pool;
    };
    struct Case { StoredPool pool; std::string csv; std::vector<std::string> errors; };
    for (const auto& [start, csv, errors] : std::vector<Case>{
             {goldenPool(), "name,pick_1,pick_2,pick_6\nAnn,LIONS,BEARS,TIGERS\n",
              {"in.csv:2: pick_6 \"TIGERS\": game 6 can only be won by LIONS or BEARS after this player's picks for games 1 and 2"}},
             {goldenPool(), "name,pick_3\nAnn,OTTERS\n",
              {"in.csv:2: pick_3 \"OTTERS\": no team of this pool has that name; game 3 can only be won by HAWKS or EAGLES"}},
             {goldenPool(), "name,pick_1\n\"Ann \"\"the fox\"\"\"\n", {"in.csv:2: name \"Ann \"the fox\"\": a pool file cannot hold a double quote"}},
             {goldenPool(), "name,guess,pick_1\nAnn,5 \xE2\x82\xAC\n",
              {"in.csv:2: guess \"5 \xE2\x82\xAC\": the character \xE2\x82\xAC (U+20AC) is not in code page 437, the character set of the pool file"}},
             {goldenPool(), "name,pick_1\n  ,LIONS\n", {"in.csv:2: name \"\": a player needs a name"}},
             {goldenPool(), "name,guess,pick_1\nAnn,about 40\nBob,0\nCy,-3\n",
              {"in.csv:2: guess \"about 40\": a tie-breaker guess is a number above 0",
               "in.csv:3: guess \"0\": a tie-breaker guess is a number above 0",
               "in.csv:4: guess \"-3\": a tie-breaker guess is a number above 0"}},
             {goldenPool(), "name,pick_1\nAnn\nBob\nANN \n", {"in.csv:4: name \"ANN\": the same player as on line 2 (--latest takes the last of them)"}},
             {fullPool(), "name,pick_1\np7\nNew one\n", {"in.csv:3: name \"New one\": the pool is full: it holds at most 128 players"}},
             {goldenPool(), "email,pick_1\nx,LIONS\n", {"in.csv:1: no \"name\" column (name, player, your name or full name): the first line must name the columns"}},
             {goldenPool(), "name,Name,pick_1\n", {"in.csv:1: two columns are called \"name\""}},
             {goldenPool(), "", {"in.csv: empty: the first line must name the columns"}},
             {goldenPool(), "name,pick_1\n\"Ann\n", {"in.csv:2: a quoted field is not closed"}},
             // The second row is refused on both counts; the third is checked all the same.
             {goldenPool(), "name,pick_1\n\"Q\"\"\",OTTERS\nZed,\xC3\xA9\n",
              {"in.csv:2: name \"Q\"\": a pool file cannot hold a double quote",
               "in.csv:2: pick_1 \"OTTERS\": no team of this pool has that name; game 1 can only be won by LIONS or TIGERS",
               "in.csv:3: pick_1 \"\xC3\xA9\": no team of this pool has that name; game 1 can only be won by LIONS or TIGERS"}},
         }) {
        StoredPool pool = start;
        PlayersOutcome done = importPlayers(pool, csv, "in.csv", partial);
        EXPECT_EQ(done.errors, errors) << csv;
        EXPECT_TRUE(pool == start) << csv;
    }
}

TEST(PlayersImport, AHundredAndTwentyNinthPlayerIsRefused) {
    StoredPool pool = goldenPool();
    std::string csv = "name,pick_1\n";
    for (int p = 1; p <= 129; ++p) csv += numbered("Player ", p) + "\n";
    StoredPool before = pool;
    PlayersOutcome done = importPlayers(pool, csv, "in.csv", partial);
    EXPECT_EQ(done.errors, std::vector<std::string>{"in.csv:130: name \"Player 129\": the pool is full: it holds at most 128 players"});
    EXPECT_TRUE(pool == before);
    csv.erase(csv.find("Player 129"));
    done = importPlayers(pool, csv, "in.csv", partial);
    EXPECT_EQ(done.added, 128);
    EXPECT_EQ(done.free, 0);
}

TEST(PlayersRemove, ThePlayersAfterMoveUp) {
    auto fivePlayers = [] {
        StoredPool pool = goldenPool();
        for (int p = 1; p <= 5; ++p) {
            pool.playerTable(p, nameField) = numbered("P", p);
            pool.playerTable(p, 1) = p % 2 ? "LIONS" : "TIGERS";
            pool.playerTable(p, guessField) = std::to_string(10 * p);
            pool.playerTable(p, pointsField) = numbered(" ", p);
        }
        return pool;
    };
    struct Case { std::vector<std::string> names; bool bySlot; std::vector<int> left; };
    for (const auto& [names, bySlot, left] : std::vector<Case>{{{"p1"}, false, {2, 3, 4, 5}},
                                                               {{" P3 "}, false, {1, 2, 4, 5}},
                                                               {{"P5"}, false, {1, 2, 3, 4}},
                                                               {{"P4", "p2", "P4"}, false, {1, 3, 5}},
                                                               {{"2", "5"}, true, {1, 3, 4}},
                                                               {{"P1", "P2", "P3", "P4", "P5"}, false, {}}}) {
        StoredPool pool = fivePlayers(), before = pool;
        PlayersOutcome done = removePlayers(pool, names, bySlot);
        ASSERT_EQ(done.errors, std::vector<std::string>{}) << names[0];
        EXPECT_EQ(done.removed, static_cast<int>(5 - left.size()));
        EXPECT_EQ(done.free, static_cast<int>(128 - left.size()));
        for (std::size_t k = 0; k < left.size(); ++k)
            for (int f = 1; f <= playerFields; ++f)
                EXPECT_EQ(pool.playerTable(static_cast<int>(k) + 1, f), before.playerTable(left[k], f)) << names[0];
        for (int p = static_cast<int>(left.size()) + 1; p <= 5; ++p) {
            for (int f = 1; f < pointsField; ++f) EXPECT_EQ(pool.playerTable(p, f), "") << names[0] << " slot " << p;
            EXPECT_EQ(pool.playerTable(p, pointsField), before.playerTable(p, pointsField)) << "a freed slot keeps its total";
        }
        pool.playerTable = before.playerTable;
        EXPECT_TRUE(pool == before) << "nothing but the players changes";
    }
}

TEST(PlayersRemove, ANameThatMatchesNobodyRemovesNobody) {
    StoredPool pool = goldenPool();
    pool.playerTable(1, nameField) = "Ann";
    pool.playerTable(2, nameField) = "Bob";
    pool.playerTable(3, nameField) = "ann";
    StoredPool before = pool;
    struct Case { std::vector<std::string> names; bool bySlot; std::vector<std::string> errors; };
    for (const auto& [names, bySlot, errors] : std::vector<Case>{
             {{"Bob", "Zoe"}, false, {"no player is called \"Zoe\""}},
             {{"Ann"}, false, {"\"Ann\" matches players 1 and 3; name the one to remove by its slot number with --slot"}},
             {{""}, false, {"no player is called \"\""}},
             {{"\xE2\x82\xAC"}, false, {"\"\xE2\x82\xAC\": the character \xE2\x82\xAC (U+20AC) is not in code page 437, the character set of the pool file"}},
             {{"4"}, true, {"no player in slot \"4\""}},
             {{"0", "x", "1"}, true, {"no player in slot \"0\"", "no player in slot \"x\""}},
         }) {
        EXPECT_EQ(removePlayers(pool, names, bySlot).errors, errors) << names[0];
        EXPECT_TRUE(pool == before) << names[0];
    }
}

TEST(PlayersExport, WritesNameGuessAndEveryGameOfThePool) {
    StoredPool pool = goldenPool();
    pool.playerTable(1, nameField) = "Smith, Anne";
    pool.playerTable(1, guessField) = "45";
    pool.playerTable(1, 1) = "LIONS";
    pool.playerTable(3, nameField) = "Jos\x82";
    EXPECT_EQ(exportPlayers(pool),
              "name,guess,pick_1,pick_2,pick_3,pick_4,pick_5,pick_6,pick_7,pick_8,pick_9,pick_10,pick_11\r\n"
              "\"Smith, Anne\",45,LIONS,,,,,,,,,,\r\n"
              "Jos\xC3\xA9,,,,,,,,,,,,\r\n");
    pool.gameCount = 2;
    EXPECT_EQ(exportPlayers(pool).substr(0, 25), "name,guess,pick_1,pick_2\r");
}

// Rows a program gives (the entry server's web entries) come in as the same rows of a CSV file
// would: the same pool, the same errors, without CSV text between them.
TEST(PlayersImport, RowsGivenWithoutCsvComeInAsTheirCsvWould) {
    const std::string ann = "LIONS,BEARS,HAWKS,SHARKS,TIGERS,LIONS,EAGLES,SHARKS,TIGERS,BEARS,LIONS";
    struct Case { std::string name, guess, picks; };
    for (const auto& [name, guess, picks] : std::vector<Case>{
             {"Zed", "40", ann},
             {"bob", "41", "TIGERS,WOLVES,EAGLES,BULLS,LIONS,WOLVES,HAWKS,BULLS,HAWKS,EAGLES,WOLVES"},
             {"Cy", "0", "LIONS,BEARS,HAWKS,SHARKS,TIGERS,WOLVES,EAGLES,SHARKS,TIGERS,BEARS,LIONS"},
             {"Jos\xC3\xA9", "12", "LIONS,BEARS,,SHARKS,TIGERS,LIONS,EAGLES,SHARKS,TIGERS,BEARS,OTTERS"},
             {"Q\"", "40", ann},
         }) {
        StoredPool start = goldenPool();
        start.playerTable(1, nameField) = "Bob";
        PlayerRows rows;
        rows.said.source = "web entry";
        rows.guessLabel = "guess";
        PlayerRow row{2, name, guess, {}};
        std::string header = "name,guess";
        for (int g = 1; g <= 11; ++g) {
            rows.pickLabels.push_back(numbered("pick_", g));
            header += "," + numbered("pick_", g);
        }
        for (std::size_t at = 0, comma; at <= picks.size(); at = comma + 1) {
            comma = std::min(picks.find(',', at), picks.size());
            row.picks.push_back(picks.substr(at, comma - at));
        }
        rows.rows.push_back(row);

        StoredPool fromRows = start, fromCsv = start;
        PlayersOutcome given = importRows(fromRows, rows, {.late = true});
        PlayersOutcome read = importPlayers(fromCsv, header + "\r\n" + name + "," + guess + "," + picks + "\r\n",
                                            "web entry", {.late = true});
        EXPECT_EQ(given.errors, read.errors) << name;
        EXPECT_EQ(given.added, read.added) << name;
        EXPECT_EQ(given.updated, read.updated) << name;
        EXPECT_TRUE(fromRows == fromCsv) << name;
    }
}
