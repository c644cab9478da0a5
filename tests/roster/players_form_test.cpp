// The import of a form's own export in-process: columns found by the games' names, every error of
// every row at once, the checks once games have started, repeats, and the template a form is
// built from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/test_kit.h"
#include "platform/csv.h"
#include "roster/import_rows.h"
#include "roster/roster.h"

namespace {

// Game 1 LIONS-TIGERS, game 2 BEARS-WOLVES, game 3 HAWKS-EAGLES, game 4 SHARKS-BULLS, the games
// named as an organiser names them for a form.
StoredPool formPool(const std::string& extra = "") {
    StoredPool pool = poolFrom("teams LIONS TIGERS BEARS WOLVES HAWKS EAGLES SHARKS BULLS\n" + extra);
    static const char* const names[] = {"Quarter 1", "Quarter 2", "Quarter 3", "Quarter 4", "Consolation 1", "Semi 1",
                                        "Consolation 2", "Semi 2", "Consolation final", "Third place", "Final"};
    for (int g = 1; g <= 11; ++g) pool.gameTable(g, nameColumn) = names[g - 1];
    pool.poolText[questionSlot] = "Total points in the final";
    return pool;
}

const std::string formHeader =
    "Timestamp,Email Address,Your name,Quarter 1 (Lions v Tigers),Quarter 2 (Bears v Wolves),Quarter 3 (Hawks v Eagles),"
    "Quarter 4 (Sharks v Bulls),Consolation 1,Semi 1,Consolation 2,Semi 2,Consolation final,Third place,Final,"
    "Tie-breaker: total points in the final\r\n";
// Two complete players the bracket allows.
const std::string annPicks = "LIONS,BEARS,HAWKS,SHARKS,TIGERS,LIONS,EAGLES,SHARKS,TIGERS,BEARS,LIONS";
const std::string bobPicks = "TIGERS,WOLVES,EAGLES,BULLS,LIONS,WOLVES,HAWKS,BULLS,HAWKS,EAGLES,WOLVES";
const std::string annSplit = "LIONS BEARS HAWKS SHARKS TIGERS LIONS EAGLES SHARKS TIGERS BEARS LIONS";

std::vector<std::string> picksOf(const StoredPool& pool, int slot) {
    std::vector<std::string> picks;
    for (int g = 1; g <= 11; ++g) picks.push_back(pool.playerTable(slot, g));
    return picks;
}

std::vector<std::string> split(const std::string& picks) {
    std::vector<std::string> out(1);
    for (char c : picks)
        if (c == ',') out.emplace_back();
        else out.back() += c;
    return out;
}

ImportOptions withOptions(bool allowMissing, bool late, bool latest) {
    ImportOptions options;
    options.allowMissing = allowMissing;
    options.late = late;
    options.latest = latest;
    return options;
}
const ImportOptions none = withOptions(false, false, false);

}  // namespace

TEST(PlayersForm, AFormsOwnExportComesInWithEveryPickAndSaysWhatItLeftOut) {
    StoredPool pool = formPool();
    PlayersOutcome done = importPlayers(pool,
                                        formHeader +
                                            "2026/12/01 10:02:11,ann@example.com,Ann Smith," + annPicks + ",45\r\n"
                                            "2026/12/01 11:40:03,bob@example.com,Bob," + bobPicks + ",38\r\n",
                                        "form.csv", none);
    ASSERT_EQ(done.errors, std::vector<std::string>{});
    EXPECT_EQ(done.notices, std::vector<std::string>{"form.csv:1: not used: Email Address"});
    EXPECT_EQ(done.added, 2);
    EXPECT_EQ(pool.playerTable(1, nameField), "Ann Smith");
    EXPECT_EQ(picksOf(pool, 1), split(annPicks));
    EXPECT_EQ(pool.playerTable(1, guessField), "45");
    EXPECT_EQ(picksOf(pool, 2), split(bobPicks));
}

