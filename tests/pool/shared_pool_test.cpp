// One pool used from two terminals: the lock a changing command holds, the load cache that
// checks the file, the save refused over a file changed since it was read, and NAME.BAK. The
// other terminal is played by the test itself: a lock of its own on .CUP.lock (a lock of another
// open file, which the kernel refuses as it refuses another process), or a file it renames over
// the pool.
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "../entry/entry_pools.h"
#include "harness/session.h"
#include "model/number_text.h"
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

TEST(SharedPool, ASaveOverAFileChangedSinceItWasReadKeepsTheTypingBesideIt) {
    std::string theirs = withAnnAndZoe();
    Session s({{"CUP", poolFileOf(withAnn)}, {"CUP.CONFLICT", "an older conflict"}});
    s.key('C').line("cup").line("y").enter();
    // Where locks do not reach, another program writes the file in the meantime.
    saveElsewhere(s, theirs);
    s.line("BEN").enter();
    EXPECT_TRUE(s.shows(8, 13, "THE POOL WAS NOT SAVED!")) << s.dump();
    EXPECT_TRUE(s.shows(9, 13, "This copy's pool is saved as CUP.CONFLICT instead.")) << s.dump();
    EXPECT_TRUE(s.shows(10, 13, "the file was changed by another program since it was loaded")) << s.dump();
    EXPECT_TRUE(s.shows(11, 13, "The other copy's pool stays in CUP; either opens by its name.")) << s.dump();
    s.enter();
    EXPECT_TRUE(s.atMainMenu()) << s.dump();
    EXPECT_EQ(s.file("CUP"), theirs);
    EXPECT_FALSE(s.fileExists("CUP.BAK"));
    auto mine = storedPool(s, "CUP.CONFLICT");
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->playerTable(1, nameField), "ANN");
    EXPECT_EQ(mine->playerTable(2, nameField), "BEN");

    // Both open by name: the next command on CUP reads the other copy's file, not the memory.
    s.key('D').line("cup").line("n");
    EXPECT_EQ(s.row(12).substr(0, 3), "ZOE") << s.dump();
    s.enter();
    ASSERT_TRUE(s.atMainMenu()) << s.dump();
    s.key('D').line("cup.conflict").line("n");
    EXPECT_EQ(s.row(12).substr(0, 3), "BEN") << s.dump();
    s.enter();
    ASSERT_TRUE(s.atMainMenu()) << s.dump();
}

// When the copy beside the file cannot be written either, the typing stays the pool in memory:
// the next commands show it, and the next save tries the copy again.
TEST(SharedPool, TypingThatCouldNotBeKeptBesideTheFileStaysInMemory) {
    std::string theirs = withAnnAndZoe();
    Session s({{"CUP", poolFileOf(withAnn)}});
    std::filesystem::create_directory(s.folder() / "CUP.CONFLICT");
    s.key('C').line("cup").line("y").enter();
    saveElsewhere(s, theirs);
    s.line("BEN").enter();
    EXPECT_TRUE(s.shows(8, 13, "THE POOL WAS NOT SAVED!")) << s.dump();
    EXPECT_TRUE(s.shows(9, 13, "It is still in memory; the file on disk is as it was.")) << s.dump();
    EXPECT_TRUE(s.shows(11, 13, "Nor could it be saved as CUP.CONFLICT: Is a directory")) << s.dump();
    s.enter();
    ASSERT_TRUE(s.atMainMenu()) << s.dump();
    EXPECT_EQ(s.file("CUP"), theirs);

    s.key('D').line("cup").line("n");
    EXPECT_EQ(s.row(12).substr(0, 3), "BEN") << "the typing, not the other copy's file\n" << s.dump();
    s.enter();
    ASSERT_TRUE(s.atMainMenu()) << s.dump();

    std::filesystem::remove(s.folder() / "CUP.CONFLICT");
    s.key('C').line("cup").line("y").enter().enter().line("CY").enter();
    EXPECT_TRUE(s.shows(9, 13, "This copy's pool is saved as CUP.CONFLICT instead.")) << s.dump();
    s.enter();
    ASSERT_TRUE(s.atMainMenu()) << s.dump();
    EXPECT_EQ(s.file("CUP"), theirs);
    auto mine = storedPool(s, "CUP.CONFLICT");
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->playerTable(2, nameField), "BEN");
    EXPECT_EQ(mine->playerTable(3, nameField), "CY");
    // Kept beside it, the typing is no longer the only copy: the file is read again.
    s.key('D').line("cup").line("n");
    EXPECT_EQ(s.row(12).substr(0, 3), "ZOE") << s.dump();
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

