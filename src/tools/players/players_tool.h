// What every command of quintaro-players does the same way at the pool file: its refusals on
// standard error.
#pragma once

#include <string>

// "quintaro-players: FILE: WHY" on standard error; returns the exit status 1.
int refused(const std::string& file, const std::string& why);
