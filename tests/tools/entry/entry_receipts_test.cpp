// Every receipt holds: what the server told a player stands over a restart whatever the journal
// went through (a cut line, a name a spreadsheet would run, a flood from one link), the pool
// refusing an entry is told to the player, the deadline survives the clock, and one pool has one
// server. All in process, over a scratch folder, with the clock a plain number.
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tools/entry/entry_site_kit.h"
#include "tools/entry/serve_lock.h"
#include "platform/csv.h"

namespace {

class Receipts : public EntryServer {
protected:
    void SetUp() override {
        EntryServer::SetUp();
        site.writesJournal = true;   // as the server holding the serve lock
    }
    // The server started afresh over the same files.
    EntrySite restarted() const {
        EntrySite again;
        std::string problem;
        EXPECT_TRUE(openEntrySite(again, poolPath(), problem)) << problem;
        again.writesJournal = true;
        return again;
    }
    PlayerState stateOf(const EntrySite& of, const std::string& name) const {
        for (const Invitation& invitation : of.settings.invitations)
            if (invitation.name == name) return playerState(of, invitation);
        ADD_FAILURE() << "no invitation " << name;
        return {};
    }
    std::string tokenOf(const std::string& name) const { return tokens.at(name); }
    void inviteNames(const std::vector<std::string>& names) {
        std::vector<Invitation> invitations;
        for (const std::string& name : names) {
            tokens[name] = newEntryToken();
            invitations.push_back({0, sha256Hex(tokens[name]), "", name});
        }
        invite(invitations);
        refreshEntrySite(site);
    }
    std::map<std::string, std::string> tokens;
};

// A name a spreadsheet would run as a formula, or one with a comma or a quote, is the
// same player after any restart: its save waits, goes in and is entered.
TEST_F(Receipts, NamesOfEveryKindKeepTheirSavesOverARestart) {
    const std::vector<std::string> names = {"=SUM(A1)", "+Ann", "-Bob", "@Carl", "Smith, Carol", "O'Neil"};
    inviteNames(names);
    for (const std::string& name : names) ASSERT_EQ(save(tokenOf(name), picksForm(goodPicks, "12")).status, 303) << name;
    EntrySite again = restarted();
    for (const std::string& name : names) {
        PlayerState said = stateOf(again, name);
        EXPECT_EQ(said.state, EntryState::waiting) << name;
        ASSERT_TRUE(said.saved) << name;
        EXPECT_EQ(said.saved->change, 1) << name;
    }
    EXPECT_EQ(applyWaitingEntries(again, dayBefore + 5), static_cast<int>(names.size())) << again.waitReason;
    EntrySite third = restarted();
    for (const std::string& name : names) EXPECT_EQ(stateOf(third, name).state, EntryState::entered) << name;
    EXPECT_EQ(entriesWaiting(third), 0);
    EXPECT_EQ(applyWaitingEntries(third, dayBefore + 6), 0) << "nothing taken twice";
}

// The journal of before wrote such names with the spreadsheet guard: read now, the guard is off
// and the save is the player's.
TEST_F(Receipts, AJournalOfBeforeWithGuardedNamesIsRead) {
    inviteNames({"-Bob", "Smith, Carol"});
    std::string line = "2027-03-18T10:00:00Z,saved,'-Bob,1,,12";
    for (const std::string& pick : goodPicks) line += "," + pick;
    writeFile("CUP.entries", "time,event,name,change,slot,guess,pick_1,pick_2,pick_3,pick_4,pick_5,pick_6,pick_7,"
                             "pick_8,pick_9,pick_10,pick_11,reason\r\n" + line + ",\r\n");
    EntrySite again = restarted();
    EXPECT_TRUE(again.journalFaults.olderFormat);
    EXPECT_EQ(stateOf(again, "-Bob").state, EntryState::waiting);
    EXPECT_EQ(stateOf(again, "Smith, Carol").state, EntryState::notYet);
    // The writer turns it into the format of now, crash-safe, and the save stands.
    EXPECT_TRUE(foldJournalWhenLong(again));
    EXPECT_FALSE(journal().starts_with("time,"));
    EXPECT_EQ(stateOf(restarted(), "-Bob").saved->guess, "12");
}

// The crash of a full disk: Carol saves 130, a line is cut inside a quoted name, Carol saves 9 and is
// told so; on the next start 9 stands, never 130. Then the same for a record of now cut at every
// byte.
TEST_F(Receipts, ACutLineHidesNoSaveThatCameAfterIt) {
    inviteNames({"Smith, Carol", "Dee"});
    std::string picks;
    for (const std::string& pick : goodPicks) picks += "," + pick;
    writeFile("CUP.entries", "time,event,name,change,slot,guess,pick_1,pick_2,pick_3,pick_4,pick_5,pick_6,"
                             "pick_7,pick_8,pick_9,pick_10,pick_11,reason\r\n2027-03-18T10:00:00Z,saved,\"Smith, "
                             "Carol\",1,,130" + picks + ",\r\n2027-03-18T10:01:00Z,saved,\"Dee\",1,,4");
    refreshEntrySite(site);
    ASSERT_EQ(save(tokenOf("Smith, Carol"), picksForm(goodPicks, "9")).status, 303);
    ASSERT_EQ(save(tokenOf("Dee"), picksForm(goodPicks, "5")).status, 303);
    EntrySite again = restarted();
    ASSERT_TRUE(stateOf(again, "Smith, Carol").saved);
    EXPECT_EQ(stateOf(again, "Smith, Carol").saved->guess, "9");
    EXPECT_EQ(stateOf(again, "Smith, Carol").saved->change, 2);
    EXPECT_EQ(stateOf(again, "Dee").saved->guess, "5");
    ASSERT_EQ(applyWaitingEntries(again, dayBefore + 5), 2);
    EXPECT_EQ(poolNow().playerTable(1, guessField), "9");

    site.syncSavesLater = true;   // the lines matter here, not the disk
    std::filesystem::remove(folder / "CUP.entries");
    refreshEntrySite(site);
    ASSERT_EQ(save(tokenOf("Dee"), picksForm(goodPicks, "130"), dayBefore + 2).status, 303);
    const std::string before = journal();
    std::string cut = before.substr(before.find("\nJ1\t") + 1);
    for (std::size_t length = 1; length + 1 < cut.size(); length += 3) {
        SCOPED_TRACE(length);
        writeFile("CUP.entries", before + cut.substr(0, length));   // a second save of Dee's, cut short
        refreshEntrySite(site);
        ASSERT_EQ(save(tokenOf("Dee"), picksForm(goodPicks, "9"), dayBefore + 10 + static_cast<long long>(length)).status,
                  303);
        EntrySite later = restarted();
        ASSERT_TRUE(stateOf(later, "Dee").saved);
        EXPECT_EQ(stateOf(later, "Dee").saved->guess, "9");
        EXPECT_EQ(stateOf(later, "Dee").saved->change, 2);
        EXPECT_EQ(later.journalFaults.damagedCount, 1);
    }
}

// One link saving as fast as it can: the same picks again are what is there, other picks wait a
// second (429, said once in the log), and other players are not held up; sixty seconds of it
// leave a journal far under a megabyte, folded at any length.
TEST_F(Receipts, AFloodFromOneLinkIsBounded) {
    site.syncSavesLater = true;   // thousands of saves: the disk's syncs are not what is tested
    ASSERT_EQ(save(annToken, picksForm(goodPicks, "1")).status, 303);
    const std::string once = journal();
    for (int k = 0; k < 500; ++k) ASSERT_EQ(save(annToken, picksForm(goodPicks, "1"), dayBefore + k % 3).status, 303);
    EXPECT_EQ(journal(), once) << "identical saves make no record";

    site.log.clear();
    int refused = 0;
    for (int k = 2; k < 502; ++k) {
        HttpResponse answer = save(annToken, picksForm(goodPicks, std::to_string(k)), dayBefore + 10);
        refused += answer.status == 429;
        if (answer.status == 429) {
            EXPECT_EQ(answer.header("Retry-After"), "1");
            EXPECT_EQ(answer.header("X-Frame-Options"), "DENY");
            EXPECT_TRUE(shows(answer, "Please wait a second"));
        }
    }
    EXPECT_EQ(refused, 499);
    EXPECT_EQ(save(bobToken, picksForm(goodPicks, "7"), dayBefore + 10).status, 303) << "another player saves";
    int floods = 0;
    for (const std::string& line : site.log) floods += line.find("faster than one a second") != std::string::npos;
    EXPECT_EQ(floods, 1) << "the flood is said once";

    for (long long second = 11; second <= 70; ++second)
        for (int k = 0; k < 40; ++k) save(annToken, picksForm(goodPicks, std::to_string(second * 100 + k)), dayBefore + second);
    EXPECT_LT(std::filesystem::file_size(folder / "CUP.entries"), 64u * 1024);
    for (long long second = 71; second <= 3000; ++second)
        save(annToken, picksForm(goodPicks, std::to_string(second)), dayBefore + second), foldJournalWhenLong(site);
    EXPECT_LT(std::filesystem::file_size(folder / "CUP.entries"), 300u * 1024);
    EntrySite again = restarted();
    EXPECT_EQ(stateOf(again, "Ann Smith").saved->guess, "3000");
    EXPECT_EQ(stateOf(again, "Bob <b> & Co").saved->guess, "7");
    EXPECT_EQ(applyWaitingEntries(again, dayBefore + 3001), 2);
}

TEST(ServerClock, TheWallClockIsBelievedWithinMinutesOfTheTimeSinceTheStart) {
    struct Case {
        const char* what;
        long long wall, monotonic, believed;
        bool said;
    };
    for (const Case& c : std::vector<Case>{
             {"at the start", 1000000, 50000, 1000000, false},
             {"an hour on", 1003600, 3650000, 1003600, false},
             {"four minutes ahead", 1000240, 50000, 1000240, false},
             {"a day ahead", 1086400, 110000, 1000060, true},
             {"stepped back an hour", 996400, 50000, 996400, false},
         }) {
        ServerClock clock{1000000, 50000, false};
        std::vector<std::string> log;
        EXPECT_EQ(believedTime(clock, c.wall, c.monotonic, log), c.believed) << c.what;
        EXPECT_EQ(log.size(), c.said ? 1u : 0u) << c.what;
        believedTime(clock, c.wall, c.monotonic, log);
        EXPECT_EQ(log.size(), c.said ? 1u : 0u) << c.what << ": said once";
    }
}

// Closed once is closed for that deadline: a restart and a clock stepped back do not open the
// entries again; a later deadline given by the organiser does. A clock jumping a day ahead of the
// time since the start closes nothing.
TEST_F(Receipts, TheDeadlineSurvivesTheClock) {
    ServerClock clock{dayBefore, 0, false};
    std::vector<std::string> log;
    const long long jumped = believedTime(clock, deadline + 3600, 60000, log);
    EXPECT_EQ(get("/e/" + annToken + "/standings", jumped).status, 404);
    EXPECT_EQ(save(annToken, picksForm(goodPicks), jumped).status, 303);
    EXPECT_FALSE(site.closed);

    EXPECT_TRUE(closeAtDeadline(site, deadline));
    EntrySite again = restarted();
    EXPECT_TRUE(again.closed);
    EXPECT_EQ(answerRequest(again, formPost("/e/" + annToken + "/save", picksForm(goodPicks, "55")), dayBefore).status,
              403);
    EXPECT_EQ(answerRequest(again, HttpRequest{"GET", "/e/" + annToken + "/standings", {}, "", false}, dayBefore).status,
              200);

    // The organiser moves the deadline a day later: open again until then.
    EntrySettings settings;
    std::string problem;
    ASSERT_TRUE(readEntrySettings(poolPath(), settings, problem));
    ASSERT_TRUE(parseDeadline("2027-03-20T12:00+01:00", settings.deadline));
    PoolSettings file;
    ASSERT_TRUE(readPoolSettings(poolPath(), file, problem));
    putEntrySettings(settings, file);
    ASSERT_EQ(writePoolSettings(poolPath(), file).error, 0);
    refreshEntrySite(again);
    EXPECT_FALSE(again.closed);
    EXPECT_EQ(answerRequest(again, formPost("/e/" + annToken + "/save", picksForm(goodPicks, "56")), deadline + 60).status,
              303);
}

// The pool refuses a saved entry (a team renamed, a new pool): the player's page says so with
// the reason and offers the picks again as the pool now allows them; status says refused; a new
// save goes in, even of the same picks.
TEST_F(Receipts, APlayerIsToldWhenThePoolRefusesTheEntry) {
    ASSERT_EQ(save(annToken, picksForm(goodPicks)).status, 303);
    writePool(poolFrom("teams PUMAS TIGERS BEARS WOLVES HAWKS EAGLES SHARKS BULLS\n"));   // M renamed LIONS
    EXPECT_EQ(applyWaitingEntries(site, dayBefore + 1), 0);
    const Invitation& ann = site.settings.invitations[0];
    EXPECT_EQ(playerState(site, ann).state, EntryState::refused);
    EXPECT_STREQ(stateName(playerState(site, ann).state), "refused");
    for (const char* page : {"/", "/saved"}) {
        HttpResponse shown = get("/e/" + annToken + page, dayBefore + 2);
        EXPECT_EQ(shown.status, 200) << page;
        EXPECT_TRUE(shows(shown, "Your saved picks (change 1) are not in the pool: game 1 &quot;LIONS&quot;")) << shown.body;
        EXPECT_TRUE(shows(shown, "Enter your picks again")) << page;
        EXPECT_FALSE(shows(shown, "Saved at")) << page;
        EXPECT_TRUE(shows(shown, "<input type=\"hidden\" name=\"pick_2\" value=\"BEARS\">")) << "what still stands";
        EXPECT_FALSE(shows(shown, "name=\"pick_1\" value=\"LIONS\"")) << "what the pool no longer allows";
    }
    std::vector<std::string> picks = goodPicks;
    for (std::string& pick : picks)
        if (pick == "LIONS") pick = "PUMAS";
    ASSERT_EQ(save(annToken, picksForm(picks), dayBefore + 3).status, 303);
    EXPECT_EQ(applyWaitingEntries(site, dayBefore + 4), 1);
    EXPECT_EQ(playerState(site, ann).state, EntryState::entered);

    // N made the pool anew: entered no more, and the page says why; saving again enters it.
    writePool(poolFrom("teams PUMAS TIGERS BEARS WOLVES HAWKS EAGLES SHARKS BULLS\n"));
    refreshEntrySite(site);
    PlayerState gone = playerState(site, ann);
    EXPECT_EQ(gone.state, EntryState::refused);
    EXPECT_NE(gone.reason.find("a new pool"), std::string::npos) << gone.reason;
    EXPECT_TRUE(shows(get("/e/" + annToken + "/", dayBefore + 5), "are not in the pool: the pool has no player"));
    // The same picks as the pool had: a new save all the same, since the pool lost them.
    ASSERT_EQ(save(annToken, picksForm(picks), dayBefore + 6).status, 303);
    EXPECT_EQ(applyWaitingEntries(site, dayBefore + 7), 1);
    EXPECT_EQ(playerState(site, ann).state, EntryState::entered);
    EXPECT_EQ(poolNow().playerTable(1, nameField), "Ann Smith");
    EXPECT_NE(site.log.back().find("added again"), std::string::npos) << site.log.back();
}

// A save the journal took is receipted even while the pool file is away for a moment; without
// any pool read, nothing can be checked and nothing is saved.
TEST_F(Receipts, AReceiptStandsWhileThePoolFileIsAway) {
    ASSERT_EQ(save(annToken, picksForm(goodPicks)).status, 303);
    std::filesystem::rename(folder / "CUP", folder / "CUP.away");
    HttpResponse receipt = get("/e/" + annToken + "/saved");
    EXPECT_EQ(receipt.status, 200);
    EXPECT_TRUE(shows(receipt, "Saved Thursday 18 March 2027, 12:03:41 (UTC+01:00), change 1;")) << receipt.body;
    EXPECT_EQ(get("/e/" + annToken + "/1").status, 503);

    EntrySite without;
    std::string problem;
    ASSERT_TRUE(openEntrySite(without, poolPath(), problem)) << problem;
    EXPECT_EQ(answerRequest(without, formPost("/e/" + bobToken + "/save", picksForm(goodPicks)), dayBefore).status, 503);
}

// One server a pool: the second is refused with the first one's pid and address.
TEST_F(Receipts, ASecondServerIsRefusedWithTheFirstOnesPidAndAddress) {
    ServeLock first(poolPath());
    ASSERT_TRUE(first.taken()) << first.refusal();
    first.sayWho("http://127.0.0.1:8080/");
    ServeLock second(poolPath());
    EXPECT_FALSE(second.taken());
    EXPECT_EQ(second.refusal(),
              "quintaro-entry serve (pid " + std::to_string(::getpid()) + ", http://127.0.0.1:8080/) serves this pool");
    EXPECT_TRUE(std::filesystem::exists(folder / ".CUP.serve.lock"));
}

}   // namespace
