// The pool file: its layout line by line, reading back, and the size test, load and save on disk.
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "harness/test_kit.h"
#include "model/number_text.h"
#include "harness/confined_child.h"
#include "harness/session.h"
#include "platform/screen.h"
#include "pool/pool.h"
#include "pool/pool_fixtures.h"
#include "console/console.h"

namespace {

// Splits at CR LF pairs and leaves the pair out of each entry. Bytes after the last pair become
// one more, marked entry: "0\r\n1" gives "0" and "1<no line end>". A file cut off inside its last
// line therefore fails a comparison instead of passing for a whole one.
std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Adding 2 steps over both bytes of the pair. A CR or LF that stands alone is no line end here
    // and stays inside its entry.
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    if (start != bytes.size()) lines.push_back(bytes.substr(start) + "<no line end>");
    return lines;
}

// Every stored cell holds a text of its own; some carry what a file from elsewhere may bring.
void fillEveryCell() {
    const std::string awkward[] = {"a, b, c", "  leading blanks", "trailing blanks  ", "\x01\x1b[2J\x07",
                                   "tab\there", "cr\rinside", "\x7f\xff\xb0\xdb", "x\"y", "end\r"};
    int n = 0;
    // The counter runs on through all the tables, so a cell written or read in another's place
    // shows by its number. Every fourth call takes an awkward text instead: call 4 picks index 4 /
    // 4 = 1, and call 36 wraps round to (36 / 4) % 9 = 0.
    auto next = [&](const std::string& where) {
        ++n;
        return n % 4 == 0 ? awkward[(n / 4) % std::size(awkward)] : where + " " + std::to_string(n);
    };
    teamCount = 8;
    for (int slot = 1; slot <= poolTextSlots; ++slot) poolText[slot] = next("text");
    // Sixteen is the highest game count the reader accepts. With 17 it would refuse the whole
    // file, and no cell could be compared.
    gameCount = 16;
    for (int g = 1; g <= maxGames; ++g)
        for (int c = 1; c <= 4; ++c) gameTable(g, c) = next("game");
    for (int g = 1; g <= maxGames; ++g)
        for (int k = 1; k <= 16; ++k) gameEntrants(g, k) = next("team");
    for (int p = 1; p <= maxPlayers; ++p)
        for (int f = 1; f <= playerFields; ++f) playerTable(p, f) = next("player");
    printerType = "IBM";
}

// Fields that ProgramState adds to StoredPool play no part in this comparison. The verdict comes
// from the fields but the message from the written bytes, so two pools that differ in memory and
// are written alike fail with an empty message.
void expectSameStoredPool(const StoredPool& a, const StoredPool& b) {
    EXPECT_TRUE(a == b) << "first difference in the file: "
                        << firstDifference(poolFileBytes(a), poolFileBytes(b));
}

}  // namespace

TEST(PoolFileLayout, AnEmptyPoolIsTwoNumberLinesAndQuotePairs) {
    freshRun();
    std::string bytes = poolFileBytes(state);
    EXPECT_EQ(bytes.size(), 2u * 3 + 2776u * 4);
    std::vector<std::string> lines = linesOf(bytes);
    ASSERT_EQ(lines.size(), 2778u);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], i == 0 || i == 24 ? "0" : "\"\"") << "line " << i + 1;
}

TEST(PoolFileLayout, ANewPoolWithDefaultsIsTheGoldenFile) {
    EXPECT_EQ(firstDifference(poolFileOf(fillGoldenPool), goldenNewPool()), "");
}

// The tables follow each other row by row: 16 games of 4 cells from index 25, 16 games of 16
// entrants from 89, 128 players of 19 fields from 345, and the printer at 2777. Player 2's name is
// field 18, so its index is 345 + 19 + 17 = 381. A changed table size moves everything after it
// and makes older files unreadable.
TEST(PoolFileLayout, EveryCellLandsOnItsLine) {
    freshRun();
    gameTable(3, winnerColumn) = "WINNER 3";
    gameEntrants(16, 16) = "LAST ENTRANT";
    playerTable(2, nameField) = "SECOND PLAYER";
    playerTable(128, pointsField) = " 17";
    printerType = "EPSON";
    std::vector<std::string> lines = linesOf(poolFileBytes(state));
    EXPECT_EQ(lines[25 + 4 * 2 + 3 - 1], "\"WINNER 3\"");
    EXPECT_EQ(lines[89 + 16 * 15 + 16 - 1], "\"LAST ENTRANT\"");
    EXPECT_EQ(lines[345 + 19 * 1 + 18 - 1], "\"SECOND PLAYER\"");
    EXPECT_EQ(lines[345 + 19 * 127 + 19 - 1], "\" 17\"");
    EXPECT_EQ(lines[2777], "\"EPSON\"");
}

