// Handing a message on: to the system's sendmail as "sendmail -t -oi" reads it (the recipients
// from its To, a line of one dot no end), with the message on its standard input, bounded in
// time; or appended to an mbox file. Nothing here decides what is sent.
#pragma once

#include <string>

struct Handed {
    bool ok = false;
    std::string why;   // not ok: the exit status, the signal or the error, and the first line sendmail wrote
};

// A sendmail that has not taken the message by then is stopped, and the message counts as not sent.
constexpr int sendmailSeconds = 120;
Handed handToSendmail(const std::string& sendmail, const std::string& message, int seconds = sendmailSeconds);
// Appends an mboxEntry to the file (made 0640 when missing) and syncs it.
Handed appendToMbox(const std::string& file, const std::string& entry);
