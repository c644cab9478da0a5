// quintaro-players: brings a pool's players in from CSV, writes them out again, removes them and
// writes the header a form should produce, with the program's own pool tests, lock and save.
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

#include "platform/tool_text.h"
#include "platform/whole_file.h"
#include "poolfile/pool_change.h"
#include "poolfile/pool_lookup.h"
#include "roster/import_rows.h"
#include "roster/roster.h"
#include "tools/players/players_settings.h"
#include "tools/players/players_tool.h"
#include "quintaro_version.h"

static const char synopsis[] =
    "Usage: quintaro-players import [--dry-run] [--allow-missing] [--late] [--latest] POOLFILE [CSVFILE]\n"
    "       quintaro-players export POOLFILE\n"
    "       quintaro-players remove [--dry-run] [--slot] POOLFILE NAME...\n"
    "       quintaro-players template [--describe] POOLFILE\n"
    "       quintaro-players payout [--dry-run] POOLFILE SHARES\n"
    "       quintaro-players paid|unpaid [--dry-run] POOLFILE NAME...\n";

static const char help[] =
    "\n"
    "Brings the players of a QUINTARO pool in from a CSV file (UTF-8; commas, or\n"
    "semicolons when the header has no comma), writes them out again, and removes\n"
    "them. The pool is named as at the program's pool prompt: office cup is OFFICE CUP.\n"
    "\n"
    "  import   adds the file's players to the pool, or updates the players of the\n"
    "           same name (case and blanks around it ignored). The columns are\n"
    "           found by their headers: the name (name, player, your name, full\n"
    "           name), one per game (pick_N, game N or the game's name, also with\n"
    "           more words after it), the guess (guess, tie-breaker or the pool's\n"
    "           question) and a Timestamp, by which the rows are taken in time\n"
    "           order; the columns not used are listed. Each pick is a team name the\n"
    "           bracket allows after the player's earlier picks. Reads standard\n"
    "           input when CSVFILE is absent or \"-\". On any error all errors are\n"
    "           listed and nothing is written.\n"
    "  export   writes the pool's players to standard output as the CSV that\n"
    "           import reads\n"
    "  remove   removes the named players; the players after them move up\n"
    "  template writes the CSV header a form should produce for the pool\n"
    "  payout   sets the shares of the pot by place, in per cent adding up to\n"
    "           100 (50,30,20), or \"none\"; kept in the pool's settings file\n"
    "           POOLFILE.conf, which the outlook's standings page reads\n"
    "  paid     marks the named players paid; once any player is marked, the\n"
    "  unpaid   pot counts the paid players only\n"
    "\n"
    "  -n, --dry-run    check and report, write nothing (the commands that write)\n"
    "      --allow-missing  import: an empty pick leaves the game as it is, as Enter\n"
    "                   does at the entry screen (else every game needs a pick)\n"
    "      --late       import: once a game has a winner, still add new players and\n"
    "                   change picks of decided games (else both are refused)\n"
    "      --latest     import: of the rows of one name the last counts (else a\n"
    "                   repeated name is refused)\n"
    "      --slot       remove: each NAME is a slot number, 1 to 128 (for a name that\n"
    "                   two players share)\n"
    "      --describe   template: also each game's number, name, points and the teams\n"
    "                   that can reach it\n"
    "  -h, --help       show this text\n"
    "      --version    show the version\n"
    "  --               the arguments after it are files and names, even when they\n"
    "                   begin with \"-\"\n"
    "\n"
    "The pool file must be one the program opens: present, 100 bytes or more, a\n"
    "whole pool of kind 2. A pool that the program is changing at another terminal\n"
    "is left alone. A write keeps the old file as POOLFILE.BAK.\n"
    "\n"
    "Exit status: 0 done, 1 the input or the pool file was refused or a file could\n"
    "not be read or written, 2 wrong usage.\n"
    "See man quintaro-players.\n";

static const char tool[] = "quintaro-players";


static int wrongUsage(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n%sTry '%s --help'.\n", tool, printable(message).c_str(), synopsis, tool);
    return 2;
}

// A CSV file bigger than this is no list of 128 players.
constexpr std::size_t longestCsvFile = 16u << 20;

