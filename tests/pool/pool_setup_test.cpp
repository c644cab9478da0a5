// New pool (N), modify pool (M) and the game editor in the whole program, down to the file written.
#include <gtest/gtest.h>

#include "harness/session.h"
#include "pool/pool.h"
#include "pool/pool_fixtures.h"

namespace {

// The answers of one pass of the editor in the order it asks: for games 1 to 4 the name, the
// points and two teams, for games 5 to 11 the name and the points, then the tie-breaker.
struct Pass {
    // Games 1 to 4 take 4 answers each, games 5 to 11 take 2, and the tie-breaker 1: 16 + 14 + 1 =
    // 31. An answer left empty is a bare Enter, which keeps the value shown in brackets.
    std::vector<std::string> answers = std::vector<std::string>(31);
    // Game 4 starts at index 12, game 5 at 16 and game 11 at 28, so the tie-breaker comes last at
    // 30.
    static int nameAt(int g) { return g <= 4 ? (g - 1) * 4 : 16 + (g - 5) * 2; }
    std::string& name(int g) { return answers[nameAt(g)]; }
    std::string& points(int g) { return answers[nameAt(g) + 1]; }
    // Valid for games 1 to 4 with t as 1 or 2. For game 5 the index would be 18, which is already
    // the name of game 6.
    std::string& team(int g, int t) { return answers[nameAt(g) + 1 + t]; }
    std::string& tieBreaker() { return answers[30]; }
};

Pass goldenTeamsTyped() {
    Pass pass;
    // The mixed case is deliberate: the golden file holds these teams in capitals, so the editor
    // has to convert them.
    const char* typed[8] = {"lions", "Tigers", "BEARS", "wolves", "hawks", "eagles", "sharks", "bulls"};
    // Two teams go to each game. Team 3 becomes game (3 + 1) / 2 = 2, place 2 - 1 = 1; team 8
    // becomes game 4, place 2.
    for (int team = 1; team <= 8; ++team) pass.team((team + 1) / 2, 2 - team % 2) = typed[team - 1];
    return pass;
}

// Stops at the question whether there are changes, which is not part of a pass. The caller has to
// answer it: nothing is saved before that.
void walk(Session& s, const Pass& pass) {
    for (const std::string& answer : pass.answers) s.line(answer);
}

// The golden pool with game 1 renamed, four points for it, and a player who must not survive N.
void fillOldPool() {
    StoredPool pool = poolFrom("teams LIONS TIGERS BEARS WOLVES HAWKS EAGLES SHARKS BULLS\n"
                               "names OPENER\n"
                               "points 4\n"
                               "player ANNE:\n");
    // Leaves a stored pool with a game that has no point value, so that the editor can be seen to
    // fill in the default for it.
    pool.gameTable(5, pointsColumn).clear();
    // Replaces the stored part of the global state and leaves the fields that ProgramState adds as
    // they are.
    static_cast<StoredPool&>(state) = pool;
}

}  // namespace

