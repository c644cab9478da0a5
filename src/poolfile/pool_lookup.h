// Finding a pool file by the name a user gives a tool, as the program's pool prompt finds it: the
// name upper-cased; and, when there is no such pool, the pool files that are there. Only looks:
// it neither reads a pool into memory nor writes anything.
#pragma once

#include <string>
#include <vector>

// The file a pool name given to a tool leads to: the name with its file's own name upper-cased
// (letters a to z, as the program upper-cases a typed pool name; the folder is taken as written),
// else the name as given when only that is there. Throws PoolFileRefused "no such pool file",
// with the pool files of that folder, when neither is there.
std::string lookUpPoolFile(const std::string& given);
// The names of the files in a folder that pass the pool check, sorted; dot files and the
// backups a save keeps (NAME.BAK) are left out.
std::vector<std::string> poolFilesIn(const std::string& folder);
