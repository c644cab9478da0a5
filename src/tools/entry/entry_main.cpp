// quintaro-entry: players enter their own picks in a browser until a deadline, and the pool file
// gets them; and the pool's mails to its players. The organiser's commands: invite, serve, status,
// apply, export, reissue, and for the mails remind, notify and due.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <getopt.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "tools/entry/entry_server.h"
#include "tools/entry/entry_token.h"
#include "tools/entry/http_edge.h"
#include "tools/entry/mail_run.h"
#include "tools/entry/pool_apply.h"
#include "tools/entry/serve_lock.h"
#include "model/number_text.h"
#include "model/player_rules.h"
#include "platform/cp437.h"
#include "platform/csv.h"
#include "platform/tool_text.h"
#include "platform/utf8.h"
#include "platform/whole_file.h"
#include "poolfile/pool_change.h"
#include "poolfile/pool_lookup.h"
#include "quintaro_version.h"

static const char synopsis[] =
    "Usage: quintaro-entry invite POOLFILE NAMES.csv [--deadline TIME] [--base-url URL] [--send]\n"
    "       quintaro-entry serve POOLFILE [--listen HOST:PORT]\n"
    "       quintaro-entry status POOLFILE [--csv]\n"
    "       quintaro-entry apply POOLFILE\n"
    "       quintaro-entry export POOLFILE\n"
    "       quintaro-entry reissue POOLFILE NAME\n"
    "       quintaro-entry remind POOLFILE [--all]\n"
    "       quintaro-entry notify POOLFILE\n"
    "       quintaro-entry due POOLFILE\n"
    "       (invite --send, remind, notify and due take --mbox FILE or --dry-run)\n";

static const char help[] =
    "\n"
    "Lets the players of a QUINTARO pool enter their own picks in a browser until a\n"
    "deadline; the saved entries reach the pool file through the players tool's import.\n"
    "\n"
    "  invite   reads the players' names (and e-mail addresses) from a CSV file with a\n"
    "           header line naming the columns name and email, and writes one personal\n"
    "           link per player to standard output as CSV: name,email,link\n"
    "  serve    answers the players' browsers (HTTP, no TLS: put it behind a web server);\n"
    "           one server a pool\n"
    "  status   who has entered, whose entry waits for the pool file or was refused by\n"
    "           it and why, who has not\n"
    "  apply    takes the saved entries into the pool file now, when no server runs\n"
    "  export   the saved entries as CSV for quintaro-players import\n"
    "  reissue  a new link for the player; the old ones stop working\n"
    "  remind   mails every invited player who has not entered (--all: everyone who\n"
    "           may still change) a reminder with a link, once a day at most\n"
    "  notify   after results, mails each player in the pool their standing, once for\n"
    "           each state of the results; the final standing at the end\n"
    "  due      what a timer runs: the reminder of the latest remind time passed, and\n"
    "           the standings once the pool file has stood for 10 minutes\n"
    "\n"
    "      --deadline TIME  ISO 8601 with its offset: 2027-03-19T12:00+01:00 (seconds\n"
    "                       optional, Z for UTC); needed at the first invite\n"
    "      --base-url URL   where the links start: https://pool.example.org/\n"
    "      --listen ADDR    the address to serve on, HOST:PORT; port 0 takes a free one;\n"
    "                       without it, serve takes the socket systemd hands over\n"
    "      --csv            status as CSV\n"
    "      --send           invite: mail each player the invitation, the deadline as a\n"
    "                       calendar event beside it; a player invited before whose\n"
    "                       invitation never went gets it now\n"
    "      --all            remind: everyone who may still change their picks\n"
    "      --mbox FILE      write the mails to an mbox file instead of sendmail\n"
    "      --dry-run        only say what would go to whom (with --mbox, the messages\n"
    "                       too, with links that open nothing)\n"
    "  -h, --help           show this text\n"
    "      --version        show the version\n"
    "\n"
    "The deadline, the base address and the hashes of the links are kept in POOLFILE.conf,\n"
    "the saved entries in POOLFILE.entries beside the pool file. The mails go through\n"
    "'sendmail -t -oi' (sendmail = PATH in POOLFILE.conf), from mail-from = NAME <ADDRESS>,\n"
    "with the reminders of remind = 48h, 2h; what went to whom is kept in POOLFILE.mail.\n"
    "\n"
    "Exit status: 0 done, 1 refused or failed (status: 0 as well when entries wait;\n"
    "the mail commands: 1 when any message did not go), 2 wrong usage.\n"
    "See man quintaro-entry.\n";

