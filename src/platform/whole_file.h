// Reading a file whole, with a limit on its size that the caller chooses: every file the program
// and its tools read at once (a pool file, a list of players, a printer stream, a settings file)
// goes through it, so none can fill the memory.
#pragma once

#include <cstddef>
#include <string>

#include "platform/safe_file.h"

struct WholeFileRead {
    int error = 0;           // 0, or the error number of the open or a read
    bool tooLarge = false;   // more than the limit: bytes is then empty
};

// Reads from the handle to the end; with stopAfterLines, no further than the end of that line
// (what follows is never used and need not be read).
WholeFileRead readWholeFile(int handle, std::string& bytes, std::size_t limit, long stopAfterLines = 0);
// The same for a file by name ("-" is not standard input here), with the identity of the file read.
WholeFileRead readWholeFile(const std::string& name, std::string& bytes, std::size_t limit,
                            long stopAfterLines = 0, FileIdentity* identity = nullptr);