TEST(PoolFileReading, AFullPoolReadsBackAsWritten) {
    freshRun();
    fillEveryCell();
    // Placed by hand so that the last check has a known cell to look at; the filler's own awkward
    // texts move when a table changes its size.
    gameTable(2, 4) = "x\"y";
    // The copy is taken before the pool is written, so a writer that altered the state on the way
    // would show up as a difference.
    ProgramState written = state;
    ProgramState read;
    ASSERT_TRUE(readPoolFileBytes(poolFileBytes(state), read));
    expectSameStoredPool(read, written);
    // A text with a quote inside is the one that cannot sit between quotes.
    EXPECT_EQ(read.gameTable(2, 4), "x\"y");
}

// The team count is not held to a range as the game count is: 2.5 and -3 are accepted here, while
// the same kind of value on the game count line makes the file no pool. What matters is that
// writing and reading again gives the same number.
TEST(PoolFileReading, OddNumbersFromElsewhereSurviveASave) {
    // The last two are the numbers 3e38, close to the largest value of a 4-byte float (about
    // 3.4e38), and 1e40, which lies beyond it. The small fraction tests the other end.
    for (const std::string& count : {std::string("8"), std::string("2.5"), std::string("-3"),
                                     std::string("123456789"), std::string(".0000000001"),
                                     "3" + std::string(38, '0'), "1" + std::string(40, '0')}) {
        ProgramState file;
        std::string bytes = goldenNewPool();
        // Exactly one byte is replaced, which relies on the golden file having a one-digit team
        // count. Its CR LF stays in place.
        bytes.replace(0, 1, count);   // the team count line
        ASSERT_TRUE(readPoolFileBytes(bytes, file));
        // Without this check, a count that could not be read and became 0 would still equal itself
        // after the second reading.
        EXPECT_NE(file.teamCount, 0) << count;
        ProgramState again;
        ASSERT_TRUE(readPoolFileBytes(poolFileBytes(file), again));
        EXPECT_EQ(again.teamCount, file.teamCount) << count;
    }
}

TEST(PoolFileReading, LineEndsAndBareLinesReadTheSameTables) {
    std::string golden = goldenNewPool();
    ProgramState fromCrLf, fromLf;
    ASSERT_TRUE(readPoolFileBytes(golden, fromCrLf));
    // Dropping every CR changes line ends and nothing else, because no text in the golden file has
    // a CR inside.
    std::string lfOnly;
    for (char c : golden)
        if (c != '\r') lfOnly += c;
    ASSERT_TRUE(readPoolFileBytes(lfOnly, fromLf));
    expectSameStoredPool(fromLf, fromCrLf);

    // An opening quote counts only as the first character after any blanks. The text then runs to
    // the next quote, or to the line's end if there is none, and the rest is ignored. A bare text
    // stops at a comma and loses its outer blanks. An empty line is an empty text.
    struct Case { const char* line; const char* text; };
    for (auto [line, text] : std::vector<Case>{{"\"quoted, with comma\" ignored", "quoted, with comma"},
                                               {"\"no closing quote", "no closing quote"},
                                               {"  bare text  , rest", "bare text"},
                                               {"  \"after blanks\"", "after blanks"},
                                               {"in\"side", "in\"side"},
                                               {"", ""}}) {
        std::string bytes = lfOnly;
        std::size_t start = 0;
        for (int i = 1; i < 19; ++i) start = bytes.find('\n', start) + 1;   // line 19: the question
        bytes.replace(start, bytes.find('\n', start) - start, line);
        ProgramState read;
        ASSERT_TRUE(readPoolFileBytes(bytes, read)) << line;
        EXPECT_EQ(read.poolText[18], text) << line;
    }
}

