// The pool file that holds the pool in memory (its 2778-line layout, the size and kind tests, the
// one-entry load cache, the pool prompt, the wrong-pool screen), and the commands that create and
// edit a pool. Only the load and save messages are drawn by the file code.
#pragma once

#include <string>

#include "pool/pool_state.h"

// --- The pool file ----------------------------------------------------------------------------

constexpr int poolFileLines = 2778;

// A file shorter than this counts as no pool file at all.
constexpr float shortestPoolFile = 100;

// The pool file's bytes for a pool (the one in memory unless another is given).
std::string poolFileBytes(const StoredPool& from = state);
// Reads pool file bytes into a stored pool; false (and the pool untouched) when the bytes cannot
// be a pool of this program: short of 2778 lines, or a game count not a whole 0 to 16.
bool readPoolFileBytes(const std::string& bytes, StoredPool& into);
// Reads the file up to the end of the pool's last line, with a limit on its size that no pool
// comes near (a file beyond it reads as nothing at all). Returns 0 or the error number.
int readPoolFileLines(const std::string& name, std::string& bytes);
// The last of the tests a pool must pass: its kind is this program's, 2.
bool isPoolOfThisKind(const StoredPool& pool);

// Opens the file for appending (so a missing name is left behind as an empty file), sets poolFileSize.
void fileSize(const std::string& name);
// Loads the pool named poolName unless it is the one in memory; may end the command.
void loadPool();
// Writes the whole pool to the file named poolName, replacing it only once the new file is whole.
void savePool();

enum class PoolPrompt { plain, playerEntry, printMenu, modify };
// The answer to a pool prompt: a name typed, upper-cased, becomes poolName and stays in
// inputLine; Enter keeps the pool named before (at C it names it again) and, with none named,
// ends the command.
void answerPoolPrompt(PoolPrompt variant = PoolPrompt::plain);
// The pool prompt after the command has written its own: the answer, the load and the tests;
// ends the command on failure.
void selectPool(PoolPrompt variant = PoolPrompt::plain);
// The tests every command makes before it uses the pool named poolName: a file of 100 bytes or
// more holding a pool of this kind. Ends the command with the wrong-pool screen otherwise.
void requirePoolOfThisKind();
// The screen for a file that is not a pool of this program; ends the command.
[[noreturn]] void wrongPoolType();

// --- Pool setup -------------------------------------------------------------------------------

void newPool();
void modifyPool();
void openEditor();
void gameEditor();
void applyDefaultGameNames();
