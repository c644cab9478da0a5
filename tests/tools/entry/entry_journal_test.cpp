// The journal: every record a line of its own that no text can split, read back exactly; a line
// cut anywhere ignored and the lines after it whole; the CSV journal of before still read; the
// fold that keeps the state in a few lines; and a name that is no plain file of the user's.
#include "tools/entry/entry_journal.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "harness/tool_folder.h"
#include "platform/safe_file.h"

namespace {

JournalRecord saved(const std::string& name, int change, long long at, const std::string& guess = "40") {
    JournalRecord record;
    record.at = at;
    record.event = "saved";
    record.name = name;
    record.change = change;
    record.guess = guess;
    record.picks = {"LIONS",  "BEARS", "HAWKS",  "SHARKS", "TIGERS", "LIONS",
                    "EAGLES", "HAWKS", "TIGERS", "BEARS",  "LIONS"};
    return record;
}

JournalRecord what(const char* event, const std::string& name, int change, int slot, const std::string& reason = "") {
    JournalRecord record = recordOf(0, name, event, change, 1805454100);
    record.slot = slot;
    record.reason = reason;
    return record;
}

const std::map<std::string, int> noIds;

class Journal : public ToolFolder {
protected:
    std::string path() const { return (folder / "CUP.entries").string(); }
    void append(const std::string& bytes) const {
        std::ofstream(folder / "CUP.entries", std::ios::binary | std::ios::app) << bytes;
    }
    JournalState read(const std::map<std::string, int>& ids = noIds) { return readJournal(path(), ids, faults); }
    JournalFaults faults;
};

// Whatever a name, a pick or a reason holds comes back byte for byte: no spreadsheet guard, no
// line end, no separator, no escape of the journal's own.
TEST_F(Journal, EveryTextComesBackExactly) {
    const std::vector<std::string> texts = {
        "=SUM(A1)", "+Ann", "-Bob", "@Carl", "'-Dee", "\tTab", "Tab\tinside", "\"Quoted\"", "Smith, Carol",
        "CR\rin it", "LF\nin it", "100% sure", "%41 not an escape", "Zo\xC3\xAB M\xC3\xBCller", " blank ", "#hash"};
    std::vector<JournalRecord> records;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        JournalRecord record = saved(texts[k], 1, 1805454000 + static_cast<long long>(k), texts[k]);
        record.picks[3] = texts[k];
        record.invitation = static_cast<int>(k + 1);
        records.push_back(record);
        records.push_back(what("refused", texts[k], 1, 0, "why: " + texts[k]));
        records.back().invitation = static_cast<int>(k + 1);
    }
    ASSERT_EQ(appendJournal(path(), records), 0);
    const std::string bytes = file("CUP.entries");
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), static_cast<long>(records.size()) + 1) << "one line each";
    EXPECT_EQ(bytes.find('\r'), std::string::npos);

    JournalState state = read();
    EXPECT_EQ(faults.damagedCount, 0);
    EXPECT_FALSE(faults.olderFormat);
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const PlayerJournal& player = state.players[idKey(static_cast<int>(k + 1))];
        EXPECT_EQ(player.lastSave.name, texts[k]) << k;
        EXPECT_EQ(player.lastSave.guess, texts[k]) << k;
        EXPECT_EQ(player.lastSave.picks[3], texts[k]) << k;
        EXPECT_EQ(player.lastSave.at, 1805454000 + static_cast<long long>(k));
        EXPECT_EQ(player.refusal, "why: " + texts[k]) << k;
    }
}

// A record cut at any byte (a crash, a full disk) is one ignored line; the next append starts a
// line of its own and everything after it is read. Cut before its very last byte, the line end,
// a record is whole and counts.
TEST_F(Journal, ALineCutAnywhereHidesNothingAfterIt) {
    const std::string first = journalLine(saved("Ann", 1, 1805454000, "130"));
    const std::string cut = journalLine(saved("Smith, Carol", 1, 1805454010));
    for (std::size_t length = 0; length < cut.size(); ++length) {
        SCOPED_TRACE(length);
        std::filesystem::remove(path());
        ASSERT_EQ(appendJournal(path(), {saved("Ann", 1, 1805454000, "130")}), 0);
        append(cut.substr(0, length));
        read();
        EXPECT_EQ(faults.tornLine, length == 0 ? 0 : 3);
        ASSERT_EQ(appendJournal(path(), {saved("Ann", 2, 1805454020, "9"), what("applied", "Ann", 2, 1)}), 0);
        JournalState state = read();
        EXPECT_EQ(state.players["Ann"].lastSave.change, 2);
        EXPECT_EQ(state.players["Ann"].lastSave.guess, "9");
        EXPECT_EQ(state.players["Ann"].appliedChange, 2);
        EXPECT_EQ(state.players["Ann"].appliedSave.guess, "9");
        EXPECT_EQ(faults.tornLine, 0);
        const bool whole = length + 1 == cut.size();
        EXPECT_EQ(faults.damagedCount, length == 0 || whole ? 0 : 1);
        EXPECT_EQ(state.players.count("Smith, Carol"), whole ? 1u : 0u);
    }
    EXPECT_FALSE(first.empty());
}

