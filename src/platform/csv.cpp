#include "platform/csv.h"

#include "platform/cp437.h"

CsvTable readCsv(std::string_view text, char separator, CsvLimits limits) {
    CsvTable table;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    auto endsLine = [](char c) { return c == '\r' || c == '\n'; };
    std::size_t i = 0, fields = 0;
    const std::size_t n = text.size();
    int line = 1;
    while (i < n) {
        if (endsLine(text[i])) {   // a blank line
            if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
            ++i;
            ++line;
            continue;
        }
        CsvRecord record;
        record.line = line;
        bool quotedAny = false;
        for (;;) {
            std::string field;
            if (i < n && text[i] == '"') {
                quotedAny = true;
                int openedOn = line;
                ++i;
                for (;;) {
                    if (i >= n) {
                        table.faultLine = openedOn;
                        table.fault = "a quoted field is not closed";
                        return table;
                    }
                    char c = text[i++];
                    if (c == '"') {
                        if (i < n && text[i] == '"') {
                            field += '"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n' || (c == '\r' && !(i < n && text[i] == '\n'))) ++line;
                    field += c;
                }
                if (i < n && text[i] != separator && !endsLine(text[i])) {
                    table.faultLine = line;
                    table.fault = "text after the closing quote of a field";
                    return table;
                }
            } else {
                while (i < n && text[i] != separator && !endsLine(text[i])) field += text[i++];
            }
            record.fields.push_back(std::move(field));
            // One line of more cells than the whole text may have, even empty ones, is refused as
            // it is read.
            if (limits.fields > 0 && record.fields.size() > limits.fields) {
                table.faultLine = record.line;
                table.fault = "more than " + std::to_string(limits.fields) + " fields";
                return table;
            }
            if (i < n && text[i] == separator) {
                ++i;
                continue;
            }
            break;
        }
        if (i < n && text[i] == '\r') ++i;
        if (i < n && text[i] == '\n') ++i;
        ++line;
        // A record of empty cells holds nothing either, as a spreadsheet saves rows never used.
        bool anyText = false;
        for (const std::string& field : record.fields) anyText = anyText || !field.empty();
        if (!anyText && !quotedAny) continue;
        fields += record.fields.size();
        if ((limits.records > 0 && table.records.size() >= limits.records) ||
            (limits.fields > 0 && fields > limits.fields)) {
            table.faultLine = record.line;
            table.fault = limits.fields > 0 && fields > limits.fields
                              ? "more than " + std::to_string(limits.fields) + " fields"
                              : "more than " + std::to_string(limits.records) + " records";
            return table;
        }
        table.records.push_back(std::move(record));
    }
    return table;
}

char csvSeparator(std::string_view text) {
    std::string_view first = text.substr(0, text.find_first_of("\r\n"));
    return first.find(';') != std::string_view::npos && first.find(',') == std::string_view::npos ? ';' : ',';
}

bool startsLikeAFormula(std::string_view text) {
    std::size_t first = text.find_first_not_of('\'');
    return first != std::string_view::npos && std::string_view("=+-@\t\r").find(text[first]) != std::string_view::npos;
}

std::string csvField(std::string_view text) {
    // A spreadsheet runs a cell that begins with = + - @ as a formula; the quote in front keeps it
    // a text there. A cell that already begins with quotes gets one more, so the reader's one
    // quote taken off gives back the same text.
    std::string guarded;
    if (startsLikeAFormula(text)) guarded = '\'';
    guarded.append(text);
    bool quoted = guarded.find_first_of(",\"\r\n") != std::string::npos ||
                  (!guarded.empty() && (guarded.front() == ' ' || guarded.back() == ' '));
    if (!quoted) return guarded;
    std::string out = "\"";
    for (char c : guarded) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string csvLine(const std::vector<std::string>& cp437Fields) {
    std::string line;
    for (std::size_t c = 0; c < cp437Fields.size(); ++c) {
        if (c > 0) line += ',';
        line += csvField(cp437ToUtf8(cp437Fields[c]));
    }
    return line + "\r\n";
}