namespace {
// A link in the session's folder owned by another user, as one planted in a shared folder.
bool plantForeignLink(const Session& s, const std::string& pointsTo, const std::string& at) {
    std::filesystem::create_symlink(pointsTo, s.folder() / at);
    return ::lchown((s.folder() / at).c_str(), 65534, 65534) == 0;
}
}   // namespace

TEST(SharedPool, ALockThatCannotBeHadRefusesTheChangeBeforeAnyTyping) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user's needs the superuser to plant it";
    struct Lock {
        const char* name;
        std::function<void(const Session&)> plant;
        std::string why;
    };
    const std::vector<Lock> locks{
        {"a folder at the lock's name",
         [](const Session& s) { std::filesystem::create_directory(s.folder() / ".CUP.lock"); },
         "the lock's name .CUP.lock is a folder"},
        {"a pipe at the lock's name",
         [](const Session& s) { ASSERT_EQ(::mkfifo((s.folder() / ".CUP.lock").c_str(), 0666), 0); },
         "the lock's name .CUP.lock is not a file"},
        {"a link at the lock's name", [](const Session& s) { ASSERT_TRUE(plantForeignLink(s, "VICTIM", ".CUP.lock")); },
         "the lock's name .CUP.lock is a link"},
        {"even the user's own link at the lock's name",
         [](const Session& s) { std::filesystem::create_symlink("VICTIM", s.folder() / ".CUP.lock"); },
         "the lock's name .CUP.lock is a link"},
    };
    const std::vector<std::vector<std::string>> commands{{"C", "cup"},      {"G", "cup"},      {"M", "cup"},
                                                         {"N", "cup", "y"}, {"P", "cup", "4"}, {"P", "cup", "6"}};
    const std::string pool = poolFileOf(withAnn);
    for (const Lock& lock : locks) {
        for (const auto& keys : commands) {
            std::string what = std::string(lock.name) + ", " + keys[0] + " " + keys.back();
            Session s({{"CUP", pool}});
            lock.plant(s);
            s.key(keys[0][0]);
            for (std::size_t k = 1; k < keys.size(); ++k) s.line(keys[k]);
            EXPECT_TRUE(s.shows(18, 27, "THE POOL CANNOT BE LOCKED!")) << what << "\n" << s.dump();
            EXPECT_EQ(trimmed(s.row(19)), lock.why) << what;
            EXPECT_TRUE(s.shows(20, 25, "Push the enter key to continue")) << what;
            s.enter();
            EXPECT_TRUE(s.atMainMenu()) << what << "\n" << s.dump();
            EXPECT_EQ(s.file("CUP"), pool) << what;
            EXPECT_FALSE(s.fileExists("CUP.BAK")) << what;
            EXPECT_FALSE(std::filesystem::exists(s.folder() / "VICTIM")) << what << ": made through the link";
            if (keys[0] != "P") {
                EXPECT_EQ(state.playerTable(1, nameField), "") << what << ": the pool was read";
            }
        }
    }
}

