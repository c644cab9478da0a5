// The real quintaro-players binary, run on pool files in a folder of its own; the program itself
// then opens what the tool wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "harness/session.h"
#include "harness/tool_folder.h"
#include "roster/roster.h"
#include "pool/pool_fixtures.h"

namespace fs = std::filesystem;

namespace {

class PlayersTool : public ToolFolder {
protected:
    ToolRun run(const std::string& arguments, const std::string& input = "/dev/null") const {
        return runBinary(PLAYERS_BINARY, arguments, input);
    }
    // The files of the folder but the lock file, which may stay when the pool is free.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename() != ".CUP.lock") names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Five players with picks the bracket allows, guesses, totals from a score calculation, a name
// with a comma and one with accents.
void fivePlayers() {
    fillGoldenPool();
    struct Player { const char* name; const char* guess; const char* total; std::vector<std::string> picks; };
    const std::vector<Player> players = {
        {"Smith, Anne", "45", " 9",
         {"LIONS", "BEARS", "HAWKS", "SHARKS", "TIGERS", "LIONS", "EAGLES", "SHARKS", "TIGERS", "BEARS", "LIONS"}},
        {"Jos\x82 M\x81ller", "38 points", " 4", {"TIGERS", "WOLVES", "", "", "LIONS", "WOLVES"}},
        {"BOB", "", " 0", {}},
        {"Carol", "50", " 2", {"LIONS", "BEARS", "EAGLES", "BULLS"}},
        {"Dee", "7", " 1", {"", "WOLVES", "", "", "", "WOLVES"}},
    };
    for (std::size_t k = 0; k < players.size(); ++k) {
        int p = static_cast<int>(k) + 1;
        playerTable(p, nameField) = players[k].name;
        playerTable(p, guessField) = players[k].guess;
        playerTable(p, pointsField) = players[k].total;
        for (std::size_t g = 0; g < players[k].picks.size(); ++g) playerTable(p, static_cast<int>(g) + 1) = players[k].picks[g];
    }
    gameTable(1, winnerColumn) = "LIONS";
}

void fivePlayersWithoutGuesses() {
    fivePlayers();
    for (int p = 1; p <= 5; ++p) playerTable(p, guessField).clear();
}

void fullPool() {
    fillGoldenPool();
    for (int p = 1; p <= maxPlayers; ++p) {
        std::string name = std::to_string(1000 + p);
        name[0] = 'P';
        playerTable(p, nameField) = name;
    }
}

StoredPool storedPoolOf(const std::string& bytes) {
    StoredPool pool;
    EXPECT_TRUE(readPoolFileBytes(bytes, pool));
    return pool;
}

const char* const allFive = "'Smith, Anne' 'jos\xC3\xA9 m\xC3\xBCller' bob carol dee";

}  // namespace

TEST_F(PlayersTool, ExportRemoveAndImportGiveBackTheSamePoolFile) {
    const std::string original = poolFileOf(fivePlayers);
    writeFile("CUP", original);

    ToolRun exported = run("export CUP");
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(exported.out.substr(0, exported.out.find("\r\n")),
              "name,guess,pick_1,pick_2,pick_3,pick_4,pick_5,pick_6,pick_7,pick_8,pick_9,pick_10,pick_11");
    EXPECT_NE(exported.out.find("\r\nJos\xC3\xA9 M\xC3\xBCller,38 points,TIGERS,WOLVES,,,LIONS,WOLVES,,,,,\r\n"), std::string::npos)
        << exported.out;
    EXPECT_EQ(file("CUP"), original) << "export only reads";
    writeFile("players.csv", exported.out);

    ToolRun removed = run(std::string("remove CUP ") + allFive);
    ASSERT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(removed.out, "5 players removed, 128 slots free\n");
    EXPECT_EQ(file("CUP.BAK"), original);

    // Game 1 has its winner and not every player has every pick: the organiser's own choice.
    ToolRun imported = run("import --late --allow-missing CUP players.csv");
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "5 players added, 0 updated, 123 slots free\n");
    EXPECT_EQ(imported.err, "");
    EXPECT_EQ(file("CUP"), original);

