#include "tools/entry/mail_texts.h"

#include <algorithm>

#include "model/number_text.h"
#include "model/pool_rules.h"
#include "outcomes/page_places.h"
#include "page/html_kit.h"
#include "page/standing_words.h"
#include "platform/cp437.h"

namespace {

constexpr std::size_t textWidth = 72;

// A paragraph broken at its blanks into lines of at most 72 characters (a longer word stands alone).
std::string paragraph(const std::string& text) {
    std::string out, line;
    auto width = [](const std::string& s) {
        std::size_t characters = 0;
        for (unsigned char c : s) characters += (c & 0xC0) != 0x80;
        return characters;
    };
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(start, end - start);
        if (!line.empty() && width(line) + 1 + width(word) > textWidth) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        start = end + 1;
    }
    return out + line + "\n\n";
}

std::string linkLine(const std::string& link) { return "  " + link + "\n\n"; }

std::string greeting(const std::string& player) { return "Hello " + player + ",\n\n"; }

std::string signature(const MailPool& pool) {
    return "-- \n" + (pool.sender.empty() ? std::string("The organiser of ") + pool.poolName : pool.sender) +
           "\nSent by quintaro-entry. To stop the pool's mails, open your page and\nchoose \"Stop the pool's mails\".\n";
}

std::string poolInWords(const MailPool& pool, bool first = false) {
    return std::string(first ? "The pool " : "the pool ") + pool.poolName + (pool.topLine != pool.poolName ? " (" + pool.topLine + ")" : "");
}

// "in 2 days", "in 5 hours", "in 40 minutes".
std::string timeLeft(std::int64_t seconds) {
    auto count = [](std::int64_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); };
    if (seconds >= 3 * 86400) return "in " + count(seconds / 86400, "day", "days");
    if (seconds >= 2 * 3600) return "in " + count(seconds / 3600, "hour", "hours");
    return "in " + count(std::max<std::int64_t>(1, seconds / 60), "minute", "minutes");
}

std::string gamesInWords(const StoredPool& stored, const std::vector<int>& games) {
    std::string text;
    for (std::size_t i = 0; i < games.size(); ++i)
        text += std::string(i == 0 ? "" : i + 1 == games.size() ? " and " : ", ") + cp437ToUtf8(gameName(stored, games[i])) +
                " (" + cp437ToUtf8(stored.gameTable(games[i], winnerColumn)) + ")";
    return text;
}

// "  Place          3= of 12" with the terms in one column.
std::string figure(const std::string& term, const std::string& value) {
    return "  " + term + std::string(term.size() < 22 ? 22 - term.size() : 1, ' ') + value + "\n";
}

const PagePlace& placeIn(const std::vector<PagePlace>& places, int slot) {
    for (const PagePlace& place : places)
        if (place.player == slot) return place;
    return places.front();
}

}   // namespace

MailContent invitationMail(const MailPool& pool, const std::string& player, const std::string& link, int games) {
    MailContent mail;
    mail.subject = pool.topLine + ": your invitation to the pool " + pool.poolName;
    mail.text = greeting(player);
    mail.text += paragraph("you are invited to " + poolInWords(pool) + ". Pick a winner for each of its " +
                           std::to_string(games) + " games and answer the tie-breaker on your own page:");
    mail.text += linkLine(link);
    mail.text += paragraph("The link is yours alone: whoever has it can change your picks, so please keep it to "
                           "yourself. You can change your picks as often as you like until the entries close on " +
                           deadlineInWords(pool.deadline) + ".");
    mail.text += paragraph("The deadline is attached as a calendar event, which your calendar can remind you of.");
    return mail.text += signature(pool), mail;
}

