// The standings page of quintaro-outlook --html: one self-contained HTML5 document (UTF-8, its
// style inline, no script, nothing fetched) with the bracket drawn as SVG, the standings in the
// program's ranking order and every pick marked. Every text from the pool file is converted from
// code page 437 and escaped (html_kit.h), so no name can become markup. The page reads no clock:
// its times are given to it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/stored_pool.h"
#include "outcomes/outlook_figures.h"
#include "poolfile/pool_money.h"

enum class PickMark {
    correct,      // the game was won by the picked team
    wrong,        // the game went to another team
    eliminated,   // the game is open, but the picked team can no longer reach it
    open,         // the picked team can still win the game
};
// How a player's pick stands against the winners entered so far. An empty pick, or a pick for a
// game beyond the bracket that has no winner yet, can never score and counts as wrong or
// eliminated.
PickMark markPick(const StoredPool& pool, int player, int game);

// What the page says beside the pool: when its file was last changed, and whether the entry
// deadline (the settings file's "deadline") is still to come.
struct PageFacts {
    long long changed = 0;   // seconds since 1970; 0 leaves the "as of" line out
    int utcOffset = 0;       // seconds east of UTC of the local time shown
    bool picksHidden = false;   // until the deadline nobody sees another's picks
    std::string deadline;       // as the settings file gives it
};

// What the page and the money take from beside the pool file, as quintaro-outlook --html reads
// them: the payout and paid marks and the deadline from the settings file, the "as of" from the
// pool file's last change (in the machine's zone), the picks hidden while now is before the
// deadline. False, with the problem (naming its file), for a settings file that cannot be used.
bool readPageSettings(const std::string& poolFile, std::int64_t now, PoolMoney& money, PageFacts& facts,
                      std::string& problem);

// The whole page. The pool name is the file's name as the program names it (code page 437).
std::string outlookHtml(const StoredPool& pool, const PoolOutlook& outlook, const std::string& poolName,
                        const PageFacts& facts = {});