static const char tool[] = "quintaro-entry";

static int wrongUsage(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n%sTry '%s --help'.\n", tool, printable(message).c_str(), synopsis, tool);
    return 2;
}

static int refused(const std::string& file, const std::string& why) {
    std::fprintf(stderr, "%s: %s: %s\n", tool, printable(file).c_str(), printable(why).c_str());
    return 1;
}

static void reportJournalFaults(const EntrySite& site) {
    const std::string file = printable(journalFile(site.poolFile));
    if (site.journalFaults.tornLine)
        std::fprintf(stderr,
                     "%s: %s: line %d was cut short (the machine stopped while it was written); it is ignored\n", tool,
                     file.c_str(), site.journalFaults.tornLine);
    for (int line : site.journalFaults.damagedLines)
        std::fprintf(stderr, "%s: %s: line %d is not an entry; it is ignored\n", tool, file.c_str(), line);
    const int more = site.journalFaults.damagedCount - static_cast<int>(site.journalFaults.damagedLines.size());
    if (more > 0) std::fprintf(stderr, "%s: %s: and %d more lines that are no entries\n", tool, file.c_str(), more);
}

// --- invite -----------------------------------------------------------------------------------

struct Invitee {
    std::string name, email;   // UTF-8
};

// The mail commands' report: a line each on standard output, the problems on standard error.
static int reported(const MailReport& report) {
    for (const std::string& problem : report.problems) std::fprintf(stderr, "%s: %s\n", tool, problem.c_str());
    std::string out;
    for (const std::string& line : report.lines) out += line + "\n";
    if (!writeToStandardOutput(out)) return 1;
    return report.allWent() ? 0 : 1;
}