    // Read again over the same players, from standard input: every one updated, nothing else.
    imported = run("import --allow-missing CUP -", "players.csv");
    EXPECT_EQ(imported.out, "0 players added, 5 updated, 123 slots free\n");
    EXPECT_EQ(file("CUP"), original);
    EXPECT_EQ(files(), (std::vector<std::string>{"CUP", "CUP.BAK", "players.csv"})) << "no temporary file is left";
}

TEST_F(PlayersTool, PlayersTypedAtTheEntryScreenGoOutAndComeBackUnchanged) {
    std::string typed;
    {
        Session s({{"CUP", poolFileOf(fillGoldenPool)}});
        s.key('C').line("CUP").line("n");
        struct Player { const char* name; const char* answers; const char* guess; };
        // One answer a game, a blank for Enter (no pick).
        for (auto [name, answers, guess] : std::vector<Player>{{"Ann", "ABABABABABA", "45"},
                                                               {"Bob", "BBAABBAAB B", "12 points"},
                                                               {"Cy", "A    A    B", ""}}) {
            s.line(name);
            for (char answer : std::string(answers)) s.line(answer == ' ' ? "" : std::string(1, answer));
            s.line(guess);
        }
        s.enter();
        ASSERT_TRUE(s.atMainMenu()) << s.dump();
        typed = s.file("CUP");
    }
    ASSERT_EQ(storedPoolOf(typed).playerTable(2, 10), "") << "Enter left game 10 without a pick";
    ASSERT_EQ(storedPoolOf(typed).playerTable(3, 6), "LIONS");
    writeFile("CUP", typed);
    ToolRun exported = run("export CUP");
    ASSERT_EQ(exported.status, 0) << exported.err;
    writeFile("players.csv", exported.out);
    ASSERT_EQ(run("remove CUP ann BOB cy").status, 0);
    ToolRun imported = run("import --allow-missing CUP players.csv");
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(file("CUP"), typed);
}

TEST_F(PlayersTool, TheOutlooksCsvImportsTheSameWay) {
    const std::string original = poolFileOf(fivePlayers);
    writeFile("CUP", original);
    ToolRun outlook = runBinary(OUTLOOK_BINARY, "--csv --picks CUP");
    ASSERT_EQ(outlook.status, 0) << outlook.err;
    writeFile("outlook.csv", outlook.out);

    // Over the same players: their guesses stay, as the outlook has no guess column.
    ToolRun imported = run("import --allow-missing CUP outlook.csv");
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "0 players added, 5 updated, 123 slots free\n");
    EXPECT_EQ(file("CUP"), original);

    ASSERT_EQ(run(std::string("remove CUP ") + allFive).status, 0);
    imported = run("import --late --allow-missing CUP outlook.csv");
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(file("CUP"), poolFileOf(fivePlayersWithoutGuesses));
}

TEST_F(PlayersTool, AWebFormExportComesInAndTheProgramListsIt) {
    writeFile("CUP", poolFileOf(fillGoldenPool));
    fs::copy_file(fs::path(QUINTARO_SOURCE_DIR) / "tests/tools/players/fixtures/web_form.csv", folder / "form.csv");
    const std::string form = file("form.csv");
    ASSERT_EQ(form.substr(0, 3), "\xEF\xBB\xBF") << "the fixture keeps its byte-order mark";
    ASSERT_NE(form.find("\r\n"), std::string::npos) << "the fixture keeps its CR LF";

    // Two of its players left games open.
    ToolRun imported = run("import --allow-missing CUP form.csv");
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "4 players added, 0 updated, 124 slots free\n");

    StoredPool pool = storedPoolOf(file("CUP"));
    struct Player { const char* name; const char* guess; std::vector<std::string> picks; };
    for (int p = 1; const Player& player : std::vector<Player>{
             {"Smith, Anne", "45", {"LIONS", "BEARS", "HAWKS", "SHARKS", "TIGERS", "LIONS", "EAGLES", "SHARKS", "TIGERS", "BEARS", "LIONS"}},
             {"Jos\x82 M\x81ller", "38 points", {"TIGERS", "WOLVES", "EAGLES", "BULLS", "LIONS", "WOLVES", "HAWKS", "BULLS", "HAWKS", "EAGLES", "WOLVES"}},
             {"O'Brien, Se\xA0n", "", {"LIONS", "BEARS", "", "", "", "", "", "", "", "", ""}},
             {"Ng, Kim", "50", {"", "", "", "", "", "", "", "", "", "", ""}}}) {
        EXPECT_EQ(pool.playerTable(p, nameField), player.name);
        EXPECT_EQ(pool.playerTable(p, guessField), player.guess) << player.name;
        for (int g = 1; g <= 11; ++g) EXPECT_EQ(pool.playerTable(p, g), player.picks[static_cast<std::size_t>(g - 1)]) << player.name << " game " << g;
        ++p;
    }
    StoredPool emptied = pool;
    for (int p = 1; p <= 4; ++p)
        for (int f = 1; f <= playerFields; ++f) emptied.playerTable(p, f).clear();
    EXPECT_TRUE(emptied == storedPoolOf(poolFileOf(fillGoldenPool))) << "nothing but the players changed";

    // The standings show the first 12 characters of a name.
    Session s({{"CUP", file("CUP")}});
    s.key('W').line("CUP").line("N");
    EXPECT_EQ(s.text(2, 1, 18), " 1 Smith, Anne    ") << s.dump();
    EXPECT_EQ(s.text(3, 1, 18), " 2 Jos\x82 M\x81ller    ");
    EXPECT_EQ(s.text(4, 1, 18), " 3 O'Brien, Se\xA0   ");
    EXPECT_EQ(s.text(5, 1, 18), " 4 Ng, Kim        ");
    EXPECT_EQ(s.row(6), "");
}

