/*
 * Turns the name a user gives a tool into the path of a pool file. lookUpPoolFile tries the
 * upper-cased name, then the name as typed, and scans the folder with poolFilesIn only when both
 * are absent, to word the refusal it throws. A path it returns has been tested for presence alone,
 * so the caller still has to read and check the file.
 */
#include "poolfile/pool_lookup.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

#include "model/number_text.h"
#include "platform/tool_text.h"
#include "poolfile/pool_file.h"

// Only ENOENT counts as absent. A name that stat cannot examine for another reason, such as a
// folder without search permission, counts as there and is not reported as a missing pool.
static bool isThere(const std::string& name) {
    struct stat info {};
    return ::stat(name.c_str(), &info) == 0 || errno != ENOENT;
}

std::vector<std::string> poolFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return names;
    while (const dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        if (name.starts_with(".") || name.ends_with(".BAK")) continue;
        StoredPool pool;
        try {
            // The pool read here is dropped; what matters is whether the read throws, which skips
            // the push_back.
            readPoolFileReadOnly(folder + "/" + name, pool);
            names.push_back(name);
        } catch (const PoolFileRefused&) {
        }
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

std::string lookUpPoolFile(const std::string& given) {
    std::size_t slash = given.find_last_of('/');
    std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // For "pools/cup" nameStart is 6, which gives "pools/CUP".
    std::string upper = given.substr(0, nameStart) + upperCase(given.substr(nameStart));
    if (isThere(upper)) return upper;
    if (isThere(given)) return given;

    // For "/cup" the part before the slash is empty, so the root folder has to be named outright.
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : given.substr(0, slash);
    std::vector<std::string> pools = poolFilesIn(folder);
    std::string why = "no such pool file";
    if (pools.empty()) throw PoolFileRefused(why);
    // A folder of many pools is named by its first few.
    constexpr std::size_t listed = 20;
    why += slash == std::string::npos ? "; the pool files here: " : "; the pool files in " + printable(folder) + ": ";
    for (std::size_t k = 0; k < pools.size() && k < listed; ++k) why += (k ? ", " : "") + printable(pools[k]);
    if (pools.size() > listed) why += " and " + std::to_string(pools.size() - listed) + " more";
    throw PoolFileRefused(why);
}
