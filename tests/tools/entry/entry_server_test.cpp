// The entry server without sockets: requests in, responses out, over a pool file, its settings
// and the journal in a scratch folder, with the clock a plain number.
#include "tools/entry/entry_server.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tools/entry/entry_pages.h"
#include "tools/entry/entry_site_kit.h"
#include "tools/entry/entry_token.h"
#include "tools/entry/form_body.h"
#include "outcomes/outlook.h"
#include "page/standings_page.h"
#include "poolfile/pool_file.h"

namespace {

TEST_F(EntryServer, EveryAnswerCarriesTheSafetyHeaders) {
    ASSERT_EQ(save(annToken, picksForm(goodPicks)).status, 303);
    HttpRequest put;
    put.method = "PUT";
    put.target = "/e/" + annToken + "/";
    for (const HttpResponse& response :
         {get("/e/" + annToken + "/"), get("/e/" + annToken + "/1"), get("/e/" + annToken + "/saved"), get("/nowhere"),
          get("/e/" + annToken), answerRequest(site, put, dayBefore), save(annToken, picksForm(goodPicks))}) {
        SCOPED_TRACE(response.status);
        const std::string policy = response.header("Content-Security-Policy");
        EXPECT_TRUE(policy.starts_with("default-src 'none'; style-src ")) << policy;
        EXPECT_EQ(policy.find("script"), std::string::npos);
        EXPECT_EQ(policy.find("unsafe"), std::string::npos);
        EXPECT_NE(policy.find("form-action 'self'"), std::string::npos);
        EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos);
        EXPECT_EQ(response.header("X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(response.header("X-Frame-Options"), "DENY");
        EXPECT_EQ(response.header("Referrer-Policy"), "no-referrer");
        EXPECT_EQ(response.header("Cache-Control"), "no-store");
        EXPECT_EQ(response.header("Content-Type"), "text/html; charset=utf-8");
        EXPECT_EQ(response.body.find("<script"), std::string::npos);
        // The one style the policy allows is the page's own; a page without one allows none.
        std::size_t start = response.body.find("<style>");
        if (start == std::string::npos) {
            EXPECT_NE(policy.find("style-src 'none';"), std::string::npos) << policy;
        } else {
            start += 7;
            EXPECT_NE(
                policy.find("style-src 'sha256-" +
                            sha256Base64(response.body.substr(start, response.body.find("</style>") - start)) + "';"),
                std::string::npos);
        }
    }
}

TEST_F(EntryServer, AnyTokenButAnInvitationsIsTheUnknownPage) {
    const std::string unknown = get("/nowhere").body;
    EXPECT_EQ(get("/nowhere").status, 404);
    // Another pool's invitation in another folder.
    std::filesystem::create_directories(folder / "other");
    writeFile("other/CUP", poolFileBytes(poolFrom(teams)));
    const std::string otherToken = newEntryToken();
    {
        EntrySettings settings;
        parseDeadline("2027-03-19T12:00+01:00", settings.deadline);
        settings.hasDeadline = true;
        settings.invitations = {{0, sha256Hex(otherToken), "", "Ann Smith"}};
        PoolSettings file;
        putEntrySettings(settings, file);
        ASSERT_EQ(writePoolSettings((folder / "other/CUP").string(), file).error, 0);
    }
    std::string upper = annToken;
    for (char& c : upper) c = static_cast<char>(std::toupper(c));
    for (const std::string& target : std::vector<std::string>{
             "/", "/e/", "/e//", "/e/" + newEntryToken() + "/", "/e/" + annToken.substr(0, 31) + "/",
             "/e/" + annToken + "0/", "/e/" + upper + "/", "/e/" + otherToken + "/", "/e/" + annToken + "/4",
             "/e/" + annToken + "/0", "/e/" + annToken + "/../" + bobToken + "/", "/e/" + annToken + "/standings",
             "/E/" + annToken + "/"}) {
        HttpResponse response = get(target);
        EXPECT_EQ(response.status, 404) << target;
        EXPECT_EQ(response.body, unknown) << target;
    }
    EXPECT_EQ(get("/e/" + annToken + "/").status, 200);
    HttpResponse moved = get("/e/" + annToken);
    EXPECT_EQ(moved.status, 301);
    EXPECT_EQ(moved.header("Location"), annToken + "/");

    // A reissued link: the old token stops working at once, the new one opens the same entry.
    ASSERT_EQ(save(annToken, picksForm(goodPicks)).status, 303);
    const std::string newToken = newEntryToken();
    invite({{0, sha256Hex(newToken), "ann@example.org", "Ann Smith"}, {0, sha256Hex(bobToken), "", "Bob <b> & Co"}});
    EXPECT_EQ(get("/e/" + annToken + "/").body, unknown);
    EXPECT_EQ(save(annToken, picksForm(goodPicks)).status, 404);
    HttpResponse home = get("/e/" + newToken + "/");
    EXPECT_EQ(home.status, 200);
    EXPECT_TRUE(shows(home, "(change 1)")) << home.body;
}

TEST_F(EntryServer, OnlyFormsSentFromThePagesThemselvesAreTaken) {
    const std::string body = picksForm(goodPicks);
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        bool tooLarge;
        int status;
    };
    const std::vector<std::pair<std::string, std::string>> form = {
        {"content-type", "application/x-www-form-urlencoded"}};
    auto with = [&](std::vector<std::pair<std::string, std::string>> more) {
        more.insert(more.begin(), form.begin(), form.end());
        return more;
    };
    for (const Case& c : std::vector<Case>{
             {"cross-site", with({{"sec-fetch-site", "cross-site"}}), body, false, 403},
             {"another origin", with({{"origin", "https://evil.example"}}), body, false, 403},
             {"the origin over http", with({{"origin", "http://pool.example.org"}}), body, false, 403},
             {"null, cross-site", with({{"origin", "null"}, {"sec-fetch-site", "cross-site"}}), body, false, 403},
             {"null without fetch metadata", with({{"origin", "null"}}), body, false, 403},
             {"null, same-site", with({{"origin", "null"}, {"sec-fetch-site", "same-site"}}), body, false, 403},
             {"no content type", {{"origin", "https://pool.example.org"}}, body, false, 415},
             {"multipart", {{"content-type", "multipart/form-data; boundary=x"}}, body, false, 415},
             {"plain text", {{"content-type", "text/plain"}}, body, false, 415},
             {"too large", with({}), body.substr(0, 100), true, 413},
             {"a field twice", with({}), body + "&pick_1=TIGERS", false, 400},
             {"a bad escape", with({}), body + "&x=%zz", false, 400},
             {"not UTF-8", with({}), body + "&x=%FF", false, 400},
             {"a pick the bracket does not allow", with({}), "pick_1=WOLVES&" + body.substr(body.find('&') + 1), false,
              400},
             {"no tie-breaker", with({}), picksForm(goodPicks, ""), false, 400},
             {"a tie-breaker of 0", with({}), picksForm(goodPicks, "0"), false, 400},
             {"a game left out", with({}), picksForm({"LIONS", "BEARS", "HAWKS"}), false, 400},
         }) {
        HttpRequest request;
        request.method = "POST";
        request.target = "/e/" + annToken + "/save";
        request.headers = c.headers;
        request.body = c.body;
        request.bodyTooLarge = c.tooLarge;
        EXPECT_EQ(answerRequest(site, request, dayBefore).status, c.status) << c.what;
        EXPECT_EQ(journal(), "") << c.what;
    }
    for (const auto& headers : std::vector<std::vector<std::pair<std::string, std::string>>>{
             with({}), with({{"origin", "https://pool.example.org"}}),
             with({{"origin", "https://pool.example.org"}, {"sec-fetch-site", "same-origin"}}),
             with({{"origin", "null"}, {"sec-fetch-site", "same-origin"}})}) {
        HttpRequest request;
        request.method = "POST";
        request.target = "/e/" + annToken + "/save";
        request.headers = headers;
        request.body = body;
        HttpResponse response = answerRequest(site, request, dayBefore);
        EXPECT_EQ(response.status, 303) << headers.back().first << ": " << headers.back().second;
        EXPECT_EQ(response.header("Location"), "saved");
    }
}

TEST_F(EntryServer, MethodsBesideGetHeadAndPostAreRefused) {
    for (const char* method : {"PUT", "DELETE", "OPTIONS", "PATCH", "TRACE", "CONNECT", "get"}) {
        HttpRequest request;
        request.method = method;
        request.target = "/e/" + annToken + "/save";
        HttpResponse response = answerRequest(site, request, dayBefore);
        EXPECT_EQ(response.status, 405) << method;
        EXPECT_EQ(response.header("Allow"), "GET, HEAD, POST") << method;
    }
    EXPECT_EQ(get("/e/" + annToken + "/save").status, 405);
    EXPECT_EQ(answerRequest(site, formPost("/e/" + annToken + "/1", picksForm(goodPicks)), dayBefore).status, 405);
    HttpRequest head;
    head.method = "HEAD";
    head.target = "/e/" + annToken + "/";
    EXPECT_EQ(answerRequest(site, head, dayBefore).status, 200);
}

TEST_F(EntryServer, EachStepOffersOnlyWhatTheEarlierPicksAllow) {
    const StoredPool pool = poolNow();
    struct Case {
        const char* what;
        std::vector<std::string> picks;
        std::vector<std::string> kept;
    };
    for (const Case& c : std::vector<Case>{
             {"all allowed", goodPicks, goodPicks},
             {"a loser picked to go on",
              {"LIONS", "BEARS", "HAWKS", "SHARKS", "TIGERS", "TIGERS"},
              {"LIONS", "BEARS", "HAWKS", "SHARKS", "TIGERS", "", "", "", "", "", ""}},
             {"a team of another game", {"HAWKS", "BEARS"}, {"", "BEARS", "", "", "", "", "", "", "", "", ""}},
             // Game 1 changed to TIGERS: what LIONS won goes, the other side of the bracket stays.
             {"a first-round pick changed",
              {"TIGERS", "BEARS", "HAWKS", "SHARKS", "TIGERS", "LIONS", "EAGLES", "HAWKS", "TIGERS", "BEARS", "LIONS"},
              {"TIGERS", "BEARS", "HAWKS", "SHARKS", "", "", "EAGLES", "HAWKS", "", "", ""}},
             {"case counts", {"lions"}, {"", "", "", "", "", "", "", "", "", "", ""}},
         }) {
        std::vector<GameChoice> choices = choicesFor(pool, EntryPicks{c.picks, "40"});
        ASSERT_EQ(choices.size(), 11u);
        for (std::size_t g = 0; g < 11; ++g) EXPECT_EQ(choices[g].pick, c.kept[g]) << c.what << ", game " << g + 1;
    }
    // The candidates follow the player's own picks: game 5 takes the losers of games 1 and 2.
    std::vector<GameChoice> choices = choicesFor(pool, EntryPicks{{"TIGERS", "WOLVES"}, ""});
    EXPECT_EQ(choices[4].a, "LIONS");
    EXPECT_EQ(choices[4].b, "BEARS");
    EXPECT_EQ(choices[5].a, "TIGERS");
    EXPECT_EQ(choices[5].b, "WOLVES");

    // The page of step 2 offers exactly those, and a changed first round keeps no stale pick.
    HttpResponse step2 =
        get("/e/" + annToken + "/2?" + picksForm({"TIGERS", "WOLVES", "HAWKS", "SHARKS", "", "LIONS"}, ""));
    EXPECT_EQ(step2.status, 200);
    EXPECT_TRUE(shows(step2, "name=\"pick_5\" value=\"LIONS\""));
    EXPECT_TRUE(shows(step2, "name=\"pick_6\" value=\"TIGERS\" required>"));
    EXPECT_FALSE(shows(step2, "value=\"LIONS\" required checked"));
    EXPECT_TRUE(shows(step2, "Step 2 of 4"));
    // A later step with an earlier one unfinished shows that one again.
    HttpResponse skipped = get("/e/" + annToken + "/3?" + picksForm({"LIONS", "BEARS", "HAWKS", "SHARKS"}, ""));
    EXPECT_TRUE(shows(skipped, "Step 2 of 4"));
    EXPECT_TRUE(shows(skipped, "Pick a winner for every game on this page."));
    HttpResponse review = get("/e/" + annToken + "/review?" + picksForm(goodPicks));
    EXPECT_TRUE(shows(review, "<svg"));
    EXPECT_TRUE(shows(review, "<form method=\"post\" action=\"save\">"));
    EXPECT_EQ(get("/e/" + annToken + "/2?pick_1=LIONS&pick_1=TIGERS").status, 400);
}

TEST_F(EntryServer, SavesAreJournaledAndAnsweredWithAReceipt) {
    HttpResponse first = save(annToken, picksForm(goodPicks));
    EXPECT_EQ(first.status, 303);
    EXPECT_NE(journal().find("\tsaved\t1\tAnn Smith\t1\t\t40\tLIONS\tBEARS\t"), std::string::npos) << journal();
    HttpResponse receipt = get("/e/" + annToken + "/saved");
    EXPECT_TRUE(
        shows(receipt,
              "Saved Thursday 18 March 2027, 12:03:41 (UTC+01:00), change 1; you can change your picks until Friday 19 "
              "March 2027, 12:00 (UTC+01:00)."))
        << receipt.body;
    // A reload of the receipt saves nothing more.
    get("/e/" + annToken + "/saved");
    EXPECT_EQ(save(annToken, picksForm(goodPicks, "55"), dayBefore + 60).status, 303);
    EXPECT_TRUE(shows(get("/e/" + annToken + "/saved"), "Saved Thursday 18 March 2027, 12:04:41 (UTC+01:00), change 2;"));
    // The link opens the saved picks, ready to change; nobody else's.
    HttpResponse home = get("/e/" + annToken + "/");
    EXPECT_TRUE(shows(home, "(change 2)"));
    EXPECT_TRUE(shows(home, "<input type=\"hidden\" name=\"guess\" value=\"55\">"));
    EXPECT_FALSE(shows(get("/e/" + bobToken + "/"), "value=\"55\""));
    EXPECT_TRUE(shows(get("/e/" + bobToken + "/"), "Bob &lt;b&gt; &amp; Co"));
    EXPECT_EQ(site.log, (std::vector<std::string>{"saved: Ann Smith (change 1)", "saved: Ann Smith (change 2)"}));
    for (const std::string& line : site.log) EXPECT_EQ(line.find(annToken), std::string::npos);
}

TEST_F(EntryServer, TheDeadlineClosesTheEntriesForGood) {
    EXPECT_EQ(save(annToken, picksForm(goodPicks), deadline - 1).status, 303);
    EXPECT_EQ(get("/e/" + annToken + "/standings", deadline - 1).status, 404);

    HttpResponse late = save(annToken, picksForm(goodPicks, "99"), deadline);
    EXPECT_EQ(late.status, 403);
    EXPECT_TRUE(shows(late, "Not saved: your picks came after the deadline."));
    EXPECT_TRUE(shows(late, "Entries closed Friday 19 March 2027, 12:00 (UTC+01:00)."));
    EXPECT_TRUE(shows(late, "<td>40</td>")) << "what was saved before";
    // A clock stepped back does not open them again.
    EXPECT_EQ(save(annToken, picksForm(goodPicks, "99"), deadline - 3600).status, 403);
    HttpResponse home = get("/e/" + annToken + "/", deadline - 3600);
    EXPECT_TRUE(shows(home, "Entries closed Friday 19 March 2027"));
    EXPECT_FALSE(shows(home, "Entries close ")) << "closed, said once";
    EXPECT_FALSE(shows(home, "<form"));
    EXPECT_TRUE(shows(get("/e/" + annToken + "/1", deadline + 5), "Entries closed"));
    HttpResponse standings = get("/e/" + annToken + "/standings", deadline + 5);
    EXPECT_EQ(standings.status, 200);
    EXPECT_TRUE(shows(standings, "Standings"));
    EXPECT_EQ(journal().find("\t99\t"), std::string::npos);
}

// After the deadline the link shows the page quintaro-outlook --html makes of the same files: the
// payout and the paid marks of the settings file too.
TEST_F(EntryServer, TheStandingsAfterTheDeadlineAreTheOutlooksPage) {
    PoolSettings file;
    std::string problem;
    ASSERT_TRUE(readPoolSettings(poolPath(), file, problem)) << problem;
    file.set("payout", "70,30");
    ASSERT_EQ(writePoolSettings(poolPath(), file).error, 0);
    HttpResponse standings = get("/e/" + annToken + "/standings", deadline + 5);
    ASSERT_EQ(standings.status, 200);
    EXPECT_TRUE(shows(standings, "Pays 1st")) << standings.body;

    PoolMoney money;
    PageFacts facts;
    ASSERT_TRUE(readPageSettings(poolPath(), deadline + 5, money, facts, problem)) << problem;
    const StoredPool pool = poolNow();
    EXPECT_EQ(standings.body, outlookHtml(pool, calculateOutlook(pool, true, money), "CUP", facts));
}

TEST_F(EntryServer, EntriesWaitForALockedPoolAndArriveOnce) {
    const std::string before = file("CUP");
    HeldLock terminal((folder / ".CUP.lock").string());
    ASSERT_TRUE(terminal.held);
    ASSERT_EQ(save(annToken, picksForm(goodPicks)).status, 303);
    ASSERT_EQ(save(bobToken, picksForm(goodPicks, "12")).status, 303);
    EXPECT_EQ(applyWaitingEntries(site, dayBefore + 1), 0);
    EXPECT_EQ(entriesWaiting(site), 2);
    EXPECT_EQ(site.waitReason, "the pool is being changed at another terminal");
    EXPECT_EQ(file("CUP"), before);
    EXPECT_FALSE(shows(get("/e/" + annToken + "/saved"), "Your picks are in the pool."));

    terminal.letGo();
    EXPECT_EQ(applyWaitingEntries(site, dayBefore + 2), 2);
    EXPECT_EQ(entriesWaiting(site), 0);
    StoredPool pool = poolNow();
    EXPECT_EQ(pool.playerTable(1, nameField), "Ann Smith");
    EXPECT_EQ(pool.playerTable(2, nameField), "Bob <b> & Co");
    EXPECT_EQ(pool.playerTable(2, guessField), "12");
    for (int g = 1; g <= 11; ++g) EXPECT_EQ(pool.playerTable(1, g), goodPicks[static_cast<std::size_t>(g - 1)]);
    EXPECT_TRUE(shows(get("/e/" + annToken + "/saved"), "Your picks are in the pool."));

    // Nothing is taken twice: no second apply, and a server started afresh finds nothing waiting.
    const std::string applied = file("CUP");
    EXPECT_EQ(applyWaitingEntries(site, dayBefore + 3), 0);
    EntrySite again;
    std::string problem;
    ASSERT_TRUE(openEntrySite(again, poolPath(), problem));
    EXPECT_EQ(entriesWaiting(again), 0);
    EXPECT_EQ(file("CUP"), applied);
    // A change updates the same slot.
    ASSERT_EQ(save(annToken, picksForm(goodPicks, "77"), dayBefore + 4).status, 303);
    EXPECT_EQ(applyWaitingEntries(site, dayBefore + 5), 1);
    EXPECT_EQ(poolNow().playerTable(1, guessField), "77");
    EXPECT_EQ(poolNow().playerTable(3, nameField), "");
}

TEST_F(EntryServer, AFileReplacedBehindTheServerIsReadAgain) {
    EXPECT_TRUE(shows(get("/e/" + annToken + "/1"), "value=\"LIONS\""));
    StoredPool pool = poolFrom("teams PUMAS TIGERS BEARS WOLVES HAWKS EAGLES SHARKS BULLS\n");
    pool.gameTable(1, nameColumn) = "OPENER & <co>";
    writePool(pool);
    HttpResponse step1 = get("/e/" + annToken + "/1");
    EXPECT_TRUE(shows(step1, "value=\"PUMAS\""));
    EXPECT_FALSE(shows(step1, "LIONS"));
    EXPECT_TRUE(shows(step1, "OPENER &amp; &lt;co&gt;"));
    // Picks for the teams of before are no longer allowed.
    EXPECT_EQ(save(annToken, picksForm(goodPicks)).status, 400);
    EXPECT_EQ(journal(), "");
}

TEST_F(EntryServer, AnEntryThePoolRefusesWaitsWithItsReason) {
    // The pool filled up at the terminal after the invitations.
    StoredPool full = poolFrom(teams);
    for (int p = 1; p <= maxPlayers; ++p) full.playerTable(p, nameField) = "Player " + std::to_string(p);
    writePool(full);
    ASSERT_EQ(save(annToken, picksForm(goodPicks)).status, 303);
    EXPECT_EQ(applyWaitingEntries(site, dayBefore + 1), 0);
    EXPECT_EQ(entriesWaiting(site), 1);
    EXPECT_NE(site.waitReason.find("the pool is full"), std::string::npos) << site.waitReason;
    EXPECT_NE(journal().find("\trefused\t1\tAnn Smith\t1\t"), std::string::npos);
    // Tried again, it is not journaled again; once a slot is free it goes in.
    const std::string journaled = journal();
    EXPECT_EQ(applyWaitingEntries(site, dayBefore + 2), 0);
    EXPECT_EQ(journal(), journaled);
    full.playerTable(128, nameField).clear();
    writePool(full);
    EXPECT_EQ(applyWaitingEntries(site, dayBefore + 3), 1);
    EXPECT_EQ(poolNow().playerTable(128, nameField), "Ann Smith");
}

TEST_F(EntryServer, APlayerRenamedAtTheTerminalIsNotAddedAgain) {
    ASSERT_EQ(save(annToken, picksForm(goodPicks)).status, 303);
    ASSERT_EQ(applyWaitingEntries(site, dayBefore + 1), 1);
    StoredPool pool = poolNow();
    pool.playerTable(1, nameField) = "Annie";
    writePool(pool);
    ASSERT_EQ(save(annToken, picksForm(goodPicks, "41"), dayBefore + 2).status, 303);
    EXPECT_EQ(applyWaitingEntries(site, dayBefore + 3), 0);
    EXPECT_NE(site.waitReason.find("slot 1, with the same picks and guess, is now \"Annie\""), std::string::npos) << site.waitReason;
    EXPECT_EQ(poolNow().playerTable(2, nameField), "");
    EXPECT_EQ(entriesWaiting(site), 1);
}

TEST_F(EntryServer, ATornLastLineIsReportedAndTheEntriesBeforeItStand) {
    ASSERT_EQ(save(annToken, picksForm(goodPicks)).status, 303);
    writeFile("CUP.entries", journal() + "2027-03-18T11:05:00Z,saved,Bob <b> & Co,1,,12,LIO");
    EntrySite reopened;
    std::string problem;
    ASSERT_TRUE(openEntrySite(reopened, poolPath(), problem)) << problem;
    EXPECT_EQ(reopened.journalFaults.tornLine, 3);
    EXPECT_EQ(entriesWaiting(reopened), 1);   // Ann's; Bob's torn save never was one
    EXPECT_EQ(applyWaitingEntries(reopened, dayBefore + 1), 1);
    EXPECT_EQ(poolNow().playerTable(2, nameField), "");
}

}   // namespace

