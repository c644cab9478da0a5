// The fields of a form as a browser sends them, application/x-www-form-urlencoded, in a body or
// after the '?' of an address. Strict: a field given twice, a bad percent-escape or a text that
// is not UTF-8 refuses the whole form, so that no two parts of the server read one form apart.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct FormFields {
    bool refused = false;
    std::string problem;                                       // why, for the 400 page
    std::vector<std::pair<std::string, std::string>> fields;   // in the order sent, UTF-8

    // The value of the field; empty when it was not sent.
    std::string value(std::string_view name) const;
    bool has(std::string_view name) const;
};

FormFields decodeForm(std::string_view body);
// A text made safe to stand in a form's address: everything but letters, digits and -._~ escaped.
std::string formEscaped(std::string_view text);
