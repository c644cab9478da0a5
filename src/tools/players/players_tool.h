// What every command of quintaro-players does the same way at the pool file: its refusals on
// standard error, and the pool's lock as a changing command of the program takes it.
#pragma once

#include <string>

// "quintaro-players: FILE: WHY" on standard error; returns the exit status 1.
int refused(const std::string& file, const std::string& why);
// Takes the pool's lock: 0, or the refusal's status with its message written. The lock is let go
// by releasePoolLock, or with the process on a refusal after it.
int lockPool(const std::string& path);