TEST(NewPool, TypingTheDefaultsWritesTheGoldenFile) {
    Session s;
    s.key('N');
    EXPECT_TRUE(s.shows(9, 7, "WHAT IS THE NAME OF THIS POOL => ? ")) << s.dump();
    s.line("cup");
    Pass pass = goldenTeamsTyped();
    // In the order the editor asks, where consolation games and numbered games alternate: the
    // sixth game is called GAME #5.
    const char* defaults[] = {"GAME #1", "GAME #2", "GAME #3", "GAME #4", "CONS #1", "GAME #5",
                              "CONS #2", "GAME #6", "CONS CHAMP", "3rd PLACE", "CHAMPIONSHIP"};
    const char* points[] = {"1", "1", "1", "1", "2", "3", "2", "3", "4", "5", "6"};
    for (int g = 1; g <= 11; ++g) {
        std::string number = std::string(" ").append(std::to_string(g)).append(" ");
        std::string name = defaults[g - 1];
        EXPECT_TRUE(s.shows(1, 2, "POOL NAME IS => CUP")) << s.dump();
        EXPECT_EQ(s.colourAt(1, 1), (Colour{9, 0}));
        EXPECT_EQ(s.colourAt(1, 80), (Colour{9, 0}));
        EXPECT_TRUE(s.shows(3, 7, "GAME #" + number + "NAME IS [" + name + "] => ? ")) << s.dump();
        EXPECT_EQ(s.colourAt(3, 7), (Colour{15, 1}));
        s.line(pass.name(g));
        EXPECT_TRUE(s.shows(5, 3, "POINT VALUE FOR " + name + " IS [" + points[g - 1] + "] => ? ")) << s.dump();
        s.line(pass.points(g));
        // From game 5 on no teams are asked for, so the next answer already belongs to the
        // following game.
        if (g > 4) continue;
        EXPECT_TRUE(s.shows(7, 3, "ENTER THE TEAM NAMES COMPETING IN GAME #" + number + "[" + name + "]")) << s.dump();
        for (int t = 1; t <= 2; ++t) {
            EXPECT_TRUE(s.shows(7 + t, 10, "TEAM # " + std::to_string(t) + " [] => ? ")) << s.dump();
            s.line(pass.team(g, t));
        }
    }
    EXPECT_TRUE(s.shows(8, 15, "Enter the description for the TIE BREAKER")) << s.dump();
    EXPECT_TRUE(s.shows(10, 6, "[ Total Points Scored in Championship Game ]")) << s.dump();
    EXPECT_TRUE(s.shows(12, 6, "=> ? ")) << s.dump();
    EXPECT_TRUE(s.shows(3, 7, "GAME # 11 NAME IS [CHAMPIONSHIP]"));   // on the last game's screen
    s.line(pass.tieBreaker());
    EXPECT_TRUE(s.shows(22, 10, "Any changes to CUP [y/n]? ")) << s.dump();
    EXPECT_EQ(s.file("CUP"), "");   // only the size test's empty file until the editor saves
    s.line("n");
    EXPECT_TRUE(s.atMainMenu()) << s.dump();
    EXPECT_EQ(firstDifference(s.file("CUP"), goldenNewPool()), "");
    EXPECT_EQ(state.loadedPoolName, "CUP");
}

TEST(NewPool, ReviewShowsEveryGameWithPicturesAndCuts) {
    Session s;
    s.key('N').line("cup");
    Pass pass = goldenTeamsTyped();
    pass.team(1, 1) = "the extraordinarily long name";
    pass.points(2) = "2.5";
    pass.name(3) = "Semi-final of the northern group";
    pass.points(11) = "1234567";
    // Thirty answers lead up to the tie-breaker, and the empty line after them accepts its
    // default.
    for (int i = 0; i < 30; ++i) s.line(pass.answers[i]);
    s.line("");
    struct Cell { int row, column; std::string text; };
    // Game g stands in row g + 6. Names and teams are cut to 18 characters: "THE EXTRAORDINARIL"
    // fills columns 41 to 58 and the second team starts at 60. Points are rounded to four places,
    // so 2.5 shows as 3. A number too wide for them is printed whole behind a percent sign, as a
    // BASIC number picture does.
    for (auto [row, column, text] : std::vector<Cell>{
             {1, 1, " POOL NAME IS => CUP "},
             {3, 20, "You have selected..."},
             {5, 1, "GAME #   GAME NAME      POINTS AWARED   TEAM #1            TEAM #2"},
             {6, 1, "------   ---------      -------------   -------            -------"},
             {7, 1, "   1     GAME #1           "}, {7, 28, "      1      "},
             {7, 41, "THE EXTRAORDINARIL TIGERS            "},
             {8, 1, "   2"}, {8, 10, "GAME #2           "}, {8, 31, "   3"}, {8, 41, "BEARS             "},
             {8, 60, "WOLVES            "},
             {9, 10, "Semi-final of the    "}, {9, 31, "   1      HAWKS"},
             {11, 1, "   5     CONS #1              "}, {11, 31, "   2" + std::string(46, ' ')},
             {16, 1, "  10     3rd PLACE"}, {16, 31, "   5"},
             {17, 1, "  11     CHAMPIONSHIP"}, {17, 31, "%1234567"},
             {18, 1, std::string(80, ' ')},
             {22, 10, "Any changes to CUP [y/n]? "}}) {
        EXPECT_TRUE(s.shows(row, column, text)) << row << ": " << text << "\n" << s.dump();
    }
    EXPECT_EQ(gameEntrants(1, 1), "THE EXTRAORDINARILY LONG NAME");   // stored whole
    // Team names are held twice, among the pool's texts and as entrants of a game. Both keep the
    // full name; the cut is made for the screen alone.
    EXPECT_EQ(poolText[1], "THE EXTRAORDINARILY LONG NAME");
    EXPECT_EQ(gameTable(2, pointsColumn), "2.5");
    s.line("");   // an empty answer saves too
    EXPECT_TRUE(s.atMainMenu()) << s.dump();
    ProgramState read;
    ASSERT_TRUE(readPoolFileBytes(s.file("CUP"), read));
    EXPECT_EQ(read.gameTable(3, nameColumn), "Semi-final of the northern group");
}

