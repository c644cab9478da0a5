// The real quintaro-outlook binary, run on pool files in a folder of its own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "harness/session.h"
#include "harness/test_kit.h"
#include "harness/tool_folder.h"
#include "outcomes/office_pool.h"
#include "pool/pool.h"
#include "quintaro_version.h"

namespace fs = std::filesystem;

namespace {

class OutlookTool : public ToolFolder {
protected:
    ToolRun run(const std::string& arguments) const { return runBinary(OUTLOOK_BINARY, arguments); }
};

void threePlayers() {
    poolKind = "2";
    gameCount = 11;
    for (int g = 1; g <= 11; ++g) gameTable(g, pointsColumn) = "2";
    const char* teams = "ABCDEFGH";
    for (int g = 1; g <= 4; ++g) {
        gameEntrants(g, 1) = std::string(1, teams[2 * g - 2]) + "-TEAM";
        gameEntrants(g, 2) = std::string(1, teams[2 * g - 1]) + "-TEAM";
    }
    for (int p = 1; p <= 3; ++p) {
        playerTable(p, nameField) = "Player " + std::to_string(p);
        playerTable(p, guessField) = "40";
    }
    // Player 1 scores on a win of A in game 1, player 2 on a win of E in game 3, player 3 never.
    playerTable(1, 1) = "A-TEAM";
    playerTable(2, 3) = "E-TEAM";
}

void threePlayersGameOneWon() {
    threePlayers();
    gameTable(1, winnerColumn) = "A-TEAM";
    costText = " 2.5";
}

}  // namespace

TEST_F(OutlookTool, RefusesWhatTheProgramWouldNotLoadAndLeavesTheFileAsItWas) {
    std::string pool = poolFileOf(threePlayers);
    std::string wrongKind = pool;
    wrongKind.replace(wrongKind.find("\"2\"\r\n\"\"\r\n\"\""), 3, "\"3\"");
    struct Case { const char* name; std::string bytes; const char* reason; };
    Case cases[] = {
        {"SHORT", std::string(99, 'x'), "shorter than 100 bytes"},
        {"CUT", pool.substr(0, pool.size() - 10), "not a whole pool file"},
        {"OTHER", wrongKind, "pool kind is not 2"},
        {"TEXT", std::string(4000, 'x'), "not a whole pool file"},
    };
    for (const Case& c : cases) {
        writeFile(c.name, c.bytes);
        ToolRun r = run(c.name);
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_NE(r.err.find(std::string("quintaro-outlook: ") + c.name + ": "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(file(c.name), c.bytes) << c.name;
    }

    ToolRun missing = run("MISSING");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("MISSING: no such pool file"), std::string::npos) << missing.err;
    EXPECT_FALSE(fs::exists(folder / "MISSING")) << "a missing pool must not be left behind as an empty file";

    fs::create_directory(folder / "FOLDER");
    EXPECT_EQ(run("FOLDER").status, 1);
}

TEST_F(OutlookTool, WrongUsageIsRefusedWithStatus2) {
    writeFile("CUP", poolFileOf(threePlayers));
    struct Case { const char* arguments; const char* message; };
    for (auto [arguments, message] : std::vector<Case>{{"--bogus CUP", "unknown option '--bogus'"},
                                                       {"", "no pool file named"},
                                                       {"CUP CUP", "one pool file at a time"},
                                                       {"--csv --json CUP", "cannot be used together"},
                                                       {"'--x\x1b[2J' CUP", "unknown option '--x\u2190[2J'"}}) {
        ToolRun r = run(arguments);
        EXPECT_EQ(r.status, 2) << arguments;
        EXPECT_EQ(r.out, "") << arguments;
        EXPECT_NE(r.err.find(message), std::string::npos) << arguments << ": " << r.err;
    }
    ToolRun help = run("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Usage: quintaro-outlook"), std::string::npos);
}