// Each header against the column it is taken for: the name, the guess, a game, or nothing.
TEST(PlayersForm, ColumnsAreFoundAsAPersonNamesThem) {
    struct Case { const char* header; const char* takenAs; };
    for (auto [header, takenAs] : std::vector<Case>{
             {"pick_6", "game 6"}, {"PICK_6", "game 6"}, {"game 6", "game 6"}, {"Game6", "game 6"},
             {"Semi 1", "game 6"}, {"semi  1", "game 6"}, {"Semi 1 (winners of quarters 1 and 2)", "game 6"},
             {"Semi 1: who goes on?", "game 6"}, {"Semi 10", "nothing"}, {"Semi", "nothing"}, {"game 16", "nothing"},
             {"Consolation final", "game 9"}, {"Final", "game 11"}, {"Finals", "nothing"},
             {"name", "the name"}, {"Your Name", "the name"}, {"Full name", "the name"}, {"Player", "the name"},
             {"Your name:", "the name"}, {"Name *", "the name"}, {"Name of your team", "nothing"}, {"Names", "nothing"},
             {"Guess", "the guess"}, {"Tie-breaker: total points in the final", "the guess"}, {"Tiebreaker", "the guess"},
             {"Total points in the final", "the guess"}, {"Total points in the final (a number)", "the guess"},
         }) {
        StoredPool pool = formPool();
        // The column under test holds what the column of its kind would hold; the rest fill the gaps.
        std::string what = takenAs;
        std::string csv = std::string("x,") + header + (what == "the name" ? "" : ",name") + ",pick_1\n" + "-," +
                          (what == "the name"    ? "Zed"
                           : what == "the guess" ? "77,Zed"
                           : what == "game 6"    ? "LIONS,Zed"
                           : what != "nothing"   ? ",Zed"
                                                 : "q,Zed") +
                          ",LIONS\n";
        PlayersOutcome done = importPlayers(pool, csv, "in.csv", withOptions(true, false, false));
        ASSERT_EQ(done.errors, std::vector<std::string>{}) << header;
        std::string unused = done.notices.empty() ? "" : done.notices[0];
        EXPECT_EQ(unused.find(header) != std::string::npos, what == "nothing") << header << ": " << unused;
        EXPECT_EQ(pool.playerTable(1, nameField), "Zed") << header;
        if (what == "the guess") {
            EXPECT_EQ(pool.playerTable(1, guessField), "77") << header;
        }
        if (what == "game 6") {
            EXPECT_EQ(pool.playerTable(1, 6), "LIONS") << header;
        }
    }
}

