// The help file's item reader on lines, quotes, markers and an item longer than it keeps.
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "help/help.h"
#include "platform/control_flow.h"

namespace {
// Gives all items the reader finds in these bytes, through a real temporary file since the reader
// takes a FILE. The length is passed along, so zero bytes reach the file too. If the reader
// throws, the error goes on to the test and the pointer still closes the file.
std::vector<std::string> itemsOf(const std::string& bytes) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
    std::fwrite(bytes.data(), 1, bytes.size(), file.get());
    // C requires a reposition between writing and reading the same stream; this one also goes back
    // to the first byte.
    std::rewind(file.get());
    std::vector<std::string> items;
    std::string item;
    while (readHelpItem(file.get(), item)) items.push_back(item);
    return items;
}
}  // namespace

// A comma always leaves another item to come, even an empty one at the end of a line, while a line
// end at the end of the file adds none: "last," gives two items and "last" gives one. Quotes
// protect commas and blanks only when they open the item.
TEST(HelpFileReader, SplitsLinesIntoItems) {
    using Items = std::vector<std::string>;
    struct Case { const char* what; std::string bytes; Items items; };
    for (const auto& [what, bytes, items] : std::vector<Case>{
             {"plain lines", "one\r\ntwo\r\n", Items{"one", "two"}},
             {"blanks trimmed", "   indented  \r\n", Items{"indented"}},
             {"commas split", "Enter A, B or TOP\r\n", Items{"Enter A", "B or TOP"}},
             {"comma at the end", "last,\r\n", Items{"last", ""}},
             {"two commas", "a,,b\r\n", Items{"a", "", "b"}},
             {"quotes keep commas", "\"Esc, Enter, X\"\r\n", Items{"Esc, Enter, X"}},
             {"blanks inside quotes kept", "  \"  wide  \"  \r\n", Items{"  wide  "}},
             {"text after the closing quote", "\"Yes, no\" or maybe, next\r\n",
              Items{"Yes, no or maybe", "next"}},
             {"quote later on the line", "Type \"V\" to view\r\n", Items{"Type \"V\" to view"}},
             {"unclosed quote ends with its line", "\"open, still\r\nnext\r\n",
              Items{"open, still", "next"}},
             {"empty lines kept", "a\r\n\r\n\r\nb\r\n", Items{"a", "", "", "b"}},
             {"lone line feed dropped", "joined\nhere\r\n", Items{"joinedhere"}},
             {"line feed after an end", "a\r\n\nb\r\n", Items{"a", "b"}},
             {"lone carriage return ends", "a\rb", Items{"a", "b"}},
             {"no line end at the end", "last", Items{"last"}},
             {"empty file", "", Items{}},
             {"control and high bytes kept", std::string("\x1b[2J\0\xdb", 6), Items{std::string("\x1b[2J\0\xdb", 6)}},
         }) {
        // The case's name goes into the failure message, as the loop goes on after a mismatch.
        EXPECT_EQ(itemsOf(bytes), items) << what;
    }
}

// Trimming and unquoting come before the comparison, so an indented or quoted marker still comes
// out as the bare marker. Letter case and trailing words are kept, which makes the last two items
// ordinary text.
TEST(HelpFileReader, MarkersComeThroughAsTheirOwnItems) {
    // The viewer and the printer compare whole items; these show what they get to compare.
    EXPECT_EQ(itemsOf("**NEWSCREEN**\r\n  **END**  \r\n\"**NEWPAGE**\"\r\n"),
              (std::vector<std::string>{"**NEWSCREEN**", "**END**", "**NEWPAGE**"}));
    EXPECT_EQ(itemsOf("**end**\r\n**END** here\r\n"),
              (std::vector<std::string>{"**end**", "**END** here"}));
}

TEST(HelpFileReader, ReadsALongItemWholeAndRefusesOneBeyondTheLimit) {
    std::string longItem(10000, 'x');
    // Two odd letters among the x's make a moved or swapped stretch show up, which equal bytes
    // would hide.
    longItem[4095] = 'A';
    longItem[9999] = 'Z';
    EXPECT_EQ(itemsOf(longItem + ",tail\r\n"), (std::vector<std::string>{longItem, "tail"}));
    EXPECT_EQ(itemsOf("\"" + longItem + "\"\r\n"), (std::vector<std::string>{longItem}));
    // The limit itself is still accepted; one byte more throws.
    EXPECT_EQ(itemsOf(std::string(largestHelpFile, 'y')).at(0).size(), largestHelpFile);
    EXPECT_THROW(itemsOf(std::string(largestHelpFile + 1, 'y')), RunTimeError);
}