// The CSV journal of before: read line by line, so that a quote a cut line leaves open ends with
// that line, and the spreadsheet guard it wrote on every field taken off again.
TEST_F(Journal, TheCsvJournalOfBeforeIsRead) {
    const std::string picks = ",LIONS,BEARS,HAWKS,SHARKS,TIGERS,LIONS,EAGLES,HAWKS,TIGERS,BEARS,LIONS,";
    writeFile("CUP.entries",
              "time,event,name,change,slot,guess,pick_1,pick_2,pick_3,pick_4,pick_5,pick_6,pick_7,pick_8,pick_9,"
              "pick_10,pick_11,reason\r\n"
              "2027-03-18T10:00:00Z,saved,\"Smith, Carol\",1,,130" + picks + "\r\n"
              "2027-03-18T10:01:00Z,saved,'-Bob,1,,12" + picks + "\r\n"
              "2027-03-18T10:02:00Z,saved,\"Smith, Ca" +    // cut inside the quotes, then appended after
              "\r\n2027-03-18T10:03:00Z,saved,\"Smith, Carol\",2,,9" + picks + "\r\n"
              "2027-03-18T10:04:00Z,applied,'-Bob,1,3,,,,,,,,,,,,,\r\n"
              "2027-03-18T10:05:00Z,saved,'=1+1,1,,'+5" + picks + "\r\n");
    JournalState state = read();
    EXPECT_TRUE(faults.olderFormat);
    EXPECT_EQ(faults.damagedLines, std::vector<int>{4});
    EXPECT_EQ(state.players["Smith, Carol"].lastSave.change, 2);
    EXPECT_EQ(state.players["Smith, Carol"].lastSave.guess, "9");
    EXPECT_EQ(state.players["-Bob"].appliedSlot, 3);
    EXPECT_FALSE(state.players["-Bob"].waiting());
    EXPECT_EQ(state.players["=1+1"].lastSave.guess, "+5");
    EXPECT_EQ(state.players.size(), 3u);

    // Records of before name no invitation: the settings' ids join them to the records of now.
    ASSERT_EQ(appendJournal(path(), {[] {
                  JournalRecord later = saved("Smith, Carol", 3, 1805454000, "10");
                  later.invitation = 7;
                  return later;
              }()}),
              0);
    state = read({{"Smith, Carol", 7}});
    EXPECT_EQ(state.players.count("Smith, Carol"), 0u);
    EXPECT_EQ(state.players[idKey(7)].lastSave.change, 3);
    EXPECT_EQ(state.players[idKey(7)].previousSave.guess, "9");
}

