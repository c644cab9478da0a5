// quintaro-players payout, paid and unpaid: the real binary on a pool in a folder of its own; the
// settings file beside the pool changes, the pool file never does, and the outlook reads it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

#include "harness/session.h"
#include "harness/tool_folder.h"
#include "pool/pool_fixtures.h"

namespace {

void fourPlayers() {
    fillGoldenPool();
    const char* const names[] = {"Smith, Anne", "Jos\x82 M\x81ller", "BOB", "Bob"};
    for (int p = 1; p <= 4; ++p) {
        playerTable(p, nameField) = names[p - 1];
        playerTable(p, guessField) = std::to_string(10 * p);
    }
}

class PlayersSettings : public ToolFolder {
protected:
    void SetUp() override {
        ToolFolder::SetUp();
        pool = poolFileOf(fourPlayers);
        writeFile("CUP", pool);
    }
    ToolRun run(const std::string& arguments) const { return runBinary(PLAYERS_BINARY, arguments); }
    std::string pool;
};

}  // namespace

TEST_F(PlayersSettings, PayoutIsKeptBesideThePoolWithTheLinesAlreadyThere) {
    writeFile("CUP.conf", "# kept by the entry tool\ndeadline = 2026-06-01T18:00+02:00\n");
    ToolRun set = run("payout CUP ' 50, 30,20 '");
    EXPECT_EQ(set.status, 0) << set.err;
    EXPECT_EQ(set.out, "payout 50,30,20 (per cent of the pot, place 1 first)\n");
    EXPECT_EQ(file("CUP.conf"), "# kept by the entry tool\ndeadline = 2026-06-01T18:00+02:00\npayout = 50,30,20\n");
    EXPECT_EQ(run("payout CUP 33.33,33.33,33.34").status, 0);
    EXPECT_EQ(file("CUP.conf"), "# kept by the entry tool\ndeadline = 2026-06-01T18:00+02:00\npayout = 33.33,33.33,33.34\n");
    EXPECT_EQ(run("payout CUP none").status, 0);
    EXPECT_EQ(file("CUP.conf"), "# kept by the entry tool\ndeadline = 2026-06-01T18:00+02:00\n");
    EXPECT_EQ(file("CUP"), pool);

    // Made when there is none yet.
    std::remove((folder / "CUP.conf").c_str());
    EXPECT_EQ(run("payout CUP 100").status, 0);
    EXPECT_EQ(file("CUP.conf"), "payout = 100\n");
}

TEST_F(PlayersSettings, APayoutThatIsNoSplitOfThePotIsRefusedAndNothingWritten) {
    writeFile("CUP.conf", "payout = 60,40\n");
    struct Case { const char* shares; const char* reason; };
    for (auto [shares, reason] : std::vector<Case>{{"50,30", "the shares add up to 80, not 100"},
                                                   {"50,30,20.5", "the shares add up to 100.50, not 100"},
                                                   {"100,0", "0 is not a share above 0 (50 or 12.5)"},
                                                   {"half,half", "half is not a share above 0 (50 or 12.5)"},
                                                   {"50,,50", "a share is missing"},
                                                   {"33.333,66.667", "33.333 is not a share above 0 (50 or 12.5)"},
                                                   {"-50,150", "-50 is not a share above 0 (50 or 12.5)"}}) {
        ToolRun refused = run(std::string("payout CUP -- '") + shares + "'");
        EXPECT_EQ(refused.status, 1) << shares;
        EXPECT_EQ(refused.err, std::string("quintaro-players: CUP: payout '") + shares + "': " + reason +
                                   "\nquintaro-players: CUP: nothing was written\n") << shares;
        EXPECT_EQ(file("CUP.conf"), "payout = 60,40\n") << shares;
    }
    ToolRun wrong = run("payout CUP");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("payout takes the pool file and the shares (50,30,20)"), std::string::npos) << wrong.err;
    EXPECT_NE(wrong.err.find("Usage: quintaro-players"), std::string::npos) << wrong.err;
}

// A share that looks like an option is a share all the same, and a settings file that is another
// user's link is named as such, never followed.
TEST_F(PlayersSettings, ANegativeShareAndAForeignLinkAreSaidPlainly) {
    ToolRun negative = run("payout CUP -10,110");
    EXPECT_EQ(negative.status, 1);
    EXPECT_EQ(negative.err, "quintaro-players: CUP: payout '-10,110': -10 is not a share above 0 (50 or 12.5)\n"
                            "quintaro-players: CUP: nothing was written\n");
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
    writeFile("elsewhere", "");
    ASSERT_EQ(::symlink("elsewhere", (folder / "CUP.conf").c_str()), 0);
    ASSERT_EQ(::lchown((folder / "CUP.conf").c_str(), 65534, 65534), 0);
    ToolRun linked = run("payout CUP 50,50");
    EXPECT_EQ(linked.status, 1);
    EXPECT_EQ(linked.err, "quintaro-players: CUP.conf: not written: its name is another user's link, which is not followed\n");
    EXPECT_EQ(file("elsewhere"), "");
}

