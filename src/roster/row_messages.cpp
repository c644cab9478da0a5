#include "roster/row_messages.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/utf8.h"

PlayersOutcome RowMessages::outcome(PlayersOutcome counts) const {
    auto inFileOrder = [](std::vector<std::pair<int, std::string>> said, std::vector<std::string>& into) {
        std::stable_sort(said.begin(), said.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        for (auto& [line, text] : said) into.push_back(std::move(text));
    };
    inFileOrder(errors, counts.errors);
    inFileOrder(notices, counts.notices);
    return counts;
}

std::string shownValue(std::string_view utf8) {
    constexpr int longest = 60;
    std::size_t end = 0;
    for (int characters = 0; end < utf8.size() && characters < longest; ++characters) nextCodePoint(utf8, end);
    return terminalSafe(utf8.substr(0, end)) + (end < utf8.size() ? "..." : "");
}

std::string quotedValue(std::string_view utf8) {
    std::string text = "\"";
    text += shownValue(utf8);
    text += '"';
    return text;
}

std::string slotList(const std::vector<int>& slots) {
    std::string list;
    for (std::size_t k = 0; k < slots.size(); ++k) {
        if (k > 0) list += k + 1 == slots.size() ? " and " : ", ";
        list += std::to_string(slots[k]);
    }
    return list;
}