TEST_F(OutlookTool, CommandLineTakesVersionDoubleDashAndOptionsAfterTheFile) {
    writeFile("-CUP", poolFileOf(threePlayers));
    ToolRun version = run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "quintaro-outlook " QUINTARO_VERSION "\n");

    ToolRun dashed = run("--csv -- -CUP");
    EXPECT_EQ(dashed.status, 0) << dashed.err;
    EXPECT_EQ(dashed.out.substr(0, 7), "player,");
    EXPECT_EQ(run("./-CUP --csv").out, dashed.out) << "an option after the file";

    for (const char* wrong : {"-q ./-CUP", "--csv=yes ./-CUP", "-- ./-CUP --csv"}) {
        ToolRun r = run(wrong);
        EXPECT_EQ(r.status, 2) << wrong;
        EXPECT_EQ(r.out, "") << wrong;
        EXPECT_NE(r.err.find("Usage: quintaro-outlook [--csv | --json | --html] [--picks] POOLFILE"), std::string::npos)
            << wrong << ": " << r.err;
    }
}

TEST_F(OutlookTool, ShowsTheTableAndTheClosingFiguresWithoutTouchingThePool) {
    std::string pool = poolFileOf(threePlayersGameOneWon);
    writeFile("CUP", pool);
    fs::file_time_type before = fs::last_write_time(folder / "CUP");
    ToolRun r = run("CUP");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "place  player  name      points  max_points  best_place  worst_place  wins_alone  wins_shared\n"
              "1           1  Player 1       2           2           1            1         512          512\n"
              "2=          2  Player 2       0           2           1            2           0          512\n"
              "3=          3  Player 3       0           0           2            3           0            0\n"
              "\n"
              "outcomes    1024\n"
              "players     3\n"
              "entry cost  2.5\n"
              "pot         7.50\n");
    EXPECT_EQ(file("CUP"), pool);
    EXPECT_EQ(fs::last_write_time(folder / "CUP"), before);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no file was created";
}

TEST_F(OutlookTool, NoWinnersGive2048OutcomesInEveryForm) {
    writeFile("CUP", poolFileOf(threePlayers));
    EXPECT_NE(run("CUP").out.find("\noutcomes    2048\n"), std::string::npos);
    ToolRun json = run("--json CUP");
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.out.rfind("{\n  \"outcomes\": 2048,\n  \"players\": 3,\n  \"entry_cost\": 2,\n  \"pot\": 6,\n"
                             "  \"rows\": [\n    {\"player\": 1, \"name\": \"Player 1\", \"points\": 0,", 0),
              0u) << json.out;
    ToolRun csv = run("--picks --csv CUP");
    EXPECT_EQ(csv.status, 0);
    EXPECT_EQ(csv.out.substr(0, csv.out.find("\r\n")),
              "player,name,points,max_points,best_place,worst_place,wins_alone,wins_shared,pick_1,pick_2,pick_3,"
              "pick_4,pick_5,pick_6,pick_7,pick_8,pick_9,pick_10,pick_11,place,equal_points,paid,share,prize,in_money");
    EXPECT_NE(csv.out.find("\r\n2,Player 2,0,2,1,2,512,1024,,,E-TEAM,,,,,,,,,2,1,,,,\r\n"), std::string::npos) << csv.out;
}