// Each refused file is listed with its message; the pool file is left exactly as it was.
TEST_F(PlayersTool, ARefusedRowWritesNothing) {
    struct Case { void (*pool)(); std::string csv; std::string message; };
    std::string tooMany = "name,pick_1\n";
    for (int p = 1; p <= 129; ++p) tooMany.append("Player ").append(std::to_string(p)).append("\n");
    for (const auto& [pool, csv, message] : std::vector<Case>{
             {fivePlayers, "name,pick_1,pick_2,pick_6\nAnn,TIGERS,BEARS,LIONS\n",
              "players.csv:2: pick_6 \"LIONS\": game 6 can only be won by TIGERS or BEARS after this player's picks for games 1 and 2\n"},
             {fivePlayers, "name,pick_4\nAnn,\"SEALS\"\n",
              "players.csv:2: pick_4 \"SEALS\": no team of this pool has that name; game 4 can only be won by SHARKS or BULLS\n"},
             {fivePlayers, "name,pick_1\nAnn \"the fox\"\n", "players.csv:2: name \"Ann \"the fox\"\": a pool file cannot hold a double quote\n"},
             {fivePlayers, "name,pick_1\nAnn \xE2\x82\xAC\n",
              "players.csv:2: name \"Ann \xE2\x82\xAC\": the character \xE2\x82\xAC (U+20AC) is not in code page 437, the character set of the pool file\n"},
             {fivePlayers, "name,guess,pick_1\n,45\n", "players.csv:2: name \"\": a player needs a name\n"},
             {fillGoldenPool, tooMany, "players.csv:130: name \"Player 129\": the pool is full: it holds at most 128 players\n"},
             {fullPool, "name,pick_1\nNew\n", "players.csv:2: name \"New\": the pool is full: it holds at most 128 players\n"},
         }) {
        const std::string before = poolFileOf(pool);
        writeFile("CUP", before);
        writeFile("players.csv", csv);
        ToolRun imported = run("import --late --allow-missing CUP players.csv");
        EXPECT_EQ(imported.status, 1) << csv;
        EXPECT_EQ(imported.err, message + "quintaro-players: CUP: nothing was written (1 error)\n");
        EXPECT_EQ(imported.out, "");
        EXPECT_EQ(file("CUP"), before) << csv;
        EXPECT_EQ(files(), (std::vector<std::string>{"CUP", "players.csv"})) << csv;
    }
}

