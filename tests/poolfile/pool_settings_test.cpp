// The pool's settings file: read, changed and written back with a person's lines kept.
#include <gtest/gtest.h>

#include "harness/test_kit.h"
#include "poolfile/pool_settings.h"

namespace {
struct SettingsFolder : ::testing::Test {
    ScratchFolder folder;
    // These tests never create the pool file itself; the settings are found from its path with
    // .conf added.
    std::string pool() const { return (folder.path / "CUP").string(); }
    void write(const std::string& bytes) const { folder.write("CUP.conf", bytes); }
    std::string read() const { return folder.read("CUP.conf"); }
};
}  // namespace

// A settings file that does not exist still counts as a successful read, with no lines, and a key
// that is not set reads as empty text.
TEST_F(SettingsFolder, AMissingFileIsAPoolWithoutSettings) {
    PoolSettings settings;
    std::string problem;
    ASSERT_TRUE(readPoolSettings(pool(), settings, problem)) << problem;
    EXPECT_TRUE(settings.lines.empty());
    EXPECT_EQ(settings.value("payout"), "");
}

TEST_F(SettingsFolder, ChangesKeepCommentsBlankLinesAndTheOrder) {
    write("# the office cup\r\ndeadline = 2027-03-19T12:00+01:00\n\n  paid=Ann Smith \npaid = Bob\npayout = 50,30,20\n");
    PoolSettings settings;
    std::string problem;
    ASSERT_TRUE(readPoolSettings(pool(), settings, problem)) << problem;
    EXPECT_EQ(settings.value("deadline"), "2027-03-19T12:00+01:00");
    // Blanks around key and value are dropped, and a key on several lines gives its values in the
    // order of the file.
    EXPECT_EQ(settings.values("paid"), (std::vector<std::string>{"Ann Smith", "Bob"}));
    settings.setAll("paid", {"Bob", "Carol"});
    settings.set("payout", "60,40");
    settings.remove("deadline");
    settings.set("base-url", "https://pool.example.org/");
    ASSERT_EQ(writePoolSettings(pool(), settings).error, 0);
    // Changed keys keep their place and come out as key = value, a new key goes to the end, and
    // the first line loses its carriage return.
    EXPECT_EQ(read(), "# the office cup\n\npaid = Bob\npaid = Carol\npayout = 60,40\nbase-url = https://pool.example.org/\n");
}

TEST_F(SettingsFolder, ALineThatIsNoSettingIsRefusedWithItsNumber) {
    write("payout = 50,50\njust some words\n");
    PoolSettings settings;
    std::string problem;
    EXPECT_FALSE(readPoolSettings(pool(), settings, problem));
    // Lines are counted from 1. Searching for the text leaves room for the folder in front of the
    // file name.
    EXPECT_NE(problem.find("CUP.conf:2: not a line of the form key = value"), std::string::npos) << problem;
}
