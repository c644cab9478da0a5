// quintaro-players: brings a pool's players in from CSV, writes them out again, and removes them,
// with the program's own pool tests, lock and save.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <getopt.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "players/players.h"
#include "players/players_settings.h"
#include "platform/tool_text.h"
#include "platform/whole_file.h"
#include "quintaro_version.h"

static const char synopsis[] =
    "Usage: quintaro-players import [--dry-run] POOLFILE [CSVFILE]\n"
    "       quintaro-players export POOLFILE\n"
    "       quintaro-players remove [--dry-run] [--slot] POOLFILE NAME...\n"
    "       quintaro-players payout [--dry-run] POOLFILE SHARES\n"
    "       quintaro-players paid|unpaid [--dry-run] POOLFILE NAME...\n";

static const char help[] =
    "\n"
    "Brings the players of a QUINTARO pool in from a CSV file (UTF-8, a header line\n"
    "naming the columns name, guess and pick_1 to pick_N), writes them out again,\n"
    "and removes them.\n"
    "\n"
    "  import   adds the file's players to the pool, or updates the players of the\n"
    "           same name (case and blanks around it ignored); each pick is a team\n"
    "           name the bracket allows after the player's earlier picks. Reads\n"
    "           standard input when CSVFILE is absent or \"-\". On any error all\n"
    "           errors are listed and nothing is written.\n"
    "  export   writes the pool's players to standard output as the CSV that\n"
    "           import reads\n"
    "  remove   removes the named players; the players after them move up\n"
    "  payout   sets the shares of the pot by place, in per cent adding up to\n"
    "           100 (50,30,20), or \"none\"; kept in the pool's settings file\n"
    "           POOLFILE.conf, which the outlook's standings page reads\n"
    "  paid     marks the named players paid; once any player is marked, the\n"
    "  unpaid   pot counts the paid players only\n"
    "\n"
    "  -n, --dry-run  check and report, write nothing\n"
    "      --slot     remove: each NAME is a slot number, 1 to 128 (for a name that\n"
    "                 two players share)\n"
    "  -h, --help     show this text\n"
    "      --version  show the version\n"
    "  --             the arguments after it are files and names, even when they\n"
    "                 begin with \"-\"\n"
    "\n"
    "The pool file must be one the program opens: present, 100 bytes or more, a\n"
    "whole pool of kind 2. A pool that the program is changing at another terminal\n"
    "is left alone. A write keeps the old file as POOLFILE.BAK.\n"
    "\n"
    "Exit status: 0 done, 1 the input or the pool file was refused or a file could\n"
    "not be read or written, 2 wrong usage.\n"
    "See man quintaro-players.\n";

static const char tool[] = "quintaro-players";


// Returns the exit status 2, so a caller can end with "return wrongUsage(...)". The message may
// quote what was typed on the command line and therefore goes through printable. settingsCommand
// also hands this function on as a callback, so its signature has to fit runSettingsCommand.
static int wrongUsage(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n%sTry '%s --help'.\n", tool, printable(message).c_str(), synopsis, tool);
    return 2;
}

static int refused(const std::string& file, const std::string& why) {
    std::fprintf(stderr, "%s: %s: %s\n", tool, printable(file).c_str(), why.c_str());
    return 1;
}


// A name that leads to no file is refused before the lock, which would leave a lock file behind.
static bool isAFile(const std::string& path, std::string& why) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        why = errno == ENOENT ? "no such pool file" : std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        why = "not a pool file (not a regular file)";
        return false;
    }
    return true;
}

// The program's own tests before it uses a pool file; the identity is the file as read, for the save.
static bool readPool(const std::string& path, StoredPool& pool, FileIdentity& identity, std::string& why) {
    try {
        identity = readPoolFileReadOnly(path, pool);
        return true;
    } catch (const PoolFileRefused& refusal) {
        why = refusal.what();
        return false;
    }
}

// A CSV file bigger than this is no list of 128 players.
constexpr std::size_t longestCsvFile = 16u << 20;

