// The test kit: how a test reaches its state. A fresh run of the program, a scratch folder, and a
// pool built from a few readable lines.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>

#include "model/stored_pool.h"

// The global state, the printer's session and port, and the text screen as a new run has them;
// a help file installed on this machine is never found.
void freshRun();

// A pool from a few readable lines, one item a line:
//   teams LIONS TIGERS BEARS WOLVES HAWKS EAGLES SHARKS BULLS   the first-round teams, in order
//   player Ann Smith: LIONS BEARS - - ... guess 40              picks in game order, - for none
//   winners LIONS - BEARS                                       the real winners, - for none
//   points 1 1 1 1 2 3 2 3 4 5 6                                instead of the default points
//   names GAME 1 | GAME 2 | ...                                 instead of the default game names
//   question Total points in the final                          instead of the default question
//   bottom FIRST LINE | SECOND LINE                             the pick sheet's bottom lines
//   answer 150                                                  the tie-breaker's real value
//   cost 5                                                      the entry cost
// The rest is a new pool's: eleven games with their default names and points, pool kind 2 and
// the default question. Players take slots 1, 2, ... in the order given.
StoredPool poolFrom(std::string_view lines);

// A fresh folder made the current directory for the test's life.
class ScratchFolder {
public:
    ScratchFolder() {
        previous = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "quintaro-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        path = pattern;
        std::filesystem::current_path(path);
    }
    ~ScratchFolder() {
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string read(const std::string& name) const {
        std::ifstream in(path / name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    void write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path / name, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // Names in the folder, to see that no temporary file was left behind.
    int entries(const std::string& under = "") const {
        int count = 0;
        for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(path / under)) ++count;
        return count;
    }
    std::filesystem::path path;

private:
    std::filesystem::path previous;
};