// mailing: with --send, how the invitations go; then a player invited before is no error: their
// invitation goes now if it never went.
static int invite(const std::string& poolFile, const std::string& csvFile, const std::string& deadlineText,
                  const std::string& baseUrlText, const MailOrder* mailing) {
    std::string csv;
    WholeFileRead read = readWholeFile(csvFile, csv, 1u << 20);
    if (read.error) return refused(csvFile, std::string("cannot be read: ") + std::strerror(read.error));
    if (read.tooLarge) return refused(csvFile, "larger than 1 MiB: not a list of players");

    std::vector<std::string> errors;
    auto at = [&](int line) { return printable(csvFile) + ":" + std::to_string(line) + ": "; };
    CsvTable table = readCsv(csv, csvSeparator(csv), CsvLimits{10000, 100000});   // a pool has 128 players
    if (!table.fault.empty()) errors.push_back(at(table.faultLine) + table.fault);
    else if (table.records.empty())
        errors.push_back(printable(csvFile) + ": empty: the first line must name the columns");
    int nameAt = -1, emailAt = -1;
    if (errors.empty()) {
        const CsvRecord& header = table.records[0];
        for (std::size_t c = 0; c < header.fields.size(); ++c) {
            std::string key = lowerCase(trimmed(header.fields[c]));
            int* column = key == "name" ? &nameAt : key == "email" || key == "e-mail" ? &emailAt : nullptr;
            if (!column) continue;
            if (*column >= 0) errors.push_back(at(header.line) + "two columns are called \"" + key + "\"");
            *column = static_cast<int>(c);
        }
        if (nameAt < 0) errors.push_back(at(header.line) + "no \"name\" column: the first line must name the columns");
    }

    StoredPool pool;
    FileIdentity identity;
    std::string problem;
    if (!readPoolFile(poolFile, pool, identity, problem)) return refused(poolFile, problem);

    EntrySettings settings;
    std::vector<Invitee> invitees;
    std::string links;
    std::vector<std::string> tokens;          // of the new invitations, in their order
    std::vector<InvitationToMail> toMail;     // with --send
    const std::vector<int> mailedBefore = mailing ? invitationsMailed(poolFile) : std::vector<int>{};
    {
        PoolChange change(poolFile);
        if (!change.locked()) return refused(poolFile, change.refusal());
        PoolSettings file;
        if (!readEntrySettings(poolFile, settings, problem, &file)) return refused(poolFile, problem);
        if (!deadlineText.empty() && !parseDeadline(deadlineText, settings.deadline))
            errors.push_back("--deadline \"" + printable(deadlineText) +
                             "\" is not a time with its offset, such as 2027-03-19T12:00+01:00");
        else if (!deadlineText.empty()) settings.hasDeadline = true;
        if (!settings.hasDeadline && deadlineText.empty()) errors.push_back("no deadline yet: give --deadline");
        if (!baseUrlText.empty() && !normalBaseUrl(baseUrlText, settings.baseUrl))
            errors.push_back("--base-url \"" + printable(baseUrlText) + "\" is not an http or https address");
        if (settings.baseUrl.empty() && baseUrlText.empty()) errors.push_back("no base address yet: give --base-url");

        std::vector<int> lines;
        int needSlots = 0;
        auto inPool = [&](const std::string& cp437) { return !slotsCalled(pool, cp437).empty(); };
        for (const Invitation& invitation : settings.invitations) {
            std::string cp437, why;
            if (utf8ToCp437(invitation.name, cp437, why) && !inPool(cp437)) ++needSlots;
        }
        for (std::size_t r = 1; r < table.records.size() && nameAt >= 0; ++r) {
            const CsvRecord& record = table.records[r];
            auto cell = [&](int column) {
                return column >= 0 && static_cast<std::size_t>(column) < record.fields.size()
                           ? trimmed(record.fields[static_cast<std::size_t>(column)])
                           : std::string();
            };
            Invitee invitee{cell(nameAt), cell(emailAt)};
            if (invitee.name.empty() && invitee.email.empty()) continue;
            std::string cp437, why;
            if (invitee.name.empty()) {
                errors.push_back(at(record.line) + "a player needs a name");
                continue;
            }
            if (!utf8ToCp437(invitee.name, cp437, why) || !(why = nameProblem(cp437)).empty()) {
                errors.push_back(at(record.line) + "name \"" + printable(invitee.name) + "\": " + why);
                continue;
            }
            bool emailAllowed = isUtf8(invitee.email);
            for (unsigned char c : invitee.email) emailAllowed = emailAllowed && c > ' ' && c != 0x7F;
            if (!emailAllowed) {
                errors.push_back(at(record.line) + "email \"" + printable(invitee.email) + "\": not an e-mail address");
                continue;
            }
            bool twice = false;
            for (std::size_t k = 0; k < invitees.size() && !twice; ++k) {
                std::string other, ignored;
                utf8ToCp437(invitees[k].name, other, ignored);
                if (sameName(other, cp437)) {
                    errors.push_back(at(record.line) + "name \"" + printable(invitee.name) +
                                     "\": the same player as on line " + std::to_string(lines[k]));
                    twice = true;
                }
            }
            for (const Invitation& invitation : settings.invitations) {
                std::string other, ignored;
                if (twice || !utf8ToCp437(invitation.name, other, ignored) || !sameName(other, cp437)) continue;
                twice = true;
                if (!mailing) {
                    errors.push_back(at(record.line) + "name \"" + printable(invitee.name) +
                                     "\": invited already; 'quintaro-entry reissue' gives a new link");
                } else if (std::find(mailedBefore.begin(), mailedBefore.end(), invitation.id) == mailedBefore.end()) {
                    toMail.push_back({invitation.id, ""});   // invited before, the mail never went
                }
            }
            if (twice) continue;
            if (!inPool(cp437)) ++needSlots;
            invitees.push_back(invitee);
            lines.push_back(record.line);
        }
        const int free = freeSlots(pool);
        if (needSlots > free)
            errors.push_back(printable(poolFile) + ": the pool has room for " + std::to_string(free) +
                             " more players, and " + std::to_string(needSlots) + " invited players are not in it yet");
        if (!errors.empty()) {
            for (const std::string& error : errors) std::fprintf(stderr, "%s\n", error.c_str());
            return refused(poolFile, "nobody was invited (" + std::to_string(errors.size()) +
                                         (errors.size() == 1 ? " error)" : " errors)"));
        }

        links = csvField("name") + "," + csvField("email") + "," + csvField("link") + "\r\n";
        for (const Invitee& invitee : invitees) {
            std::string token = newEntryToken();
            settings.invitations.push_back({0, sha256Hex(token), invitee.email, invitee.name});
            tokens.push_back(token);
            links += csvField(invitee.name) + "," + csvField(invitee.email) + "," +
                     csvField(entryLink(settings.baseUrl, token)) + "\r\n";
        }
        const std::size_t firstNew = settings.invitations.size() - tokens.size();
        putEntrySettings(settings, file);
        if (!writeSettings(poolFile, file, problem)) return refused(poolFile, problem);
        for (std::size_t k = 0; k < tokens.size(); ++k) toMail.push_back({settings.invitations[firstNew + k].id, tokens[k]});
    }
    if (!writeToStandardOutput(links))
        return refused("<stdout>", "the links could not be written; 'reissue' makes new ones");
    std::fprintf(stderr, "%s: %zu invited; entries close %s\n", tool, invitees.size(),
                 deadlineInWords(settings.deadline).c_str());
    if (!mailing) return 0;
    EntrySite site;
    if (!openEntrySite(site, poolFile, problem)) return refused(poolFile, problem);
    MailReport report = mailInvitations(site, toMail, *mailing);
    // Standard output holds the links; what went to whom is said beside them.
    for (std::string& line : report.lines) report.problems.push_back(line);
    report.lines.clear();
    return reported(report);
}