// Each file against every error it gets, in one run; nothing is changed when there is one.
TEST(PlayersForm, EveryErrorOfEveryRowAtOnce) {
    StoredPool twoAlike = formPool();
    twoAlike.gameTable(2, nameColumn) = "Quarter 1";
    StoredPool renamed = formPool();
    renamed.gameTable(6, nameColumn) = "Game 5";
    // Files with only a few pick columns are read with --allow-missing, the rest without.
    struct Case { StoredPool pool; std::string csv; std::vector<std::string> errors; };
    for (const auto& [start, csv, errors] : std::vector<Case>{
             {formPool(), "name,pick_1\nJos\xE9,LIONS\n",
              {"in.csv:2: not UTF-8 text: save the file as \"CSV UTF-8\" (in LibreOffice: Text CSV with the character set "
               "Unicode (UTF-8)) and import that"}},
             {formPool(), "Your name,e-mail,Comments\nAnn,a@example.com,hi\n",
              {"in.csv:1: no column of picks: call them pick_1 to pick_11, game 1 to game 11 or by the games' names "
               "(quintaro-players template prints them)"}},
             {formPool(), "name," + std::string("pick_1,pick_2,pick_3,pick_4,pick_5,pick_6,pick_7,pick_8,pick_9,pick_10,pick_11") +
                              "\nAnn,LIONS,BEARS,HAWKS,SHARKS,TIGERS,,EAGLES,SHARKS,TIGERS,BEARS,LIONS\nBob,TIGERS\n",
              {"in.csv:2: pick_6 \"\": no pick: every game needs one (--allow-missing leaves it as it is)",
               "in.csv:3: pick_2 \"\": no pick: every game needs one (--allow-missing leaves it as it is)",
               "in.csv:3: pick_3 \"\": no pick: every game needs one (--allow-missing leaves it as it is)",
               "in.csv:3: pick_4 \"\": no pick: every game needs one (--allow-missing leaves it as it is)",
               "in.csv:3: pick_5 \"\": no pick: every game needs one (--allow-missing leaves it as it is)",
               "in.csv:3: pick_6 \"\": no pick: every game needs one (--allow-missing leaves it as it is)",
               "in.csv:3: pick_7 \"\": no pick: every game needs one (--allow-missing leaves it as it is)",
               "in.csv:3: pick_8 \"\": no pick: every game needs one (--allow-missing leaves it as it is)",
               "in.csv:3: pick_9 \"\": no pick: every game needs one (--allow-missing leaves it as it is)",
               "in.csv:3: pick_10 \"\": no pick: every game needs one (--allow-missing leaves it as it is)",
               "in.csv:3: pick_11 \"\": no pick: every game needs one (--allow-missing leaves it as it is)"}},
             {formPool(), "name,Quarter 1,Quarter 2\nAnn,LIONS,BEARS\n",
              {"in.csv:1: no column for game 3 (Quarter 3), game 4 (Quarter 4), game 5 (Consolation 1), game 6 (Semi 1), "
               "game 7 (Consolation 2), game 8 (Semi 2), game 9 (Consolation final), game 10 (Third place), game 11 (Final): "
               "every game needs a pick (--allow-missing leaves them as they are)"}},
             // Game 7 and game 10 refused in one row: neither hides the other.
             {formPool(), formHeader + "2026-12-01 10:00,,Ann,LIONS,BEARS,HAWKS,SHARKS,TIGERS,LIONS,LIONS,SHARKS,TIGERS,SHARKS,LIONS,40\n",
              {"in.csv:2: Consolation 2 \"LIONS\": game 7 can only be won by EAGLES or BULLS after this player's picks for games 3 and 4",
               "in.csv:2: Third place \"SHARKS\": game 10 can only be won by BEARS or HAWKS after this player's picks for games 6 and 8"}},
             // A refused pick feeds later games: they are held only to the teams that can reach them.
             {formPool(), formHeader + "2026-12-01 10:00,,Ann,OTTERS,BEARS,HAWKS,SHARKS,TIGERS,LIONS,EAGLES,SHARKS,HAWKS,BEARS,LIONS,40\n",
              {"in.csv:2: Quarter 1 (Lions v Tigers) \"OTTERS\": no team of this pool has that name; game 1 can only be won by LIONS or TIGERS",
               "in.csv:2: Consolation final \"HAWKS\": game 9 can only be won by TIGERS or EAGLES after this player's picks for games 5 and 7"}},
             {twoAlike, "name,Quarter 1,pick_3\nAnn,LIONS,HAWKS\n",
              {"in.csv:1: column \"Quarter 1\" fits game 1 (Quarter 1) and game 2 (Quarter 1): call it by one game's pick_N"}},
             {renamed, "name,Game 5,Game 6\n",
              {"in.csv:1: column \"Game 5\" fits game 5 (Consolation 1) and game 6 (Game 5): call it by one game's pick_N"}},
             {formPool(), "name,pick_1,Quarter 1\n",
              {"in.csv:1: two columns are for game 1 (Quarter 1): \"pick_1\" and \"Quarter 1\""}},
             {formPool(), "name,pick_1\n" + std::string(256, 'a') + ",LIONS\n" + std::string(255, 'b') + ",LIONS\n",
              {"in.csv:2: name \"" + std::string(60, 'a') + "...\": a name is at most 255 characters, as the entry screen takes it; this one has 256"}},
             {formPool(), "name,pick_1,guess\nAnn,LIONS," + std::string(300, '7') + "\n",
              {"in.csv:2: guess \"" + std::string(60, '7') + "...\": a guess is at most 255 characters, as the entry screen takes it; this one has 300"}},
             {formPool(), "Timestamp,name,pick_1\nyesterday,Ann,LIONS\n2026-12-01 10:00,Bob,TIGERS\n",
              {"in.csv:2: Timestamp \"yesterday\": not a date and time such as 2026-12-01 10:02:11"}},
             {formPool(), "Timestamp,name,pick_1\n2/1/2026 10:00,Ann,LIONS\n1/2/2026 10:00,Bob,TIGERS\n",
              {"in.csv:1: Timestamp: the dates could be day first or month first, and the two give another order; write them "
               "year first, as 2026-12-01 10:02:11"}},
         }) {
        StoredPool pool = start;
        bool fewColumns = csv.find("pick_11") == std::string::npos && csv.find("Quarter 1,Quarter 2\n") == std::string::npos &&
                          csv.find("Tie-breaker") == std::string::npos;
        PlayersOutcome done = importPlayers(pool, csv, "in.csv", withOptions(fewColumns, false, false));
        EXPECT_EQ(done.errors, errors) << csv;
        EXPECT_TRUE(pool == start) << csv;
    }
}