TEST(PoolFileReading, FilesThatCannotBeAPoolLeaveTheTablesAlone) {
    std::string golden = goldenNewPool();
    // The golden file ends with an empty printer type, so cutting at the last pair of quotes
    // leaves 2777 complete lines. The file is then short by one whole line and not broken off
    // inside one.
    std::string noLastLine = golden.substr(0, golden.rfind("\"\"\r\n"));
    std::string lfShort = noLastLine;
    for (std::size_t at; (at = lfShort.find('\r')) != std::string::npos;) lfShort.erase(at, 1);
    auto withGameCount = [&](const std::string& count) {
        std::string bytes = golden;
        std::size_t start = 0;
        for (int i = 1; i < 25; ++i) start = bytes.find("\r\n", start) + 2;
        return bytes.replace(start, 2, count);
    };
    struct Case { const char* what; std::string bytes; };
    for (const auto& [what, bytes] : std::vector<Case>{{"empty", ""},
                                                       {"ends before line 2778", noLastLine},
                                                       {"LF only, ends early", lfShort},
                                                       {"17 games", withGameCount("17")},
                                                       {"negative games", withGameCount("-1")},
                                                       {"half a game", withGameCount("2.5")},
                                                       {"a huge count", withGameCount(std::string(50, '9'))}}) {
        // The target starts with a text of its own. A reader that filled the tables while it was
        // still checking would wipe "kept" or leave part of the golden pool behind.
        ProgramState untouched;
        untouched.poolText[18] = "kept";
        ProgramState into = untouched;
        EXPECT_FALSE(readPoolFileBytes(bytes, into)) << what;
        expectSameStoredPool(into, untouched);
    }
    // The limit itself is allowed, so the refusals above are not caused by the way the count was
    // replaced.
    ProgramState sixteen;
    EXPECT_TRUE(readPoolFileBytes(withGameCount("16"), sixteen));
    EXPECT_EQ(sixteen.gameCount, 16);
}

class PoolFileOnDisk : public ::testing::Test {
protected:
    // The tests pass bare names such as "CUP" to the program and to system calls and look for the
    // results under folder.path, so this folder has to be the working directory while a test runs.
    ScratchFolder folder;
    // One Enter, for a message screen that waits for it. Tests that meet several such screens make
    // a new script for each turn of their loop.
    KeyScript keys{{std::string(1, key::enter)}};

    // The pool in memory and the cache, as a failed load or save must leave them.
    void setUpPoolInMemory(const std::string& name) {
        // The cached name differs from the name about to be used, so a load has to go to the disk
        // and cannot be answered from memory. ANNE is not in the golden pool and shows whether
        // memory was replaced.
        fillGoldenPool();
        playerTable(1, nameField) = "ANNE";
        poolName = name;
        loadedPoolName = "OLD";
        loadedFileSize = 11338;
    }
    void expectPoolInMemory() {
        EXPECT_EQ(playerTable(1, nameField), "ANNE");
        EXPECT_EQ(gameTable(1, nameColumn), "GAME #1");
        EXPECT_EQ(loadedPoolName, "OLD");
        EXPECT_EQ(loadedFileSize, 11338);
    }
    // After a failed save no file is taken for the pool in memory: the cache, which named the
    // pool loaded before, names nothing.
    void expectUnsavedPoolInMemory() {
        EXPECT_EQ(playerTable(1, nameField), "ANNE");
        EXPECT_EQ(gameTable(1, nameColumn), "GAME #1");
        EXPECT_EQ(loadedPoolName, "");
    }
};

TEST_F(PoolFileOnDisk, SizeTestLeavesAnEmptyFileForANewName) {
    // The size comes back in the global poolFileSize, not as a result. Asking for it has a side
    // effect: a name that does not exist yet becomes an empty file.
    fileSize("NEWNAME");
    EXPECT_EQ(poolFileSize, 0);
    EXPECT_EQ(folder.read("NEWNAME"), "");
    EXPECT_TRUE(std::filesystem::exists(folder.path / "NEWNAME"));

    folder.write("SMALL", "x");
    fileSize("SMALL");
    EXPECT_EQ(poolFileSize, 1);
    std::filesystem::create_directory(folder.path / "ADIR");
    fileSize("ADIR");
    EXPECT_EQ(poolFileSize, 0);
    // A pipe of that name answers at once instead of waiting for a reader.
    ASSERT_EQ(::mkfifo("PIPE", 0600), 0);
    fileSize("PIPE");
    EXPECT_EQ(poolFileSize, 0);
}

