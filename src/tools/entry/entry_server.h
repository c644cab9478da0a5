// The entry server's whole behaviour, without sockets: one function from a request value to a
// response value over the site (the pool, its entry settings and the journal), and the apply that
// takes saved entries into the pool file. The HTTP library stays in the tool's edge, which calls
// these on its one thread; the tests call them directly, with the clock as a plain number.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/entry/entry_journal.h"
#include "tools/entry/entry_pages.h"
#include "tools/entry/entry_settings.h"
#include "model/stored_pool.h"
#include "platform/safe_file.h"

struct HttpRequest {
    std::string method;                                         // as sent: "GET", "HEAD", "POST", ...
    std::string target;                                         // the path and query as sent, "/e/TOKEN/2?pick_1=LIONS"
    std::vector<std::pair<std::string, std::string>> headers;   // names in small letters
    std::string body;                                           // at most longestFormBody bytes
    bool bodyTooLarge = false;   // the body went past longestFormBody; what came after was dropped

    std::string header(std::string_view name) const;
};

struct HttpResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    std::string header(std::string_view name) const;
};

constexpr std::size_t longestFormBody = 4096;

struct EntrySite {
    std::string poolFile;
    std::string poolName;   // the file's name, as the pages name the pool
    EntrySettings settings;
    StoredPool pool;
    std::string poolProblem;                        // the pool file is refused just now (the pages say so)
    std::map<std::string, PlayerJournal> journal;   // by invited name
    JournalRead journalFaults;                      // what the last read of the journal ignored
    bool closed = false;                            // the deadline has passed, and stays passed if the clock steps back
    bool applyWanted = false;                       // entries were saved since the last apply
    std::string waitReason;                         // why entries wait for the pool file, empty when none does
    std::vector<std::string> log;                   // lines for standard error: one per save and per apply
    // The server's edge syncs the journal once for all the saves of a round and only then sends
    // their answers; without it every save is synced before its answer is made.
    bool syncSavesLater = false;
    bool savesUnsynced = false;   // a save was appended since the last sync

    FileIdentity poolIdentity, settingsIdentity, journalIdentity;
};

// Reads the pool file, its settings and the journal. False, with the reason, when the settings are
// unreadable or have no deadline (the pool file may be refused for the time being).
bool openEntrySite(EntrySite& site, const std::string& poolFile, std::string& problem);
// Reads again whatever changed on disk since: the pool file replaced by the program, the settings
// by reissue, the journal by apply.
void refreshEntrySite(EntrySite& site);

HttpResponse answerRequest(EntrySite& site, const HttpRequest& request, std::int64_t now);

// Syncs the saves appended since the last sync (syncSavesLater); 0 or the error number.
int syncSaves(EntrySite& site);

// The invitations whose latest save has not reached the pool file.
int entriesWaiting(const EntrySite& site);
// The picks the pool file holds for the invited player, when some were entered at the terminal.
bool picksInPool(const EntrySite& site, const Invitation& invitation, EntryPicks& entry);
// Takes every waiting entry into the pool file when its lock is free; the journal records what
// was taken and what was refused. The number taken.
int applyWaitingEntries(EntrySite& site, std::int64_t now);
// The deadline closes the entries once the clock has reached it; true when this call closed them.
bool closeAtDeadline(EntrySite& site, std::int64_t now);

// The invitation a token opens, or null.
const Invitation* invitationOf(const EntrySite& site, std::string_view token);