TEST(PlayersForm, ASemicolonFileIsReadWithItsOwnSeparator) {
    StoredPool pool = formPool();
    std::string csv = "Your name;Quarter 1;Quarter 2;Quarter 3;Quarter 4;Consolation 1;Semi 1;Consolation 2;Semi 2;"
                      "Consolation final;Third place;Final;Guess\r\n\"Smith; Ann\";" + annPicks + ";45,5\r\n";
    for (char& c : csv)
        if (c == ',') c = ';';
    csv.replace(csv.find("45;5"), 4, "45,5");   // the decimal comma of such a spreadsheet
    PlayersOutcome done = importPlayers(pool, csv, "in.csv", none);
    ASSERT_EQ(done.errors, std::vector<std::string>{});
    EXPECT_EQ(pool.playerTable(1, nameField), "Smith; Ann");
    EXPECT_EQ(picksOf(pool, 1), split(annPicks));
    EXPECT_EQ(pool.playerTable(1, guessField), "45,5");
}

// Game 1 has its winner: a new player, and a changed pick of game 1, need --late.
TEST(PlayersForm, OnceGamesHaveStartedNewPlayersAndDecidedPicksNeedLate) {
    const std::string started = "player Ann: TIGERS BEARS HAWKS SHARKS LIONS BEARS EAGLES SHARKS LIONS TIGERS BEARS guess 40\n"
                                "winners LIONS\n";
    const std::string header = "name,pick_1,pick_2,pick_3,pick_4,pick_5,pick_6,pick_7,pick_8,pick_9,pick_10,pick_11\n";
    struct Case { std::string row; std::vector<std::string> errors; };
    for (const auto& [row, errors] : std::vector<Case>{
             {"Zed," + annPicks,
              {"in.csv:2: name \"Zed\": the games have started: game 1 (Quarter 1) was won by LIONS; a new player comes in only with --late"}},
             {"Ann," + annPicks,
              {"in.csv:2: pick_1 \"LIONS\": game 1 (Quarter 1) is decided, won by LIONS, and this player had picked TIGERS: "
               "a decided game's pick changes only with --late"}},
             // Picks of games still open may change.
             {"ann,TIGERS,WOLVES,EAGLES,BULLS,LIONS,WOLVES,HAWKS,BULLS,HAWKS,EAGLES,WOLVES", {}},
         }) {
        for (bool late : {false, true}) {
            StoredPool pool = formPool(started), before = pool;
            PlayersOutcome done = importPlayers(pool, header + row + "\n", "in.csv", withOptions(false, late, false));
            EXPECT_EQ(done.errors, late ? std::vector<std::string>{} : errors) << row << (late ? " --late" : "");
            EXPECT_EQ(pool == before, !done.errors.empty()) << row;
        }
    }
    // With --allow-missing an empty pick keeps the player's pick, as Enter at the entry screen
    // does: so a decided game is not changed by leaving it out.
    StoredPool pool = formPool(started);
    PlayersOutcome done = importPlayers(pool, header + "Ann,,,,,,,,,,,CHANGED\n", "in.csv", withOptions(true, false, false));
    EXPECT_EQ(done.errors, std::vector<std::string>{
                               "in.csv:2: pick_11 \"CHANGED\": no team of this pool has that name; game 11 can only be won by "
                               "BEARS or SHARKS after this player's picks for games 6 and 8"});
    done = importPlayers(pool, header + "Ann,,,,,,,,,,,SHARKS\n", "in.csv", withOptions(true, false, false));
    ASSERT_EQ(done.errors, std::vector<std::string>{});
    EXPECT_EQ(pool.playerTable(1, 1), "TIGERS");
    EXPECT_EQ(pool.playerTable(1, 11), "SHARKS");
}

// The same name twice: refused, or with --latest the last in time counts and the other is left out.
TEST(PlayersForm, ARepeatIsRefusedOrTheLatestCounts) {
    const std::string csv = formHeader + "2026-12-03 08:00:00,,ann smith," + bobPicks + ",41\n" +
                            "2026-12-01 18:40:11,,Bob," + bobPicks + ",38\n" +
                            "2026-12-01 09:00:00,,Ann Smith," + annPicks + ",45\n";
    StoredPool pool = formPool(), before = pool;
    PlayersOutcome done = importPlayers(pool, csv, "in.csv", none);
    EXPECT_EQ(done.errors, std::vector<std::string>{
                               "in.csv:2: Your name \"ann smith\": the same player as on line 4 (--latest takes the last of them)"});
    EXPECT_TRUE(pool == before);

    done = importPlayers(pool, csv, "in.csv", withOptions(false, false, true));
    ASSERT_EQ(done.errors, std::vector<std::string>{});
    EXPECT_EQ(done.notices, (std::vector<std::string>{"in.csv:1: not used: Email Address",
                                                      "in.csv:4: left out: \"Ann Smith\" comes again on line 2"}));
    EXPECT_EQ(done.added, 2);
    // Slots in time order: Bob came in first.
    EXPECT_EQ(pool.playerTable(1, nameField), "Bob");
    EXPECT_EQ(pool.playerTable(2, nameField), "ann smith");
    EXPECT_EQ(picksOf(pool, 2), split(bobPicks));
    EXPECT_EQ(pool.playerTable(2, guessField), "41");
}

