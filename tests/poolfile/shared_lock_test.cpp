// One pool file in a folder two accounts share, as an office sets it up: a setgid folder of the
// group, a group-writable pool. Each account is a forked child that takes another uid and gid;
// the lock one takes must hold the other off, and saves made at the same moment lose no player.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "harness/test_kit.h"
#include "poolfile/pool_file.h"

namespace fs = std::filesystem;

namespace {
constexpr gid_t office = 65534;   // the shared group
struct Account {
    uid_t uid;
    gid_t gid;
};
// The second has a group of its own and the office group beside it.
constexpr Account first{65534, 65534}, second{65533, 65533};

// Runs step in a child that has become the account, with the usual umask; its answer is one
// character on the pipe ('!' when the account could not be taken). The child dies after ten
// seconds, whatever it waits for.
pid_t asAccount(const Account& account, const fs::path& folder, int answer, const std::function<char()>& step) {
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child != 0) return child;
    ::alarm(10);
    char result = '!';
    gid_t groups[] = {office};
    if (::chdir(folder.c_str()) == 0 && ::setgroups(1, groups) == 0 &&
        ::setresgid(account.gid, account.gid, account.gid) == 0 &&
        ::setresuid(account.uid, account.uid, account.uid) == 0 && ::geteuid() != 0) {
        ::umask(022);
        result = step();
    }
    (void)!::write(answer, &result, 1);
    ::_exit(0);
}

// '?' when no answer comes within fifteen seconds.
char answerOf(int pipeEnd) {
    pollfd wait{pipeEnd, POLLIN, 0};
    char c = '?';
    return ::poll(&wait, 1, 15000) == 1 && ::read(pipeEnd, &c, 1) == 1 ? c : '?';
}

void reap(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
}

struct OfficeFolder : ::testing::Test {
    ScratchFolder scratch;
    fs::path folder;
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "two accounts need the superuser to become them";
        folder = scratch.path;
        ASSERT_EQ(::chown(folder.c_str(), 0, office), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 02775), 0);
        StoredPool pool = poolFrom("teams A B C D E F G H\nplayer Ann: A C - - - - - - - - - guess 40\n");
        std::ofstream(folder / "CUP", std::ios::binary) << poolFileBytes(pool);
        ASSERT_EQ(::chown((folder / "CUP").c_str(), 0, office), 0);
        ASSERT_EQ(::chmod((folder / "CUP").c_str(), 0664), 0);
    }
};
}   // namespace

TEST_F(OfficeFolder, TheLockOfOneAccountHoldsTheOtherOff) {
    int answer[2], release[2];
    ASSERT_EQ(::pipe(answer), 0);
    ASSERT_EQ(::pipe(release), 0);
    pid_t holder = asAccount(first, folder, answer[1], [&] {
        ::close(release[1]);
        if (takePoolLock("CUP") != PoolLock::taken) return 'n';
        char go = 0;
        (void)!::write(answer[1], "y", 1);
        (void)!::read(release[0], &go, 1);   // until the test lets go
        return 'y';
    });
    ::close(release[0]);
    ASSERT_EQ(answerOf(answer[0]), 'y');
    struct stat lock {};
    ASSERT_EQ(::stat((folder / ".CUP.lock").c_str(), &lock), 0);
    EXPECT_EQ(lock.st_mode & 0777, 0664u) << "the pool's bits, not the umask's";
    EXPECT_EQ(lock.st_gid, office);

    std::string why;
    pid_t other = asAccount(second, folder, answer[1], [&] {
        PoolLock got = takePoolLock("CUP", &why);
        return got == PoolLock::heldElsewhere ? 'h' : got == PoolLock::taken ? 't' : 'r';
    });
    EXPECT_EQ(answerOf(answer[0]), 'h') << "t: taken beside the other; r: refused";
    reap(other);
    ::close(release[1]);
    EXPECT_EQ(answerOf(answer[0]), 'y');
    reap(holder);

    // Free again, the other account takes it through the lock file it may only read.
    ASSERT_EQ(::chmod((folder / ".CUP.lock").c_str(), 0644), 0);
    other = asAccount(second, folder, answer[1], [] { return takePoolLock("CUP") == PoolLock::taken ? 't' : 'n'; });
    EXPECT_EQ(answerOf(answer[0]), 't');
    reap(other);
    ::close(answer[0]);
    ::close(answer[1]);
}

TEST_F(OfficeFolder, SavesAtTheSameMomentLoseNoPlayer) {
    // What an import does: the lock, the read, one player more, the save.
    auto addPlayer = [](const std::string& name) {
        switch (takePoolLock("CUP")) {
        case PoolLock::taken: break;
        case PoolLock::heldElsewhere: return 'h';
        case PoolLock::refused: return 'r';
        }
        StoredPool pool;
        FileIdentity asRead;
        try {
            asRead = readPoolFileReadOnly("CUP", pool);
        } catch (const PoolFileRefused&) {
            return 'u';
        }
        int slot = 1;
        while (slot <= maxPlayers && !pool.playerTable(slot, nameField).empty()) ++slot;
        if (slot > maxPlayers) return 'u';
        pool.playerTable(slot, nameField) = name;
        ReplaceFault fault = writePoolFile("CUP", poolFileBytes(pool), &asRead);
        releasePoolLock();
        return fault.error == 0 ? 's' : fault.changedElsewhere ? 'c' : 'f';
    };
    int savedInAll = 0, refusedAsHeld = 0;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int round = 1; round <= 60 && std::chrono::steady_clock::now() < until; ++round) {
        int answer[2], start[2];
        ASSERT_EQ(::pipe(answer), 0);
        ASSERT_EQ(::pipe(start), 0);
        std::vector<std::pair<pid_t, std::string>> runs;
        for (const Account* account : {&first, &second}) {
            std::string name = std::to_string(round);
            name.insert(name.begin(), account == &first ? 'A' : 'B');
            pid_t child = asAccount(*account, folder, answer[1], [&, name] {
                char go = 0;
                ::close(start[1]);
                (void)!::read(start[0], &go, 1);   // both go at once
                return addPlayer(name);
            });
            runs.emplace_back(child, name);
        }
        ::close(start[0]);
        ::close(start[1]);
        std::string answers;
        for (std::size_t k = 0; k < runs.size(); ++k) answers += answerOf(answer[0]);
        for (auto& run : runs) reap(run.first);
        ::close(answer[0]);
        ::close(answer[1]);
        // The answers come in any order; which run saved is told by the file.
        for (char c : answers) ASSERT_TRUE(c == 's' || c == 'h') << "round " << round << ": " << answers;
        refusedAsHeld += static_cast<int>(std::count(answers.begin(), answers.end(), 'h'));
        int savedNow = static_cast<int>(std::count(answers.begin(), answers.end(), 's'));
        StoredPool pool;
        readPoolFileReadOnly((folder / "CUP").string(), pool);
        int found = 0;
        for (auto& run : runs)
            for (int p = 1; p <= maxPlayers; ++p)
                if (pool.playerTable(p, nameField) == run.second) ++found;
        ASSERT_EQ(found, savedNow) << "round " << round << ": a save reported done lost its player";
        savedInAll += savedNow;
        if (savedNow == 0) ADD_FAILURE() << "round " << round << ": neither saved";
    }
    EXPECT_GT(savedInAll, 0);
    RecordProperty("refusedAsHeldElsewhere", refusedAsHeld);
}
