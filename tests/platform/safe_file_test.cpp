#include "platform/safe_file.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "harness/test_kit.h"
#include "platform/screen.h"

namespace fs = std::filesystem;

namespace {
// A process id that is certainly not running: a child's, once it has ended and been reaped.
pid_t goneProcess() {
    pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

void touch(const fs::path& path) { std::ofstream(path) << "half a pool"; }
}  // namespace

TEST(SafeFile, ASaveRemovesTheTemporaryFilesOfRunsThatAreGone) {
    ScratchFolder scratch;
    const fs::path folder = scratch.path;
    fs::create_directories(folder / "other");
    long gone = goneProcess();
    std::string goneText = std::to_string(gone);
    auto here = [](long pid, long serial) { return temporaryFileName("", pid, serial); };
    // Made by a process of the same number on another machine or in a container: that number
    // says nothing here.
    const std::string elsewhere = ".quintaro-0123456789abcdef-" + goneText + "-5.tmp";

    const std::vector<std::string> stale{here(gone, 12345), here(gone, 7)};
    const std::vector<std::string> kept{
        here(::getppid(), 3),   // a run still saving
        here(::getpid(), 9),    // this run's own
        elsewhere,
        ".quintaro-" + goneText + "-7.tmp",   // an older form: whose it is cannot be told
        here(gone, 7) + ".keep",
        ".quintaro-" + goneText + ".tmp",
        "quintaro-" + goneText + "-7.tmp",
        ".quintaro-x" + goneText + "-7.tmp",
        "POOL.OLD"};
    // What cannot be told goes once no save can still be writing it.
    const std::vector<std::string> dayOld{".quintaro-abcdef0123456789-" + std::to_string(::getpid()) + "-1.tmp",
                                          ".quintaro-" + goneText + "-8.tmp"};
    for (const std::string& name : stale) touch(folder / name);
    for (const std::string& name : kept) touch(folder / name);
    for (const std::string& name : dayOld) {
        touch(folder / name);
        fs::last_write_time(folder / name, fs::file_time_type::clock::now() - std::chrono::hours(25));
    }
    touch(folder / "other" / stale[0]);        // another folder is not this save's
    fs::create_directory(folder / here(gone, 8));   // nor is a folder

    ReplaceFault fault = replaceFileSafely((folder / "POOL").string(), "the pool\r\n");
    EXPECT_EQ(fault.error, 0);
    for (const std::string& name : stale) EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (const std::string& name : dayOld) EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_TRUE(fs::exists(folder / "other" / stale[0]));
    EXPECT_TRUE(fs::is_directory(folder / here(gone, 8)));
    std::ifstream saved(folder / "POOL", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "the pool\r\n");
    // Only the pool itself beside what was there.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
    EXPECT_EQ(files, static_cast<int>(kept.size()) + 3);
}

namespace {
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

TEST(SafeFile, TheBackupNeverStopsAReplaceAndAStaleFileIsNeverReplaced) {
    ScratchFolder scratch;
    const fs::path folder = scratch.path;
    const std::string pool = (folder / "POOL").string();
    std::ofstream(folder / "POOL", std::ios::binary) << "first";
    ReplaceOptions backup;
    backup.keepBackup = true;

    // The backup replaces the last one whole.
    ASSERT_EQ(replaceFileSafely(pool, "second", backup).error, 0);
    ASSERT_EQ(replaceFileSafely(pool, "third", backup).error, 0);
    EXPECT_EQ(contents(folder / "POOL"), "third");
    EXPECT_EQ(contents(folder / "POOL.BAK"), "second");

    // A backup that cannot be made (a folder stands in its place) does not stop the replace.
    fs::remove(folder / "POOL.BAK");
    fs::create_directory(folder / "POOL.BAK");
    ASSERT_EQ(replaceFileSafely(pool, "fourth", backup).error, 0);
    EXPECT_EQ(contents(folder / "POOL"), "fourth");
    EXPECT_TRUE(fs::is_directory(folder / "POOL.BAK"));
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"POOL", "POOL.BAK"})) << "no temporary file left";

    // A file changed since it was read stays as it is: no replace, no backup, no temporary.
    fs::remove(folder / "POOL.BAK");
    FileIdentity asRead = fileIdentity(pool);
    std::ofstream(folder / "OTHER", std::ios::binary) << "another program's";
    fs::rename(folder / "OTHER", folder / "POOL");
    ReplaceOptions checked = backup;
    checked.expected = &asRead;
    ReplaceFault refused = replaceFileSafely(pool, "fifth", checked);
    EXPECT_NE(refused.error, 0);
    EXPECT_TRUE(refused.changedElsewhere);
    EXPECT_TRUE(refused.oldFileKept);
    EXPECT_EQ(contents(folder / "POOL"), "another program's");
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"POOL"}));

    // Unchanged since it was read, it is replaced.
    asRead = fileIdentity(pool);
    EXPECT_EQ(replaceFileSafely(pool, "sixth", checked).error, 0);
    EXPECT_EQ(contents(folder / "POOL"), "sixth");
    EXPECT_EQ(contents(folder / "POOL.BAK"), "another program's");
}

