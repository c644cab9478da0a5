// One change of a pool file under its lock: held for the change alone, let go however the change
// ends, and refused in one wording when another holds the lock or no lock can be had.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <unistd.h>

#include "harness/test_kit.h"
#include "poolfile/pool_change.h"

namespace {

struct PoolChangeTest : ::testing::Test {
    ScratchFolder scratch;
    void SetUp() override { scratch.write("CUP", poolFileBytes(poolFrom("teams A B C D E F G H"))); }

    // Whether another holder could take the pool's lock now: another open file of the lock file
    // is another holder, as another process is.
    bool lockIsFree() const {
        int handle = ::open(".CUP.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (handle < 0) return false;
        bool free = ::flock(handle, LOCK_EX | LOCK_NB) == 0;
        ::close(handle);
        return free;
    }
};

}  // namespace

TEST_F(PoolChangeTest, HoldsTheLockForTheChangeAndLetsGoOnEveryWayOut) {
    auto returnsEarly = [this] {
        PoolChange change("CUP");
        if (change.locked()) return lockIsFree();
        return true;
    };
    EXPECT_FALSE(returnsEarly()) << "held while the change runs";
    EXPECT_TRUE(lockIsFree()) << "after a return";

    EXPECT_THROW(
        {
            PoolChange change("CUP");
            EXPECT_TRUE(change.locked());
            throw std::runtime_error("the change failed");
        },
        std::runtime_error);
    EXPECT_TRUE(lockIsFree()) << "after an exception";

    {
        PoolChange change("CUP");
        EXPECT_TRUE(change.locked());
        EXPECT_EQ(change.reason(), "");
        EXPECT_EQ(change.refusal(), "");
    }
    EXPECT_TRUE(lockIsFree()) << "at the end of the scope";
}

TEST_F(PoolChangeTest, ALockHeldElsewhereRefusesTheChangeAndLeavesNothingHeld) {
    int holder = ::open(".CUP.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    {
        PoolChange change("CUP");
        EXPECT_FALSE(change.locked());
        EXPECT_EQ(change.reason(), "the pool is being changed at another terminal");
        EXPECT_EQ(change.refusal(), "this pool is being changed at another terminal; nothing was written");
    }
    ::close(holder);
    EXPECT_TRUE(lockIsFree()) << "the refused change holds nothing";
}

TEST_F(PoolChangeTest, ALockThatCannotBeHadIsRefusedInOneWording) {
    std::filesystem::create_directory(scratch.path / ".CUP.lock");
    PoolChange change("CUP");
    EXPECT_FALSE(change.locked());
    EXPECT_EQ(change.reason(), "the pool cannot be locked: the lock's name .CUP.lock is a folder");
    EXPECT_EQ(change.refusal(), "the pool cannot be locked: the lock's name .CUP.lock is a folder; nothing was written");
}
