// A form's timestamps, as forms and spreadsheets write them: year first or last, day or month
// first, a 12-hour clock by AM or PM; and the order they give the rows.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The rows (numbered from 0) earliest first, rows of one moment in the order given. A stamp that
// is no date and time is listed, and so is a doubt of the whole column: some dates only day first
// and others only month first, or dates that read either way and give two orders.
struct TimeOrder {
    std::vector<std::size_t> order;
    std::vector<std::size_t> unreadable;
    enum Doubt { none, dayAndMonthMixed, dayOrMonthFirst } doubt = none;
};
TimeOrder timeOrderOf(const std::vector<std::string>& stamps);
