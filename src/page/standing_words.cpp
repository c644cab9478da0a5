#include "page/standing_words.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "model/number_text.h"
#include "page/html_kit.h"
#include "platform/cp437.h"

std::string ordinal(int place) {
    int last = place % 10, lastTwo = place % 100;
    const char* suffix = lastTwo >= 11 && lastTwo <= 13 ? "th" : last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    return std::to_string(place) + suffix;
}

std::string waysText(int count, int ways) {
    double percent = ways > 0 ? 100.0 * count / ways : 0;
    std::string share = count > 0 && percent < 0.5          ? "<1%"
                        : count < ways && percent > 99.5    ? ">99%"
                                                            : std::to_string(static_cast<int>(std::lround(percent))) + "%";
    return std::to_string(count) + " of " + std::to_string(ways) + " (" + share + ")";
}

std::string placeText(const PagePlace& place) { return std::to_string(place.place) + (place.shared ? "=" : ""); }

std::string movedInWords(int placesUp) {
    if (placesUp == 0) return "Same place";
    const int by = std::abs(placesUp);
    return (placesUp > 0 ? "Up " : "Down ") + std::to_string(by) + (by == 1 ? " place" : " places");
}

std::string namesInWords(const StoredPool& pool, const std::vector<int>& players) {
    std::string text;
    for (std::size_t i = 0; i < players.size(); ++i)
        text += (i == 0 ? "" : i + 1 == players.size() ? " and " : ", ") + cp437ToUtf8(pool.playerTable(players[i], nameField));
    return text;
}

float rankingValueOf(const StoredPool& pool, const PoolOutlook& outlook, int slot) {
    if (pool.playerTable(slot, guessField).empty()) return 0;
    return std::max(0.0f, outlook.rows[static_cast<std::size_t>(slot) - 1].points);
}

std::string winnersInWords(const StoredPool& pool, const PoolOutlook& outlook) {
    if (outlook.winners.empty()) return "";
    const float top = rankingValueOf(pool, outlook, outlook.winners[0]);
    if (outlook.winners.size() == 1) return namesInWords(pool, outlook.winners) + " wins with " + pointsInWords(top) + ".";
    return "Shared by " + namesInWords(pool, outlook.winners) + ", " + pointsInWords(top) + " each.";
}
