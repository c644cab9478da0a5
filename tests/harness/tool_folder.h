// A scratch folder for the tests of a tool beside the program: its files, and the real binary
// run in it with the exit status and both output streams caught.
#pragma once

#include <gtest/gtest.h>

#include "harness/test_kit.h"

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
    void writeFile(const std::string& name, const std::string& bytes) const { scratch.write(name, bytes); }
    std::string file(const std::string& name) const { return scratch.read(name); }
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

    ScratchFolder scratch;
    std::filesystem::path folder = scratch.path;
};