TEST_F(PlayersTool, ListsTheFirstFiftyErrorsAndCountsTheRest) {
    writeFile("CUP", poolFileOf(fillGoldenPool));
    std::string csv = "name,guess,pick_1\n";
    for (int p = 1; p <= 60; ++p) csv.append("P").append(std::to_string(p)).append(",none\n");
    writeFile("players.csv", csv);
    ToolRun imported = run("import --allow-missing CUP -", "players.csv");
    EXPECT_EQ(imported.status, 1);
    std::vector<std::string> lines;
    std::istringstream err(imported.err);
    for (std::string line; std::getline(err, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 52u) << imported.err;
    EXPECT_EQ(lines[0], "<stdin>:2: guess \"none\": a tie-breaker guess is a number above 0");
    EXPECT_EQ(lines[49], "<stdin>:51: guess \"none\": a tie-breaker guess is a number above 0");
    EXPECT_EQ(lines[50], "... and 10 more");
    EXPECT_EQ(lines[51], "quintaro-players: CUP: nothing was written (60 errors)");
}

TEST_F(PlayersTool, RemovedPlayersLeaveNoGapInTheProgramsLists) {
    struct Case { const char* names; std::vector<std::string> listed; };
    for (const auto& [names, listed] : std::vector<Case>{
             {"'smith, anne'", {"Jos\x82 M\x81ller", "BOB", "Carol", "Dee"}},
             {"Bob", {"Smith, Anne", "Jos\x82 M\x81ller", "Carol", "Dee"}},
             {"DEE", {"Smith, Anne", "Jos\x82 M\x81ller", "BOB", "Carol"}},
             {"--slot 2 4", {"Smith, Anne", "BOB", "Dee"}},
         }) {
        writeFile("CUP", poolFileOf(fivePlayers));
        ToolRun removed = run(std::string("remove CUP ") + names);
        ASSERT_EQ(removed.status, 0) << removed.err;
        EXPECT_EQ(removed.out, std::to_string(5 - listed.size()) + (listed.size() == 4 ? " player removed, " : " players removed, ") +
                                   std::to_string(128 - listed.size()) + " slots free\n");

        Session s({{"CUP", file("CUP")}});
        s.key('W').line("CUP").line("N");
        for (std::size_t k = 0; k < listed.size(); ++k)
            EXPECT_TRUE(s.shows(static_cast<int>(k) + 2, 1, std::string(" ").append(std::to_string(k + 1)).append(" ").append(listed[k])))
                << names << "\n" << s.dump();
        EXPECT_EQ(s.row(static_cast<int>(listed.size()) + 2), "") << names;
        s.enter();
        s.key('D').line("CUP").line("N");
        for (std::size_t k = 0; k < listed.size(); ++k)
            EXPECT_TRUE(s.shows(static_cast<int>(k) + 11, 1, listed[k] + " ")) << names << "\n" << s.dump();
        EXPECT_EQ(s.row(static_cast<int>(listed.size()) + 11), "") << names << "\n" << s.dump();
    }
}

TEST_F(PlayersTool, ANameThatMatchesNobodyRemovesNobody) {
    const std::string before = poolFileOf(fivePlayers);
    writeFile("CUP", before);
    ToolRun removed = run("remove CUP Bob Zoe 'Nobody Else'");
    EXPECT_EQ(removed.status, 1);
    EXPECT_EQ(removed.err,
              "quintaro-players: CUP: no player is called \"Zoe\"\n"
              "quintaro-players: CUP: no player is called \"Nobody Else\"\n"
              "quintaro-players: CUP: nothing was removed\n");
    EXPECT_EQ(file("CUP"), before);
    EXPECT_EQ(files(), std::vector<std::string>{"CUP"});
}

TEST_F(PlayersTool, ADryRunChecksAndWritesNothing) {
    const std::string before = poolFileOf(fivePlayers);
    writeFile("CUP", before);
    writeFile("players.csv", "name,pick_1\nBob\nNew\n");
    ToolRun imported = run("import --dry-run --late --allow-missing CUP players.csv");
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "1 player added, 1 updated, 122 slots free (dry run: nothing written)\n");
    ToolRun removed = run("-n remove CUP Bob");
    EXPECT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(removed.out, "1 player removed, 124 slots free (dry run: nothing written)\n");
    EXPECT_EQ(run("--dry-run remove CUP Zoe").status, 1);
    EXPECT_EQ(file("CUP"), before);
    EXPECT_EQ(files(), (std::vector<std::string>{"CUP", "players.csv"}));
}

