// The money a pool's settings file keeps beside the pool: the payout, the share of the pot for
// each paid place ("payout = 50,30,20", in per cent, place 1 first), and who has paid ("paid"
// lines, one player's name each). Read here for every tool, so the players tool that writes them
// and the outlook that uses them read them alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "poolfile/pool_settings.h"

// The shares of "50,30,20": each a number above 0 with at most two decimals, adding up to 100.
// False, with the reason, for anything else; blanks around each share are allowed.
bool readPayout(std::string_view text, std::vector<float>& shares, std::string& problem);
// The shares as the settings file keeps them: "50,30,20", "33.33,33.33,33.34".
std::string payoutText(const std::vector<float>& shares);

// Paid marks, once there is any "paid" line: a "paid" line with nothing after the "=" keeps the
// marks in force when every player has been marked unpaid again, so the pot stays counted by them.
bool hasPaidMarks(const PoolSettings& settings);
// The names marked paid, in UTF-8 as the file holds them.
std::vector<std::string> paidNames(const PoolSettings& settings);
// A name marked paid and a player's name (UTF-8) are the same name once blanks around them are
// dropped and letters taken in either case (those of code page 437 too, as the import matches
// names), so a hand-edited file need not match letter for letter.
bool sameMarkedName(std::string_view marked, std::string_view name);
bool isMarkedPaid(const PoolSettings& settings, std::string_view utf8Name);

// What the pool's settings file says about money, read once.
struct PoolMoney {
    std::vector<float> shares;   // per cent of the pot for places 1, 2, ...; empty: no payout
    bool paidMarks = false;      // the pot counts only the players marked paid
    std::vector<std::string> paidNames;   // UTF-8, as the settings file holds them
};
// False, with the reason, for a payout the settings file holds but that cannot be read.
bool readPoolMoney(const PoolSettings& settings, PoolMoney& money, std::string& problem);