TEST_F(PlayersSettings, PaidMarksNameEachPlayerOnceAndTheOutlookCountsThePotByThem) {
    ToolRun paid = run("paid CUP 'smith, anne' 'JOS\xC3\x89 M\xC3\x9CLLER'");
    EXPECT_EQ(paid.status, 0) << paid.err;
    EXPECT_EQ(paid.out, "marked paid: Smith, Anne, Jos\xC3\xA9 M\xC3\xBCller; 2 of 4 players paid\n");
    // The pool's spelling, in UTF-8, one line each.
    EXPECT_EQ(file("CUP.conf"), "paid = Smith, Anne\npaid = Jos\xC3\xA9 M\xC3\xBCller\n");
    EXPECT_EQ(run("paid CUP 'Smith, Anne'").out, "already paid: Smith, Anne; 2 of 4 players paid\n");

    ToolRun outlook = runBinary(OUTLOOK_BINARY, "CUP");
    EXPECT_EQ(outlook.status, 0) << outlook.err;
    EXPECT_NE(outlook.out.find("\npaid        2\nentry cost  2\npot         4.00\n"), std::string::npos) << outlook.out;

    // A name two players share, or nobody's: nothing is written.
    ToolRun twice = run("paid CUP bob");
    EXPECT_EQ(twice.status, 1);
    EXPECT_EQ(twice.err, "quintaro-players: CUP: 2 players are named 'bob': a paid mark cannot tell them apart\n"
                         "quintaro-players: CUP: nothing was written\n");
    ToolRun nobody = run("unpaid CUP 'Smith, Anne' Zed");
    EXPECT_EQ(nobody.status, 1);
    EXPECT_EQ(nobody.err, "quintaro-players: CUP: no player is named 'Zed'\nquintaro-players: CUP: nothing was written\n");
    EXPECT_EQ(file("CUP.conf"), "paid = Smith, Anne\npaid = Jos\xC3\xA9 M\xC3\xBCller\n");

    // Every mark taken back: the marks stay in force, so the pot is 0 and not every player's.
    EXPECT_EQ(run("unpaid CUP 'Smith, Anne' 'Jos\xC3\xA9 M\xC3\xBCller'").out,
              "marked unpaid: Smith, Anne, Jos\xC3\xA9 M\xC3\xBCller; 0 of 4 players paid\n");
    EXPECT_EQ(file("CUP.conf"), "paid = \n");
    EXPECT_NE(runBinary(OUTLOOK_BINARY, "CUP").out.find("\npaid        0\nentry cost  2\npot         0.00\n"), std::string::npos);
    EXPECT_EQ(file("CUP"), pool) << "the pool file is only read";
}

TEST_F(PlayersSettings, ADryRunOrAPoolBeingChangedElsewhereWritesNothing) {
    ToolRun dry = run("--dry-run payout CUP 70,30");
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out, "payout 70,30 (per cent of the pot, place 1 first) (dry run: nothing written)\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "CUP.conf"));

    int handle = ::open((folder / ".CUP.lock").c_str(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(handle, 0);
    // A lock taken by another open file of the file is another holder, as another process is.
    ASSERT_EQ(::flock(handle, LOCK_EX), 0);
    for (const char* arguments : {"payout CUP 100", "paid CUP BOB", "unpaid CUP BOB"}) {
        ToolRun refused = run(arguments);
        EXPECT_EQ(refused.status, 1) << arguments;
        EXPECT_EQ(refused.err, "quintaro-players: CUP: this pool is being changed at another terminal; nothing was written\n");
    }
    ::close(handle);
    EXPECT_FALSE(std::filesystem::exists(folder / "CUP.conf"));
    EXPECT_EQ(run("payout CUP 100").status, 0);
}

TEST_F(PlayersSettings, RefusesWhatIsNoPoolAndASettingsFileItCannotRead) {
    ToolRun missing = run("payout NOPE 100");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "quintaro-players: NOPE: no such pool file; the pool files here: CUP\n");
    EXPECT_FALSE(std::filesystem::exists(folder / ".NOPE.lock"));
    writeFile("SHORT", "2\r\n");
    EXPECT_EQ(run("paid SHORT BOB").status, 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "SHORT.conf"));

    writeFile("CUP.conf", "payout 50\n");
    ToolRun broken = run("payout CUP 100");
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("CUP.conf:1: not a line of the form key = value; nothing was written"), std::string::npos) << broken.err;
    EXPECT_EQ(file("CUP.conf"), "payout 50\n");
    ToolRun outlook = runBinary(OUTLOOK_BINARY, "CUP");
    EXPECT_EQ(outlook.status, 1);
    EXPECT_NE(outlook.err.find("CUP.conf:1: not a line of the form key = value"), std::string::npos) << outlook.err;
}