// A write the disk refuses (here the file size limit, below a pool file's size) leaves the pool
// file as it was and no temporary file beside it.
TEST_F(PlayersTool, AWriteTheDiskRefusesLeavesThePoolAsItWas) {
    const std::string before = poolFileOf(fivePlayers);
    writeFile("CUP", before);
    writeFile("players.csv", "name,pick_1\nNew\n");
    ToolRun refused = runBinary("/bin/sh", "-c \"trap '' XFSZ; ulimit -f 4; exec '" PLAYERS_BINARY "' import --late --allow-missing CUP players.csv\"");
    EXPECT_EQ(refused.status, 1) << refused.err;
    EXPECT_EQ(refused.err, "quintaro-players: CUP: not written: File too large; the file is as it was\n");
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(file("CUP"), before);
    EXPECT_EQ(files(), (std::vector<std::string>{"CUP", "players.csv"}));
}

// A copy of the program changing the pool at another terminal holds the lock file beside it.
TEST_F(PlayersTool, APoolBeingChangedElsewhereIsLeftAlone) {
    const std::string before = poolFileOf(fivePlayers);
    writeFile("CUP", before);
    writeFile("players.csv", "name,pick_1\nNew\n");
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    std::string lockFile = (folder / ".CUP.lock").string();
    pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        ::close(release[1]);
        int handle = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0666);
        char byte = handle >= 0 && ::flock(handle, LOCK_EX) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(release[0], &byte, 1);   // until the test lets go
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');

    for (const char* arguments : {"import --late --allow-missing CUP players.csv", "remove CUP Bob", "--dry-run remove CUP Bob"}) {
        ToolRun refused = run(arguments);
        EXPECT_EQ(refused.status, 1) << arguments;
        EXPECT_EQ(refused.err, "quintaro-players: CUP: this pool is being changed at another terminal; nothing was written\n")
            << arguments;
        EXPECT_EQ(refused.out, "");
    }
    EXPECT_EQ(file("CUP"), before);
    EXPECT_EQ(run("export CUP").status, 0) << "a reader does not wait for the lock";

    ::close(release[1]);
    int status = 0;
    ::waitpid(holder, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ::close(release[0]);
    ToolRun imported = run("import --late --allow-missing CUP players.csv");
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(storedPoolOf(file("CUP")).playerTable(6, nameField), "New");
}

TEST_F(PlayersTool, RefusesWhatTheProgramWouldNotOpen) {
    writeFile("SHORT", std::string(99, 'x'));
    auto otherKind = [] {
        fillGoldenPool();
        poolKind = "3";
    };
    writeFile("OTHER", poolFileOf(otherKind));
    writeFile("HALF", poolFileOf(fivePlayers).substr(0, 5000));
    fs::create_directory(folder / "FOLDER");
    writeFile("players.csv", "name\nAnn\n");
    struct Case { const char* pool; const char* why; };
    for (auto [pool, why] : std::vector<Case>{{"NONE", "no such pool file"},
                                              {"SHORT", "not a pool file (shorter than 100 bytes)"},
                                              {"OTHER", "not a pool of this kind (its pool kind is not 2)"},
                                              {"HALF", "not a whole pool file (2778 lines with a game count of 0 to 16)"},
                                              {"FOLDER", "not a pool file (not a regular file)"}}) {
        for (std::string command : {"import", "export", "remove"}) {
            std::string arguments = command + " " + pool + (command == "import" ? " players.csv" : command == "remove" ? " Ann" : "");
            ToolRun refused = run(arguments);
            EXPECT_EQ(refused.status, 1) << arguments;
            EXPECT_EQ(refused.err, std::string("quintaro-players: ") + pool + ": " + why + "\n") << arguments;
        }
    }
    EXPECT_FALSE(fs::exists(folder / "NONE"));
    EXPECT_FALSE(fs::exists(folder / ".NONE.lock"));
    EXPECT_EQ(file("SHORT"), std::string(99, 'x'));

    writeFile("CUP", poolFileOf(fivePlayers));
    ToolRun missing = run("import CUP nothing.csv");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "quintaro-players: nothing.csv: cannot be read: No such file or directory\n");
}

