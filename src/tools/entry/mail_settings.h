// What the pool's settings file says about its mails, beside the entry lines:
//   mail-from = Pool desk <pool@example.org>     the From of every mail (needed to send)
//   sendmail = /usr/sbin/sendmail                 the mail transfer agent's sendmail (default)
//   remind = 48h, 2h                              the reminders before the deadline (none: no timed ones)
// and whether the file may be trusted with them: only a file of the user's own (or root's) that
// nobody else may write names the addresses and the command the mail commands use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/entry/mail_message.h"
#include "poolfile/pool_settings.h"

struct MailSettings {
    MailAddress from;                          // no address: none set
    std::string sendmail = "/usr/sbin/sendmail";
    std::vector<std::int64_t> remindBefore;    // seconds before the deadline, the earliest reminder first
};

// False, with the reason naming the line, for a mail line that cannot be used.
bool readMailSettings(const PoolSettings& settings, MailSettings& mail, std::string& problem);
// "48h, 2h", "2d", "90m": times before the deadline in days, hours or minutes; false for anything else.
bool readReminderTimes(std::string_view text, std::vector<std::int64_t>& seconds);
// Empty when the settings file is this user's or root's and nobody else may write it; else why
// the mail commands will not take addresses and a command from it.
std::string settingsNotOwn(const std::string& poolFile);
