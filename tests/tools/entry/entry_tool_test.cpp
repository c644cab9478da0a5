// The real quintaro-entry binary's organiser commands, in a folder of their own: the invitations,
// what they keep and what they refuse.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tools/entry/entry_token.h"
#include "harness/test_kit.h"
#include "harness/tool_folder.h"
#include "poolfile/pool_file.h"
#include "quintaro_version.h"

namespace {

class EntryTool : public ToolFolder {
protected:
    void SetUp() override {
        ToolFolder::SetUp();
        writeFile("CUP", poolFileBytes(poolFrom("teams LIONS TIGERS BEARS WOLVES HAWKS EAGLES SHARKS BULLS\n"
                                                "player Dee: LIONS\n")));
    }
    ToolRun run(const std::string& arguments) const { return runBinary(ENTRY_BINARY, arguments); }
    static constexpr const char* options = " --deadline 2027-03-19T12:00+01:00 --base-url https://pool.example.org";
};

TEST_F(EntryTool, InviteWritesOneLinkEachAndKeepsOnlyTheirHashes) {
    writeFile("names.csv",
              "Timestamp,E-Mail,Name\r\n1,ann@example.org,Ann Smith\r\n2,,\"Smith, Bob\"\r\n3,dee@x.org,Dee\r\n");
    ToolRun invited = run("invite CUP names.csv" + std::string(options));
    ASSERT_EQ(invited.status, 0) << invited.err;
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = invited.out.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(invited.out.substr(at, end - at));
    ASSERT_EQ(lines.size(), 4u) << invited.out;
    EXPECT_EQ(lines[0], "name,email,link");
    EXPECT_TRUE(lines[1].starts_with("Ann Smith,ann@example.org,https://pool.example.org/e/")) << lines[1];
    EXPECT_TRUE(lines[2].starts_with("\"Smith, Bob\",,https://pool.example.org/e/")) << lines[2];
    const std::string conf = file("CUP.conf");
    EXPECT_NE(conf.find("deadline = 2027-03-19T12:00+01:00\n"), std::string::npos) << conf;
    EXPECT_NE(conf.find("base-url = https://pool.example.org/\n"), std::string::npos) << conf;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::string token = lines[k].substr(lines[k].size() - 33, 32);
        EXPECT_TRUE(looksLikeToken(token)) << lines[k];
        EXPECT_EQ(conf.find(token), std::string::npos) << "the token itself is kept";
        EXPECT_NE(conf.find("invitation = " + std::to_string(k) + "  " + sha256Hex(token) + "  "), std::string::npos) << conf;
    }
    // A second invite adds; the one invited before is refused, and a new link replaces the old.
    writeFile("more.csv", "name\nCarol\nann smith\n");
    ToolRun again = run("invite CUP more.csv");
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(
        again.err.find("more.csv:3: name \"ann smith\": invited already; 'quintaro-entry reissue' gives a new link"),
        std::string::npos)
        << again.err;
    EXPECT_EQ(file("CUP.conf"), conf);
    ToolRun reissued = run("reissue CUP 'ANN SMITH'");
    ASSERT_EQ(reissued.status, 0) << reissued.err;
    const std::string token = lines[1].substr(lines[1].size() - 33, 32);
    EXPECT_EQ(file("CUP.conf").find(sha256Hex(token)), std::string::npos);
    EXPECT_EQ(run("reissue CUP Nobody").status, 1);
}