static bool readCsvFile(const std::string& name, std::string& bytes, std::string& why) {
    int handle = name == "-" ? STDIN_FILENO : ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (handle < 0) {
        why = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    WholeFileRead read = readWholeFile(handle, bytes, longestCsvFile);
    if (read.error) why = std::string("cannot be read: ") + std::strerror(read.error);
    if (read.tooLarge) why = "larger than 16 MiB: not a list of players";
    if (handle != STDIN_FILENO) ::close(handle);
    return why.empty();
}

static std::string counted(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

static const int errorsShown = 50;

static void listErrors(const std::vector<std::string>& errors, const std::string& prefix) {
    for (std::size_t k = 0; k < errors.size() && k < errorsShown; ++k)
        std::fprintf(stderr, "%s%s\n", prefix.c_str(), errors[k].c_str());
    if (errors.size() > errorsShown)
        std::fprintf(stderr, "%s... and %zu more\n", prefix.c_str(), errors.size() - errorsShown);
}

// Writes the pool by the program's own save; a file changed since it was read is not replaced.
static int savePoolFile(const std::string& path, const StoredPool& pool, const FileIdentity& asRead) {
    ReplaceFault fault = writePoolFile(path, poolFileBytes(pool), &asRead);
    if (fault.backupError != 0)
        std::fprintf(stderr, "%s: %s: no backup was kept as %s.BAK: %s\n", tool, printable(path).c_str(),
                     printable(path).c_str(), poolFaultText(fault.backupError).c_str());
    if (fault.error == 0) return 0;
    if (fault.changedElsewhere)
        return refused(path, "not written: the file was changed by another program since it was read; it is as that program left it");
    if (!fault.oldFileKept)
        return refused(path, std::string("written, but the disk did not confirm it: ") + std::strerror(fault.error));
    return refused(path, "not written: " + poolFaultText(fault.error) + "; the file is as it was");
}

static int summary(const std::string& path, const std::string& done) {
    if (writeToStandardOutput(done + "\n")) return 0;
    return refused(path, "written, but the summary could not be written to standard output");
}

// What the command line asked; each command takes what is its own.
struct Request {
    std::string path;                  // the pool file, as found from the name given
    std::vector<std::string> words;    // after the pool file: the CSV file, the names
    bool dryRun = false, bySlot = false, describe = false;
    ImportOptions import;
};

static int exportCommand(const Request& request) {
    // Only read, as the program's own lists read: no lock to wait for.
    auto pool = std::make_unique<StoredPool>();
    std::string why;
    FileIdentity asRead;
    if (!readPoolFile(request.path, *pool, asRead, why)) return refused(request.path, why);
    if (!writeToStandardOutput(exportPlayers(*pool))) {
        std::fprintf(stderr, "%s: the output could not be written\n", tool);
        return 1;
    }
    return 0;
}

static int templateCommand(const Request& request) {
    auto pool = std::make_unique<StoredPool>();
    std::string why;
    FileIdentity asRead;
    if (!readPoolFile(request.path, *pool, asRead, why)) return refused(request.path, why);
    std::string text = templateHeader(*pool);
    if (request.describe) text.append("\n").append(describeGames(*pool));
    if (!writeToStandardOutput(text)) {
        std::fprintf(stderr, "%s: the output could not be written\n", tool);
        return 1;
    }
    return 0;
}

static int importCommand(const Request& request) {
    const std::string& path = request.path;
    std::string csv, why, csvName = request.words.empty() ? "-" : request.words[0];
    std::string shownName = csvName == "-" ? "<stdin>" : printable(csvName);
    if (!readCsvFile(csvName, csv, why)) return refused(shownName, why);

    // The file is read and checked without the lock, which is held only for the write; the
    // save refuses a pool file changed in between.
    auto pool = std::make_unique<StoredPool>();
    FileIdentity asRead;
    if (!readPoolFile(path, *pool, asRead, why)) return refused(path, why);
    PlayersOutcome outcome = importPlayers(*pool, csv, shownName, request.import);
    listErrors(outcome.notices, "");
    if (!outcome.errors.empty()) {
        listErrors(outcome.errors, "");
        return refused(path, "nothing was written (" + counted(static_cast<int>(outcome.errors.size()), "error", "errors") + ")");
    }
    std::string done = counted(outcome.added, "player added", "players added") + ", " + std::to_string(outcome.updated) +
                       " updated, " + counted(outcome.free, "slot free", "slots free");
    if (request.dryRun) return writeToStandardOutput(done + " (dry run: nothing written)\n") ? 0 : 1;
    {
        PoolChange change(path);
        if (!change.locked()) return refused(path, change.refusal());
        if (int status = savePoolFile(path, *pool, asRead)) return status;
    }
    return summary(path, done);
}

static int removeCommand(const Request& request) {
    const std::string& path = request.path;
    std::string why = poolFileAbsence(path), done;
    if (!why.empty()) return refused(path, why);
    {
        // Held from before the read to after the write, as a changing command of the program holds it.
        PoolChange change(path);
        if (!change.locked()) return refused(path, change.refusal());
        auto pool = std::make_unique<StoredPool>();
        FileIdentity asRead;
        if (!readPoolFile(path, *pool, asRead, why)) return refused(path, why);
        PlayersOutcome outcome = removePlayers(*pool, request.words, request.bySlot);
        if (!outcome.errors.empty()) {
            listErrors(outcome.errors, std::string(tool) + ": " + printable(path) + ": ");
            return refused(path, "nothing was removed");
        }
        done = counted(outcome.removed, "player removed", "players removed") + ", " +
               counted(outcome.free, "slot free", "slots free");
        if (request.dryRun) return writeToStandardOutput(done + " (dry run: nothing written)\n") ? 0 : 1;
        if (int status = savePoolFile(path, *pool, asRead)) return status;
    }
    return summary(path, done);
}

struct Command {
    const char* name;
    int (*run)(const Request&);
};
// payout, paid and unpaid keep the pool's settings file beside the pool file.
static int settingsCommand(const char* command, const Request& request) {
    std::vector<std::string> words{request.path};
    words.insert(words.end(), request.words.begin(), request.words.end());
    return runSettingsCommand(command, words, request.dryRun, wrongUsage);
}
static int payoutCommand(const Request& request) { return settingsCommand("payout", request); }
static int paidCommand(const Request& request) { return settingsCommand("paid", request); }
static int unpaidCommand(const Request& request) { return settingsCommand("unpaid", request); }

static const Command commands[] = {{"import", importCommand}, {"export", exportCommand},
                                   {"remove", removeCommand}, {"template", templateCommand},
                                   {"payout", payoutCommand}, {"paid", paidCommand},
                                   {"unpaid", unpaidCommand}};
static const char commandList[] = "import, export, remove, template, payout, paid or unpaid";

// The words as getopt should see them: the options first, then "--" and every other word. No option
// of this tool is a digit, so "-10,110" is a word (shares, a name), as is everything after "--".
static std::vector<char*> optionsFirst(int argc, char** argv) {
    std::vector<char*> options{argv[0]}, words;
    bool onlyWords = false;
    for (int k = 1; k < argc; ++k) {
        const std::string word = argv[k];
        if (!onlyWords && word == "--") onlyWords = true;
        else if (!onlyWords && word.size() > 1 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9')) options.push_back(argv[k]);
        else words.push_back(argv[k]);
    }
    static char separator[] = "--";
    options.push_back(separator);
    options.insert(options.end(), words.begin(), words.end());
    options.push_back(nullptr);
    return options;
}

int main(int argc, char** argv) {
    std::vector<char*> arguments = optionsFirst(argc, argv);
    argc = static_cast<int>(arguments.size()) - 1;
    argv = arguments.data();
    enum { versionOption = firstLongOnlyOption, slotOption, allowMissingOption, lateOption, latestOption, describeOption };
    static const option longOptions[] = {{"dry-run", no_argument, nullptr, 'n'},
                                         {"slot", no_argument, nullptr, slotOption},
                                         {"allow-missing", no_argument, nullptr, allowMissingOption},
                                         {"late", no_argument, nullptr, lateOption},
                                         {"latest", no_argument, nullptr, latestOption},
                                         {"describe", no_argument, nullptr, describeOption},
                                         {"help", no_argument, nullptr, 'h'},
                                         {"version", no_argument, nullptr, versionOption},
                                         {nullptr, 0, nullptr, 0}};
    Request request;
    opterr = 0;
    for (;;) {
        int choice = getopt_long(argc, argv, "nh", longOptions, nullptr);
        if (choice == -1) break;
        switch (choice) {
        case 'n': request.dryRun = true; break;
        case slotOption: request.bySlot = true; break;
        case allowMissingOption: request.import.allowMissing = true; break;
        case lateOption: request.import.late = true; break;
        case latestOption: request.import.latest = true; break;
        case describeOption: request.describe = true; break;
        case 'h': return writeToStandardOutput(std::string(synopsis) + help) ? 0 : 1;
        case versionOption: return writeToStandardOutput(std::string(tool) + " " QUINTARO_VERSION "\n") ? 0 : 1;
        default:   // '?': an unknown option, or a value given to one that takes none
            return wrongUsage(wrongOptionText(optopt, argv[optind - 1], "nh"));
        }
    }
    std::vector<std::string> words(argv + optind, argv + argc);
    if (words.empty()) return wrongUsage(std::string("no command: ") + commandList);
    std::string command = words[0];
    words.erase(words.begin());
    const Command* chosen = nullptr;
    for (const Command& known : commands)
        if (command == known.name) chosen = &known;
    if (!chosen) return wrongUsage("unknown command '" + command + "': " + commandList);
    if (words.empty()) return wrongUsage("no pool file named");
    if (command == "import" && words.size() > 2) return wrongUsage("import reads one CSV file");
    if ((command == "export" || command == "template") && words.size() > 1) return wrongUsage(command + " takes only the pool file");
    if (command == "remove" && words.size() < 2) return wrongUsage("remove needs the name of a player");
    if ((command == "export" || command == "template") && request.dryRun)
        return wrongUsage("--dry-run is for the commands that write");
    if (command != "remove" && request.bySlot) return wrongUsage("--slot is for remove");
    if (command != "import" && (request.import.allowMissing || request.import.late || request.import.latest))
        return wrongUsage("--allow-missing, --late and --latest are for import");
    if (command != "template" && request.describe) return wrongUsage("--describe is for template");

    try {
        request.path = lookUpPoolFile(words[0]);
    } catch (const PoolFileRefused& refusal) {
        return refused(words[0], refusal.what());
    }
    request.words.assign(words.begin() + 1, words.end());
    return chosen->run(request);
}