TEST(NewPool, AnExistingFileIsReplacedOnlyOnYOrY) {
    struct Case { const char* answer; bool replaced; };
    // A blank after the letter does no harm, but "yes" counts as a refusal here. The question
    // about changes is less strict and accepts an answer that merely begins with Y.
    for (auto [answer, replaced] : std::vector<Case>{
             {"Y", true}, {"y ", true}, {"yes", false}, {"", false}, {"n", false}}) {
        // Made before the session because it fills the global state, from which the session must
        // start fresh.
        std::string old = poolFileOf(fillOldPool);
        Session s({{"CUP", old}});
        s.key('N').line("Cup");
        EXPECT_TRUE(s.shows(18, 29, "THIS FILENAME ALREADY EXITS")) << s.dump();
        EXPECT_TRUE(s.shows(20, 25, "DO YOU WISH TO REPLACE IT  [y/n] ? ")) << s.dump();
        s.line(answer);
        // Any other answer returns to the name question with the pool name emptied. Enter there
        // leads to the menu, and the file still has its old bytes.
        if (!replaced) {
            EXPECT_TRUE(s.shows(9, 7, "WHAT IS THE NAME OF THIS POOL => ? ")) << answer << "\n" << s.dump();
            EXPECT_EQ(state.poolName, "") << answer;
            s.line("");
            EXPECT_TRUE(s.atMainMenu());
            EXPECT_EQ(firstDifference(s.file("CUP"), old), "") << answer;
            continue;
        }
        // The pool was emptied: the defaults are back and the old player is gone.
        EXPECT_TRUE(s.shows(3, 7, "GAME # 1 NAME IS [GAME #1] => ? ")) << answer << "\n" << s.dump();
        EXPECT_EQ(poolKind, "2");
        walk(s, goldenTeamsTyped());
        s.line("n");
        // Equality with the golden file proves more than the screens do: the renamed game, its
        // four points and the old player would each show as a different line.
        EXPECT_EQ(firstDifference(s.file("CUP"), goldenNewPool()), "") << answer;
    }
}

TEST(NewPool, AnyFileOfOneByteOrMoreCountsAsExisting) {
    // One byte is enough for the question about replacing, although opening a pool treats a file
    // of 99 bytes as absent.
    Session s({{"ONE", "x"}, {"EMPTY", ""}});
    s.key('N').line("one");
    EXPECT_TRUE(s.shows(18, 29, "THIS FILENAME ALREADY EXITS")) << s.dump();
    s.line("y");
    walk(s, goldenTeamsTyped());
    s.line("n");
    EXPECT_EQ(firstDifference(s.file("ONE"), goldenNewPool()), "");

    s.key('N').line("empty");   // the empty file a size test leaves behind is no file
    EXPECT_TRUE(s.shows(3, 7, "GAME # 1 NAME IS [GAME #1] => ? ")) << s.dump();
}

TEST(NewPool, AnEmptyNameGoesBackToTheMenu) {
    Session s;
    s.key('N').line("");
    EXPECT_TRUE(s.atMainMenu()) << s.dump();
    EXPECT_EQ(state.poolName, "");
}