TEST_F(PlayersTool, WrongUsageShowsTheUsageAndExitsWithTwo) {
    writeFile("CUP", poolFileOf(fivePlayers));
    struct Case { const char* arguments; const char* message; };
    for (auto [arguments, message] : std::vector<Case>{
             {"", "no command: import, export, remove, template, payout, paid or unpaid"},
             {"CUP", "unknown command 'CUP': import, export, remove, template, payout, paid or unpaid"},
             {"frobnicate CUP", "unknown command 'frobnicate': import, export, remove, template, payout, paid or unpaid"},
             {"import", "no pool file named"},
             {"import CUP a.csv b.csv", "import reads one CSV file"},
             {"export", "no pool file named"},
             {"export CUP more", "export takes only the pool file"},
             {"remove CUP", "remove needs the name of a player"},
             {"--dry-run export CUP", "--dry-run is for the commands that write"},
             {"--slot import CUP", "--slot is for remove"},
             {"--nope export CUP", "unknown option '--nope'"},
             {"-z export CUP", "unknown option '-z'"},
             {"--dry-run=yes remove CUP Bob", "option '--dry-run=yes' takes no value"}}) {
        ToolRun wrong = run(arguments);
        EXPECT_TRUE(wrong.err.starts_with(std::string("quintaro-players: ") + message + "\n")) << arguments << "\n" << wrong.err;
        EXPECT_EQ(wrong.status, 2) << arguments;
        EXPECT_EQ(wrong.out, "") << arguments;
        EXPECT_NE(wrong.err.find("\nUsage: quintaro-players import [--dry-run] [--allow-missing] [--late] [--latest] POOLFILE [CSVFILE]\n"), std::string::npos)
            << arguments << "\n" << wrong.err;
        EXPECT_TRUE(wrong.err.ends_with("Try 'quintaro-players --help'.\n")) << arguments;
    }
    ToolRun help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: quintaro-players import [--dry-run] [--allow-missing] [--late] [--latest] POOLFILE [CSVFILE]\n"));
    EXPECT_EQ(run("export CUP -h").out, help.out);
    ToolRun version = run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quintaro-players 1.2\n");

    // After "--" a name that looks like an option is a name.
    auto dashedName = [] {
        fillGoldenPool();
        playerTable(1, nameField) = "--slot";
    };
    writeFile("DASH", poolFileOf(dashedName));
    ToolRun removed = run("remove DASH -- --slot");
    EXPECT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(removed.out, "1 player removed, 128 slots free\n");
}

namespace {

// The golden pool's teams, its games named as a form names them.
void formCup() {
    fillGoldenPool();
    static const char* const names[] = {"Quarter 1", "Quarter 2", "Quarter 3", "Quarter 4", "Consolation 1", "Semi 1",
                                        "Consolation 2", "Semi 2", "Consolation final", "Third place", "Final"};
    for (int g = 1; g <= 11; ++g) gameTable(g, nameColumn) = names[g - 1];
    tieBreakerQuestion = "Total points in the final";
}

}  // namespace

