#include "poolfile/pool_money.h"

#include <cctype>
#include <cstdio>

#include "model/number_text.h"
#include "platform/cp437.h"
#include "platform/utf8.h"

namespace {
// "12.5" as 1250 hundredths; -1 for anything but digits with at most two decimals.
long hundredthsOf(std::string_view text) {
    long whole = 0, fraction = 0;
    std::size_t at = 0, digits = 0, decimals = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at, ++digits) {
        // At most six digits before the point keep the result within 99999999, which fits a 32-bit
        // long.
        if (digits >= 6) return -1;
        whole = whole * 10 + (text[at] - '0');
    }
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at, ++decimals) {
            if (decimals >= 2) return -1;
            fraction = fraction * 10 + (text[at] - '0');
        }
        // A single decimal stands for tenths: "12.5" leaves 5 here, which becomes 50 and gives
        // 1250, while "12.05" already has both digits and gives 1205.
        if (decimals == 1) fraction *= 10;
    }
    // Refuses leftover characters ("12x") and text without a digit ("" or "."); ".5" and "5." both
    // pass, as 50 and 500.
    if (at != text.size() || digits + decimals == 0) return -1;
    return whole * 100 + fraction;
}
}   // namespace

bool readPayout(std::string_view text, std::vector<float>& shares, std::string& problem) {
    shares.clear();
    long sum = 0;
    for (std::size_t start = 0;;) {
        std::size_t comma = text.find(',', start);
        const std::string item =
            trimmed(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start), " \t");
        long share = hundredthsOf(item);
        // Catches both the -1 of an unreadable share and a plain 0. An empty item comes from
        // "50,,50", a comma at the end or an empty text. Each failure empties shares, so the
        // caller never gets part of a payout.
        if (share <= 0) {
            problem = item.empty() ? std::string("a share is missing")
                                   : std::string(item) + " is not a share above 0 (50 or 12.5)";
            shares.clear();
            return false;
        }
        sum += share;
        shares.push_back(static_cast<float>(share) / 100);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (shares.size() > 128) {
        problem = "more paid places than a pool has players";
        shares.clear();
        return false;
    }
    // 10000 hundredths are 100 per cent: 3333 + 3333 + 3334 passes, while float shares could miss
    // it by rounding.
    if (sum != 10000) {
        char total[32];
        std::snprintf(total, sizeof total, "%ld.%02ld", sum / 100, sum % 100);
        std::string added(total);
        // A sum of 9000 reads "90.00" and is shown as "90"; 9950 stays "99.50".
        if (added.size() > 3 && added.compare(added.size() - 3, 3, ".00") == 0) added.resize(added.size() - 3);
        problem = "the shares add up to " + added + ", not 100";
        shares.clear();
        return false;
    }
    return true;
}

std::string payoutText(const std::vector<float>& shares) {
    std::string text;
    for (float share : shares) {
        char number[32];
        std::snprintf(number, sizeof number, "%.2f", static_cast<double>(share));
        std::string item(number);
        while (item.back() == '0') item.pop_back();
        // The point stops the loop that drops zeros, so "50.00" becomes "50." and then "50", not
        // "5"; "12.50" ends as "12.5".
        if (item.back() == '.') item.pop_back();
        text += (text.empty() ? "" : ",") + item;
    }
    return text;
}

bool hasPaidMarks(const PoolSettings& settings) { return settings.has("paid"); }

std::vector<std::string> paidNames(const PoolSettings& settings) {
    std::vector<std::string> names;
    for (const std::string& name : settings.values("paid"))
        if (!trimmed(name, " \t").empty()) names.push_back(name);
    return names;
}

// A name's characters with the letters of code page 437 as capitals, as the import matches
// names; a character code page 437 lacks (or a byte that is not UTF-8) stays as it is.
static std::u32string capitals(std::string_view utf8) {
    std::u32string out;
    const std::string name = trimmed(utf8, " \t");
    // The view now points into name, which therefore has to live until the loop ends.
    utf8 = name;
    for (std::size_t i = 0; i < utf8.size();) {
        // nextCodePoint moves i on; the loop has no step of its own.
        long code = nextCodePoint(utf8, i);
        int byte = code < 0 ? -1 : cp437FromUnicode(static_cast<char32_t>(code));
        // A character with a code page byte becomes a value from 0 to 255. Any other is raised by
        // 0x110000, past the end of Unicode, so it cannot be mistaken for one of those bytes.
        out += byte < 0 ? static_cast<char32_t>(0x110000 + (code < 0 ? 0 : code))
                        : static_cast<char32_t>(static_cast<unsigned char>(cp437Capital(static_cast<char>(byte))));
    }
    return out;
}

bool sameMarkedName(std::string_view marked, std::string_view name) { return capitals(marked) == capitals(name); }

bool isMarkedPaid(const PoolSettings& settings, std::string_view utf8Name) {
    for (const std::string& marked : paidNames(settings))
        if (sameMarkedName(marked, utf8Name)) return true;
    return false;
}

bool readPoolMoney(const PoolSettings& settings, PoolMoney& money, std::string& problem) {
    money = PoolMoney{};
    if (settings.has("payout") && !readPayout(settings.value("payout"), money.shares, problem)) {
        problem = "payout = " + settings.value("payout") + ": " + problem;
        return false;
    }
    money.paidMarks = hasPaidMarks(settings);
    money.paidNames = paidNames(settings);
    return true;
}