TEST_F(PoolFileOnDisk, LoadTakesTheWholeFileAndNamesItInTheCache) {
    std::string golden = goldenNewPool();
    folder.write("CUP", golden);
    poolName = "CUP";
    // Set beforehand so that the reset to 0 by the load can be seen.
    scoresCurrent = 1;
    loadPool();
    EXPECT_EQ(gameEntrants(4, 2), "BULLS");
    EXPECT_EQ(loadedPoolName, "CUP");
    // The size is compared as a float; whole numbers up to 16777216 are exact in that type, and
    // the golden file has 11338 bytes.
    EXPECT_EQ(loadedFileSize, static_cast<float>(golden.size()));
    EXPECT_EQ(scoresCurrent, 0);
    // The message is gone again: 21 blanks, black, at row 24 column 30.
    EXPECT_EQ(screenText(24, 30, 21), std::string(21, ' '));
    EXPECT_EQ(screen.cells[24][30].background, 0);

    // A second load of that name reads nothing and draws nothing while the file is unchanged.
    gameEntrants(4, 2) = "IN MEMORY";
    TextScreen before = screen;
    poolFileSize = 0;
    loadPool();
    EXPECT_EQ(gameEntrants(4, 2), "IN MEMORY");
    EXPECT_EQ(poolFileSize, static_cast<float>(golden.size()));
    for (int r = 1; r <= screenRows; ++r)
        for (int c = 1; c <= screenColumns; ++c) ASSERT_EQ(screen.cells[r][c], before.cells[r][c]) << r << "," << c;

    // Once another terminal has saved the file (a new file renamed over it), it is read afresh.
    std::string other = golden;
    // The new name has five letters like the old one, so the file keeps its size. Name and size
    // alone would take it for the pool already loaded; the load has to notice the replacement by
    // something else.
    for (std::size_t at; (at = other.find("BULLS")) != std::string::npos;) other.replace(at, 5, "BEARS");
    folder.write("CUP.new", other);
    std::filesystem::rename(folder.path / "CUP.new", folder.path / "CUP");
    loadPool();
    EXPECT_EQ(gameEntrants(4, 2), "BEARS");
}

TEST_F(PoolFileOnDisk, ANonPoolFileIsRefusedWithMemoryAndCacheUntouched) {
    std::string golden = goldenNewPool();
    // Half the file is 5669 bytes, far above the 99 that count as no file at all. The load
    // therefore gets as far as the layout and answers with the other message.
    folder.write("SHORT", golden.substr(0, golden.size() / 2));
    setUpPoolInMemory("SHORT");
    EXPECT_THROW(loadPool(), BackToMainMenu);
    EXPECT_TRUE(screenText(9, 13, 32) == "WRONG TYPE OF POOL!  try again! ");
    EXPECT_EQ(poolName, "");
    expectPoolInMemory();
}

// A file typed by mistake (a disk image, a video) is not read whole into memory: one whose first
// 2778 lines run past 64 MiB is refused, however whole its layout.
TEST_F(PoolFileOnDisk, AHugeFileIsNoPool) {
    std::string golden = goldenNewPool();
    {
        // The inner block closes the stream, so the file is complete on disk before the load looks
        // at it.
        std::ofstream out(folder.path / "HUGE", std::ios::binary);
        out << golden.substr(0, 3) << std::string(64u << 20, 'x') << golden.substr(3);
    }
    setUpPoolInMemory("HUGE");
    EXPECT_THROW(loadPool(), BackToMainMenu);
    EXPECT_TRUE(screenText(9, 13, 32) == "WRONG TYPE OF POOL!  try again! ");
    expectPoolInMemory();
}