// However many blank lines, empty cells or rows a file of 16 MiB holds, the tool takes a small
// multiple of it in memory, and refuses a file of more rows or cells than a list of players has.
TEST_F(PlayersTool, AFileOfNothingOrOfEndlessRowsTakesLittleMemory) {
    writeFile("CUP", poolFileOf(fivePlayers));
    const std::size_t size = 16u << 20;
    // Each file written a line at a time: this process must stay small, since the child's figure
    // counts it too until the tool starts.
    struct Case { const char* what; const char* line; bool endless; const char* said; };
    for (const Case& c : std::vector<Case>{{"blank lines", "\n", false, ""},
                                           {"empty cells", ",,,,,,,\n", false, ""},
                                           {"one-letter rows", "a\n", false, "big.csv:5001: more than 5000 records"},
                                           {"one endless row", "a,", true, "big.csv:2: more than 200000 fields"}}) {
        {
            std::ofstream out(folder / "big.csv", std::ios::binary | std::ios::trunc);
            out << "name,pick_1\n";
            const std::string line = c.line;
            for (std::size_t written = 12; written + line.size() <= size; written += line.size()) out << line;
        }
        // Spawned, not forked: a copy of this process would count in the child's figure.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        char* arguments[] = {const_cast<char*>(PLAYERS_BINARY), const_cast<char*>("import"),
                             const_cast<char*>("--dry-run"), const_cast<char*>("CUP"), const_cast<char*>("big.csv"), nullptr};
        pid_t child = 0;
        ASSERT_EQ(::posix_spawn(&child, PLAYERS_BINARY, &actions, nullptr, arguments, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        rusage used{};
        ASSERT_EQ(::wait4(child, &status, 0, &used), child);
#ifndef QUINTARO_SANITIZED
        EXPECT_LT(static_cast<std::size_t>(used.ru_maxrss) * 1024, 3 * size) << c.what;
#endif
        if (*c.said) {
            EXPECT_NE(file("err.txt").find(c.said), std::string::npos) << c.what << ": " << file("err.txt");
        }
    }
}

TEST_F(PlayersTool, AFormsOwnExportGoesInWithOneCommand) {
    writeFile("CUP", poolFileOf(formCup));
    fs::copy_file(fs::path(QUINTARO_SOURCE_DIR) / "tests/tools/players/fixtures/form_export.csv", folder / "form.csv");
    ToolRun imported = run("import cup form.csv");
    EXPECT_EQ(imported.status, 1);
    EXPECT_EQ(imported.err,
              "form.csv:1: not used: Email Address\n"
              "form.csv:5: Your name \"anne smith\": the same player as on line 3 (--latest takes the last of them)\n"
              "quintaro-players: CUP: nothing was written (1 error)\n");

    imported = run("import --latest cup form.csv");
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.out, "3 players added, 0 updated, 125 slots free\n");
    EXPECT_EQ(imported.err, "form.csv:1: not used: Email Address\nform.csv:3: left out: \"Anne Smith\" comes again on line 5\n");
    StoredPool pool = storedPoolOf(file("CUP"));
    struct Player { const char* name; const char* guess; const char* picks; };
    for (int p = 1; auto [name, guess, picks] : std::vector<Player>{
             {"Ng, Kim", "50", "LIONS BEARS HAWKS SHARKS TIGERS LIONS EAGLES SHARKS TIGERS BEARS LIONS "},
             {"Jos\x82 M\x81ller", "38", "LIONS WOLVES HAWKS BULLS TIGERS WOLVES EAGLES BULLS TIGERS LIONS BULLS "},
             {"anne smith", "41", "TIGERS WOLVES EAGLES BULLS LIONS TIGERS HAWKS BULLS HAWKS WOLVES TIGERS "}}) {
        std::string stored;
        for (int g = 1; g <= 11; ++g) stored += pool.playerTable(p, g) + " ";
        EXPECT_EQ(pool.playerTable(p, nameField), name);
        EXPECT_EQ(pool.playerTable(p, guessField), guess) << name;
        EXPECT_EQ(stored, picks) << name;
        ++p;
    }
}

TEST_F(PlayersTool, TheTemplateNamesEveryColumnOfTheForm) {
    writeFile("CUP", poolFileOf(formCup));
    ToolRun header = run("template CUP");
    ASSERT_EQ(header.status, 0) << header.err;
    EXPECT_EQ(header.out, "name,Quarter 1,Quarter 2,Quarter 3,Quarter 4,Consolation 1,Semi 1,Consolation 2,Semi 2,"
                          "Consolation final,Third place,Final,Total points in the final\r\n");
    ToolRun described = run("template --describe CUP");
    ASSERT_EQ(described.status, 0) << described.err;
    EXPECT_TRUE(described.out.starts_with(header.out + "\ngame 1 \"Quarter 1\", 1 point: LIONS or TIGERS\n")) << described.out;
    EXPECT_TRUE(described.out.ends_with("game 11 \"Final\", 6 points, the winners of games 6 and 8: LIONS, TIGERS, BEARS, "
                                        "WOLVES, HAWKS, EAGLES, SHARKS or BULLS\nguess \"Total points in the final\": a number above 0\n"))
        << described.out;
    EXPECT_EQ(run("--describe export CUP").status, 2);
}