TEST_F(OutlookTool, WhatIfAddsWhatEachPlayerNeedsAndTheWinsUnderEveryResult) {
    writeFile("CUP", poolFileOf(threePlayersGameOneWon));
    ToolRun table = run("--what-if CUP");
    ASSERT_EQ(table.status, 0) << table.err;
    // Player 1 wins every outcome already; player 2 wins every outcome with E-TEAM in game 3.
    EXPECT_EQ(table.out,
              "place  player  name      points  max_points  best_place  worst_place  wins_alone  wins_shared  needs\n"
              "1           1  Player 1       2           2           1            1         512          512  -\n"
              "2=          2  Player 2       0           2           1            2           0          512  E-TEAM in game 3\n"
              "3=          3  Player 3       0           0           2            3           0            0  -\n"
              "\n"
              "outcomes    1024\n"
              "players     3\n"
              "entry cost  2.5\n"
              "pot         7.50\n");

    ToolRun csv = run("--csv --what-if CUP");
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out.rfind("player,name,points,max_points,best_place,worst_place,wins_alone,wins_shared,"
                            "needs_game,needs_team,wins_if_2_C-TEAM,wins_if_2_D-TEAM,wins_if_3_E-TEAM,"
                            "wins_if_3_F-TEAM,wins_if_4_G-TEAM,wins_if_4_H-TEAM,wins_if_5_B-TEAM,wins_if_5_C-TEAM,",
                            0),
              0u) << csv.out;
    // Game 7 takes the losers of games 3 and 4: E-TEAM there means it lost game 3.
    EXPECT_NE(csv.out.find("\r\n2,Player 2,0,2,1,2,0,512,3,E-TEAM,"
                           "256,256,512,0,256,256,256,128,128,256,128,128,0,256,"),
              std::string::npos) << csv.out;
    EXPECT_NE(csv.out.find("\r\n1,Player 1,2,2,1,1,512,512,,,512,"), std::string::npos) << csv.out;

    ToolRun json = run("--json --what-if --picks CUP");
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("  \"pot\": 7.5,\n  \"open_results\": [\n"
                            "    {\"game\": 2, \"team\": \"C-TEAM\", \"outcomes\": 512},\n"),
              std::string::npos) << json.out;
    EXPECT_NE(json.out.find("    {\"game\": 11, \"team\": \"H-TEAM\", \"outcomes\": 128}\n  ],\n  \"rows\": [\n"),
              std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"pick_11\": \"\", \"needs_game\": 3, \"needs_team\": \"E-TEAM\", "
                            "\"wins_if\": [256, 256, 512, 0, "),
              std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"needs_game\": null, \"needs_team\": null, \"wins_if\": [0, 0, "), std::string::npos)
        << json.out;

    // The standings page always carries what each player still in the running needs.
    ToolRun page = run("--html --what-if CUP");
    EXPECT_EQ(page.status, 0) << page.err;
    EXPECT_EQ(page.out, run("--html CUP").out);
    EXPECT_NE(page.out.find("class=\"needs\">wins in "), std::string::npos);

    // Without --what-if nothing of it shows.
    EXPECT_EQ(run("CUP").out.find("needs"), std::string::npos);
    EXPECT_EQ(run("--json CUP").out.find("open_results"), std::string::npos);
}