// --- reissue ----------------------------------------------------------------------------------

static int reissue(const std::string& poolFile, const std::string& name) {
    std::string problem = poolFileAbsence(poolFile), wanted;
    if (!problem.empty()) return refused(poolFile, problem);
    std::string link;
    {
        PoolChange change(poolFile);
        if (!change.locked()) return refused(poolFile, change.refusal());
        EntrySettings settings;
        PoolSettings file;
        if (!readEntrySettings(poolFile, settings, problem, &file)) return refused(poolFile, problem);
        if (!utf8ToCp437(name, wanted, problem)) return refused(poolFile, "no invited player is called \"" + name + "\"");
        Invitation* found = nullptr;
        for (Invitation& invitation : settings.invitations) {
            std::string cp437, ignored;
            if (utf8ToCp437(invitation.name, cp437, ignored) && sameName(cp437, wanted)) found = &invitation;
        }
        if (!found) return refused(poolFile, "no invited player is called \"" + name + "\"");
        std::string token = newEntryToken();
        found->hash = sha256Hex(token);
        found->mailHashes.clear();   // every link the player had stops working
        putEntrySettings(settings, file);
        if (!writeSettings(poolFile, file, problem)) return refused(poolFile, problem);
        link = "name,email,link\r\n" + csvField(found->name) + "," + csvField(found->email) + "," +
               csvField(entryLink(settings.baseUrl, token)) + "\r\n";
    }
    return writeToStandardOutput(link) ? 0 : 1;
}

// --- status, apply, export --------------------------------------------------------------------

static int status(EntrySite& site, bool asCsv) {
    reportJournalFaults(site);
    const std::string lockedBecause = whyPoolIsLocked(site.poolFile);
    std::string out;
    int entered = 0, waiting = 0, refusedCount = 0, notYet = 0;
    if (asCsv) out = "name,email,state,saved,change,reason,mail,last_mail,last_mail_at\r\n";
    std::string lines;
    MailRecords mailRecords;
    std::string mailProblem;
    if (!readMailRecords(mailRecordFile(site.poolFile), mailRecords, mailProblem))
        std::fprintf(stderr, "%s: %s\n", tool, printable(mailProblem).c_str());
    const std::map<int, MailHistory> mailed = mailRecords.history();
    for (const Invitation& invitation : site.settings.invitations) {
        // The mails: whether the player takes them, and the last that went (or failed since).
        const PlayerJournal* journal = journalOf(site, invitation);
        const bool mailsOff = journal && journal->mailsOff();
        auto history = mailed.find(invitation.id);
        const MailRecord* lastMail = history == mailed.end() ? nullptr
                                     : history->second.lastFailed ? history->second.lastFailed
                                                                  : history->second.lastSent;
        const std::string lastMailText = !lastMail ? "" : std::string(mailKindName(lastMail->kind)) +
                                                              (lastMail->sent ? " sent" : " failed: " + lastMail->how);
        const PlayerState said = playerState(site, invitation, lockedBecause);
        const std::string state = stateName(said.state);
        entered += said.state == EntryState::entered || said.state == EntryState::atTerminal;
        waiting += said.state == EntryState::waiting;
        refusedCount += said.state == EntryState::refused;
        notYet += said.state == EntryState::notYet;
        const JournalRecord* saved = said.saved;
        if (asCsv) {
            out += csvField(invitation.name) + "," + csvField(invitation.email) + "," + csvField(state) + "," +
                   (saved ? offsetStamp(saved->at, site.settings.deadline.offsetMinutes) : "") + "," +
                   (saved ? std::to_string(saved->change) : "") + "," + csvField(said.reason) + "," +
                   (mailsOff ? "off" : "on") + "," + csvField(lastMailText) + "," +
                   (lastMail ? offsetStamp(lastMail->at, site.settings.deadline.offsetMinutes) : "") + "\r\n";
            continue;
        }
        lines += "  " + state + std::string(state.size() < 16 ? 16 - state.size() : 1, ' ') +
                 printable(invitation.name) +
                 (invitation.email.empty() ? "" : " <" + printable(invitation.email) + ">");
        if (saved)
            lines += ", saved " + dateAndTimeInWords(saved->at, site.settings.deadline.offsetMinutes, true) +
                     " (change " + std::to_string(saved->change) + ")";
        if (!said.reason.empty()) lines += ": " + printable(said.reason);
        if (lastMail)
            lines += "; " + printable(lastMailText) + " " +
                     dateAndTimeInWords(lastMail->at, site.settings.deadline.offsetMinutes, false);
        if (mailsOff) lines += "; asked for no mail";
        lines += "\n";
    }
    if (!asCsv) {
        out = printable(site.poolName) + ": entries " + (site.closed ? "closed " : "close ") +
              deadlineInWords(site.settings.deadline) + "\n" + std::to_string(site.settings.invitations.size()) +
              " invited: " + std::to_string(entered) + " entered, " + std::to_string(waiting) +
              " waiting for the pool file, " + std::to_string(refusedCount) + " refused, " + std::to_string(notYet) +
              " not yet\n" + lines;
    }
    return writeToStandardOutput(out) ? 0 : 1;
}