TEST(SafeFile, TheTerminalShowsTheScreenBeforeTheDiskCanKeepTheProgramWaiting) {
    static std::string shownWhileSaving;
    static bool fileThereYet = true;
    static fs::path file;
    ScratchFolder scratch;
    file = scratch.path / "POOL";
    screen = TextScreen{};
    moveTo(24, 28);
    writeText("WRITING POOL DATA TO DISK!");
    installScreenMirror([] {
        shownWhileSaving = screenText(24, 28, 26);
        fileThereYet = fs::exists(file);
    });
    EXPECT_EQ(replaceFileSafely(file.string(), "pool").error, 0);
    installScreenMirror(nullptr);
    EXPECT_EQ(shownWhileSaving, "WRITING POOL DATA TO DISK!");
    EXPECT_FALSE(fileThereYet);
    screen = TextScreen{};
}

TEST(SafeFile, TheBackupIsAlwaysAFileOfItsOwnAndNeverAnEmptyOne) {
    ScratchFolder scratch;
    const fs::path folder = scratch.path;
    const std::string pool = (folder / "POOL").string();
    ReplaceOptions backup;
    backup.keepBackup = true;

    // The empty file a size test leaves behind is no backup.
    std::ofstream(folder / "POOL", std::ios::binary).flush();
    ReplaceFault first = replaceFileSafely(pool, "first", backup);
    EXPECT_EQ(first.error, 0);
    EXPECT_EQ(first.backupError, 0);
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"POOL"}));

    // A save cut off between its renames leaves NAME.BAK a second name of the pool file.
    fs::create_hard_link(folder / "POOL", folder / "POOL.BAK");
    ReplaceFault second = replaceFileSafely(pool, "second", backup);
    EXPECT_EQ(second.error, 0);
    EXPECT_EQ(second.backupError, 0);
    EXPECT_EQ(contents(folder / "POOL"), "second");
    EXPECT_EQ(contents(folder / "POOL.BAK"), "first");
    EXPECT_FALSE(fs::equivalent(folder / "POOL", folder / "POOL.BAK"));
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"POOL", "POOL.BAK"})) << "no temporary left";

    // A backup that cannot be made is said, and the file replaced all the same.
    fs::remove(folder / "POOL.BAK");
    fs::create_directory(folder / "POOL.BAK");
    ReplaceFault third = replaceFileSafely(pool, "third", backup);
    EXPECT_EQ(third.error, 0);
    EXPECT_EQ(third.backupError, EISDIR);
    EXPECT_EQ(contents(folder / "POOL"), "third");
}

TEST(SafeFile, AFileGoneSinceItWasReadIsWrittenAfreshAndAFileSizeLimitIsARefusedWrite) {
    ScratchFolder scratch;
    const fs::path folder = scratch.path;
    const std::string pool = (folder / "POOL").string();
    std::ofstream(folder / "POOL", std::ios::binary) << "as read";
    FileIdentity asRead = fileIdentity(pool);
    EXPECT_TRUE(asRead.regular);
    fs::remove(folder / "POOL");
    ReplaceOptions checked;
    checked.expected = &asRead;
    EXPECT_EQ(replaceFileSafely(pool, "written back", checked).error, 0);
    EXPECT_EQ(contents(folder / "POOL"), "written back");

    // In a child with the signal as a process starts with it: the limit would end the process.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_DFL);
        struct rlimit small {};
        ::getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &small);
        ReplaceFault fault = replaceFileSafely(pool, std::string(10000, 'x'));
        ::_exit(fault.error == EFBIG ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "the write was not refused with EFBIG";
    EXPECT_EQ(contents(folder / "POOL"), "written back");
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"POOL"}));

    // Another file in its place is a change, unless it is shorter than what the caller counts as a
    // file at all.
    struct Case {
        std::size_t standing;
        std::int64_t absentBelow;
        bool replaced;
    };
    for (Case c :
         {Case{0, 0, false}, Case{5, 0, false}, Case{0, 100, true}, Case{99, 100, true}, Case{100, 100, false}}) {
        fs::remove(folder / "POOL");
        std::ofstream(folder / "POOL", std::ios::binary) << std::string(c.standing, 'x');
        checked.absentBelow = c.absentBelow;
        ReplaceFault fault = replaceFileSafely(pool, "the pool", checked);
        std::string what = std::to_string(c.standing) + " bytes, absent below " + std::to_string(c.absentBelow);
        EXPECT_EQ(fault.error == 0, c.replaced) << what;
        EXPECT_EQ(fault.changedElsewhere, !c.replaced) << what;
        EXPECT_EQ(contents(folder / "POOL"), c.replaced ? "the pool" : std::string(c.standing, 'x')) << what;
        EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"POOL"})) << what;
    }
}
