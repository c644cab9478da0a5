// The number and text forms of the pool: a number as text and back, pictures, the case rule
// and the cut and padded texts every screen, printout, tool and rule uses.
#include "model/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

std::string numberText(float value) {
    if (value == 0) return " 0";
    char digits[32];
    // Seven significant digits is all a single-precision value holds.
    std::snprintf(digits, sizeof digits, "%.7G", static_cast<double>(std::fabs(value)));
    std::string text = digits;
    if (text.rfind("0.", 0) == 0) text.erase(0, 1);
    if (auto e = text.find('E'); e != std::string::npos) {
        // "1.234568E+07" keeps two exponent digits, as the PC did.
        std::string mantissa = text.substr(0, e), exponent = text.substr(e + 1);
        char sign = exponent[0];
        exponent = exponent.substr(1);
        while (exponent.size() > 2 && exponent[0] == '0') exponent.erase(0, 1);
        text = mantissa + "E" + sign + exponent;
    }
    return (value < 0 ? "-" : " ") + text;
}

float numericValue(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::string number;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) number += text[i++];
    bool digits = false, point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            number += c;
        } else if (c == '.' && !point) {
            point = true;
            number += c;
        } else {
            break;
        }
    }
    if (!digits) return 0;
    // An exponent, as the text form of a number writes one for eight digits or more ("1E+07"),
    // so that such a total reads back as itself.
    if (i + 1 < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (text[j] == '-' || text[j] == '+') exponent += text[j++];
        bool exponentDigits = false;
        for (; j < text.size() && text[j] >= '0' && text[j] <= '9'; ++j) {
            exponentDigits = true;
            exponent += text[j];
        }
        if (exponentDigits) number += exponent;
    }
    // A number beyond single precision is taken as the largest one there is.
    double value = std::strtod(number.c_str(), nullptr);
    double largest = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -largest, largest));
}

std::string formatPicture(float value, std::string_view picture) {
    std::size_t end = picture.find_first_not_of("#.");
    std::string_view field = picture.substr(0, end);
    std::string_view literal = end == std::string_view::npos ? "" : picture.substr(end);
    std::size_t point = field.find('.');
    int decimals = point == std::string_view::npos ? 0 : static_cast<int>(field.size() - point - 1);
    int width = static_cast<int>(field.size());
    double scale = std::pow(10.0, decimals);
    double rounded = std::round(static_cast<double>(value) * scale) / scale;
    if (rounded == 0) rounded = 0;   // no "-0"
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.*f", decimals, rounded);
    std::string text = digits;
    if (static_cast<int>(text.size()) > width) return "%" + text + std::string(literal);
    return std::string(width - text.size(), ' ') + text + std::string(literal);
}

std::string upperCase(std::string_view text) {
    std::string result;
    for (char c : text) result += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return result;
}

std::string lowerCase(std::string_view text) {
    std::string result;
    for (char c : text) result += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return result;
}

std::string trimmed(std::string_view text, std::string_view blanks) {
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return "";
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

std::string padOrCut(std::string_view text, int width) {
    std::string result(text.substr(0, static_cast<std::size_t>(width)));
    result.resize(static_cast<std::size_t>(width), ' ');
    return result;
}

std::string firstCharacters(std::string_view text, int count) {
    return std::string(text.substr(0, static_cast<std::size_t>(count)));
}

std::string plainDecimal(float value) {
    if (value == 0) return "0";   // never "-0"
    // The shortest decimal that reads back as the same single-precision value.
    char text[64];
    auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return std::string(text, written.ptr);
}