TEST_F(EntryTool, InviteRefusesWithEveryErrorAtOnce) {
    struct Case {
        const char* what;
        std::string csv, arguments;
        std::vector<std::string> errors;
    };
    std::string full = "name\n";
    for (int k = 1; k <= 128; ++k) full += "Player " + std::to_string(k) + "\n";
    for (const Case& c : std::vector<Case>{
             {"two of one name",
              "name,email\nAnn,a@x\nBob,b@x\n ann ,c@x\n",
              options,
              {"names.csv:4: name \"ann\": the same player as on line 2"}},
             {"no name column",
              "who,email\nAnn,a@x\n",
              options,
              {"names.csv:1: no \"name\" column: the first line must name the columns"}},
             {"two name columns", "name,Name\nAnn,Ann\n", options, {"names.csv:1: two columns are called \"name\""}},
             {"a name the pool cannot hold",
              "name\nSay \"hi\"\nJos\xE2\x82\xAC\n",
              options,
              {"names.csv:2: name \"Say \"hi\"\": a pool file cannot hold a double quote",
               "names.csv:3: name \"Jos\xE2\x82\xAC\": the character \xE2\x82\xAC (U+20AC) is not in code page 437"}},
             {"no deadline, no address",
              "name\nAnn\n",
              "",
              {"no deadline yet: give --deadline", "no base address yet: give --base-url"}},
             {"a deadline without its offset",
              "name\nAnn\n",
              " --deadline 2027-03-19T12:00 --base-url https://pool.example.org",
              {"--deadline \"2027-03-19T12:00\" is not a time with its offset"}},
             {"more players than room",
              full,
              options,
              {"CUP: the pool has room for 127 more players, and 128 invited players are not in it yet"}},
         }) {
        writeFile("names.csv", c.csv);
        ToolRun invited = run("invite CUP names.csv" + c.arguments);
        EXPECT_EQ(invited.status, 1) << c.what;
        for (const std::string& error : c.errors)
            EXPECT_NE(invited.err.find(error), std::string::npos) << c.what << ":\n" << invited.err;
        EXPECT_EQ(invited.out, "") << c.what;
        EXPECT_EQ(file("CUP.conf"), "") << c.what;
    }
}

// Files as spreadsheets save them and settings files as people edit them; a pool that is not
// there leaves nothing behind.
TEST_F(EntryTool, InviteAndReissueTakeFilesAsPeopleHaveThem) {
    writeFile("names.csv", "Name;E-mail\nAnn Smith;ann@example.org\n");
    ToolRun invited = run("invite CUP names.csv" + std::string(options));
    EXPECT_EQ(invited.status, 0) << invited.err;
    EXPECT_TRUE(invited.out.find("Ann Smith,ann@example.org,https://pool.example.org/e/") != std::string::npos)
        << invited.out;

    writeFile("CUP.conf", "deadline 2027\n");
    for (const char* arguments : {"invite CUP names.csv", "reissue CUP 'Ann Smith'"}) {
        ToolRun refused = run(arguments);
        EXPECT_EQ(refused.status, 1) << arguments;
        EXPECT_EQ(refused.err, "quintaro-entry: CUP: CUP.conf:1: not a line of the form key = value\n") << arguments;
        EXPECT_EQ(file("CUP.conf"), "deadline 2027\n") << arguments;
    }

    // A pool is found by its name as the program finds it; one that is not there is named with
    // the pools that are, and gets no lock file beside it.
    ToolRun missing = run("reissue NOPE 'Ann Smith'");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "quintaro-entry: NOPE: no such pool file; the pool files here: CUP\n");
    EXPECT_FALSE(std::filesystem::exists(folder / ".NOPE.lock"));
    writeFile("CUP.conf", "");
    ASSERT_EQ(run("invite cup names.csv" + std::string(options)).status, 0);
    EXPECT_EQ(run("reissue cup 'Ann Smith'").status, 0);
    EXPECT_EQ(run("status cup").status, 0);
}

TEST_F(EntryTool, WrongUsageIsExitStatusTwo) {
    for (const char* arguments : {"", "bogus CUP", "serve", "invite CUP", "status CUP --listen 127.0.0.1:1",
                                  "serve CUP --csv", "apply CUP --deadline 2027-03-19T12:00Z", "status CUP extra",
                                  "--nonsense status CUP", "invite CUP names.csv --deadline", "serve CUP --listen"}) {
        ToolRun wrong = run(arguments);
        EXPECT_EQ(wrong.status, 2) << arguments;
        EXPECT_NE(wrong.err.find("Try 'quintaro-entry --help'."), std::string::npos) << arguments;
    }
    EXPECT_EQ(run("--version").out, "quintaro-entry " QUINTARO_VERSION "\n");
    EXPECT_EQ(run("status CUP").status, 1) << "no invitations, no deadline";
}

}   // namespace