// Whatever was saved, the fold leaves a few lines a player that give the same state.
TEST_F(Journal, TheFoldKeepsTheStateInAFewLines) {
    std::vector<JournalRecord> records;
    for (int change = 1; change <= 500; ++change) {
        records.push_back(saved("Ann", change, 1805400000 + change, std::to_string(change)));
        records.push_back(saved("Bob", change, 1805400000 + change, std::to_string(change)));
        if (change == 420) records.push_back(what("applied", "Ann", 420, 1));
        if (change == 499) records.push_back(what("refused", "Ann", 499, 0, "the pool is full"));
        if (change == 300) records.push_back(what("applied", "Bob", 300, 2));
        if (change == 310) records.push_back(what("refused", "Bob", 300, 0, "older: said, then taken"));
    }
    JournalRecord closed;
    closed.at = 1805454000;
    closed.event = "closed";
    closed.reason = "2027-03-19T12:00+01:00";
    records.push_back(closed);
    ASSERT_EQ(appendJournal(path(), records), 0);
    const JournalState before = read();
    const auto longBefore = std::filesystem::file_size(path());
    ASSERT_EQ(foldJournal(path(), before), 0);
    const JournalState after = read();
    EXPECT_LT(std::filesystem::file_size(path()), longBefore / 100);
    EXPECT_EQ(faults.damagedCount, 0);
    for (const char* name : {"Ann", "Bob"}) {
        const PlayerJournal& was = before.players.at(name);
        const PlayerJournal& is = after.players.at(name);
        EXPECT_EQ(is.lastSave.change, 500) << name;
        EXPECT_EQ(is.lastSave.guess, was.lastSave.guess) << name;
        EXPECT_EQ(is.appliedChange, was.appliedChange) << name;
        EXPECT_EQ(is.appliedSlot, was.appliedSlot) << name;
        EXPECT_EQ(is.appliedSave.guess, was.appliedSave.guess) << name;
        EXPECT_EQ(is.waiting(), was.waiting()) << name;
    }
    EXPECT_EQ(after.players.at("Ann").appliedSave.guess, "420");
    EXPECT_EQ(after.players.at("Ann").refusal, "the pool is full");
    EXPECT_EQ(after.players.at("Bob").refusedChange, 0) << "a refusal the pool took since is not kept";
    EXPECT_TRUE(after.closed);
    EXPECT_EQ(after.closedDeadline, "2027-03-19T12:00+01:00");
    // The folded file grows on as before.
    ASSERT_EQ(appendJournal(path(), {saved("Ann", 501, 1805454001, "41")}), 0);
    EXPECT_EQ(read().players["Ann"].lastSave.guess, "41");
}

// The journal is opened as the pool's own files are: a link of the user's is followed, one of
// another user's is not, and a FIFO or a folder at its name is refused at once (a FIFO would
// block the server's one thread).
TEST_F(Journal, ANameThatIsNoFileOfTheUsersIsRefused) {
    writeFile("elsewhere", "");
    std::filesystem::create_symlink(folder / "elsewhere", path());
    ASSERT_EQ(appendJournal(path(), {saved("Ann", 1, 1805454000)}), 0);
    EXPECT_NE(file("elsewhere").find("\tAnn\t"), std::string::npos) << "an own link leads to its file";

    struct Case {
        const char* what;
        void (*make)(const std::string& name);
        int error;
    };
    for (const Case& c : std::vector<Case>{
             {"a FIFO", [](const std::string& name) { ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0); }, EINVAL},
             {"a folder", [](const std::string& name) { std::filesystem::create_directory(name); }, EISDIR},
             {"another user's link",
              [](const std::string& name) {
                  std::filesystem::create_symlink("elsewhere", name);
                  if (::geteuid() == 0) {
                      ASSERT_EQ(::lchown(name.c_str(), 65534, 65534), 0);
                  }
              },
              ::geteuid() == 0 ? foreignLinkError : 0},
         }) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(path());
        c.make(path());
        if (c.error == 0) continue;   // only root can give a link to another user
        EXPECT_EQ(appendJournal(path(), {saved("Ann", 2, 1805454001)}), c.error);
        EXPECT_EQ(syncJournal(path()), c.error);
        read();
        EXPECT_EQ(faults.error, c.error);
        EXPECT_FALSE(journalFaultText(c.error).empty());
    }
    EXPECT_EQ(file("elsewhere").find("\t2\t"), std::string::npos) << "nothing went through another user's link";
}

TEST_F(Journal, AMissingJournalIsAnEmptyOne) {
    JournalState state = read();
    EXPECT_EQ(faults.error, 0);
    EXPECT_TRUE(state.players.empty());
    EXPECT_FALSE(state.closed);
}

// Lines that are no record are counted and skipped, whatever their number; a long line of
// garbage is not kept whole.
TEST_F(Journal, LinesThatAreNoRecordAreSkipped) {
    ASSERT_EQ(appendJournal(path(), {saved("Ann", 1, 1805454000)}), 0);
    std::string line = journalLine(saved("Ann", 2, 1805454001));
    std::string wrongHash = line;
    wrongHash[wrongHash.size() - 2] = wrongHash[wrongHash.size() - 2] == '0' ? '1' : '0';
    std::string wrongEvent = line;
    wrongEvent.replace(wrongEvent.find("\tsaved\t"), 7, "\tdone\t");
    append(wrongHash + wrongEvent + "garbage\n" + std::string(200000, 'x') + "\n");
    for (int k = 0; k < 100; ++k) append("J1\tnot a record\n");
    JournalState state = read();
    EXPECT_EQ(faults.damagedCount, 104);
    EXPECT_EQ(faults.damagedLines.size(), 20u);
    EXPECT_EQ(faults.damagedLines.front(), 3);
    EXPECT_EQ(state.players["Ann"].lastSave.change, 1);
}

}   // namespace