TEST_F(OutlookTool, ThePageIsAsOfThePoolFilesLastChangeAndHidesThePicksUntilTheDeadline) {
    writeFile("CUP", poolFileOf(threePlayersGameOneWon));
    // 1 June 2026, 16:00 UTC, shown in the local time of the run.
    fs::last_write_time(folder / "CUP", fs::file_time_type::clock::from_sys(
                                            std::chrono::sys_seconds(std::chrono::seconds(1780329600))));
    const char* zone = std::getenv("TZ");
    std::string kept = zone ? zone : "";
    ::setenv("TZ", "EET-2", 1);
    ToolRun page = run("--html CUP");
    ToolRun again = run("--html CUP");
    zone ? ::setenv("TZ", kept.c_str(), 1) : ::unsetenv("TZ");
    ASSERT_EQ(page.status, 0) << page.err;
    EXPECT_NE(page.out.find("<p class=\"asof\">as of Monday 1 June 2026, 18:00 (UTC+02:00)</p>"), std::string::npos)
        << "without a deadline, in the machine's zone";
    EXPECT_EQ(page.out, again.out) << "the same file gives the same page";
    EXPECT_NE(page.out.find("id=\"picks-1\""), std::string::npos) << "no deadline: the picks are shown";

    // With a deadline every time is in its zone, the "as of" too; before it no pick and no guess.
    struct Case { const char* deadline; bool hidden; const char* asOf; const char* inWords; };
    for (auto [deadline, hidden, asOf, inWords] :
         {Case{"2999-01-01T00:00+01:00", true, "Monday 1 June 2026, 17:00 (UTC+01:00)", "Tuesday 1 January 2999, 00:00 (UTC+01:00)"},
          Case{"2000-01-01T12:30:00Z", false, "Monday 1 June 2026, 16:00 (UTC)", ""},
          Case{"2026-06-01T18:00:00-05:30", false, "Monday 1 June 2026, 10:30 (UTC-05:30)", ""}}) {
        writeFile("CUP.conf", std::string("deadline = ") + deadline + "\n");
        ToolRun shown = run("--html CUP");
        ASSERT_EQ(shown.status, 0) << deadline << shown.err;
        EXPECT_EQ(shown.out.find("id=\"picks-1\"") == std::string::npos, hidden) << deadline;
        EXPECT_EQ(shown.out.find("class=\"needs\"") == std::string::npos, hidden) << deadline << ": the needs tell the picks";
        EXPECT_EQ(shown.out.find("class=\"guess\"") == std::string::npos, hidden) << deadline << ": nobody's guess";
        EXPECT_NE(shown.out.find(std::string("<p class=\"asof\">as of ") + asOf + "</p>"), std::string::npos) << deadline;
        if (hidden) {
            EXPECT_NE(shown.out.find(std::string("The picks and the guesses are shown once the entries close, ") + inWords + "."),
                      std::string::npos) << deadline;
        }
    }
    // What quintaro-entry refuses in the same file, the page refuses too: no second reading of it.
    for (const char* deadline : {"next Friday", "2027-02-30T12:00Z", "2027-03-19T12:00z", "2027-3-19T12:00Z"}) {
        writeFile("CUP.conf", std::string("deadline = ") + deadline + "\n");
        ToolRun refused = run("--html CUP");
        EXPECT_EQ(refused.status, 1) << deadline;
        EXPECT_EQ(refused.err, std::string("quintaro-outlook: CUP.conf: deadline = ") + deadline +
                                   ": not a time such as 2026-06-01T18:00+02:00\n");
        EXPECT_EQ(refused.out, "") << deadline;
    }
    // A settings file that is no settings file is refused, with its line.
    writeFile("CUP.conf", "deadline 2027\n");
    ToolRun broken = run("CUP");
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.err, "quintaro-outlook: CUP.conf:1: not a line of the form key = value\n");
    EXPECT_EQ(broken.out, "");
}

TEST_F(OutlookTool, APayoutInTheSettingsFileAddsTheMoneyToEveryForm) {
    writeFile("CUP", poolFileOf(threePlayersGameOneWon));
    writeFile("CUP.conf", "payout = 60,40\npaid = player 1\npaid = PLAYER 2\n");
    ToolRun table = run("CUP");
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_EQ(table.out,
              "place  player  name      points  max_points  best_place  worst_place  wins_alone  wins_shared  paid  share  prize  in_money\n"
              "1           1  Player 1       2           2           1            1         512          512  yes     60%   3.00      1024\n"
              "2=          2  Player 2       0           2           1            2           0          512  yes     20%   1.00      1024\n"
              "3=          3  Player 3       0           0           2            3           0            0  no      20%   1.00       512\n"
              "\n"
              "outcomes    1024\n"
              "players     3\n"
              "paid        2\n"
              "entry cost  2.5\n"
              "pot         5.00\n"
              "payout      60,40\n");
    EXPECT_NE(run("--csv CUP").out.find("\r\n3,Player 3,0,0,2,3,0,0,3,1,0,20,1.00,512\r\n"), std::string::npos);
    ToolRun json = run("--json CUP");
    EXPECT_NE(json.out.find("\"place\": 1, \"equal_points\": false, \"paid\": true, \"share\": 60, \"prize\": 3.00, \"in_money\": 1024}"),
              std::string::npos) << json.out;
    EXPECT_NE(json.out.find("  \"paid_players\": 2,\n  \"payout\": [60, 40],\n  \"finished\": false,\n"), std::string::npos) << json.out;

    writeFile("CUP.conf", "payout = 60,30\n");
    ToolRun refused = run("CUP");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "quintaro-outlook: payout = 60,30: the shares add up to 90, not 100\n");
}