static int apply(EntrySite& site) {
    reportJournalFaults(site);
    // The server takes the entries in itself; two writers of the journal would lose records.
    ServeLock writer(site.poolFile);
    if (!writer.taken()) return refused(site.poolFile, writer.refusal() + " and takes the entries in itself; nothing was done");
    site.writesJournal = true;
    refreshEntrySite(site);
    foldJournalWhenLong(site);
    int waiting = entriesWaiting(site);
    int taken = applyWaitingEntries(site, std::time(nullptr));
    foldJournalWhenLong(site);
    for (const std::string& line : site.log) std::fprintf(stderr, "%s: %s\n", tool, printable(line).c_str());
    int left = entriesWaiting(site);
    writeToStandardOutput(
        std::to_string(taken) + (taken == 1 ? " entry" : " entries") + " taken into the pool file" +
        (left ? ", " + std::to_string(left) + " still waiting: " + printable(site.waitReason) : std::string()) + "\n");
    return left > 0 && waiting > 0 ? 1 : 0;
}

static int exportEntries(EntrySite& site) {
    reportJournalFaults(site);
    std::string out = "name,guess";
    for (int g = 1; g <= bracketGames; ++g) {
        out += ",pick_";
        out += std::to_string(g);
    }
    out += "\r\n";
    for (const Invitation& invitation : site.settings.invitations) {
        const PlayerJournal* player = journalOf(site, invitation);
        if (!player || player->lastSave.change == 0) continue;
        const JournalRecord& saved = player->lastSave;
        out += csvField(invitation.name) + "," + csvField(saved.guess);
        for (const std::string& pick : saved.picks) {
            out += ',';
            out += csvField(pick);
        }
        out += "\r\n";
    }
    return writeToStandardOutput(out) ? 0 : 1;
}

