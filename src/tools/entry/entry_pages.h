// The pages a player sees: the steps of the bracket as the C screen asks them, the review, the
// receipt and the closed entry, each a whole HTML document with its style inline and no script,
// written with the pages' kit; the review draws the player's picks as the standings page draws
// the results. Nothing here reads a file or the clock.
#pragma once

#include <string>
#include <vector>

#include "model/stored_pool.h"
#include "poolfile/pool_deadline.h"

// A player's entry on its way through the pages; texts in code page 437.
struct EntryPicks {
    std::vector<std::string> picks;   // game 1 first, one per game of the bracket ("" for none)
    std::string guess;                // the tie-breaker guess as typed
};

// The two teams a game offers after the player's own earlier picks, and the pick kept.
struct GameChoice {
    int game = 0;
    std::string a, b;
    std::string pick;   // empty when none was made or the earlier picks no longer allow it
};
// The bracket's games in order, the picks that the earlier picks no longer allow cleared.
std::vector<GameChoice> choicesFor(const StoredPool& pool, const EntryPicks& entry);
// The steps the games are asked on, a round of the bracket each (roundOf).
int stepsOf(const StoredPool& pool);
// Whether every game up to this step (all of them: 0) with a team to pick has its pick.
bool stepsComplete(const std::vector<GameChoice>& choices, int throughStep);
// A guess the pool can keep: a number above 0, digits and at most one point, seven characters at most.
bool isGuess(const std::string& guess);

// What every page shows at the top.
struct PageHead {
    std::string poolName, topLine;   // code page 437
    std::string playerName;          // UTF-8, as invited
    Deadline deadline;
    bool closed = false;             // the deadline has passed
    bool mailsOff = false;           // the player asked for no more of the pool's mails
};

struct Page {
    std::string html;
    std::vector<std::string> styles;   // the inline styles, for the Content-Security-Policy
};

// Step k of the bracket; notice is shown above it (plain text, escaped here). A pick the entry
// holds that its earlier picks no longer allow is cleared, and the page says which and why.
Page stepPage(const StoredPool& pool, const PageHead& head, const EntryPicks& entry, int step,
              const std::string& notice);
Page reviewPage(const StoredPool& pool, const PageHead& head, const EntryPicks& entry);
// The link's own page: the player's own line when the pool holds the player (standing, from
// standingOnLink), then the saved picks ready to change (change 0: the picks the pool holds for
// the player, imported or typed at the terminal), or the start when there are none.
Page homePage(const StoredPool& pool, const PageHead& head, const EntryPicks* saved, int change, std::int64_t savedAt,
              const std::string& standing = "");
// The answer to Save.
Page receiptPage(const StoredPool& pool, const PageHead& head, const EntryPicks& saved, int change,
                 std::int64_t savedAt, bool inPoolFile);
// After the deadline: the player's own line first (standing), then the picks, read-only and
// marked as they stand: the pool's own (picksFromPool) where it holds the player, else the last
// save. rejected: a save came too late.
Page closedPage(const StoredPool& pool, const PageHead& head, const EntryPicks* picks, bool picksFromPool,
                const std::string& standing, bool rejected);
// The player's own line on their link (ownStandingHtml) from the pool and its settings file (the
// payout), with the link to the standings once the entries are closed; empty while the pool
// holds nobody in that slot or the settings file cannot be used.
std::string standingOnLink(const StoredPool& pool, const std::string& poolFile, int slot, std::int64_t now);
// The link's page when the pool did not take the saved picks (a team renamed, the player removed,
// a new pool): the reason in plain words, and the picks offered again as the pool now allows them.
Page refusedPage(const StoredPool& pool, const PageHead& head, const EntryPicks& saved, int change,
                 const std::string& reason);
// The player's word on the pool's mails: what they are, and one button to stop them (or to
// have them again). The link's own pages point to it.
Page mailPage(const PageHead& head);
// A page with a heading and one paragraph: the errors, the unknown address.
Page messagePage(const std::string& title, const std::string& text);
// The standings page of the pool, as quintaro-outlook --html makes it from the same files, with
// the row of the player whose link opened it (viewer, a slot; 0 for none) marked; a page that
// says so when the settings file cannot be used.
Page standingsPage(const StoredPool& pool, const std::string& poolFile, const std::string& poolName, std::int64_t now,
                   int viewer = 0);
