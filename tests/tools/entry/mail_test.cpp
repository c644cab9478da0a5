// The pool's mails in process: the message's bytes (addresses, encoded words, quoted-printable,
// dates, the calendar event, the mbox), the settings and the record of what went, and the
// commands over a pool with the clock a plain number and a sendmail of the test's own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include "entry_site_kit.h"
#include "tools/entry/mail_message.h"
#include "tools/entry/mail_record.h"
#include "tools/entry/mail_run.h"
#include "tools/entry/mail_settings.h"

namespace {

TEST(MailMessage, AddressesNameOnePlayerWhateverTheName) {
    struct Case { const char* name; const char* address; const char* header; };
    for (auto [name, address, header] : std::vector<Case>{
             {"Ann Smith", "ann@example.org", "Ann Smith <ann@example.org>"},
             {"Seamus O'Brien", "s@example.org", "Seamus O'Brien <s@example.org>"},
             {"Smith, Bob", "bob@example.org", "\"Smith, Bob\" <bob@example.org>"},
             {"Bob <b> & \"Co\"", "b@x.org", "\"Bob <b> & \\\"Co\\\"\" <b@x.org>"},
             {"Zoë Müller", "zoe@example.org", "=?UTF-8?Q?Zo=C3=AB_M=C3=BCller?=\n <zoe@example.org>"},
             {"", "ann@example.org", "<ann@example.org>"}}) {
        EXPECT_EQ(addressHeader({name, address}), header) << name;
    }
    // A long name in several encoded words, none past 75 characters, no character split.
    const std::string header = addressHeader({"Ünïcödé " + std::string(60, 'a') + " Çàfé", "x@y.org"});
    for (std::size_t start = 0, end; start < header.size(); start = end + 1) {
        end = header.find('\n', start);
        if (end == std::string::npos) end = header.size();
        EXPECT_LE(end - start, 76u) << header;
    }
    EXPECT_NE(header.find("?=\n =?UTF-8?Q?"), std::string::npos) << header;
}

TEST(MailMessage, OnlyAPlainAddressCanBeMailed) {
    for (const char* good : {"ann@example.org", "a.b+pool@mail.example.co.uk", "o'brien@x.org"})
        EXPECT_TRUE(mailableAddress(good)) << good;
    for (const char* bad : {"", "ann", "@x.org", "ann@", "a@b@c", "a b@x.org", "ann@x.org\nBcc: eve@x.org",
                            "ann@x.org, eve@x.org", "<ann@x.org>", "\"a\"@x.org", "zoë@x.org", ".a@x.org", "a..b@x.org",
                            "a@x..org", "a@x_y.org"})
        EXPECT_FALSE(mailableAddress(bad)) << bad;
    MailAddress from;
    ASSERT_TRUE(readMailAddress("Pool desk <pool@example.org>", from));
    EXPECT_EQ(from.name, "Pool desk");
    EXPECT_EQ(from.address, "pool@example.org");
    EXPECT_TRUE(readMailAddress("pool@example.org", from));
    EXPECT_FALSE(readMailAddress("Pool desk <pool@example.org", from));
    EXPECT_FALSE(readMailAddress("Pool \"desk\" <pool@example.org>", from));
}

TEST(MailMessage, QuotedPrintableKeepsEveryByteAndEveryLineShort) {
    struct Case { std::string text, encoded; };
    for (const auto& [text, encoded] : std::vector<Case>{
             {"1=3 x", "1=3D3 x\n"},
             {"Zoë\n", "Zo=C3=AB\n"},
             {"a line with a blank \nnext", "a line with a blank=20\nnext\n"},
             {"From here\n.\nFrom", "=46rom here\n=2E\nFrom\n"},
             {"-- \n", "--=20\n"}}) {
        EXPECT_EQ(quotedPrintable(text), encoded) << text;
    }
    const std::string link = "  https://pool.example.org/e/" + std::string(32, 'a') + "/ and " + std::string(40, '=');
    const std::string encoded = quotedPrintable(link);
    std::string decoded;
    for (std::size_t start = 0, end; start < encoded.size(); start = end + 1) {
        end = encoded.find('\n', start);
        std::string line = encoded.substr(start, end - start);
        EXPECT_LE(line.size(), 76u) << line;
        const bool soft = line.ends_with('=');
        if (soft) line.pop_back();
        for (std::size_t k = 0; k < line.size(); ++k) {
            if (line[k] != '=') {
                decoded += line[k];
                continue;
            }
            decoded += static_cast<char>(std::stoi(line.substr(k + 1, 2), nullptr, 16));
            k += 2;
        }
        if (!soft) decoded += '\n';
    }
    EXPECT_EQ(decoded, link + "\n");
    EXPECT_NE(encoded.find("=3D=3D"), std::string::npos);
}

TEST(MailMessage, HeadersDatesAndTheCalendarAsReadersWantThem) {
    EXPECT_EQ(textHeader("Subject", "OFFICE POOL: your invitation"), "Subject: OFFICE POOL: your invitation\n");
    EXPECT_EQ(textHeader("Subject", "Zoë's pool"), "Subject: =?UTF-8?Q?Zo=C3=AB=27s_pool?=\n");
    EXPECT_EQ(textHeader("Subject", "=?UTF-8?Q?x?="), "Subject: =?UTF-8?Q?=3D=3FUTF-8=3FQ=3Fx=3F=3D?=\n");
    const std::string folded = textHeader("Subject", std::string(50, 'a') + " " + std::string(50, 'b'));
    EXPECT_EQ(folded, "Subject: " + std::string(50, 'a') + "\n " + std::string(50, 'b') + "\n");
    struct Case { std::int64_t at; int offset; const char* date; };
    for (auto [at, offset, date] : std::vector<Case>{{1805454000, 60, "Fri, 19 Mar 2027 12:00:00 +0100"},
                                                     {1805454000, 0, "Fri, 19 Mar 2027 11:00:00 +0000"},
                                                     {1805454000, -330, "Fri, 19 Mar 2027 05:30:00 -0530"}})
        EXPECT_EQ(mailDate(at, offset), date) << offset;

    CalendarEvent event{"deadline-1@example.org", 1805000000, 1805454000, "Picks close: CUP",
                        "Your picks; the link, here: https://pool.example.org/e/" + std::string(32, 'a') + "/", "https://x/"};
    const std::string ics = calendarText(event);
    EXPECT_NE(ics.find("\r\nDTSTART:20270319T110000Z\r\n"), std::string::npos) << ics;
    EXPECT_NE(ics.find("DESCRIPTION:Your picks\\; the link\\, here"), std::string::npos) << ics;
    for (std::size_t start = 0, end; (end = ics.find("\r\n", start)) != std::string::npos; start = end + 2)
        EXPECT_LE(end - start, 75u) << ics.substr(start, end - start);
    EXPECT_EQ(mboxEntry("Subject: x\n\nFrom me\n>From you\n", "pool@x.org", 0),
              "From pool@x.org Thu Jan  1 00:00:00 1970\nSubject: x\n\n>From me\n>>From you\n\n");
}

TEST(MailSettings, ReminderTimesAndTheLinesOfTheFile) {
    std::vector<std::int64_t> seconds;
    ASSERT_TRUE(readReminderTimes("48h, 2h", seconds));
    EXPECT_EQ(seconds, (std::vector<std::int64_t>{48 * 3600, 2 * 3600}));
    ASSERT_TRUE(readReminderTimes("30m,2d,2d", seconds));
    EXPECT_EQ(seconds, (std::vector<std::int64_t>{2 * 86400, 30 * 60}));
    for (const char* bad : {"", "2", "h", "2w", "0h", "2h,", "-2h", "2 h"}) EXPECT_FALSE(readReminderTimes(bad, seconds)) << bad;
    struct Due { std::int64_t now, due; };
    Deadline deadline;
    ASSERT_TRUE(parseDeadline("2027-03-19T12:00+01:00", deadline));
    const std::vector<std::int64_t> before = {48 * 3600, 2 * 3600};
    for (auto [now, due] : std::vector<Due>{{deadline.at - 72 * 3600, -1},
                                            {deadline.at - 48 * 3600, deadline.at - 48 * 3600},
                                            {deadline.at - 3 * 3600, deadline.at - 48 * 3600},
                                            {deadline.at - 60, deadline.at - 2 * 3600},
                                            {deadline.at, -1}})
        EXPECT_EQ(dueReminderTime(deadline, before, now), due) << deadline.at - now;
}

TEST(MailRecord, WhatWentToWhomReadsBackAndSaysWhatIsDue) {
    MailRecord invitation{100, true, 1, "Ann\tSmith", "ann@x.org", MailKind::invitation, "", 0, "a@x", "sendmail"};
    MailRecord failed{200, false, 1, "Ann\tSmith", "ann@x.org", MailKind::notice, "4-abc", 3, "b@x", "exited with status 75"};
    MailRecord notice{300, true, 1, "Ann\tSmith", "ann@x.org", MailKind::notice, "4-abc", 3, "c@x", "sendmail"};
    MailRecord reminder{400, true, 2, "Bob", "bob@x.org", MailKind::reminder, "", 0, "d@x", "mbox out"};
    std::string text = mailRecordLine(invitation) + mailRecordLine(failed);
    MailRecords records = mailRecordsOfText(text);
    ASSERT_EQ(records.records.size(), 2u);
    EXPECT_EQ(records.records[0].name, "Ann\tSmith");
    EXPECT_EQ(records.history()[1].lastFailed->how, "exited with status 75");
    // A line cut short is one record ignored; the others stand.
    text += mailRecordLine(notice) + mailRecordLine(reminder).substr(0, 30);
    records = mailRecordsOfText(text);
    EXPECT_EQ(records.records.size(), 3u);
    EXPECT_EQ(records.damagedLines, 1);
    std::map<int, MailHistory> history = records.history();
    EXPECT_TRUE(history[1].invitationSent);
    EXPECT_EQ(history[1].lastFailed, nullptr);   // it went since
    EXPECT_TRUE(history[1].told("4-abc"));
    EXPECT_FALSE(history[1].told("5-def"));
    EXPECT_EQ(history[1].lastPlaceTold, 3);
    EXPECT_EQ(history[1].lastLinkMailAt, 100);
    EXPECT_EQ(history[1].lastReminderAt, -1);
    EXPECT_EQ(history.count(2), 0u);
}

// A pool of three invited players with addresses, Ann and Carol in the pool, and a sendmail
// that keeps each message it takes in the folder and refuses those to the address in "refuse".
class MailRun : public EntryServer {
protected:
    void SetUp() override {
        EntryServer::SetUp();
        StoredPool pool = poolFrom(std::string(teams) + "player Ann Smith: LIONS BEARS HAWKS SHARKS TIGERS LIONS EAGLES "
                                                        "HAWKS TIGERS BEARS LIONS guess 40\n"
                                                        "player Carol: TIGERS WOLVES EAGLES BULLS TIGERS WOLVES HAWKS "
                                                        "EAGLES TIGERS EAGLES TIGERS guess 50\n");
        pool.poolText[topLineSlot] = "OFFICE POOL 2027";
        writePool(pool);
        carolToken = newEntryToken();
        invite({{1, sha256Hex(annToken), "ann@example.org", "Ann Smith"},
                {2, sha256Hex(bobToken), "bob@example.org", "Bob Jones"},
                {3, sha256Hex(carolToken), "carol@example.org", "Carol"}});
        PoolSettings file;
        std::string problem;
        ASSERT_TRUE(readPoolSettings(poolPath(), file, problem));
        file.set("mail-from", "Pool desk <pool@example.org>");
        file.set("sendmail", (folder / "sendmail").string());
        file.set("remind", "48h, 2h");
        ASSERT_EQ(writePoolSettings(poolPath(), file).error, 0);
        writeFile("sendmail", "#!/bin/sh\n[ \"$1 $2\" = '-t -oi' ] || exit 64\ncd '" + folder.string() +
                                  "'\nmessage=$(cat)\n"
                                  "if [ -s refuse ] && printf '%s\\n' \"$message\" | grep -q \"^To: .*$(cat refuse)\"; then\n"
                                  "  echo 'cannot deliver just now' >&2; exit 75\nfi\n"
                                  "n=$(ls | grep -c '^sent-')\nprintf '%s\\n' \"$message\" >sent-$((n + 1))\n");
        ::chmod((folder / "sendmail").c_str(), 0755);
        ASSERT_TRUE(openEntrySite(site, poolPath(), problem)) << problem;
    }
    // The messages sendmail took, in order.
    std::vector<std::string> sent() const {
        std::vector<std::string> messages;
        for (int k = 1; std::filesystem::exists(folder / ("sent-" + std::to_string(k))); ++k)
            messages.push_back(file("sent-" + std::to_string(k)));
        return messages;
    }
    MailReport run(MailReport (*command)(EntrySite&, const MailOrder&), std::int64_t now) {
        refreshEntrySite(site);
        MailOrder order;
        order.now = now;
        return command(site, order);
    }
    static MailReport due(EntrySite& site, const MailOrder& order) { return dueMails(site, order); }
    static MailReport notify(EntrySite& site, const MailOrder& order) { return notifyPlayers(site, order); }
    static MailReport remind(EntrySite& site, const MailOrder& order) { return remindPlayers(site, false, order); }
    void resultsAt(const std::string& winners, std::int64_t changed) {
        StoredPool pool = poolNow();
        StoredPool results = poolFrom(std::string(teams) + "winners " + winners + "\n");
        for (int g = 1; g <= 11; ++g) pool.gameTable(g, winnerColumn) = results.gameTable(g, winnerColumn);
        writePool(pool);
        const timeval times[2] = {{changed, 0}, {changed, 0}};
        ::utimes(poolPath().c_str(), times);
    }
    std::string carolToken;
};

bool mentions(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

TEST_F(MailRun, TheTimerAtChosenTimesSendsEachMailOnce) {
    // Ann and Carol are in the pool by the organiser's hand (at the terminal); Bob has not entered.
    struct Step { std::int64_t now; int sentAfter; const char* says; };
    const std::int64_t hour = 3600;
    for (auto [now, sentAfter, says] : std::vector<Step>{
             {deadline - 72 * hour, 0, "no reminder is due yet: the next at Wednesday 17 March 2027, 12:00"},
             {deadline - 47 * hour, 1, "1 reminder sent"},           // the 48h one, to Bob alone
             {deadline - 46 * hour, 1, "0 reminders sent"},          // had it
             {deadline - 90 * 60, 2, "1 reminder sent"},             // the 2h one
             {deadline - 60, 2, "0 reminders sent"},
             {deadline + hour, 2, "no game has a result yet"}}) {
        MailReport report = run(due, now);
        EXPECT_TRUE(report.allWent()) << now;
        EXPECT_EQ(sent().size(), static_cast<std::size_t>(sentAfter)) << deadline - now;
        if (*says) {
            EXPECT_TRUE(mentions(report.lines, says)) << deadline - now << ": " << testing::PrintToString(report.lines);
        }
    }
    for (const std::string& message : sent()) {
        EXPECT_NE(message.find("\nTo: Bob Jones <bob@example.org>\n"), std::string::npos) << message;
        EXPECT_NE(message.find("you have not entered your picks"), std::string::npos);
    }
    // A round entered at the terminal: nothing while the pool file is still changing, then each
    // player in the pool hears once.
    const std::int64_t later = deadline + 5 * hour;
    resultsAt("LIONS BEARS HAWKS SHARKS", later - 60);
    EXPECT_TRUE(mentions(run(due, later).lines, "changed less than 10 minutes ago"));
    EXPECT_EQ(sent().size(), 2u);
    MailReport told = run(due, later + 11 * 60);
    EXPECT_TRUE(mentions(told.lines, "2 standings sent")) << testing::PrintToString(told.lines);
    EXPECT_TRUE(mentions(told.lines, "not mailed: Bob Jones: not in the pool"));
    EXPECT_EQ(sent().size(), 4u);
    EXPECT_NE(sent()[2].find("Place                 1 of 2"), std::string::npos) << sent()[2];
    EXPECT_TRUE(mentions(run(due, later + 20 * 60).lines, "0 standings sent"));
    EXPECT_EQ(sent().size(), 4u);
    // The next round: Carol's change since the last notice.
    resultsAt("LIONS BEARS HAWKS SHARKS TIGERS WOLVES", later + 30 * 60);
    run(due, later + 45 * 60);
    ASSERT_EQ(sent().size(), 6u);
    EXPECT_NE(sent()[5].find("Change                Same place since the last mail"), std::string::npos) << sent()[5];
}

TEST_F(MailRun, AFailedMessageLeavesTheOthersAndGoesAtTheNextRun) {
    writeFile("refuse", "carol@example.org");
    resultsAt("LIONS BEARS HAWKS SHARKS", deadline);
    MailReport report = run(notify, deadline + 3600);
    EXPECT_FALSE(report.allWent());
    EXPECT_EQ(report.handed, 1);
    EXPECT_EQ(report.failed, 1);
    EXPECT_TRUE(mentions(report.problems, "the notice to Carol <carol@example.org> did not go: "))
        << testing::PrintToString(report.problems);
    EXPECT_TRUE(mentions(report.problems, "exited with status 75: cannot deliver just now"));
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_NE(sent()[0].find("To: Ann Smith <ann@example.org>"), std::string::npos);
    writeFile("refuse", "");
    report = run(notify, deadline + 7200);
    EXPECT_TRUE(report.allWent());
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_NE(sent()[1].find("To: Carol <carol@example.org>"), std::string::npos);
    EXPECT_EQ(run(notify, deadline + 9000).handed, 0);
}

TEST_F(MailRun, EachMailBringsALinkThatOpensThePlayersPage) {
    run(remind, dayBefore);
    ASSERT_EQ(sent().size(), 1u);
    const std::string message = sent()[0];
    const std::size_t at = message.find("https://pool.example.org/e/");
    ASSERT_NE(at, std::string::npos);
    const std::string token = message.substr(at + 27, 32);
    refreshEntrySite(site);
    EXPECT_EQ(get("/e/" + token + "/").status, 200);
    EXPECT_TRUE(shows(get("/e/" + token + "/"), "For <strong>Bob Jones</strong>"));
    EXPECT_TRUE(shows(get("/e/" + bobToken + "/"), "Bob Jones"));   // the invitation's own link still works
    EXPECT_EQ(file("CUP.conf").find(token), std::string::npos);     // only its hash is kept
    // Reissue revokes every link the player had.
    EntrySettings settings;
    PoolSettings whole;
    std::string problem;
    ASSERT_TRUE(readEntrySettings(poolPath(), settings, problem, &whole));
    EXPECT_EQ(settings.invitations[1].mailHashes, std::vector<std::string>{sha256Hex(token)});
    for (int k = 0; k < 20; ++k) addMailLink(settings.invitations[1], sha256Hex(std::to_string(k)));
    EXPECT_EQ(settings.invitations[1].mailHashes.size(), mailLinksKept);
    EXPECT_EQ(settings.invitations[1].mailHashes.back(), sha256Hex("19"));
}

TEST_F(MailRun, APlayerWhoSaysNoHearsNothingMore) {
    HttpResponse page = get("/e/" + bobToken + "/mail");
    EXPECT_TRUE(shows(page, "Stop the pool&#39;s mails"));
    EXPECT_TRUE(shows(get("/e/" + bobToken + "/"), "<a href=\"mail\">Stop the pool&#39;s mails</a>"));
    HttpRequest foreign = formPost("/e/" + bobToken + "/mail", "mail=off");
    foreign.headers = {{"content-type", "application/x-www-form-urlencoded"}, {"origin", "https://evil.example"}};
    EXPECT_EQ(answerRequest(site, foreign, dayBefore).status, 403);
    EXPECT_EQ(answerRequest(site, formPost("/e/" + bobToken + "/mail", "mail=maybe"), dayBefore).status, 400);
    EXPECT_EQ(answerRequest(site, formPost("/e/" + bobToken + "/mail", "mail=off"), dayBefore).status, 303);
    EXPECT_TRUE(shows(get("/e/" + bobToken + "/mail"), "You get no more mail from this pool"));
    EXPECT_NE(journal().find("\tmail\t2\tBob Jones\t"), std::string::npos) << journal();
    MailReport report = run(remind, dayBefore);
    EXPECT_EQ(report.handed, 0);
    EXPECT_TRUE(mentions(report.lines, "not mailed: Bob Jones: asked for no mail"));
    // Kept through a fold of the journal, and taken back on the page.
    site.writesJournal = true;
    ASSERT_EQ(foldJournal(journalFile(poolPath()), site.journal), 0);
    refreshEntrySite(site);
    EXPECT_TRUE(shows(get("/e/" + bobToken + "/mail"), "You get no more mail from this pool"));
    EXPECT_EQ(answerRequest(site, formPost("/e/" + bobToken + "/mail", "mail=on"), dayBefore).status, 303);
    EXPECT_EQ(run(remind, dayBefore).handed, 1);
}

TEST_F(MailRun, ASettingsFileOthersMayWriteSendsNothing) {
    ::chmod(poolSettingsFile(poolPath()).c_str(), 0666);
    MailReport report = run(remind, dayBefore);
    EXPECT_TRUE(report.refused);
    EXPECT_TRUE(mentions(report.problems, "may be written by others: its addresses and its sendmail are not used"));
    EXPECT_TRUE(sent().empty());
}

}   // namespace
