// The entry server's whole behaviour, without sockets: one function from a request value to a
// response value over the site (the pool, its entry settings and the journal), the apply that
// takes saved entries into the pool file, and what each player's entry has come to. The HTTP
// library stays in the tool's edge, which calls these on its one thread; the tests call them
// directly, with the clock as a plain number.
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

// How fast one link's saves come: one a second is taken, and a flood is logged once.
struct SavePace {
    std::int64_t lastSaveAt = 0;
    std::int64_t lastRefusedAt = 0;
    bool floodSaid = false;
};

struct EntrySite {
    std::string poolFile;
    std::string poolName;   // the file's name, as the pages name the pool
    EntrySettings settings;
    StoredPool pool;                 // the pool as last read whole
    bool poolRead = false;           // pool holds a pool read from the file
    std::string poolProblem;         // the pool file is refused just now (the pages say so)
    JournalState journal;            // each player's records, by playerKey
    JournalFaults journalFaults;     // what the last read of the journal ignored
    bool journalRead = false;        // journal holds what the file held at a read
    bool closed = false;             // the deadline has passed, and stays passed if the clock steps back
    bool applyWanted = false;        // entries were saved since the last apply
    std::string waitReason;          // why entries wait for the pool file, empty when none does
    std::vector<std::string> log;    // lines for standard error: one per save and per apply
    // Only one process writes the journal: the server, or apply while no server runs. It alone
    // appends what the pool file took, records the closing and folds the journal.
    bool writesJournal = false;
    std::int64_t foldedBytes = 0;    // the journal's length after the last fold (or when read)
    // The server's edge syncs the journal once for all the saves of a round and only then sends
    // their answers; without it every save is synced before its answer is made.
    bool syncSavesLater = false;
    bool savesUnsynced = false;   // a save was appended since the last sync
    std::map<std::string, SavePace> pace;   // by playerKey

    FileIdentity poolIdentity, settingsIdentity, journalIdentity;
};

// Reads the pool file, its settings and the journal. False, with the reason, when the settings are
// unreadable or have no deadline, or the journal cannot be opened as the pool's own file (the pool
// file may be refused for the time being).
bool openEntrySite(EntrySite& site, const std::string& poolFile, std::string& problem);
// Reads again whatever changed on disk since: the pool file replaced by the program, the settings
// by reissue, the journal by another command.
void refreshEntrySite(EntrySite& site);

HttpResponse answerRequest(EntrySite& site, const HttpRequest& request, std::int64_t now);
// The answers of the server's edge, before a request reaches answerRequest: a request that is
// not HTTP as this server takes it (400, 408, 413, 431, 505) or too many from one address (429).
HttpResponse refusedAtTheEdge(int status);

// Syncs the saves appended since the last sync (syncSavesLater); 0 or the error number.
int syncSaves(EntrySite& site);

// What has become of an invited player's entry.
enum class EntryState { notYet, atTerminal, waiting, refused, entered };
struct PlayerState {
    EntryState state = EntryState::notYet;
    std::string reason;               // waiting or refused: why
    const JournalRecord* saved = nullptr;   // the player's last save, if any
};
// lockedBecause: why the pool's lock cannot be had (whyPoolIsLocked), for a waiting entry.
PlayerState playerState(const EntrySite& site, const Invitation& invitation, const std::string& lockedBecause = "");
// "not yet", "at the terminal", "waiting", "refused", "entered".
const char* stateName(EntryState state);
// The player's figures in the journal; null when there are none.
const PlayerJournal* journalOf(const EntrySite& site, const Invitation& invitation);

// The invitations whose latest save has not reached the pool file.
int entriesWaiting(const EntrySite& site);
// The picks the pool file holds for the invited player, when some were entered at the terminal.
bool picksInPool(const EntrySite& site, const Invitation& invitation, EntryPicks& entry);
// Takes every waiting entry into the pool file when its lock is free; the journal records what
// was taken and what was refused. The number taken. Only for the journal's writer.
int applyWaitingEntries(EntrySite& site, std::int64_t now);
// The deadline closes the entries once the clock has reached it, and the journal's writer records
// that, so that no restart and no clock stepped back opens them again (a later deadline set by
// invite does). True when this call closed them.
bool closeAtDeadline(EntrySite& site, std::int64_t now);
// Folds the journal when what was appended since the last fold has grown long, or when it is
// still in the CSV format of before. Only for the journal's writer. True when it was folded.
bool foldJournalWhenLong(EntrySite& site);

// The invitation a token opens, or null.
const Invitation* invitationOf(const EntrySite& site, std::string_view token);

// The server's clock for the deadline and the receipts: the wall clock, believed while it runs
// no more than a few minutes ahead of the time the monotonic clock says has passed since the
// server started; further ahead (a clock set wrong, stepped by hand), the time since the start
// counts instead, so that a clock jumping ahead cannot close the entries and show everyone's
// picks. A clock stepped back is believed: the entries close later, and once closed they stay so.
struct ServerClock {
    std::int64_t wallAtStart = 0;            // seconds
    std::int64_t monotonicAtStart = 0;       // milliseconds
    bool jumpSaid = false;
};
constexpr std::int64_t clockJumpAllowed = 5 * 60;
std::int64_t believedTime(ServerClock& clock, std::int64_t wall, std::int64_t monotonicMilliseconds,
                          std::vector<std::string>& log);
