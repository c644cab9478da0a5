// The pool in memory and its file as the screens use it (the size test, the one-entry load cache,
// the save, the pool prompt, the wrong-pool screen), and the commands that create and edit a
// pool. The file's bytes, read, write and lock are the pool file layer's.
#pragma once

#include <stdexcept>
#include <string>

#include "model/pool_state.h"
#include "poolfile/pool_file.h"

// --- The pool in memory and its file ----------------------------------------------------------------------------

// Opens the file for appending (so a missing name is left behind as an empty file), sets poolFileSize.
void fileSize(const std::string& name);
// The lock for poolName, taken after its pool prompt; when another copy holds it, says so and
// ends the command with poolName as it was before the prompt.
void lockPoolForChange(const std::string& nameBefore);

// Loads the pool named poolName unless it is the one in memory and the file is still as this
// run last read or wrote it; may end the command.
void loadPool();
// Writes the whole pool to the file named poolName, replacing it only once the new file is whole.
void savePool();

enum class PoolPrompt { plain, playerEntry, printMenu, modify };
// The answer to a pool prompt: a name typed, upper-cased, becomes poolName and stays in
// inputLine; Enter keeps the pool named before (at C it names it again; elsewhere the pool is
// read again only if another terminal has saved it since) and, with none named, ends the command.
void answerPoolPrompt(PoolPrompt variant = PoolPrompt::plain);
// The pool prompt after the command has written its own: the answer, the lock of a changing
// command (all but the print menu's), the load and the tests; ends the command on failure.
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
