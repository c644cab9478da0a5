/*
 * Runs the real program on a second thread and plays the user from the test's thread. The two take
 * turns through one mutex and one condition variable: a key goes into the script, the program
 * takes it, and the test resumes once the program waits for a key with the script empty, or has
 * ended. The screen helpers take no lock and rely on that pause. KeyScript is the simpler way: it
 * answers from a fixed list on the caller's own thread.
 */
#include "harness/test_kit.h"
#include "harness/session.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

#include "help/help.h"
#include "platform/printer_port.h"
#include "platform/screen.h"
#include "pool/pool.h"
#include "shell/main_menu.h"

namespace {
// Thrown at a key wait once the session is over, to unwind the program thread.
struct ScriptEnded {};

// This is the longest wait for one key's work; past it the test records a failure with the screen.
constexpr auto patience = std::chrono::seconds(20);

}  // namespace

Session::Session(std::initializer_list<std::pair<std::string, std::string>> files) {
    scratch = std::make_unique<ScratchFolder>();
    directory = scratch->path;
    // The files are written before the thread starts, so the program finds them at start-up.
    for (const auto& [name, bytes] : files) writeFile(name, bytes);

    freshRun();
    installKeySource(this);
    program = std::thread([this] {
        try {
            startUp();
        } catch (const ScriptEnded&) {
        } catch (...) {
            std::lock_guard lock(mutex);
            failure = std::current_exception();
        }
        // Normal return, a closed session and a failure all arrive here, so a waiting test is
        // woken whichever way the program ends.
        std::lock_guard lock(mutex);
        finished = true;
        changed.notify_all();
    });
    runUntilIdle();
}

Session::~Session() {
    {
        // Closing makes a waiting waitKey throw, which unwinds the program. The thread must be
        // joined before the key source and the folder go, since it may use both until then.
        std::lock_guard lock(mutex);
        closing = true;
        changed.notify_all();
    }
    program.join();
    installKeySource(nullptr);
    freshRun();
    scratch.reset();
}

void Session::runUntilIdle() {
    std::unique_lock lock(mutex);
    // A key taken by pollKey does not make the program idle; it must still come back to waitKey.
    bool idle = changed.wait_for(lock, patience, [this] {
        return finished || (programWaiting && script.empty());
    });
    if (!idle) ADD_FAILURE() << "the program did not come back to a key wait\n" << dump();
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the program failed: " << e.what() << "\n" << dump();
        } catch (...) {
            ADD_FAILURE() << "the program failed with an unknown exception\n" << dump();
        }
        // Clearing it keeps one failure from being reported again at the next wait.
        failure = nullptr;
    }
}

std::string Session::waitKey() {
    std::unique_lock lock(mutex);
    if (script.empty()) {
        programWaiting = true;
        changed.notify_all();
        changed.wait(lock, [this] { return closing || !script.empty(); });
    }
    // Keys still in the script are handed out first, even while closing.
    if (closing && script.empty()) throw ScriptEnded{};
    std::string k = script.front();
    script.pop_front();
    return k;
}

std::string Session::pollKey() {
    std::lock_guard lock(mutex);
    if (script.empty()) return "";
    std::string k = script.front();
    script.pop_front();
    return k;
}

Session& Session::key(const std::string& k) {
    {
        std::lock_guard lock(mutex);
        if (finished) {
            ADD_FAILURE() << "a key was typed after the program ended";
            return *this;
        }
        script.push_back(k);
        // The typing side clears this flag. If it stayed set, the script would look empty as soon
        // as the key was taken, and the test would read the screen before the program had acted on
        // it.
        programWaiting = false;
        changed.notify_all();
    }
    runUntilIdle();
    return *this;
}

Session& Session::key(char k) { return key(std::string(1, k)); }

Session& Session::type(std::string_view text) {
    // Every character is a key of its own, and the program settles after each one.
    for (char c : text) key(c);
    return *this;
}

Session& Session::line(std::string_view text) { return type(text).enter(); }

std::string Session::text(int row, int column, int length) const { return screenText(row, column, length); }

std::string Session::row(int r, int column) const {
    std::string text = screenText(r, column, screenColumns - column + 1);
    // For a blank row the search gives npos, and adding 1 wraps to 0, so the result is empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

bool Session::shows(int row, int column, std::string_view expected) const {
    return text(row, column, static_cast<int>(expected.size())) == expected;
}

Colour Session::colourAt(int row, int column) const {
    const Cell& cell = screen.cells[row][column];
    return {cell.foreground, cell.background};
}

int Session::cursorRow() const { return screen.row; }
int Session::cursorColumn() const { return screen.column; }
long Session::bells() const { return screen.bells; }

std::string Session::dump() const {
    std::ostringstream out;
    out << "+" << std::string(80, '-') << "+ cursor " << screen.row << "," << screen.column << "\n";
    for (int r = 1; r <= screenRows; ++r) out << "|" << screenText(r, 1, 80) << "| " << r << "\n";
    out << "+" << std::string(80, '-') << "+\n";
    return out.str();
}

bool Session::atMainMenu() const {
    return !finished && shows(2, 22, "QUINTARO") && shows(14, 13, "X => Exit this program") &&
           shows(4, 20, "Select one of the options listed below!");
}

// A missing file reads as "", just like an empty one; fileExists tells them apart.
std::string Session::file(const std::string& name) const {
    std::ifstream in(directory / name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool Session::fileExists(const std::string& name) const {
    // The link itself is looked at, so a symbolic link to nothing still counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(directory / name));
}

void Session::writeFile(const std::string& name, const std::string& bytes) const {
    std::ofstream out(directory / name, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// This fills the program's global state and resets it before and after, so it must not run while a
// Session is alive. The bytes are taken before the second reset wipes them.
std::string poolFileOf(void (*fill)()) {
    freshRun();
    fill();
    std::string bytes = poolFileBytes(state);
    freshRun();
    return bytes;
}

std::string poolFileOf(const StoredPool& pool) { return poolFileBytes(pool); }

KeyScript::KeyScript(std::deque<std::string> keys) : keys(std::move(keys)) {
    freshRun();
    installKeySource(this);
}

KeyScript::~KeyScript() {
    installKeySource(nullptr);
    freshRun();
}

std::string KeyScript::pollKey() {
    if (keys.empty()) return "";
    return waitKey();
}

std::string KeyScript::waitKey() {
    // With nobody left to type, waiting would hang, so an exhausted script throws here, while
    // pollKey just answers that no key is there.
    if (keys.empty()) throw std::runtime_error("the reader asked for more keys than the script has");
    std::string k = keys.front();
    keys.pop_front();
    return k;
}