namespace {

TEST_F(EntryServer, AnEntrySavedInTimeGoesInAfterTheFirstWinner) {
    ASSERT_EQ(save(annToken, picksForm(goodPicks)).status, 303);
    // The organiser enters the first result at G before the pool's file takes the entry.
    StoredPool pool = poolFrom(std::string(teams) + "winners TIGERS\n");
    writePool(pool);
    EXPECT_EQ(applyWaitingEntries(site, dayBefore + 1), 1) << site.waitReason;
    EXPECT_EQ(poolNow().playerTable(1, 1), "LIONS");
}

}   // namespace

namespace {

TEST_F(EntryServer, PicksTypedAtTheTerminalOpenReadyToChange) {
    writePool(poolFrom(std::string(teams) + "player Ann Smith: LIONS BEARS HAWKS SHARKS guess 33\n"));
    HttpResponse home = get("/e/" + annToken + "/");
    EXPECT_TRUE(shows(home, "Your picks as the pool holds them, entered by the organiser.")) << home.body;
    EXPECT_TRUE(shows(home, "<input type=\"hidden\" name=\"pick_4\" value=\"SHARKS\">"));
    EXPECT_TRUE(shows(home, "<input type=\"hidden\" name=\"guess\" value=\"33\">"));
    EXPECT_TRUE(shows(get("/e/" + bobToken + "/"), "You have not entered your picks yet."));
}

}  // namespace