TEST(SharedPool, AnotherUsersLinkAtThePoolsNameIsNeverFollowed) {
    if (::geteuid() != 0) GTEST_SKIP() << "a link of another user's needs the superuser to plant it";
    const std::string own = "the user's own file\n";
    const std::string why = "the pool's name is another user's link";
    // Planted before the command: refused at the lock, the file it points to as it was.
    for (const auto& keys :
         std::vector<std::vector<std::string>>{{"C", "cup"}, {"G", "cup"}, {"N", "cup", "y"}, {"N", "new"}}) {
        Session s({{"PROFILE", own}});
        ASSERT_TRUE(plantForeignLink(s, "PROFILE", "CUP"));
        ASSERT_TRUE(plantForeignLink(s, "MISSING", "NEW"));
        s.key(keys[0][0]);
        for (std::size_t k = 1; k < keys.size(); ++k) s.line(keys[k]);
        EXPECT_TRUE(s.shows(18, 27, "THE POOL CANNOT BE LOCKED!")) << keys[1] << "\n" << s.dump();
        EXPECT_EQ(trimmed(s.row(19)), why) << keys[1];
        s.enter();
        EXPECT_TRUE(s.atMainMenu()) << s.dump();
        EXPECT_EQ(s.file("PROFILE"), own);
        EXPECT_FALSE(s.fileExists("PROFILE.BAK"));
        EXPECT_FALSE(s.fileExists("MISSING")) << "a file made where the link points";
    }
    // Swapped in while the command runs: the save looks again.
    Session s({{"CUP", poolFileOf(withAnn)}, {"PROFILE", own}});
    s.key('C').line("cup").line("y").enter();
    ASSERT_TRUE(plantForeignLink(s, "PROFILE", "CUP.link"));
    std::filesystem::rename(s.folder() / "CUP.link", s.folder() / "CUP");
    s.line("BEN").enter();
    EXPECT_TRUE(s.shows(8, 13, "THE POOL WAS NOT SAVED!")) << s.dump();
    EXPECT_TRUE(s.shows(10, 13, why + ": CUP")) << s.dump();
    s.enter();
    EXPECT_EQ(s.file("PROFILE"), own);
    EXPECT_FALSE(s.fileExists("PROFILE.BAK"));
    EXPECT_TRUE(std::filesystem::is_symlink(s.folder() / "CUP"));
}

