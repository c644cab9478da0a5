// The whole program run in-process against a scripted keyboard, in a fresh temporary folder, with
// readers for the virtual screen and the files the program wrote. Each call that types waits until
// the program has used every key and waits for the next; when the script ends, the run stops.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "harness/test_kit.h"
#include "platform/keyboard.h"

struct Colour {
    int foreground;
    int background;
    bool operator==(const Colour&) const = default;
};

class Session : public KeySource {
public:
    // Starts the program in a fresh folder holding the given files, and waits at the main menu.
    explicit Session(std::initializer_list<std::pair<std::string, std::string>> files = {});
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Typing. Each waits until the program asks for the next key (or has ended).
    Session& key(char k);
    Session& key(const std::string& k);   // e.g. key::extended(key::up)
    Session& type(std::string_view text); // the keys of a text, no Enter
    Session& line(std::string_view text); // the keys of a text, then Enter
    Session& enter() { return key(key::enter); }
    Session& esc() { return key(key::escape); }

    // The screen.
    std::string text(int row, int column, int length) const;
    // Row r from column c to the last non-blank cell.
    std::string row(int r, int column = 1) const;
    bool shows(int row, int column, std::string_view text) const;
    Colour colourAt(int row, int column) const;
    int cursorRow() const;
    int cursorColumn() const;
    long bells() const;
    std::string dump() const;   // the whole screen, for failure messages
    bool atMainMenu() const;
    bool ended() const { return finished; }

    // Files in the session's folder.
    std::filesystem::path folder() const { return directory; }
    std::string file(const std::string& name) const;
    bool fileExists(const std::string& name) const;
    void writeFile(const std::string& name, const std::string& bytes) const;

    std::string pollKey() override;
    std::string waitKey() override;

private:
    void runUntilIdle();
    std::unique_ptr<ScratchFolder> scratch;   // the current folder while the session runs
    std::filesystem::path directory;
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> script;
    bool programWaiting = false;
    bool finished = false;
    bool closing = false;
    std::exception_ptr failure;
    std::thread program;
};

// A pool file as the program writes it, from a pool filled in by the given step on a fresh state
// (which the step can change freely); the program's state is fresh again afterwards.
std::string poolFileOf(void (*fill)());
// The bytes of the pool file that holds this pool.
std::string poolFileOf(const StoredPool& pool);

// A keyboard for unit tests of the readers, in the test's own thread: its keys in order, then an
// error when the reader asks for more.
class KeyScript : public KeySource {
public:
    explicit KeyScript(std::deque<std::string> keys);
    ~KeyScript() override;
    std::string pollKey() override;
    std::string waitKey() override;
    bool used() const { return keys.empty(); }

private:
    std::deque<std::string> keys;
};
