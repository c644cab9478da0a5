// The CSV reader and writer: records as spreadsheets write them, a broken quote with its line, and
// fields that read back as they were written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/csv.h"

using namespace std::string_literals;

namespace {
std::vector<std::string> fieldsOf(const CsvRecord& record) { return record.fields; }
}  // namespace

TEST(Csv, ReadsRecordsAsSpreadsheetsWriteThem) {
    using Rows = std::vector<std::vector<std::string>>;
    struct Case { std::string text; Rows rows; std::vector<int> lines; };
    for (const auto& [text, rows, lines] : std::vector<Case>{
             {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
             {"a,b\nc,d", {{"a", "b"}, {"c", "d"}}, {1, 2}},
             {"a\rb\r", {{"a"}, {"b"}}, {1, 2}},
             {"\xEF\xBB\xBFname\r\n", {{"name"}}, {1}},
             {"\"Smith, Anne\",\"say \"\"hi\"\"\"\n", {{"Smith, Anne", "say \"hi\""}}, {1}},
             {"\"two\r\nlines\",x\r\nnext\r\n", {{"two\r\nlines", "x"}, {"next"}}, {1, 3}},
             {"a,,\n,\n\"\",\n", {{"a", "", ""}, {"", ""}}, {1, 3}},
             {"a\n\n\r\n\rb\n,,,\n\n", {{"a"}, {"b"}}, {1, 5}},
             {"\"\",b\n", {{"", "b"}}, {1}},
             {" a , b \n", {{" a ", " b "}}, {1}},
             {"ab\"c\n", {{"ab\"c"}}, {1}},
             {"", {}, {}},
         }) {
        CsvTable table = readCsv(text);
        EXPECT_EQ(table.fault, "") << text;
        ASSERT_EQ(table.records.size(), rows.size()) << text;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            EXPECT_EQ(fieldsOf(table.records[r]), rows[r]) << text;
            EXPECT_EQ(table.records[r].line, lines[r]) << text;
        }
    }
}

TEST(Csv, RefusesABrokenQuoteWithItsLine) {
    struct Case { std::string text; int line; const char* fault; };
    for (const auto& [text, line, fault] : std::vector<Case>{
             {"name\n\"open\nstill open\n", 2, "a quoted field is not closed"},
             {"name\n\"Ann\"x,1\n", 2, "text after the closing quote of a field"},
             {"a\n\"b\nc\" d\n", 3, "text after the closing quote of a field"},
         }) {
        CsvTable table = readCsv(text);
        EXPECT_EQ(table.fault, fault) << text;
        EXPECT_EQ(table.faultLine, line) << text;
    }
}

// Blank lines and lines of empty cells cost nothing; past the caller's limits the text is refused
// where it passes them.
TEST(Csv, ABigTextOfNothingCostsNothingAndLimitsHold) {
    CsvTable table = readCsv("name\n" + std::string(1 << 20, '\n') + std::string(1 << 20, ',') + "\nAnn\n");
    EXPECT_EQ(table.fault, "");
    ASSERT_EQ(table.records.size(), 2u);
    EXPECT_EQ(table.records[1].fields, std::vector<std::string>{"Ann"});
    EXPECT_EQ(table.records[1].line, (1 << 20) + 3);

    struct Case { std::string text; CsvLimits limits; int line; const char* fault; };
    for (const auto& [text, limits, line, fault] : std::vector<Case>{
             {"a\nb\n\nc\n", {2, 0}, 4, "more than 2 records"},
             {"a,b\nc,d,e\n", {0, 4}, 2, "more than 4 fields"},
             {",,,,,,,,,\n", {0, 4}, 1, "more than 4 fields"},
             {"a,b\n,,,\nc,d\n", {2, 4}, 0, ""},
         }) {
        CsvTable limited = readCsv(text, ',', limits);
        EXPECT_EQ(limited.fault, fault) << text;
        EXPECT_EQ(limited.faultLine, line) << text;
    }
}

TEST(Csv, WritesFieldsThatReadBack) {
    for (std::string text : {"plain"s, "Smith, Anne"s, "say \"hi\""s, "two\r\nlines"s, " blank "s, "x"s}) {
        CsvTable table = readCsv(csvField(text) + "," + csvField(text) + "\r\n");
        ASSERT_EQ(table.records.size(), 1u) << text;
        EXPECT_EQ(table.records[0].fields, (std::vector<std::string>{text, text}));
    }
    EXPECT_EQ(csvField("plain"), "plain");
}
