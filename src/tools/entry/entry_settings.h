// What the entry server keeps in the pool's settings file NAME.conf: the deadline, the base
// address the links start with, and one line per invitation with its id (which the journal's
// records name, and which a new link keeps), the hash of its token, the e-mail address for the
// organiser's reminders and the player's name:
//   deadline = 2027-03-19T12:00+01:00
//   base-url = https://pool.example.org/
//   invitation = 1  9f86d08...  ann@example.org  Ann Smith
//   link = 1  4e07408...
// A line of before, without the id, is read as an invitation without one until it is written again.
// A "link" line is one more link to the invitation of its id, given out in a mail: a mail cannot
// carry the invitation's own link, of which only the hash is kept.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "poolfile/pool_deadline.h"
#include "poolfile/pool_settings.h"

struct Invitation {
    int id = 0;          // from 1, never given twice in a pool; 0 for a line of before
    std::string hash;    // SHA-256 of the token, 64 hex digits
    std::string email;   // empty when none was given
    std::string name;    // as invited (UTF-8)
    std::vector<std::string> mailHashes = {};   // the hashes of the links the mails gave, oldest first
};

// The links kept for an invitation's mails: the newest ones, so that the file stays short however
// many rounds are mailed; the invitation's own link always works.
constexpr std::size_t mailLinksKept = 8;
// Adds a mail's link to the invitation, dropping the oldest beyond mailLinksKept.
void addMailLink(Invitation& invitation, const std::string& hash);
// Whether the hash of a token opens the invitation: its own link or one a mail gave.
bool linkOpens(const Invitation& invitation, const std::string& hash);

struct EntrySettings {
    bool hasDeadline = false;
    Deadline deadline;
    std::string baseUrl;   // ends with '/'
    std::vector<Invitation> invitations;
};

// False, with the reason, for a settings file that cannot be read or whose entry lines are wrong.
bool readEntrySettings(const std::string& poolFile, EntrySettings& settings, std::string& problem,
                       PoolSettings* whole = nullptr);
// Puts the entry lines into the pool's other settings, which stay as they are; an invitation
// without an id gets the next free one.
void putEntrySettings(EntrySettings& settings, PoolSettings& into);
// The ids of the invited names, for journal records that name no invitation.
std::map<std::string, int> invitationIds(const EntrySettings& settings);
// A base address the links can start with: http or https, a host, and '/' added at the end when
// missing. False for anything else.
bool normalBaseUrl(const std::string& given, std::string& baseUrl);
// The scheme, host and port of the base address, as a browser sends it in Origin.
std::string originOf(const std::string& baseUrl);
// The player's personal address.
std::string entryLink(const std::string& baseUrl, const std::string& token);