TEST(SharedPool, ThePoolInMemoryOutlivesItsFile) {
    struct Gone {
        const char* name;
        std::function<void(const Session&)> make;
    };
    const std::vector<Gone> ways{
        {"the file deleted", [](const Session& s) { std::filesystem::remove(s.folder() / "CUP"); }},
        {"a folder in its place",
         [](const Session& s) {
             std::filesystem::remove(s.folder() / "CUP");
             std::filesystem::create_directory(s.folder() / "CUP");
         }},
        // What M's size test leaves where the file was deleted, or a file cut short.
        {"an empty file in its place", [](const Session& s) { std::filesystem::resize_file(s.folder() / "CUP", 0); }},
        {"99 bytes left of it", [](const Session& s) { std::filesystem::resize_file(s.folder() / "CUP", 99); }},
    };
    struct Command {
        std::vector<std::string> keys;
        int row, column;
        const char* shows;
    };
    const std::vector<Command> commands{
        {{"W", ""}, 10, 15, "List scores by name (N) OR point value (P)?"},
        {{"D", ""}, 10, 15, "List scores by name (N) OR point value (P)?"},
        {{"G", ""}, 1, 15, "POOL NAME IS => CUP"},
        {{"C", ""}, 11, 19, "DO YOU WANT TO ADD PLAYERS ONLY [y/n] ?"},
        {{"P", "", "5"}, 9, 13, "THE PRINT TYPE NOW SELECTED IS => EPSON"},
    };
    for (const Gone& way : ways) {
        for (const Command& c : commands) {
            std::string what = std::string(way.name) + ", " + c.keys[0] + " " + c.keys.back();
            Session s({{"CUP", poolFileOf(withAnn)}});
            s.key('D').line("cup").line("n").enter();
            ASSERT_TRUE(s.atMainMenu()) << s.dump();
            way.make(s);
            s.key(c.keys[0][0]);
            for (std::size_t k = 1; k < c.keys.size(); ++k) s.line(c.keys[k]);
            EXPECT_TRUE(s.shows(c.row, c.column, c.shows)) << what << "\n" << s.dump();
            EXPECT_EQ(state.playerTable(1, nameField), "ANN") << what;
        }
    }

    // The next save writes the file back, or says why it cannot and leaves the folder alone.
    for (const Gone& way : ways) {
        Session s({{"CUP", poolFileOf(withAnn)}});
        s.key('W').line("cup").enter().enter();
        ASSERT_TRUE(s.atMainMenu()) << s.dump();
        way.make(s);
        s.key('C').enter().line("y").enter().line("BEN").enter();
        if (std::string(way.name) != "a folder in its place") {
            ASSERT_TRUE(s.atMainMenu()) << way.name << "\n" << s.dump();
            auto pool = storedPool(s, "CUP");
            ASSERT_TRUE(pool) << way.name;
            EXPECT_EQ(pool->playerTable(1, nameField), "ANN");
            EXPECT_EQ(pool->playerTable(2, nameField), "BEN");
        } else {
            EXPECT_TRUE(s.shows(8, 13, "THE POOL WAS NOT SAVED!")) << way.name << "\n" << s.dump();
            EXPECT_TRUE(s.shows(10, 13, "Is a directory: CUP")) << way.name;
            s.enter();
            EXPECT_TRUE(std::filesystem::is_directory(s.folder() / "CUP"));
            EXPECT_TRUE(std::filesystem::is_empty(s.folder() / "CUP"));
            EXPECT_EQ(state.playerTable(2, nameField), "BEN");
        }
    }

    // M finds the file gone by its own size test, which leaves an empty file behind; the pool in
    // memory is still there for the next command, and its save brings the file back.
    Session s({{"CUP", poolFileOf(withAnn)}});
    s.key('D').line("cup").line("n").enter();
    ASSERT_TRUE(s.atMainMenu()) << s.dump();
    std::filesystem::remove(s.folder() / "CUP");
    s.key('M').enter();
    EXPECT_TRUE(s.shows(9, 13, "WRONG TYPE OF POOL!  try again! ? ")) << s.dump();
    EXPECT_EQ(s.file("CUP"), "");
    s.enter();
    s.key('C').line("cup").line("y").enter().line("BEN").enter();
    ASSERT_TRUE(s.atMainMenu()) << s.dump();
    auto pool = storedPool(s, "CUP");
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->playerTable(1, nameField), "ANN");
    EXPECT_EQ(pool->playerTable(2, nameField), "BEN");
}

TEST(SharedPool, ThePrintMenusReReadIsTheSelectionsOwnLoad) {
    for (auto [stored, shown] : std::vector<std::pair<std::string, std::string>>{
             {"", "EPSON"}, {"ibm", "EPSON"}, {"OKI", "EPSON"}, {"IBM", "IBM"}}) {
        // Made before the session: a pool is filled in on the program's own state.
        static std::string storedType;
        storedType = stored;
        std::string theirs = poolFileOf([] {
            withAnn();
            printerType = storedType;
        });
        Session s({{"CUP", poolFileOf(withAnn)}});
        s.key('P').line("cup");
        ASSERT_TRUE(s.shows(11, 37, "5) Change Printer Type [EPSON]")) << s.dump();
        // Another terminal saves the pool with its own printer type.
        saveElsewhere(s, theirs);
        s.line("5");
        EXPECT_EQ(s.row(9, 13), "THE PRINT TYPE NOW SELECTED IS => " + shown) << stored << "\n" << s.dump();
        s.enter();
        EXPECT_TRUE(s.shows(11, 37, "5) Change Printer Type [" + shown + "]")) << stored << "\n" << s.dump();
    }
}
