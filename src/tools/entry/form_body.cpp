#include "tools/entry/form_body.h"

#include <algorithm>

#include "platform/utf8.h"

std::string FormFields::value(std::string_view name) const {
    for (const auto& field : fields)
        if (field.first == name) return field.second;
    return "";
}

bool FormFields::has(std::string_view name) const {
    return std::any_of(fields.begin(), fields.end(), [&](const auto& field) { return field.first == name; });
}

static int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One name or value: '+' a blank, %XX a byte.
static bool unescape(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            int high = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
            int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
            if (high < 0 || low < 0) return false;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

FormFields decodeForm(std::string_view body) {
    FormFields form;
    auto refuse = [&](std::string why) {
        form.refused = true;
        form.problem = std::move(why);
        form.fields.clear();
        return form;
    };
    if (body.empty()) return form;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = body.find('&', start);
        std::string_view part =
            body.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part.empty()) return refuse("an empty field");
        std::size_t equals = part.find('=');
        std::string name, value;
        if (!unescape(part.substr(0, equals), name) ||
            (equals != std::string_view::npos && !unescape(part.substr(equals + 1), value)))
            return refuse("a bad percent-escape");
        if (name.empty()) return refuse("a field without a name");
        if (!isUtf8(name) || !isUtf8(value)) return refuse("a field that is not UTF-8 text");
        if (form.has(name)) return refuse("a field given twice");
        form.fields.emplace_back(std::move(name), std::move(value));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return form;
}

std::string formEscaped(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}