TEST(GameEditor, GameNameAnswers) {
    struct Case { const char* typed; const char* name; };
    // DELETE brings back the default when typed all in capitals or all in small letters; in mixed
    // case it is taken as a name. An empty answer keeps the name from the file.
    for (auto [typed, name] : std::vector<Case>{{"DELETE", "GAME #1"}, {"delete", "GAME #1"},
                                                {"Delete", "Delete"}, {"", "OPENER"},
                                                {"opening game", "opening game"}}) {
        Session s({{"CUP", poolFileOf(fillOldPool)}});
        s.key('M').line("cup");
        EXPECT_TRUE(s.shows(3, 7, "GAME # 1 NAME IS [OPENER] => ? ")) << s.dump();
        s.line(typed);
        EXPECT_TRUE(s.shows(5, 3, std::string("POINT VALUE FOR ") + name + " IS [4] => ? ")) << typed << "\n" << s.dump();
        EXPECT_EQ(gameTable(1, nameColumn), name);
        EXPECT_EQ(gameCount, 11);
    }
}

TEST(GameEditor, PointValuesNeedAPositiveLeadingNumber) {
    struct Case { const char* typed; const char* stored; const char* shown; };
    // The number at the start of the answer decides. "3 points" starts with 3 and is stored as
    // typed, while "abc" has no number and leaves the old value, as 0 and -1 do. On screen 2.5 is
    // rounded to 3, but the file keeps 2.5.
    for (auto [typed, stored, shown] : std::vector<Case>{{"0", "4", "   4"}, {"-1", "4", "   4"},
                                                         {"abc", "4", "   4"}, {"2.5", "2.5", "   3"},
                                                         {"3 points", "3 points", "   3"}}) {
        Session s({{"CUP", poolFileOf(fillOldPool)}});
        s.key('M').line("cup");
        Pass pass;
        pass.points(1) = typed;
        walk(s, pass);
        EXPECT_EQ(gameTable(1, pointsColumn), stored) << typed;
        EXPECT_TRUE(s.shows(7, 31, shown)) << typed << "\n" << s.dump();
        // The pass gave this game an empty answer, which elsewhere keeps the old value. Here the
        // old value was empty too, so the default came in.
        EXPECT_EQ(gameTable(5, pointsColumn), "2");   // an empty value from the file gets its default
        s.line("n");
        ProgramState read;
        ASSERT_TRUE(readPoolFileBytes(s.file("CUP"), read));
        EXPECT_EQ(read.gameTable(1, pointsColumn), stored);
        EXPECT_EQ(read.playerTable(1, nameField), "ANNE");   // M keeps the players
    }
}

TEST(GameEditor, TieBreakerIsCutAndYesWalksEverythingAgain) {
    Session s;
    s.key('N').line("cup");
    Pass first = goldenTeamsTyped();
    first.name(2) = "Second";
    // Sixty characters are typed and 40 kept. This cut is made in the stored text, unlike the cut
    // of team names, which affects the display alone.
    first.tieBreaker() = std::string(40, 'Q') + std::string(20, 'R');
    walk(s, first);
    EXPECT_EQ(tieBreakerQuestion, std::string(40, 'Q'));
    s.line("y");
    // The second pass shows what the first one typed.
    EXPECT_TRUE(s.shows(3, 7, "GAME # 1 NAME IS [GAME #1] => ? ")) << s.dump();
    // These three lines answer the name, the points and the first team of game 1. The two below
    // answer the second team and the name of game 2, whose question stays visible. With the 25
    // after that, 30 answers are given and the tie-breaker is next.
    s.line("").line("").line("");
    EXPECT_TRUE(s.shows(8, 10, "TEAM # 1 [LIONS] => ? ")) << s.dump();
    s.line("").line("");
    EXPECT_TRUE(s.shows(3, 7, "GAME # 2 NAME IS [Second] => ? ")) << s.dump();
    for (int i = 0; i < 25; ++i) s.line("");
    EXPECT_TRUE(s.shows(10, 6, "[ " + std::string(40, 'Q') + " ]")) << s.dump();
    s.line("DELETE");
    // DELETE empties the question at first. The default returns in the next pass, when Enter is
    // pressed on an empty question.
    EXPECT_EQ(tieBreakerQuestion, "");
    s.line("Yes please");
    walk(s, Pass{});
    EXPECT_EQ(tieBreakerQuestion, "Total Points Scored in Championship Game");
    s.line("N");
    EXPECT_TRUE(s.atMainMenu());
    std::string expected = goldenNewPool();
    // The name typed in the first pass outlived two further passes of empty answers; every other
    // line equals the golden file.
    EXPECT_EQ(firstDifference(s.file("CUP"), expected.replace(expected.find("GAME #2"), 7, "Second")), "");
}