// Success is judged by why being empty at the end, so the caller must pass it in empty: text left
// from an earlier step would turn a good read into a failure.
static bool readCsvFile(const std::string& name, std::string& bytes, std::string& why) {
    // O_NOCTTY keeps a terminal device named as the CSV file from becoming the controlling
    // terminal. The name "-" stands for standard input, so a file really called that has to be
    // given as "./-".
    int handle = name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (handle < 0) {
        why = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    WholeFileRead read = readWholeFile(handle, bytes, longestCsvFile);
    if (read.error) why = std::string("cannot be read: ") + std::strerror(read.error);
    // Tested after the read error, so when both are set the size is the reason reported.
    if (read.tooLarge) why = "larger than 16 MiB: not a list of players";
    // Standard input was not opened here and is left open.
    if (handle != STDIN_FILENO) ::close(handle);
    return why.empty();
}

// The singular is for exactly 1: "1 player added", but "0 players added" and "2 players added".
static std::string counted(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Limits what listErrors prints for one list; importCommand still reports the full count in its
// closing line.
static const int errorsShown = 50;

// Prints one line per entry, with the prefix in front, and sums up the rest: 53 entries give 50
// lines and then "... and 3 more". importCommand also uses it for notices.
static void listErrors(const std::vector<std::string>& errors, const std::string& prefix) {
    for (std::size_t k = 0; k < errors.size() && k < errorsShown; ++k)
        std::fprintf(stderr, "%s%s\n", prefix.c_str(), errors[k].c_str());
    if (errors.size() > errorsShown)
        std::fprintf(stderr, "%s... and %zu more\n", prefix.c_str(), errors.size() - errorsShown);
}

// Writes the pool by the program's own save; the lock is held from before the read.
static int savePoolFile(const std::string& path, const StoredPool& pool, const FileIdentity& asRead) {
    ReplaceFault fault = writePoolFile(path, poolFileBytes(pool), &asRead);
    if (fault.error == 0) return 0;
    if (fault.changedElsewhere)
        return refused(path, "not written: the file was changed by another program since it was read; it is as that program left it");
    if (!fault.oldFileKept)
        return refused(path, std::string("written, but the disk did not confirm it: ") + std::strerror(fault.error));
    return refused(path, std::string("not written: ") + std::strerror(fault.error) + "; the file is as it was");
}

int main(int argc, char** argv) {
    enum { versionOption = firstLongOnlyOption, slotOption };
    static const option longOptions[] = {{"dry-run", no_argument, nullptr, 'n'},
                                         {"slot", no_argument, nullptr, slotOption},
                                         {"help", no_argument, nullptr, 'h'},
                                         {"version", no_argument, nullptr, versionOption},
                                         {nullptr, 0, nullptr, 0}};
    bool dryRun = false, bySlot = false;
    opterr = 0;
    for (;;) {
        int choice = getopt_long(argc, argv, "nh", longOptions, nullptr);
        if (choice == -1) break;
        switch (choice) {
        case 'n': dryRun = true; break;
        case slotOption: bySlot = true; break;
        case 'h': return writeToStandardOutput(std::string(synopsis) + help) ? 0 : 1;
        case versionOption: return writeToStandardOutput(std::string(tool) + " " QUINTARO_VERSION "\n") ? 0 : 1;
        default:   // '?': an unknown option, or a value given to one that takes none
            return wrongUsage(wrongOptionText(optopt, argv[optind - 1], "nh"));
        }
    }
    std::vector<std::string> words(argv + optind, argv + argc);
    if (words.empty()) return wrongUsage("no command: import, export, remove, payout, paid or unpaid");
    std::string command = words[0];
    words.erase(words.begin());
    if (isSettingsCommand(command))
        return bySlot ? wrongUsage("--slot is for remove") : runSettingsCommand(command, words, dryRun, wrongUsage);
    if (command != "import" && command != "export" && command != "remove")
        return wrongUsage("unknown command '" + command + "': import, export, remove, payout, paid or unpaid");
    if (words.empty()) return wrongUsage("no pool file named");
    if (command == "import" && words.size() > 2) return wrongUsage("import reads one CSV file");
    if (command == "export" && words.size() > 1) return wrongUsage("export takes only the pool file");
    if (command == "remove" && words.size() < 2) return wrongUsage("remove needs the name of a player");
    if (command == "export" && dryRun) return wrongUsage("--dry-run is for the commands that write");
    if (command != "remove" && bySlot) return wrongUsage("--slot is for remove");
    const std::string path = words[0];

    auto pool = std::make_unique<StoredPool>();
    FileIdentity asRead;
    std::string why;
    if (command == "export") {
        // Only read, as the program's own lists read: no lock to wait for.
        if (!readPool(path, *pool, asRead, why)) return refused(path, why);
        if (!writeToStandardOutput(exportPlayers(*pool))) {
            std::fprintf(stderr, "%s: the output could not be written\n", tool);
            return 1;
        }
        return 0;
    }

    std::string csv, csvName = words.size() > 1 ? words[1] : "-";
    if (command == "import" && !readCsvFile(csvName, csv, why)) return refused(csvName == "-" ? "<stdin>" : csvName, why);

    // Held from before the read to after the write, as a changing command of the program holds it.
    if (!isAFile(path, why)) return refused(path, why);
    if (!takePoolLock(path))
        return refused(path, "this pool is being changed at another terminal; nothing was written");
    if (!readPool(path, *pool, asRead, why)) return refused(path, why);

    PlayersOutcome outcome;
    std::string done;
    if (command == "import") {
        outcome = importPlayers(*pool, csv, printable(csvName == "-" ? "<stdin>" : csvName));
        done = counted(outcome.added, "player added", "players added") + ", " + std::to_string(outcome.updated) +
               " updated, " + counted(outcome.free, "slot free", "slots free");
        if (!outcome.errors.empty()) {
            listErrors(outcome.errors, "");
            return refused(path, "nothing was written (" + counted(static_cast<int>(outcome.errors.size()), "error", "errors") + ")");
        }
    } else {
        outcome = removePlayers(*pool, std::vector<std::string>(words.begin() + 1, words.end()), bySlot);
        done = counted(outcome.removed, "player removed", "players removed") + ", " +
               counted(outcome.free, "slot free", "slots free");
        if (!outcome.errors.empty()) {
            listErrors(outcome.errors, std::string(tool) + ": " + printable(path) + ": ");
            return refused(path, "nothing was removed");
        }
    }
    if (dryRun) return writeToStandardOutput(done + " (dry run: nothing written)\n") ? 0 : 1;
    if (int status = savePoolFile(path, *pool, asRead)) return status;
    releasePoolLock();
    writeToStandardOutput(done + "\n");
    return 0;
}