// A player the pool holds (imported, or typed at the terminal) and invited later: after the
// deadline the link opens with their own line, then the pool's picks marked as they stand, and
// the standings through it mark their row.
TEST_F(EntryServer, ThePoolsOwnPlayerReadsTheirPlaceAndTheirPicksAsThePoolHoldsThem) {
    StoredPool pool = poolFrom(std::string(teams) + "winners LIONS BEARS\n"
                               "player Ann Smith: TIGERS BEARS HAWKS SHARKS LIONS BEARS EAGLES HAWKS TIGERS LIONS BEARS guess 40\n"
                               "player Cy: LIONS BEARS HAWKS SHARKS TIGERS LIONS EAGLES HAWKS TIGERS BEARS LIONS guess 50\n");
    pool.poolText[topLineSlot] = "OFFICE POOL 2027";
    writePool(pool);
    HttpResponse home = get("/e/" + annToken + "/", deadline + 5);
    ASSERT_EQ(home.status, 200);
    EXPECT_LT(home.body.find("Where you stand"), home.body.find("Your picks as the pool holds them."));
    EXPECT_TRUE(shows(home, "<strong>2</strong> of 2")) << "Ann has 1 point, Cy 2";
    EXPECT_TRUE(shows(home, "<a href=\"standings\">The full standings</a>"));
    EXPECT_TRUE(shows(home, "wrong: </span>TIGERS")) << "game 1 went to LIONS";
    EXPECT_FALSE(shows(home, "No picks were saved"));
    HttpResponse none = get("/e/" + bobToken + "/", deadline + 5);
    EXPECT_TRUE(shows(none, "No picks were saved from this link before the deadline, and the pool holds none for you."));
    EXPECT_FALSE(shows(none, "Where you stand"));
    HttpResponse standings = get("/e/" + annToken + "/standings", deadline + 5);
    EXPECT_TRUE(shows(standings, "<tr id=\"player-1\" class=\"me\">")) << standings.body.substr(0, 400);
}