MailContent reminderMail(const MailPool& pool, const std::string& player, const std::string& link, std::int64_t now,
                         int savedChange, std::int64_t savedAt, bool atTerminal) {
    MailContent mail;
    const std::string closes = deadlineInWords(pool.deadline) + ", " + timeLeft(pool.deadline.at - now);
    mail.text = greeting(player);
    if (savedChange > 0 || atTerminal) {
        mail.subject = pool.topLine + ": your picks for " + pool.poolName + " can change until " + deadlineInWords(pool.deadline);
        mail.text += paragraph("your picks for " + poolInWords(pool) + " are in" +
                               (savedChange > 0 ? " (saved " + dateAndTimeInWords(savedAt, pool.deadline.offsetMinutes, false) +
                                                      ", change " + std::to_string(savedChange) + ")"
                                                : std::string(", entered by the organiser")) +
                               ". You can still change them until the entries close on " + closes + ":");
    } else {
        mail.subject = pool.topLine + ": entries for " + pool.poolName + " close " + deadlineInWords(pool.deadline);
        mail.text += paragraph("you have not entered your picks for " + poolInWords(pool) +
                               " yet. The entries close on " + closes + ". Your own page:");
    }
    mail.text += linkLine(link);
    return mail.text += signature(pool), mail;
}

int placeOf(const StoredPool& stored, const PoolOutlook& outlook, int slot) {
    const std::vector<PagePlace> places = pagePlaces(stored, outlook);
    return places.empty() ? 0 : placeIn(places, slot).place;
}

MailContent standingMail(const MailPool& pool, const StoredPool& stored, const PoolOutlook& outlook, int slot,
                         int placeTold, const std::string& player, const std::string& link) {
    const std::vector<PagePlace> places = pagePlaces(stored, outlook);
    const PagePlace& place = placeIn(places, slot);
    const PlayerOutlook& row = outlook.rows[static_cast<std::size_t>(slot) - 1];
    const bool open = !outlook.finished, paying = !outlook.shares.empty();
    const bool winner = std::find(outlook.winners.begin(), outlook.winners.end(), slot) != outlook.winners.end();
    const std::string where = placeText(place) + " of " + std::to_string(outlook.players);
    MailContent mail;
    mail.text = greeting(player);
    if (open) {
        mail.subject = pool.topLine + ": you are " + ordinal(place.place) + (place.shared ? " (shared)" : "") + " of " +
                       std::to_string(outlook.players) + " in " + pool.poolName;
        const LastResults last = lastResults(stored);
        mail.text += paragraph("the results of " + gamesInWords(stored, last.games) + " are in. Where you stand in " +
                               poolInWords(pool) + ":");
    } else {
        mail.subject = pool.topLine + ": the final standing of " + pool.poolName + (winner ? ": you won" : "");
        mail.text += paragraph(poolInWords(pool, true) + " is decided. " + winnersInWords(stored, outlook) +
                               " Where you finished:");
    }
    mail.text += figure("Place", where + (place.shared ? " (shared)" : "") + (winner ? ", winner" : ""));
    mail.text += figure("Points", plainDecimal(row.points));
    if (placeTold > 0) mail.text += figure("Change", movedInWords(placeTold - place.place) + " since the last mail");
    if (open) {
        mail.text += figure("Most still reachable", plainDecimal(row.maxPoints));
        mail.text += figure("Can still win", row.winsAlone + row.winsShared > 0
                                                 ? waysText(row.winsAlone + row.winsShared, outlook.outcomes)
                                                 : std::string("no longer"));
        if (paying)
            mail.text += figure("In the money", row.inTheMoney > 0 ? waysText(row.inTheMoney, outlook.outcomes) : std::string("no longer"));
    }
    if (paying)
        mail.text += figure(open ? "In line for" : "Prize",
                            row.share > 0 ? moneyText(row.prize) + " (" + plainDecimal(row.share) + "%)" : std::string("nothing"));
    mail.text += '\n';
    mail.text += paragraph("Your page, with the whole standings and everyone's picks:");
    mail.text += linkLine(link);
    return mail.text += signature(pool), mail;
}
