// The help file's item reader (quotes keep commas and blanks, a carriage return ends a line) and
// the test that the file is there under helpPath with 100 bytes or more.
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "help/help.h"
#include "pool/pool.h"
#include "console/console.h"

// A carriage return ends the line and takes the line feed after it along; a line feed on its
// own is dropped, so it never ends a line.
static int nextHelpByte(std::FILE* file) {
    for (;;) {
        int c = std::getc(file);
        if (c == '\n') continue;
        if (c == '\r') {
            int after = std::getc(file);
            if (after != '\n' && after != EOF) std::ungetc(after, file);
        }
        if (c == EOF && std::ferror(file)) throw RunTimeError("the help file cannot be read");
        return c;
    }
}

static void keepHelpByte(std::string& item, int c) {
    if (item.size() >= largestHelpFile)
        throw RunTimeError("the help file holds an item beyond its size limit");
    item += static_cast<char>(c);
}

bool readHelpItem(std::FILE* file, std::string& item) {
    item.clear();
    int c = nextHelpByte(file);
    if (c == EOF) return false;
    while (c == ' ') c = nextHelpByte(file);
    std::size_t quoted = 0;   // blanks inside the quotes belong to the text
    if (c == '"') {
        for (c = nextHelpByte(file); c != '"' && c != '\r' && c != EOF; c = nextHelpByte(file))
            keepHelpByte(item, c);
        quoted = item.size();
        if (c == '"') c = nextHelpByte(file);
    }
    for (; c != ',' && c != '\r' && c != EOF; c = nextHelpByte(file)) keepHelpByte(item, c);
    while (item.size() > quoted && item.back() == ' ') item.pop_back();
    return true;
}

static std::string folderOf(const std::string& name) {
    std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

// An object of its own, so the folder stands in the binary as it is, for the package's tests.
extern const char installedDataFolder[] = QUINTARO_DATA_DIR;
std::string installedHelpFolder = installedDataFolder;

// A help file shorter than this counts as absent.
constexpr off_t shortestHelpFile = 100;

static bool isHelpFile(const struct stat& info) { return S_ISREG(info.st_mode) && info.st_size >= shortestHelpFile; }

std::string helpFileLocation() {
    std::string name = helpPath + helpFileName;
    if (!helpPath.empty() || installedHelpFolder.empty()) return name;
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0 || errno != ENOENT) return name;
    std::string installed = installedHelpFolder + "/" + helpFileName;
    if (::stat(installed.c_str(), &info) == 0 && isHelpFile(info))
        return installed;
    return name;
}

bool helpFilePresent() {
    std::string name = helpFileLocation();
    struct stat info {};
    if (::stat(name.c_str(), &info) == 0) return isHelpFile(info);
    int error = errno;
    struct stat folder {};
    // A missing file in a folder that is there is "not found"; a folder that is not there is
    // the file-or-path fault.
    if (error == ENOENT && ::stat(folderOf(name).c_str(), &folder) == 0 && S_ISDIR(folder.st_mode))
        return false;
    throw RunTimeError("help file " + name + ": " + std::strerror(error));
}