TEST(ModifyPool, AnEmptyAnswerReopensThePoolAsTheFileHoldsIt) {
    std::string golden = goldenNewPool();
    std::string changed = poolFileOf(fillOldPool);   // before the run: it starts from a fresh state
    Session s({{"CUP", golden}});
    s.key('M');
    EXPECT_TRUE(s.shows(9, 7, "MODIFY WHICH POOL NAME [] => ? ")) << s.dump();
    s.line("cup");
    Pass pass;
    pass.points(3) = "7";
    walk(s, pass);
    s.line("n");
    std::string expected = golden;
    // The search starts at the name of game 3, so the "1" it finds is that game's value and not
    // that of an earlier game with the same points.
    expected.replace(golden.find("\"1\"", golden.find("GAME #3")), 3, "\"7\"");
    EXPECT_EQ(firstDifference(s.file("CUP"), expected), "");

    // A file changed behind the program's back (another terminal saved it) is read afresh: the
    // pool in memory is only ever the file as this run last read or wrote it.
    s.writeFile("CUP", changed);
    s.key('M');
    EXPECT_TRUE(s.shows(9, 7, "MODIFY WHICH POOL NAME [CUP] => ? ")) << s.dump();
    // The name equals the one in the cache, yet OPENER exists only in the changed file. A pool
    // taken from memory would show GAME #1.
    s.line("cup");
    EXPECT_TRUE(s.shows(3, 7, "GAME # 1 NAME IS [OPENER] => ? ")) << s.dump();
}

TEST(ModifyPool, AFileDeletedSinceTheLoadIsTheWrongPool) {
    Session s({{"CUP", goldenNewPool()}});
    s.key('M').line("cup");
    walk(s, Pass{});
    s.line("n");
    std::filesystem::remove(s.folder() / "CUP");
    // The empty answer takes the name in brackets, CUP. The file is gone, and this way in reports
    // the wrong type, whereas a typed name without a file is answered with "NO FILE OF THAT NAME
    // FOUND!".
    s.key('M').line("");
    EXPECT_TRUE(s.shows(9, 13, "WRONG TYPE OF POOL!  try again! ? ")) << s.dump();
    s.line("");
    EXPECT_TRUE(s.atMainMenu());
    EXPECT_EQ(s.file("CUP"), "");   // the fresh size test's empty file
    s.key('M');
    // After the refusal the brackets are empty, so another Enter goes to the menu and does not try
    // the same name again.
    EXPECT_TRUE(s.shows(9, 7, "MODIFY WHICH POOL NAME [] => ? ")) << s.dump();
    s.line("");
    EXPECT_TRUE(s.atMainMenu());
}

TEST(ModifyPool, FilesThatAreNoPool) {
    std::string golden = goldenNewPool();
    std::string kindThree = golden;
    kindThree.replace(kindThree.find("\"2\""), 3, "\"3\"");
    Session s({{"TINY", std::string(99, 'x')}, {"HALF", golden.substr(0, 5000)}, {"KIND3", kindThree},
               {"CUP", poolFileOf(fillOldPool)}});
    // Opening and saving CUP first puts a known pool in memory and in the cache, against which the
    // refusals below can be measured.
    s.key('M').line("cup");
    walk(s, Pass{});
    s.line("n");

    s.key('M').line("tiny");
    EXPECT_TRUE(s.shows(18, 27, "NO FILE OF THAT NAME FOUND!")) << s.dump();
    EXPECT_TRUE(s.shows(20, 25, "Push the enter key to continue")) << s.dump();
    s.line("");
    EXPECT_TRUE(s.atMainMenu());

    // Half a pool is refused whole: memory and cache still hold CUP.
    s.key('M').line("half");
    EXPECT_TRUE(s.shows(9, 13, "WRONG TYPE OF POOL!  try again! ")) << s.dump();
    s.line("");
    EXPECT_EQ(gameTable(1, nameColumn), "OPENER");
    EXPECT_EQ(state.loadedPoolName, "CUP");
    EXPECT_EQ(state.poolName, "");

    // A whole file of another kind is loaded, then refused.
    s.key('M').line("kind3");
    EXPECT_TRUE(s.shows(9, 13, "WRONG TYPE OF POOL!  try again! ")) << s.dump();
    s.line("");
    // The kind can be checked only after the file has been read, so this refusal leaves the new
    // tables and the new name in memory, unlike half a pool. The file itself is not written.
    EXPECT_EQ(gameTable(1, nameColumn), "GAME #1");
    EXPECT_EQ(state.loadedPoolName, "KIND3");
    EXPECT_EQ(firstDifference(s.file("KIND3"), kindThree), "");
}

