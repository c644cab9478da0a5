// Replacing a file without ever losing the old one: the new bytes go to a temporary file beside
// it, are synced and renamed over it, with the old file's permission bits; a symbolic link keeps
// pointing where it did. The pool save and the tools' output files go through it.
#pragma once

#include <string>

struct ReplaceFault {
    int error = 0;              // 0 when the file was replaced
    bool oldFileKept = true;    // false only when the rename happened but the disk did not confirm it
};

// The file a replace writes: the name itself or, when that is a symbolic link, the file the links
// lead to (which need not exist yet). 0 or the error number.
int replaceTarget(const std::string& name, std::string& target);
ReplaceFault replaceFileSafely(const std::string& name, const std::string& bytes);