TEST_F(PoolFileOnDisk, AMissingOrTinyFileIsNoFileOfThatName) {
    folder.write("TINY", std::string(99, 'x'));
    // A file of 99 bytes gets the same answer as one that does not exist, and both times the pool
    // name is emptied while the pool in memory stays.
    for (const char* name : {"TINY", "ABSENT"}) {
        KeyScript enter{{std::string(1, key::enter)}};
        setUpPoolInMemory(name);
        EXPECT_THROW(loadPool(), BackToMainMenu);
        EXPECT_EQ(screenText(18, 27, 27), "NO FILE OF THAT NAME FOUND!") << name;
        EXPECT_EQ(screenText(20, 25, 30), "Push the enter key to continue") << name;
        EXPECT_EQ(poolName, "") << name;
        expectPoolInMemory();
    }
}

TEST_F(PoolFileOnDisk, SaveWritesTheFileAndNamesItInTheCache) {
    fillGoldenPool();
    poolName = "CUP";
    savePool();
    EXPECT_EQ(firstDifference(folder.read("CUP"), goldenNewPool()), "");
    EXPECT_EQ(loadedPoolName, "CUP");
    EXPECT_EQ(loadedFileSize, 11338);
    EXPECT_EQ(poolFileSize, 11338);
    // There was no CUP before, so no backup is made either; a save over an existing file leaves a
    // .BAK beside it.
    EXPECT_EQ(folder.entries(), 1);   // no temporary file left
    EXPECT_EQ(screenText(24, 28, 26), std::string(26, ' '));
    EXPECT_EQ(screen.cells[24][28].background, 0);
}

