// quintaro-outlook: who can still win a pool, the most each player can still reach and the pot,
// from a pool file that it only reads.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <getopt.h>
#include <memory>
#include <string>
#include <vector>

#include "outcomes/outlook.h"
#include "page/standings_page.h"
#include "platform/tool_text.h"
#include "tools/outlook/outlook_forms.h"
#include "poolfile/pool_file.h"
#include "poolfile/pool_lookup.h"
#include "quintaro_version.h"

static const char usage[] =
    "Usage: quintaro-outlook [--csv | --json | --html] [--picks] POOLFILE\n"
    "       quintaro-outlook --what-if [--csv | --json] [--picks] POOLFILE\n";

static const char help[] =
    "\n"
    "Reads a QUINTARO pool file (never writes it) and shows, for every player, the points now,\n"
    "the most points still reachable, the best and worst place over every way the undecided\n"
    "games can still go, and in how many of those ways the player wins alone or shares the win;\n"
    "then the number of outcomes, the players, the entry cost and the pot. The players are\n"
    "listed in the program's points order. With a payout in the pool's settings file\n"
    "(POOLFILE.conf, set by quintaro-players payout) each player's share of the pot as the\n"
    "results stand and the outcomes in which the player finishes in the money are added;\n"
    "with paid marks (quintaro-players paid) the pot counts the paid players only.\n"
    "\n"
    "  --csv     the table as CSV (UTF-8), without the closing figures\n"
    "  --json    the table and the closing figures as one JSON object\n"
    "  --html    one standings page to share: the bracket, the standings and every pick\n"
    "            marked, as a self-contained HTML file (no script, nothing fetched)\n"
    "  --picks   add each player's picks, pick_1 to pick_N\n"
    "  --what-if add what each player needs (the result of an open game that most raises the\n"
    "            share of outcomes won); with --csv and --json also the outcomes won under every\n"
    "            result of every open game\n"
    "  --include-hidden\n"
    "            until the entry deadline (POOLFILE.conf, set by quintaro-entry invite) the\n"
    "            forms to share show nobody's picks: --html leaves them out, --csv and --json\n"
    "            refuse --picks and --what-if; with this option they give them all the same\n"
    "  --help    show this text\n"
    "  --version show the version\n"
    "  --        the arguments after it are files, even when they begin with \"-\"\n"
    "\n"
    "Exit status: 0 done, 1 the pool file was refused or the output failed, 2 wrong usage.\n"
    "See man quintaro-outlook.\n";


static int wrongUsage(const std::string& message) {
    std::fprintf(stderr, "quintaro-outlook: %s\n%sTry 'quintaro-outlook --help'.\n",
                 printable(message).c_str(), usage);
    return 2;
}

static int answer(const std::string& text) { return writeToStandardOutput(text) ? 0 : 1; }

int main(int argc, char** argv) {
    // Beyond every short option.
    enum { csvOption = firstLongOnlyOption, jsonOption, picksOption, versionOption, htmlOption, whatIfOption, hiddenOption };
    static const option longOptions[] = {
        {"csv", no_argument, nullptr, csvOption},
        {"json", no_argument, nullptr, jsonOption},
        {"html", no_argument, nullptr, htmlOption},
        {"picks", no_argument, nullptr, picksOption},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, versionOption},
        {"what-if", no_argument, nullptr, whatIfOption},
        {"include-hidden", no_argument, nullptr, hiddenOption},
        {nullptr, 0, nullptr, 0},
    };
    bool csv = false, json = false, html = false, picks = false, whatIf = false, includeHidden = false;
    opterr = 0;   // the messages are the tool's own
    for (int c; (c = getopt_long(argc, argv, "h", longOptions, nullptr)) != -1;) {
        switch (c) {
        case csvOption: csv = true; break;
        case jsonOption: json = true; break;
        case htmlOption: html = true; break;
        case picksOption: picks = true; break;
        case whatIfOption: whatIf = true; break;
        case hiddenOption: includeHidden = true; break;
        case 'h': return answer(std::string(usage) + help);
        case versionOption: return answer("quintaro-outlook " QUINTARO_VERSION "\n");
        default:   // '?': an unknown option, or a value given to one that takes none
            return wrongUsage(wrongOptionText(optopt, argv[optind - 1], "h"));
        }
    }
    std::vector<std::string> files(argv + optind, argv + argc);
    if (csv + json + html > 1) return wrongUsage("--csv, --json and --html cannot be used together");
    if (files.empty()) return wrongUsage("no pool file named");
    if (files.size() > 1) return wrongUsage("one pool file at a time");

    auto pool = std::make_unique<StoredPool>();
    try {
        files[0] = lookUpPoolFile(files[0]);
        readPoolFileReadOnly(files[0], *pool);
    } catch (const PoolFileRefused& refusal) {
        std::fprintf(stderr, "quintaro-outlook: %s: %s\n", printable(files[0]).c_str(), refusal.what());
        return 1;
    }

    // The pool's settings file: the payout, who has paid, the entry deadline.
    PoolMoney money;
    PageFacts facts;
    std::string problem;
    if (!readPageSettings(files[0], static_cast<std::int64_t>(std::time(nullptr)), money, facts, problem)) {
        std::fprintf(stderr, "quintaro-outlook: %s\n", printable(problem).c_str());
        return 1;
    }

    // Until the deadline the forms meant to be passed round show nobody's picks: the page leaves
    // them out by itself, the CSV and the JSON would carry them whole, so they are refused.
    if (facts.picksHidden && (csv || json) && (picks || whatIf) && !includeHidden) {
        std::fprintf(stderr,
                     "quintaro-outlook: %s: the picks are hidden until the entries close, %s: --picks and --what-if "
                     "with --csv or --json need --include-hidden\n",
                     printable(files[0]).c_str(), deadlineInWords(facts.deadline).c_str());
        return 1;
    }
    if (includeHidden) facts.picksHidden = false;

    // The standings page always says what each player still in the running needs.
    PoolOutlook outlook = calculateOutlook(*pool, whatIf || html, money);
    // The page names the pool by its file's name, as the program does.
    std::string out = html   ? outlookHtml(*pool, outlook, files[0].substr(files[0].find_last_of('/') + 1), facts)
                      : csv  ? outlookCsv(*pool, outlook, picks)
                      : json ? outlookJson(*pool, outlook, picks)
                             : outlookTable(*pool, outlook, picks);
    if (!writeToStandardOutput(out)) {
        std::fprintf(stderr, "quintaro-outlook: the output could not be written\n");
        return 1;
    }
    return 0;
}
