// The entry pages' own words: a group read as "GAME #1, 1 point", the picks cleared by a changed
// earlier pick named on the next step, a player's picks marked as picks before any result and as
// they stand after, and "closed" said once.
#include "tools/entry/entry_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/test_kit.h"

namespace {

const std::vector<std::string> goodPicks = {"LIONS",  "BEARS", "HAWKS",  "SHARKS", "TIGERS", "LIONS",
                                            "EAGLES", "HAWKS", "TIGERS", "BEARS",  "LIONS"};

StoredPool cup() { return poolFrom("teams LIONS TIGERS BEARS WOLVES HAWKS EAGLES SHARKS BULLS\n"); }

PageHead headFor(bool closed) {
    PageHead head{"CUP", "OFFICE POOL 2027", "Ann Smith", {}, closed};
    EXPECT_TRUE(parseDeadline("2027-03-19T12:00+01:00", head.deadline));
    return head;
}

}  // namespace

TEST(EntryPages, EachGameIsReadAsItsNameAndItsPointsInWords) {
    const std::string page = stepPage(cup(), headFor(false), EntryPicks{}, 2, "").html;
    EXPECT_NE(page.find("<legend>CONS #1<span class=\"sr\">, </span><span class=\"pts\">2 points</span></legend>"), std::string::npos);
    EXPECT_NE(page.find("<legend>GAME #5<span class=\"sr\">, </span><span class=\"pts\">3 points</span></legend>"), std::string::npos);
}

TEST(EntryPages, APickThatAChangedEarlierPickClearedIsNamedOnTheNextStep) {
    struct Case { std::vector<std::string> picks; const char* said; };
    for (const Case& c : std::vector<Case>{
             // Game 1 changed to TIGERS: LIONS no longer reach game 5's place, nor the final.
             {{"TIGERS", "BEARS", "HAWKS", "SHARKS", "", "LIONS", "", "HAWKS", "", "", "LIONS"},
              "Cleared: GAME #5 (LIONS) and CHAMPIONSHIP (LIONS). Your changed picks no longer send those teams to that "
              "game; pick again on this step or the next."},
             {{"TIGERS", "BEARS", "HAWKS", "SHARKS", "", "LIONS"},
              "Cleared: GAME #5 (LIONS). Your changed picks no longer send that team to that game;"},
             {goodPicks, ""}}) {
        EntryPicks entry{c.picks, "40"};
        const std::string page = stepPage(cup(), headFor(false), entry, 2, "").html;
        if (c.said[0] == '\0') EXPECT_EQ(page.find("Cleared:"), std::string::npos);
        else EXPECT_NE(page.find(c.said), std::string::npos) << page.substr(page.find("<p class=\"steps\">"), 500);
    }
}

TEST(EntryPages, APlayersPicksAreMarkedAsPicksUntilAResultAndThenAsTheyStand) {
    StoredPool pool = cup();
    const EntryPicks entry{goodPicks, "40"};
    const std::string before = homePage(pool, headFor(false), &entry, 1, 0).html;
    EXPECT_EQ(before.find("won by"), std::string::npos) << "a pick is never drawn as a result";
    EXPECT_EQ(before.find("\u2713"), std::string::npos);
    EXPECT_NE(before.find("<title>GAME #1, 1 point, your pick LIONS</title>"), std::string::npos);
    EXPECT_NE(before.find("<td class=\"pick picked\"><span class=\"sign\" aria-hidden=\"true\">\u2022</span><span class=\"sr\">your pick: </span>LIONS</td>"),
              std::string::npos);

    // Game 1 to TIGERS, game 2 to BEARS: LIONS lost game 1 and can no longer reach game 5 or the final.
    pool.gameTable(1, winnerColumn) = "TIGERS";
    pool.gameTable(2, winnerColumn) = "BEARS";
    const std::string after = closedPage(pool, headFor(true), &entry, true, "", false).html;
    auto mine = [&](int game) {
        std::size_t at = after.find("<tr id=\"mine-" + std::to_string(game) + "\"");
        return after.substr(at, after.find("</tr>", at) - at);
    };
    EXPECT_NE(mine(1).find("class=\"pick wrong\""), std::string::npos) << mine(1);
    EXPECT_NE(mine(1).find("wrong: </span>LIONS"), std::string::npos);
    EXPECT_NE(mine(2).find("class=\"pick correct\""), std::string::npos) << mine(2);
    EXPECT_NE(mine(6).find("class=\"pick eliminated\""), std::string::npos) << mine(6);
    EXPECT_NE(mine(3).find("class=\"pick open\""), std::string::npos) << mine(3);
    EXPECT_NE(after.find("<title>GAME #1, 1 point, your pick LIONS: wrong</title>"), std::string::npos);
    EXPECT_NE(after.find("Your picks as the pool holds them."), std::string::npos);
    // Closed, said once: in the head, and not again below it.
    EXPECT_NE(after.find("Entries closed Friday 19 March 2027, 12:00 (UTC+01:00)."), std::string::npos);
    EXPECT_EQ(after.find("Entries close "), std::string::npos);
    EXPECT_EQ(after.find("The entries closed"), std::string::npos);
    const std::string late = closedPage(pool, headFor(true), &entry, false, "", true).html;
    EXPECT_NE(late.find("Not saved: your picks came after the deadline."), std::string::npos);
    EXPECT_NE(late.find("they have not reached the pool"), std::string::npos);
}
