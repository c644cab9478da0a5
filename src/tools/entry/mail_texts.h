// The words of the pool's mails: the invitation, the reminder, the standing after a round of
// results and the final one, each a subject and a plain text for one player. The standings' own
// words (places, chances, who won) come from the pages' standing_words, so that a mail and the
// page never tell a player two things. Nothing here reads a file or the clock.
#pragma once

#include <cstdint>
#include <string>

#include "model/stored_pool.h"
#include "outcomes/outlook_figures.h"
#include "poolfile/pool_deadline.h"

// What every mail of a pool names.
struct MailPool {
    std::string poolName;   // the file's name (UTF-8)
    std::string topLine;    // the pool's top line (UTF-8); the pool's name when it has none
    Deadline deadline;
    std::string sender;     // the From's name, for the signature; may be empty
};

struct MailContent {
    std::string subject, text;   // UTF-8; the text's lines end with LF
};

// The player's name as invited (UTF-8) and their link.
MailContent invitationMail(const MailPool& pool, const std::string& player, const std::string& link, int games);
// saved: the player's last save (change and time), or change 0 for none; atTerminal: picks
// entered for them by the organiser.
MailContent reminderMail(const MailPool& pool, const std::string& player, const std::string& link, std::int64_t now,
                         int savedChange, std::int64_t savedAt, bool atTerminal);
// The player's own standing in slot as the page shows it; placeTold: the place of the last notice
// to them, 0 for none. A finished pool's is the final standing with its winners.
MailContent standingMail(const MailPool& pool, const StoredPool& stored, const PoolOutlook& outlook, int slot,
                         int placeTold, const std::string& player, const std::string& link);
// The place standingMail tells.
int placeOf(const StoredPool& stored, const PoolOutlook& outlook, int slot);