TEST(GameEditor, AFailedSaveSaysSoAndKeepsThePool) {
    Session s;
    // The whole path is turned into capitals. The folder does not exist, but the editor starts all
    // the same and the error appears when the pool is saved.
    s.key('N').line("nowhere/cup");
    Pass pass = goldenTeamsTyped();
    walk(s, pass);
    s.line("n");
    EXPECT_TRUE(s.shows(8, 13, "THE POOL WAS NOT SAVED!")) << s.dump();
    EXPECT_TRUE(s.shows(9, 13, "It is still in memory; the file on disk is as it was.")) << s.dump();
    EXPECT_TRUE(s.shows(10, 13, "No such file or directory: NOWHERE/CUP")) << s.dump();
    EXPECT_TRUE(s.shows(20, 25, "Push the enter key to continue")) << s.dump();
    s.line("");
    EXPECT_TRUE(s.atMainMenu()) << s.dump();
    EXPECT_EQ(gameEntrants(4, 2), "BULLS");
    // The save does not create missing folders on the way to the file.
    EXPECT_FALSE(s.fileExists("NOWHERE"));
}

// A new pool that could not be saved must not pass for the pool loaded before it: M or C on that
// pool's name would show the new games and write them over its file, players and all.
TEST(GameEditor, AnUnsavedNewPoolIsNotTakenForThePoolBefore) {
    std::string old = poolFileOf(fillOldPool);
    Session s({{"OLD", old}});
    // Opening and saving OLD makes it the pool that the cache names, which is the starting point
    // for the mix-up this test rules out.
    s.key('M').line("old");
    walk(s, Pass{});
    s.line("n");
    s.key('N').line("nowhere/cup");
    walk(s, goldenTeamsTyped());
    s.line("n");
    ASSERT_TRUE(s.shows(8, 13, "THE POOL WAS NOT SAVED!")) << s.dump();
    s.line("");

    s.key('M').line("old");
    // The unsaved pool in memory calls this game GAME #1, so OPENER proves that the file was read
    // again. ANNE, checked at the end, was not in the new pool either.
    EXPECT_TRUE(s.shows(3, 7, "GAME # 1 NAME IS [OPENER] => ? ")) << s.dump();
    walk(s, Pass{});
    s.line("n");
    ProgramState read;
    ASSERT_TRUE(readPoolFileBytes(s.file("OLD"), read));
    EXPECT_EQ(read.playerTable(1, nameField), "ANNE");
}

TEST(GameEditor, AFailedSaveOfAModifiedPoolKeepsItsNameForTheNextCommand) {
    // M on a pool whose save fails: the pool in memory is still that pool, edits included.
    Session s({{"OLD", poolFileOf(fillOldPool)}});
    s.key('M').line("old");
    // The swap comes after the load and before the save: the pool is opened normally, and the save
    // then meets a folder under its name.
    std::filesystem::remove(s.folder() / "OLD");
    std::filesystem::create_directory(s.folder() / "OLD");   // a folder where the file was
    walk(s, Pass{});
    s.line("n");
    ASSERT_TRUE(s.shows(8, 13, "THE POOL WAS NOT SAVED!")) << s.dump();
    s.line("");
    // The cache keeps its name because the pool that failed to save is the one it names. When a
    // pool of another name fails to save, the cache is emptied.
    EXPECT_EQ(state.loadedPoolName, "OLD");
    EXPECT_EQ(state.playerTable(1, nameField), "ANNE");
}
