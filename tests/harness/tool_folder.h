// A scratch folder for the tests of a tool beside the program: its files, and the real binary
// run in it with the exit status and both output streams caught.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

struct ToolRun {
    int status;
    std::string out, err;
};

class ToolFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("tool-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    void writeFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    std::string file(const std::string& name) const {
        std::ifstream in(folder / name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // The arguments go through the shell as written; standard input is the file given.
    ToolRun runBinary(const char* binary, const std::string& arguments, const std::string& input = "/dev/null") const {
        std::string command = "cd '" + folder.string() + "' && '" + binary + "' " + arguments + " <" + input +
                              " >.stdout 2>.stderr";
        int status = std::system(command.c_str());
        ToolRun result{WIFEXITED(status) ? WEXITSTATUS(status) : -1, file(".stdout"), file(".stderr")};
        std::filesystem::remove(folder / ".stdout");
        std::filesystem::remove(folder / ".stderr");
        return result;
    }

    std::filesystem::path folder;
};