int main(int argc, char** argv) {
    enum {
        versionOption = firstLongOnlyOption, deadlineOption, baseUrlOption, listenOption, csvOption, sendOption,
        allOption, mboxOption, dryRunOption
    };
    static const option longOptions[] = {{"deadline", required_argument, nullptr, deadlineOption},
                                         {"base-url", required_argument, nullptr, baseUrlOption},
                                         {"listen", required_argument, nullptr, listenOption},
                                         {"csv", no_argument, nullptr, csvOption},
                                         {"send", no_argument, nullptr, sendOption},
                                         {"all", no_argument, nullptr, allOption},
                                         {"mbox", required_argument, nullptr, mboxOption},
                                         {"dry-run", no_argument, nullptr, dryRunOption},
                                         {"help", no_argument, nullptr, 'h'},
                                         {"version", no_argument, nullptr, versionOption},
                                         {nullptr, 0, nullptr, 0}};
    std::string deadline, baseUrl, listen, mbox;
    bool asCsv = false, listenGiven = false, send = false, all = false, dryRun = false, mboxGiven = false;
    opterr = 0;
    for (;;) {
        int choice = getopt_long(argc, argv, ":h", longOptions, nullptr);
        if (choice == -1) break;
        switch (choice) {
        case deadlineOption:
            deadline = optarg;
            if (deadline.empty()) return wrongUsage("--deadline needs a time");
            break;
        case baseUrlOption:
            baseUrl = optarg;
            if (baseUrl.empty()) return wrongUsage("--base-url needs an address");
            break;
        case listenOption:
            listen = optarg;
            listenGiven = true;
            break;
        case csvOption: asCsv = true; break;
        case sendOption: send = true; break;
        case allOption: all = true; break;
        case mboxOption:
            mbox = optarg;
            mboxGiven = true;
            if (mbox.empty()) return wrongUsage("--mbox needs a file");
            break;
        case dryRunOption: dryRun = true; break;
        case 'h': return writeToStandardOutput(std::string(synopsis) + help) ? 0 : 1;
        case versionOption: return writeToStandardOutput(std::string(tool) + " " QUINTARO_VERSION "\n") ? 0 : 1;
        case ':': return wrongUsage(std::string("option '") + argv[optind - 1] + "' needs a value");
        default: return wrongUsage(wrongOptionText(optopt, argv[optind - 1], "h"));
        }
    }
    static const char commands[] = "invite, serve, status, apply, export, reissue, remind, notify or due";
    std::vector<std::string> words(argv + optind, argv + argc);
    if (words.empty()) return wrongUsage(std::string("no command: ") + commands);
    const std::string command = words[0];
    words.erase(words.begin());
    const bool mails = command == "remind" || command == "notify" || command == "due";
    const bool known = command == "invite" || command == "serve" || command == "status" || command == "apply" ||
                       command == "export" || command == "reissue" || mails;
    if (!known) return wrongUsage("unknown command '" + command + "': " + commands);
    if (words.empty()) return wrongUsage("no pool file named");
    const std::size_t wanted = command == "invite" || command == "reissue" ? 2 : 1;
    if (words.size() != wanted)
        return wrongUsage(command == "invite"    ? "invite takes the pool file and the CSV file of names"
                          : command == "reissue" ? "reissue takes the pool file and the player's name"
                                                 : command + " takes only the pool file");
    if ((!deadline.empty() || !baseUrl.empty()) && command != "invite")
        return wrongUsage("--deadline and --base-url are for invite");
    if (listenGiven && command != "serve") return wrongUsage("--listen is for serve");
    if (asCsv && command != "status") return wrongUsage("--csv is for status");
    if (send && command != "invite") return wrongUsage("--send is for invite");
    if (all && command != "remind") return wrongUsage("--all is for remind");
    if ((mboxGiven || dryRun) && !mails && !(command == "invite" && send))
        return wrongUsage("--mbox and --dry-run are for invite --send, remind, notify and due");
    MailOrder order;
    order.way = dryRun ? MailWay::dryRun : mboxGiven ? MailWay::mbox : MailWay::sendmail;
    order.mboxFile = mbox;
    order.now = std::time(nullptr);
    // A pool name is found as the program and the other tools find it.
    std::string poolFile;
    try {
        poolFile = lookUpPoolFile(words[0]);
    } catch (const PoolFileRefused& refusal) {
        return refused(words[0], refusal.what());
    }

    if (command == "invite") return invite(poolFile, words[1], deadline, baseUrl, send ? &order : nullptr);
    if (command == "reissue") return reissue(poolFile, words[1]);

    EntrySite site;
    std::string problem;
    if (!openEntrySite(site, poolFile, problem)) return refused(poolFile, problem);
    if (!site.poolProblem.empty() && command != "status" && command != "export")
        return refused(poolFile, site.poolProblem);
    if (command != "serve") {
        closeAtDeadline(site, std::time(nullptr));
        site.log.clear();
    }
    if (command == "status") return status(site, asCsv);
    if (command == "apply") return apply(site);
    if (command == "export") return exportEntries(site);
    if (mails) reportJournalFaults(site);
    if (command == "remind") return reported(remindPlayers(site, all, order));
    if (command == "notify") return reported(notifyPlayers(site, order));
    if (command == "due") return reported(dueMails(site, order));
    reportJournalFaults(site);
    ServeLock writer(poolFile);
    if (!writer.taken()) return refused(poolFile, writer.refusal());
    writer.sayWho("");
    site.writesJournal = true;
    refreshEntrySite(site);   // what changed while the lock was waited for
    return serveEntries(site, writer, listen);
}
