// One pool used from two terminals: the lock a changing command holds, the load cache that
// checks the file, the save refused over a file changed since it was read, and NAME.BAK. The
// other terminal is played by the test itself: a lock of its own on .CUP.lock (a lock of another
// open file, which the kernel refuses as it refuses another process), or a file it renames over
// the pool.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../entry/entry_pools.h"
#include "harness/session.h"
#include "platform/safe_file.h"
#include "pool/pool.h"

namespace {
void withAnn() {
    eightTeamPool();
    playerTable(1, nameField) = "ANN";
}

// The pool file replaced as a save at another terminal replaces it: a new file renamed over it.
void saveElsewhere(const Session& s, const std::string& bytes) {
    s.writeFile("CUP.other", bytes);
    std::filesystem::rename(s.folder() / "CUP.other", s.folder() / "CUP");
}

struct OtherTerminal {
    int handle = -1;
    FileLockResult take(const Session& s) { return takeFileLock((s.folder() / ".CUP.lock").string(), handle); }
    ~OtherTerminal() { releaseFileLock(handle); }
};
}  // namespace

TEST(SharedPool, EveryChangingCommandIsToldAndChangesNothing) {
    struct Case { const char* name; std::vector<std::string> keys; };
    for (const Case& c : std::vector<Case>{{"C", {"C", "cup"}},
                                           {"G", {"G", "cup"}},
                                           {"M", {"M", "cup"}},
                                           {"N", {"N", "cup", "y"}},
                                           {"P 4", {"P", "cup", "4"}},
                                           {"P 5", {"P", "cup", "5"}},
                                           {"P 6", {"P", "cup", "6"}}}) {
        std::string pool = poolFileOf(withAnn);
        Session s({{"CUP", pool}});
        OtherTerminal other;
        ASSERT_EQ(other.take(s), FileLockResult::taken);
        s.key(c.keys[0][0]);
        for (std::size_t k = 1; k < c.keys.size(); ++k) s.line(c.keys[k]);
        EXPECT_TRUE(s.shows(18, 17, "THIS POOL IS BEING CHANGED AT ANOTHER TERMINAL!")) << c.name << "\n" << s.dump();
        EXPECT_TRUE(s.shows(20, 25, "Push the enter key to continue")) << c.name;
        s.enter();
        EXPECT_TRUE(s.atMainMenu()) << c.name << "\n" << s.dump();
        EXPECT_EQ(s.file("CUP"), pool) << c.name;
        EXPECT_FALSE(s.fileExists("CUP.BAK")) << c.name;
        if (c.keys[0] != "P") {
            EXPECT_EQ(state.playerTable(1, nameField), "") << c.name << ": the pool was read";
            EXPECT_EQ(poolName, "") << c.name << ": the pool named as before the prompt";
        } else {
            EXPECT_EQ(poolName, "CUP") << c.name << ": the print menu's pool stays named";
        }
    }
}

TEST(SharedPool, ReadersDoNotWaitAndTheLockLastsAsLongAsTheCommand) {
    Session s({{"CUP", poolFileOf(withAnn)}});
    {
        OtherTerminal other;
        ASSERT_EQ(other.take(s), FileLockResult::taken);
        s.key('D').line("cup");
        EXPECT_EQ(s.row(10, 15), "List scores by name (N) OR point value (P)?") << s.dump();
        s.line("n");
    }
    s.enter();
    ASSERT_TRUE(s.atMainMenu()) << s.dump();

    s.key('C').line("cup");
    OtherTerminal during;
    EXPECT_EQ(during.take(s), FileLockResult::heldElsewhere);
    s.line("y").enter().line("BEN").enter().enter();
    ASSERT_TRUE(s.atMainMenu()) << s.dump();
    EXPECT_EQ(during.take(s), FileLockResult::taken);
}

// Made before a session starts: a pool is filled in on the program's own state.
std::string withAnnAndZoe() {
    return poolFileOf([] {
        withAnn();
        playerTable(2, nameField) = "ZOE";
    });
}

TEST(SharedPool, APoolSavedAtAnotherTerminalIsReadAfresh) {
    std::string theirs = withAnnAndZoe();
    Session s({{"CUP", poolFileOf(withAnn)}});
    s.key('W').line("cup").enter().enter();
    ASSERT_TRUE(s.atMainMenu()) << s.dump();
    saveElsewhere(s, theirs);
    // D keeps the pool named before on Enter, and still sees the new player.
    s.key('D').enter().line("n");
    EXPECT_EQ(s.row(12).substr(0, 3), "ZOE") << s.dump();
    s.enter();
    ASSERT_TRUE(s.atMainMenu()) << s.dump();
    s.key('C').enter().line("y").enter().enter();
    EXPECT_TRUE(s.shows(3, 7, "PLAYER'S NAME (# 3 ) [] ? ")) << "ZOE is player 2\n" << s.dump();
    s.line("BEN").enter().enter();
    ASSERT_TRUE(s.atMainMenu()) << s.dump();
    auto pool = storedPool(s, "CUP");
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->playerTable(2, nameField), "ZOE");
    EXPECT_EQ(pool->playerTable(3, nameField), "BEN");
}

TEST(SharedPool, ASaveOverAFileChangedSinceItWasReadIsRefused) {
    std::string theirs = withAnnAndZoe();
    Session s({{"CUP", poolFileOf(withAnn)}});
    s.key('C').line("cup").line("y").enter();
    // Where locks do not reach, another program writes the file in the meantime.
    saveElsewhere(s, theirs);
    s.line("BEN").enter();
    EXPECT_TRUE(s.shows(8, 13, "THE POOL WAS NOT SAVED!")) << s.dump();
    EXPECT_TRUE(s.shows(9, 13, "It is still in memory; the file on disk is as it was.")) << s.dump();
    EXPECT_TRUE(s.shows(10, 13, "the file was changed by another program since it was loaded")) << s.dump();
    s.enter();
    EXPECT_TRUE(s.atMainMenu()) << s.dump();
    EXPECT_EQ(s.file("CUP"), theirs);
    EXPECT_EQ(state.playerTable(2, nameField), "BEN");
    EXPECT_FALSE(s.fileExists("CUP.BAK"));
}

TEST(SharedPool, EverySaveKeepsTheFileItReplacesAsBak) {
    std::string first = poolFileOf(withAnn);
    Session s({{"CUP", first}});
    s.key('C').line("cup").line("y").enter().line("BEN").enter().enter();
    ASSERT_TRUE(s.atMainMenu()) << s.dump();
    EXPECT_EQ(s.file("CUP.BAK"), first);
    std::string second = s.file("CUP");
    s.key('C').enter().line("y").enter().enter().line("CY").enter().enter();
    ASSERT_TRUE(s.atMainMenu()) << s.dump();
    EXPECT_EQ(s.file("CUP.BAK"), second);

    // The backup is a pool like any other, opened by its name.
    s.key('D').line("cup.bak");
    EXPECT_EQ(s.row(10, 15), "List scores by name (N) OR point value (P)?") << s.dump();
}
