// The standings page of quintaro-outlook --html and of the entry server: one self-contained HTML5
// document (UTF-8, its style inline, no script, nothing fetched) with the standings first, in the
// pages' places (page_places.h) with what changed since the results before the last ones, then
// the bracket drawn as SVG and every pick marked. Before the entry deadline it shows nothing of a
// player's picks or guess. Every text from the pool file is converted from code page 437 and
// escaped (html_kit.h), so no name can become markup. The page reads no clock: its times are given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/stored_pool.h"
#include "outcomes/outlook_figures.h"
#include "page/pick_marks.h"
#include "poolfile/pool_deadline.h"
#include "poolfile/pool_money.h"

// What the page says beside the pool: when its file was last changed, the entry deadline (the
// settings file's "deadline") and whether it is still to come, and whose link opened the page.
struct PageFacts {
    long long changed = 0;      // seconds since 1970; 0 leaves the "as of" line out
    int offsetMinutes = 0;      // the zone of every time shown: the deadline's, else the machine's
    bool hasDeadline = false;
    Deadline deadline;
    bool picksHidden = false;   // until the deadline nobody sees another's picks or guess
    int viewer = 0;             // the slot of the player whose own link opened the page, 0 for none
};

// What the page and the money take from beside the pool file, as quintaro-outlook --html reads
// them: the payout and paid marks and the deadline from the settings file, the "as of" from the
// pool file's last change, the picks hidden while now is before the deadline. False, with the
// problem (naming its file), for a settings file that cannot be used.
bool readPageSettings(const std::string& poolFile, std::int64_t now, PoolMoney& money, PageFacts& facts,
                      std::string& problem);

// The whole page. The pool name is the file's name as the program names it (code page 437).
std::string outlookHtml(const StoredPool& pool, const PoolOutlook& outlook, const std::string& poolName,
                        const PageFacts& facts = {});

// One player's own line, as that player's link opens with it: the place, the points, the change
// since the results before the last ones, the most still reachable, the chances and the prize;
// with a link to the whole standings page when standingsLink is not empty.
std::string ownStandingHtml(const StoredPool& pool, const PoolOutlook& outlook, int slot,
                            const std::string& standingsLink);
