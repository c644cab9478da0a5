#include "tools/entry/mail_settings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "model/number_text.h"

bool readReminderTimes(std::string_view text, std::vector<std::int64_t>& seconds) {
    seconds.clear();
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(',', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string piece = trimmed(text.substr(start, end - start));
        if (piece.size() < 2 || piece.size() > 6) return false;
        const char unit = piece.back();
        const std::int64_t scale = unit == 'd' ? 86400 : unit == 'h' ? 3600 : unit == 'm' ? 60 : 0;
        std::int64_t count = 0;
        for (std::size_t k = 0; k + 1 < piece.size(); ++k) {
            if (piece[k] < '0' || piece[k] > '9') return false;
            count = count * 10 + (piece[k] - '0');
        }
        if (scale == 0 || count == 0) return false;
        seconds.push_back(count * scale);
        start = end + 1;
    }
    std::sort(seconds.begin(), seconds.end(), std::greater<>());
    seconds.erase(std::unique(seconds.begin(), seconds.end()), seconds.end());
    return true;
}

bool readMailSettings(const PoolSettings& settings, MailSettings& mail, std::string& problem) {
    mail = MailSettings{};
    if (settings.has("mail-from") && !readMailAddress(settings.value("mail-from"), mail.from)) {
        problem = "mail-from = " + settings.value("mail-from") +
                  ": not an address such as Pool desk <pool@example.org>";
        return false;
    }
    if (settings.has("sendmail")) {
        mail.sendmail = settings.value("sendmail");
        if (!mail.sendmail.starts_with('/')) {
            problem = "sendmail = " + mail.sendmail + ": not the whole path of a program, such as /usr/sbin/sendmail";
            return false;
        }
    }
    if (settings.has("remind") && !readReminderTimes(settings.value("remind"), mail.remindBefore)) {
        problem = "remind = " + settings.value("remind") + ": not times before the deadline such as 48h, 2h (d, h or m)";
        return false;
    }
    return true;
}

std::string settingsNotOwn(const std::string& poolFile) {
    const std::string file = poolSettingsFile(poolFile);
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return file + " cannot be read: " + std::strerror(errno);
    if (info.st_uid != ::geteuid() && info.st_uid != 0)
        return file + " belongs to another user: its addresses and its sendmail are not used";
    if (info.st_mode & (S_IWGRP | S_IWOTH))
        return file + " may be written by others: its addresses and its sendmail are not used";
    return "";
}
