// The journal: every save synced as a line of its own, read back; a last line cut short by a
// crash ignored and reported, and the lines after it whole again.
#include "tools/entry/entry_journal.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "harness/tool_folder.h"

namespace {

JournalRecord saved(const std::string& name, int change, long long at) {
    JournalRecord record;
    record.at = at;
    record.event = "saved";
    record.name = name;
    record.change = change;
    record.guess = "40";
    record.picks = {"LIONS",  "BEARS", "HAWKS",  "SHARKS", "TIGERS", "LIONS",
                    "EAGLES", "HAWKS", "TIGERS", "BEARS",  "LIONS"};
    return record;
}

class Journal : public ToolFolder {
protected:
    std::string path() const { return (folder / "CUP.entries").string(); }
    void append(const std::string& bytes) const {
        std::ofstream(folder / "CUP.entries", std::ios::binary | std::ios::app) << bytes;
    }
};

TEST_F(Journal, RecordsReadBackAsWritten) {
    JournalRecord ann = saved("Smith, \"Ann\"", 1, 1805454000), applied;
    applied.at = 1805454001;
    applied.event = "applied";
    applied.name = ann.name;
    applied.change = 1;
    applied.slot = 7;
    JournalRecord refused = applied;
    refused.event = "refused";
    refused.slot = 0;
    refused.reason = "the pool is full,\nreally";
    ASSERT_EQ(appendJournal(path(), {ann, applied}), 0);
    ASSERT_EQ(appendJournal(path(), {refused}), 0);
    EXPECT_TRUE(file("CUP.entries").starts_with("time,event,name,change,slot,guess,pick_1,"));

    JournalRead read = readJournal(path());
    EXPECT_EQ(read.tornLine, 0);
    EXPECT_TRUE(read.damagedLines.empty());
    ASSERT_EQ(read.records.size(), 3u);
    EXPECT_EQ(read.records[0].name, ann.name);
    EXPECT_EQ(read.records[0].picks, ann.picks);
    EXPECT_EQ(read.records[0].guess, "40");
    EXPECT_EQ(read.records[1].slot, 7);
    EXPECT_EQ(read.records[2].reason, refused.reason);

    auto players = playersInJournal(read.records);
    EXPECT_EQ(players[ann.name].lastSave.change, 1);
    EXPECT_EQ(players[ann.name].appliedChange, 1);
    EXPECT_FALSE(players[ann.name].waiting());
}

TEST_F(Journal, ATornLastLineIsIgnoredReportedAndLeftBehind) {
    ASSERT_EQ(appendJournal(path(), {saved("Ann", 1, 1805454000)}), 0);
    const std::string whole = journalLine(saved("Bob", 1, 1805454010));
    append(whole.substr(0, whole.size() / 2));   // the machine stopped in the middle of the write

    JournalRead read = readJournal(path());
    EXPECT_EQ(read.tornLine, 3);
    ASSERT_EQ(read.records.size(), 1u);
    EXPECT_EQ(read.records[0].name, "Ann");

    // The next save starts on a line of its own; the torn one stays as a line that is no record.
    ASSERT_EQ(appendJournal(path(), {saved("Bob", 1, 1805454020)}), 0);
    read = readJournal(path());
    EXPECT_EQ(read.tornLine, 0);
    EXPECT_EQ(read.damagedLines, std::vector<int>{3});
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(read.records[1].name, "Bob");
    EXPECT_EQ(read.records[1].at, 1805454020);
}

TEST_F(Journal, LinesThatAreNoRecordAreSkipped) {
    ASSERT_EQ(appendJournal(path(), {saved("Ann", 1, 1805454000)}), 0);
    append("garbage\r\n");
    append("2027-03-19T11:00:00Z,deleted,Ann,2,,,,,,,,,,,,,,\r\n");   // no such event
    append("2027-03-19T11:00:00Z,saved,Ann,0,,,,,,,,,,,,,,\r\n");     // change 0
    append("2027-03-19T11:00:00Z,saved,Ann,2,,,,,,,,,,,,,,\r\n");     // whole
    JournalRead read = readJournal(path());
    EXPECT_EQ(read.damagedLines, (std::vector<int>{3, 4, 5}));
    ASSERT_EQ(read.records.size(), 2u);
    EXPECT_EQ(playersInJournal(read.records)["Ann"].lastSave.change, 2);
}

TEST_F(Journal, AMissingJournalIsAnEmptyOne) {
    JournalRead read = readJournal(path());
    EXPECT_EQ(read.error, 0);
    EXPECT_TRUE(read.records.empty());
}

}   // namespace
