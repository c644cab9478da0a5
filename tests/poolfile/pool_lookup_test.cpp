// A pool name given to a tool, found as the program's pool prompt finds it, and the pools named
// when it is not there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "harness/test_kit.h"
#include "poolfile/pool_file.h"
#include "poolfile/pool_lookup.h"

namespace {
struct LookupFolder : ::testing::Test {
    ScratchFolder scratch;
    std::filesystem::path folder;
    void SetUp() override {
        folder = scratch.path;
        std::filesystem::create_directories(folder / "sub");
    }
    void write(const std::string& name, const std::string& bytes) const {
        // The stream is a temporary that closes at the end of the statement, so the bytes are in
        // the file before a lookup runs.
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    std::string at(const std::string& name) const { return (folder / name).string(); }
    std::string refusal(const std::string& given) const {
        try {
            // A lookup that succeeds comes back as "found " and the path, so comparing it with a
            // refusal's text fails and shows what was found.
            return std::string("found ").append(lookUpPoolFile(given));
        } catch (const PoolFileRefused& refused) {
            return refused.what();
        }
    }
};
}  // namespace

// The upper-cased name is looked for in the folder as given, and the name as written serves when
// there is none. So "office cup" gives OFFICE CUP, while sub/lower, with no LOWER beside it, is
// found as it stands.
TEST_F(LookupFolder, TheNameIsUpperCasedAsAtThePoolPrompt) {
    const std::string pool = poolFileBytes(poolFrom("teams A B C D E F G H"));
    write("OFFICE CUP", pool);
    write("sub/lower", pool);
    struct Case { std::string given, found; };
    for (const auto& [given, found] : std::vector<Case>{{at("office cup"), at("OFFICE CUP")},
                                                        {at("Office Cup"), at("OFFICE CUP")},
                                                        {at("OFFICE CUP"), at("OFFICE CUP")},
                                                        {at("sub/lower"), at("sub/lower")},   // only as written
                                                        {at("sub"), at("sub")}})              // the read says what it is
        EXPECT_EQ(lookUpPoolFile(given), found) << given;
}

TEST_F(LookupFolder, AMissingPoolIsAnsweredWithThePoolsThatAreThere) {
    const std::string pool = poolFileBytes(poolFrom("teams A B C D E F G H"));
    // The folder holds no pool yet, so the message ends without a list.
    EXPECT_EQ(refusal(at("cup")), "no such pool file");
    write("LEAGUE", pool);
    write("CUP 2025", pool);
    write("CUP 2025.BAK", pool);                      // a save's backup
    write(".HIDDEN", pool);
    write("notes.txt", std::string(300, 'x'));        // not a pool
    write("OTHER", pool.substr(0, 4000));             // not a whole pool
    write("sub/INNER", pool);
    const std::string listed = "no such pool file; the pool files in ";
    // The names come sorted, although LEAGUE was written before CUP 2025. The common text is
    // copied first because append changes the string it is called on.
    EXPECT_EQ(refusal(at("cup")), std::string(listed).append(folder.string()).append(": CUP 2025, LEAGUE"));
    // The list is of the folder named in the path, here sub; its INNER stayed out of the list
    // above.
    EXPECT_EQ(refusal(at("sub/cup")), std::string(listed).append(at("sub")).append(": INNER"));
    EXPECT_EQ(poolFilesIn(folder.string()), (std::vector<std::string>{"CUP 2025", "LEAGUE"}));
}