// The tools find a pool as the program does, and name the pools there when it is not.
TEST_F(PlayersTool, APoolNameIsFoundAsTheProgramFindsIt) {
    writeFile("OFFICE CUP 2025", poolFileOf(fivePlayers));
    writeFile("LEAGUE", poolFileOf(fillGoldenPool));
    writeFile("LEAGUE.BAK", poolFileOf(fillGoldenPool));
    writeFile("notes.txt", std::string(200, 'x'));
    ToolRun found = run("export 'office cup 2025'");
    ASSERT_EQ(found.status, 0) << found.err;
    EXPECT_NE(found.out.find("\r\nBOB,"), std::string::npos);
    EXPECT_EQ(runBinary(OUTLOOK_BINARY, "--csv league").status, 0);

    for (const char* arguments : {"export office", "remove office Bob"}) {
        ToolRun missing = run(arguments);
        EXPECT_EQ(missing.status, 1);
        EXPECT_EQ(missing.err, "quintaro-players: office: no such pool file; the pool files here: LEAGUE, OFFICE CUP 2025\n") << arguments;
    }
    ToolRun outlook = runBinary(OUTLOOK_BINARY, "./office");
    EXPECT_EQ(outlook.err, "quintaro-outlook: ./office: no such pool file; the pool files in .: LEAGUE, OFFICE CUP 2025\n");
    EXPECT_FALSE(fs::exists(folder / ".OFFICE.lock"));
}

// A crafted pool's team names, and a file's own bytes, reach the terminal only as visible text.
TEST_F(PlayersTool, NoEscapeByteOfThePoolOrTheFileReachesTheTerminal) {
    auto crafted = [] {
        fillGoldenPool();
        gameEntrants(1, 1) = "\x1b]0;owned\x07LIONS";
        gameEntrants(1, 2) = "\x1b[31mTIGERS";
    };
    writeFile("CUP", poolFileOf(crafted));
    writeFile("players.csv", "name,pick_1,\x1b[2Jcolumn\nAnn\x1b[5m,OTTERS\nBob,\xC2\x9B" "31m\n");
    ToolRun imported = run("import --allow-missing CUP players.csv");
    EXPECT_EQ(imported.status, 1);
    EXPECT_NE(imported.err.find("game 1 can only be won by \xE2\x86\x90]0;owned\xE2\x80\xA2LIONS or \xE2\x86\x90[31mTIGERS"),
              std::string::npos) << imported.err;
    EXPECT_NE(imported.err.find("not used: \xE2\x86\x90[2Jcolumn"), std::string::npos) << imported.err;
    for (char byte : {'\x1b', '\x07'}) EXPECT_EQ(imported.err.find(byte), std::string::npos) << imported.err;
    EXPECT_EQ(imported.err.find("\xC2\x9B"), std::string::npos) << "no 8-bit control sequence either";
}

TEST_F(PlayersTool, ASummaryThatCannotBeWrittenIsAFailure) {
    writeFile("CUP", poolFileOf(fillGoldenPool));
    writeFile("players.csv", "name,pick_1\nAnn,LIONS\n");
    ToolRun full = runBinary("/bin/sh", "-c \"exec '" PLAYERS_BINARY "' import --allow-missing CUP players.csv >/dev/full\"");
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "quintaro-players: CUP: written, but the summary could not be written to standard output\n");
    EXPECT_EQ(storedPoolOf(file("CUP")).playerTable(1, nameField), "Ann");
}

// Names a spreadsheet would run as formulas: export quotes them, and remove and import give back the same file.
TEST_F(PlayersTool, FormulaNamesGoOutSafelyAndComeBackTheSame) {
    auto formulaNames = [] {
        fillGoldenPool();
        const char* names[] = {"=HYPERLINK(\"x\")", "+1 555", "-Dee-", "@Ann", "'=quoted"};
        for (int p = 1; p <= 5; ++p) {
            playerTable(p, nameField) = names[p - 1];
            playerTable(p, 1) = "LIONS";
        }
        playerTable(1, nameField) = "=SUM(A1)";   // a pool file holds no double quote
    };
    const std::string original = poolFileOf(formulaNames);
    writeFile("CUP", original);
    ToolRun exported = run("export CUP");
    ASSERT_EQ(exported.status, 0);
    EXPECT_EQ(exported.out.substr(exported.out.find("\r\n") + 2, 20), "'=SUM(A1),,LIONS,,,,");
    EXPECT_NE(exported.out.find("\r\n'+1 555,"), std::string::npos);
    EXPECT_NE(exported.out.find("\r\n''=quoted,"), std::string::npos);
    writeFile("players.csv", exported.out);
    ASSERT_EQ(run("remove --slot CUP 1 2 3 4 5").status, 0);
    ToolRun imported = run("import --allow-missing CUP players.csv");
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(file("CUP"), original);
}
