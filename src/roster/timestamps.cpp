#include "roster/timestamps.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// A form's timestamp: its numbers, year first ("2026-12-01 10:02:11", "2026/12/01 10:02:11")
// or last ("12/1/2026 10:02:11 PM", "1.12.2026 10:02"), a 12-hour clock by its AM or PM.
struct Moment {
    std::array<long, 6> numbers{};
    int count = 0;
    bool yearFirst = false;
};

bool readMoment(std::string_view text, Moment& moment) {
    bool am = false, pm = false;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] >= '0' && text[i] <= '9') {
            std::size_t start = i;
            long value = 0;
            for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
                if (i - start < 9) value = value * 10 + (text[i] - '0');
            if (moment.count == 0) moment.yearFirst = i - start == 4;
            if (moment.count < 6) moment.numbers[static_cast<std::size_t>(moment.count)] = value;
            ++moment.count;   // beyond the seconds: their fraction, a zone
        } else if ((text[i] | 0x20) >= 'a' && (text[i] | 0x20) <= 'z') {
            std::string word;
            for (; i < text.size() && (text[i] | 0x20) >= 'a' && (text[i] | 0x20) <= 'z'; ++i) word += static_cast<char>(text[i] | 0x20);
            am = am || word == "am";
            pm = pm || word == "pm";
        } else {
            ++i;
        }
    }
    auto& n = moment.numbers;
    if (moment.count < 3) return false;
    if (pm && n[3] < 12) n[3] += 12;
    if (am && n[3] == 12) n[3] = 0;
    if (n[3] > 24 || n[4] > 59 || n[5] > 60) return false;
    if (moment.yearFirst) return n[1] >= 1 && n[1] <= 12 && n[2] >= 1 && n[2] <= 31;
    return n[0] >= 1 && n[1] >= 1 && n[0] <= 31 && n[1] <= 31 && (n[0] <= 12 || n[1] <= 12);
}

long long momentOrder(const Moment& moment, bool dayFirst) {
    const auto& n = moment.numbers;
    long long year = moment.yearFirst ? n[0] : n[2] < 100 ? n[2] + 2000 : n[2];
    long long month = moment.yearFirst ? n[1] : dayFirst ? n[1] : n[0];
    long long day = moment.yearFirst ? n[2] : dayFirst ? n[0] : n[1];
    return ((((year * 13 + month) * 32 + day) * 25 + n[3]) * 60 + n[4]) * 61 + n[5];
}

}   // namespace

TimeOrder timeOrderOf(const std::vector<std::string>& stamps) {
    TimeOrder read;
    std::vector<Moment> moments(stamps.size());
    bool dayFirstFits = true, monthFirstFits = true;
    for (std::size_t k = 0; k < stamps.size(); ++k) {
        if (!readMoment(stamps[k], moments[k])) {
            read.unreadable.push_back(k);
        } else if (!moments[k].yearFirst) {
            dayFirstFits = dayFirstFits && moments[k].numbers[1] <= 12;
            monthFirstFits = monthFirstFits && moments[k].numbers[0] <= 12;
        }
    }
    auto timeOrder = [&](bool dayFirst) {
        std::vector<std::size_t> order(stamps.size());
        for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
            return momentOrder(moments[x], dayFirst) < momentOrder(moments[y], dayFirst);
        });
        return order;
    };
    read.order = timeOrder(!monthFirstFits);
    if (!dayFirstFits && !monthFirstFits) read.doubt = TimeOrder::dayAndMonthMixed;
    else if (dayFirstFits && monthFirstFits && timeOrder(true) != read.order) read.doubt = TimeOrder::dayOrMonthFirst;
    return read;
}