TEST_F(PoolFileOnDisk, SaveKeepsThePermissionBitsOfTheOldFile) {
    folder.write("CUP", "old");
    ::chmod("CUP", 0640);
    fillGoldenPool();
    poolName = "CUP";
    savePool();
    // The mask drops the file type that st_mode also holds and leaves the permission bits. The
    // save puts a new file in the old one's place, so the mode has to be carried over.
    struct stat info {};
    ASSERT_EQ(::stat("CUP", &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(firstDifference(folder.read("CUP"), goldenNewPool()), "");
}

TEST_F(PoolFileOnDisk, SaveThroughASymbolicLinkReplacesItsTarget) {
    std::filesystem::create_directory(folder.path / "store");
    folder.write("store/real", "old");
    struct Case { const char* link; const char* pointsTo; const char* target; };
    // A relative link is resolved from the folder it lies in: "real" inside store means
    // store/real. The dangling link names a file that does not exist yet, and the save has to
    // create it there. The chain needs two steps to reach its target.
    for (auto [link, pointsTo, target] : std::vector<Case>{{"LINK", "store/real", "store/real"},
                                                           {"store/RELATIVE", "real", "store/real"},
                                                           {"DANGLING", "store/new", "store/new"},
                                                           {"CHAIN", "LINK", "store/real"}}) {
        std::filesystem::create_symlink(pointsTo, folder.path / link);
        freshRun();
        fillGoldenPool();
        // The link's name goes into the pool as a mark. Three of the four cases write store/real,
        // and the mark proves that the content came from this save and not from an earlier turn.
        poolText[9] = link;
        poolName = link;
        savePool();
        EXPECT_TRUE(std::filesystem::is_symlink(folder.path / link)) << link;
        EXPECT_EQ(std::filesystem::read_symlink(folder.path / link), pointsTo) << link;
        ProgramState read;
        ASSERT_TRUE(readPoolFileBytes(folder.read(target), read)) << link;
        EXPECT_EQ(read.poolText[9], link);
    }
    EXPECT_EQ(folder.entries("store"), 4);   // real, its backup, new and the relative link: no temporary
    EXPECT_TRUE(std::filesystem::exists(folder.path / "store/real.BAK"));
}

TEST_F(PoolFileOnDisk, AFailedSaveLeavesTheOldFileAndThePoolInMemory) {
    std::filesystem::create_directory(folder.path / "ADIR");
    folder.write("CUP", "the old pool");
    struct Case { const char* what; std::string name; };
    for (const auto& [what, name] : std::vector<Case>{{"missing directory", "NOWHERE/CUP"},
                                                      {"directory as name", "ADIR"},
                                                      {"name too long", std::string(300, 'N')},
                                                      {"loop of links", "LOOP"}}) {
        // The link points to itself, so following it cannot end. It is made and removed in every
        // turn, which keeps the count of three entries right for all cases; left in place, it
        // would make the next creation throw.
        std::filesystem::create_symlink("LOOP", folder.path / "LOOP");
        KeyScript enter{{std::string(1, key::enter)}};
        setUpPoolInMemory(name);
        EXPECT_THROW(savePool(), BackToMainMenu) << what;
        EXPECT_EQ(screenText(8, 13, 23), "THE POOL WAS NOT SAVED!") << what;
        EXPECT_EQ(screenText(9, 13, 53), "It is still in memory; the file on disk is as it was.") << what;
        EXPECT_EQ(screenText(20, 25, 30), "Push the enter key to continue") << what;
        EXPECT_TRUE(enter.used()) << what;
        expectUnsavedPoolInMemory();
        // A failed save keeps the pool name, unlike a failed load, which empties it.
        EXPECT_EQ(poolName, name);
        EXPECT_EQ(folder.read("CUP"), "the old pool");
        EXPECT_EQ(folder.entries(), 3) << what;   // CUP, ADIR, LOOP: no temporary left
        std::filesystem::remove(folder.path / "LOOP");
    }
}

TEST_F(PoolFileOnDisk, ASaveThatRunsOutOfRoomLeavesTheOldFile) {
    folder.write("CUP", "the old pool");
    setUpPoolInMemory("CUP");
    // A file size limit makes the write fail part way, as a full disk would.
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write return an error that the save can handle.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // The soft limit alone is lowered, so that a process without privileges can raise it again
    // afterwards. At 4096 bytes it falls inside the 11338 bytes of the pool.
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // EXPECT and not ASSERT: after a failure the test has to go on and restore the limit and the
    // handler, or later tests in this process would run under them.
    EXPECT_THROW(savePool(), BackToMainMenu);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(screenText(8, 13, 23), "THE POOL WAS NOT SAVED!");
    expectUnsavedPoolInMemory();
    EXPECT_EQ(folder.read("CUP"), "the old pool");
    EXPECT_EQ(folder.entries(), 1);
}

TEST_F(PoolFileOnDisk, ASaveWithoutWritePermissionLeavesTheOldFile) {
    std::filesystem::create_directory(folder.path / "locked");
    folder.write("locked/CUP", "the old pool");
    folder.write("READONLY", "read-only pool");
    ::chmod("READONLY", 0444);
    ::chmod("locked", 0555);
    // The two names fail for different reasons. The folder of locked/CUP takes no new file.
    // READONLY lies in a folder that would allow a rename over it, so the save has to respect the
    // mode of the file itself.
    auto saves = [this] {
        for (const char* name : {"locked/CUP", "READONLY"}) {
            KeyScript enter{{std::string(1, key::enter)}};
            setUpPoolInMemory(name);
            EXPECT_THROW(savePool(), BackToMainMenu) << name;
            EXPECT_EQ(screenText(8, 13, 23), "THE POOL WAS NOT SAVED!") << name;
            expectUnsavedPoolInMemory();
        }
    };
    // Permissions do not bind the superuser (CI runs as root): there the saves run in a child
    // dropped to nobody, or where that is refused, in a child that sees the folder read-only.
    if (::geteuid() != 0) {
        saves();
    } else if (std::string asNobody = runConfined(Confinement::asNobody, folder.path, saves); !asNobody.empty()) {
        std::string readOnly = runConfined(Confinement::readOnlyMount, folder.path, saves);
        if (!readOnly.empty())
            GTEST_SKIP() << "the superuser could neither drop to nobody (" << asNobody
                         << ") nor mount the folder read-only (" << readOnly << ")";
    }
    EXPECT_EQ(folder.read("locked/CUP"), "the old pool");
    EXPECT_EQ(folder.read("READONLY"), "read-only pool");
    EXPECT_EQ(folder.entries("locked"), 1);
    ::chmod("locked", 0755);   // so that the folder can be removed
}

TEST_F(PoolFileOnDisk, ASaveToAReadOnlyFolderFailsVisiblyAndLeavesTheOldFile) {
    folder.write("CUP", "the old pool");
    std::string refused = runConfined(Confinement::readOnlyMount, folder.path, [this] {
        for (const char* name : {"CUP", "NEWCUP"}) {   // the old file replaced, a new one made
            KeyScript enter{{std::string(1, key::enter)}};
            setUpPoolInMemory(name);
            EXPECT_THROW(savePool(), BackToMainMenu) << name;
            EXPECT_EQ(screenText(8, 13, 23), "THE POOL WAS NOT SAVED!") << name;
            EXPECT_EQ(screenText(9, 13, 53), "It is still in memory; the file on disk is as it was.") << name;
            // The reason with its colon and blank takes 23 columns and the name follows, so for
            // CUP 26 columns are read.
            EXPECT_EQ(screenText(10, 13, 23 + std::strlen(name)), std::string("Read-only file system: ") + name);
            EXPECT_TRUE(enter.used()) << name;
            expectUnsavedPoolInMemory();
        }
    });
    if (!refused.empty()) GTEST_SKIP() << "no read-only mount of the folder in a namespace of its own: " << refused;
    EXPECT_EQ(folder.read("CUP"), "the old pool");
    EXPECT_EQ(folder.entries(), 1);   // no temporary left, no NEWCUP
}

TEST_F(PoolFileOnDisk, ALockInAFolderThatTakesNoNewFileIsRefusedBeforeAnyTyping) {
    std::filesystem::create_directory(folder.path / "shelf");
    folder.write("shelf/CUP", "the old pool");
    folder.write("shelf/HELD", "a pool with a lock file");
    folder.write("shelf/.HELD.lock", "");
    ::chmod("shelf/.HELD.lock", 0444);
    ::chmod("shelf", 0555);
    auto locks = [this] {
        KeyScript enter{{std::string(1, key::enter)}};
        // The lock file is a hidden file beside the pool, as in shelf/.HELD.lock. For CUP there is
        // none, and the folder does not let one be made.
        setUpPoolInMemory("shelf/CUP");
        EXPECT_THROW(lockPoolForChange("BEFORE"), BackToMainMenu);
        EXPECT_EQ(screenText(18, 27, 26), "THE POOL CANNOT BE LOCKED!");
        // Which reason appears depends on how the work is confined: the folder's mode gives the
        // first, a read-only mount the second.
        std::string why = trimmed(screenText(19, 1, 80));
        EXPECT_TRUE(why == "Permission denied" || why == "Read-only file system") << why;
        EXPECT_EQ(screenText(20, 25, 30), "Push the enter key to continue");
        EXPECT_TRUE(enter.used());
        // The argument is the name to go back to: after a refusal it becomes the pool name again,
        // and the pool in memory and its cache stay as they were.
        EXPECT_EQ(poolName, "BEFORE");
        expectPoolInMemory();
        // A lock file that is there is locked through a handle that only reads.
        poolName = "shelf/HELD";
        EXPECT_NO_THROW(lockPoolForChange("BEFORE"));
        releasePoolLock();
    };
    if (::geteuid() != 0) {
        locks();
    } else if (std::string asNobody = runConfined(Confinement::asNobody, folder.path, locks); !asNobody.empty()) {
        std::string readOnly = runConfined(Confinement::readOnlyMount, folder.path, locks);
        if (!readOnly.empty())
            GTEST_SKIP() << "the superuser could neither drop to nobody (" << asNobody
                         << ") nor mount the folder read-only (" << readOnly << ")";
    }
    EXPECT_EQ(folder.read("shelf/CUP"), "the old pool");
    EXPECT_EQ(folder.entries("shelf"), 3);   // no lock file made
    ::chmod("shelf", 0755);                  // so that the folder can be removed
}

TEST_F(PoolFileOnDisk, ABackupThatCannotBeMadeIsSaidOnTheSavesScreen) {
    folder.write("CUP", "the old pool");
    // A folder under the backup's name stops the backup but not the save: savePool returns
    // normally, the cache names CUP and the file has new content. The old pool is then kept
    // nowhere, which is why the message waits for a key.
    std::filesystem::create_directory(folder.path / "CUP.BAK");
    setUpPoolInMemory("CUP");
    savePool();
    EXPECT_EQ(trimmed(screenText(22, 1, 80)), "No backup was kept as CUP.BAK: Is a directory");
    EXPECT_TRUE(keys.used()) << "the line waits to be read";
    EXPECT_EQ(loadedPoolName, "CUP");
    EXPECT_NE(folder.read("CUP"), "the old pool");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path / "CUP.BAK"));
}