TEST(PlayersForm, TimestampsAreReadAsFormsWriteThem) {
    struct Case { const char* earlier; const char* later; };
    for (auto [earlier, later] : std::vector<Case>{{"2026-12-01T10:02:11Z", "2026-12-01T10:02:12Z"},
                                                   {"12/1/2026 11:59:59 AM", "12/1/2026 12:00:00 PM"},
                                                   {"12/1/2026 12:30:00 AM", "12/1/2026 1:00:00 AM"},
                                                   {"30.11.2026 23:00", "1.12.2026 08:00"},
                                                   {"2026/12/01 9:00", "2026/12/01 10:00"}}) {
        StoredPool pool = formPool();
        std::string csv = std::string("Timestamp,name,pick_1\n") + later + ",Ann,TIGERS\n" + earlier + ",ANN,LIONS\n";
        PlayersOutcome done = importPlayers(pool, csv, "in.csv", withOptions(true, false, true));
        ASSERT_EQ(done.errors, std::vector<std::string>{}) << earlier;
        EXPECT_EQ(pool.playerTable(1, nameField), "Ann") << earlier << " comes before " << later;
        EXPECT_EQ(pool.playerTable(1, 1), "TIGERS") << earlier;
    }
}

TEST(PlayersForm, TheTemplateIsAHeaderTheImportTakesWhole) {
    StoredPool pool = formPool();
    EXPECT_EQ(templateHeader(pool),
              "name,Quarter 1,Quarter 2,Quarter 3,Quarter 4,Consolation 1,Semi 1,Consolation 2,Semi 2,Consolation final,"
              "Third place,Final,Total points in the final\r\n");
    PlayersOutcome done = importPlayers(pool, templateHeader(pool) + "Ann," + annPicks + ",45\r\n", "in.csv", none);
    EXPECT_EQ(done.errors, std::vector<std::string>{});
    EXPECT_EQ(done.notices, std::vector<std::string>{});
    EXPECT_EQ(picksOf(pool, 1), split(annPicks));
    EXPECT_EQ(pool.playerTable(1, guessField), "45");

    // Two games called alike go by number.
    pool.gameTable(2, nameColumn) = "Quarter 1";
    EXPECT_EQ(templateHeader(pool).substr(0, 32), "name,pick_1,pick_2,Quarter 3,Qua");
    const std::string firstGames = "game 1 \"Quarter 1\", 1 point: LIONS or TIGERS\n"
                                   "game 2 \"Quarter 2\", 1 point: BEARS or WOLVES\n";
    EXPECT_EQ(describeGames(formPool()).substr(0, firstGames.size()), firstGames);
    EXPECT_NE(describeGames(formPool()).find("game 10 \"Third place\", 5 points, the losers of games 6 and 8: "
                                             "LIONS, TIGERS, BEARS, WOLVES, HAWKS, EAGLES, SHARKS or BULLS\n"),
              std::string::npos);
}

// A text a spreadsheet would run as a formula goes out with a quote in front and comes back without it.
TEST(PlayersForm, FormulaLikeTextsGoOutQuotedAndComeBackTheSame) {
    struct Case { const char* text; const char* field; };
    for (auto [text, field] : std::vector<Case>{{"=1+1", "'=1+1"}, {"+44 20", "'+44 20"}, {"-Ann-", "'-Ann-"},
                                                {"@Ann", "'@Ann"}, {"'=x", "''=x"}, {"'quoted'", "'quoted'"},
                                                {"=a,b", "\"'=a,b\""}, {"Ann", "Ann"}, {"A=B", "A=B"}}) {
        EXPECT_EQ(csvField(text), field) << text;
        StoredPool pool = formPool(std::string("player ") + text + ": " + annSplit + " guess 40\n");
        std::string exported = exportPlayers(pool);
        pool.playerTable(1, nameField) = "";
        ASSERT_EQ(importPlayers(pool, exported, "in.csv", none).errors, std::vector<std::string>{}) << text;
        EXPECT_EQ(pool.playerTable(1, nameField), text);
    }
}