TEST(StandingsPageTool, WritesThePageNamedByTheFileAndRefusesASecondFormat) {
    ScratchFolder scratch;
    const std::filesystem::path folder = scratch.path;
    std::filesystem::create_directories(folder / "pools");
    std::ofstream(folder / "pools" / "CUP", std::ios::binary) << poolFileOf(fillOfficePool);
    auto run = [&](const std::string& arguments, std::string& out) {
        int s = std::system(("cd '" + folder.string() + "' && '" OUTLOOK_BINARY "' " + arguments + " >out 2>err").c_str());
        std::ifstream in(folder / "out", std::ios::binary);
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    };
    std::string out;
    EXPECT_EQ(run("--html pools/CUP", out), 0);
    EXPECT_EQ(out.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_NE(out.find("<h1>CUP</h1>"), std::string::npos) << "the pool is named by its file, not its folder";
    EXPECT_EQ(run("--html --csv pools/CUP", out), 2);
    EXPECT_EQ(run("--json --html pools/CUP", out), 2);
    EXPECT_EQ(out, "");
    std::filesystem::remove_all(folder);
}

// Before the entry deadline the CSV and the JSON, made to be passed round like the page, carry
// nobody's picks: asked for them the tool refuses, unless the organiser asks for everything.
TEST_F(OutlookTool, BeforeTheDeadlineTheFormsToShareCarryNoPicksUnlessAskedForEverything) {
    writeFile("CUP", poolFileOf(threePlayersGameOneWon));
    struct Case { const char* deadline; const char* arguments; int status; bool picks; };
    for (auto [deadline, arguments, status, picks] : std::vector<Case>{
             {"2999-01-01T00:00+01:00", "--csv --picks CUP", 1, false},
             {"2999-01-01T00:00+01:00", "--json --what-if CUP", 1, false},
             {"2999-01-01T00:00+01:00", "--csv CUP", 0, false},
             {"2999-01-01T00:00+01:00", "--csv --picks --include-hidden CUP", 0, true},
             {"2999-01-01T00:00+01:00", "--json --picks --include-hidden CUP", 0, true},
             {"2999-01-01T00:00+01:00", "--picks CUP", 0, true},   // the organiser's own terminal
             {"2000-01-01T00:00Z", "--csv --picks CUP", 0, true}}) {
        writeFile("CUP.conf", std::string("deadline = ") + deadline + "\n");
        ToolRun shown = run(arguments);
        EXPECT_EQ(shown.status, status) << arguments << " before " << deadline << ": " << shown.err;
        EXPECT_EQ(shown.out.find("A-TEAM") != std::string::npos, picks) << arguments << " before " << deadline;
        if (status == 1) {
            EXPECT_NE(shown.err.find("the picks are hidden until the entries close, Tuesday 1 January 2999, 00:00 "
                                     "(UTC+01:00): --picks and --what-if with --csv or --json need --include-hidden"),
                      std::string::npos) << shown.err;
        }
    }
    writeFile("CUP.conf", "deadline = 2999-01-01T00:00+01:00\n");
    EXPECT_EQ(run("--html CUP").out.find("id=\"picks-1\""), std::string::npos);
    EXPECT_NE(run("--html --include-hidden CUP").out.find("id=\"picks-1\""), std::string::npos);
}
