#include "page/standings_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <sys/stat.h>

#include "model/number_text.h"
#include "model/pool_rules.h"
#include "outcomes/bracket_reach.h"
#include "outcomes/needed_results.h"
#include "outcomes/outcome_setup.h"
#include "page/bracket_drawing.h"
#include "page/html_kit.h"
#include "platform/cp437.h"
#include "poolfile/pool_deadline.h"
#include "poolfile/pool_settings.h"

namespace {

// --- The bracket on the real results ----------------------------------------------------------

// The bracket's teams as the results stand, and who can still stand in each place of a game.
struct BracketAsItStands {
    OpenGames open;
    std::vector<GameTeams> teams;

    explicit BracketAsItStands(const StoredPool& pool)
        : open(openGames(pool, winnersEntered(pool))), teams(teamsByGame(open)) {}
};

// How a pick stands, with the bracket's teams worked out once for the whole page.
PickMark markPickAmong(const StoredPool& pool, const BracketAsItStands& bracket, int player, int game) {
    // A pick names a team as the score calculation compares them.
    const std::string& pick = pool.playerTable(player, game);
    const std::string& winner = pool.gameTable(game, winnerColumn);
    if (!winner.empty()) return pickNamesWinner(pick, winner) ? PickMark::correct : PickMark::wrong;
    if (pick.empty() || game > gamesInBracket(pool)) return PickMark::eliminated;
    const TeamSet winners = bracket.teams[static_cast<std::size_t>(game)].winners;
    for (int team = 0; team < bracket.open.teams(); ++team)
        if ((winners & teamBit(team)) && pickNamesWinner(pick, bracket.open.teamName[static_cast<std::size_t>(team)]))
            return PickMark::open;
    return PickMark::eliminated;
}

}  // namespace

PickMark markPick(const StoredPool& pool, int player, int game) {
    return markPickAmong(pool, BracketAsItStands(pool), player, game);
}

namespace {

// --- The standings and the picks --------------------------------------------------------------

// "7 of 32 (22%)": a count of the ways the open games can go, with its per cent. A count above 0
// never shows as 0%, nor one short of all as 100%.
std::string waysText(int count, int ways) {
    double percent = ways > 0 ? 100.0 * count / ways : 0;
    std::string share = count > 0 && percent < 0.5          ? "<1%"
                        : count < ways && percent > 99.5    ? ">99%"
                                                            : std::to_string(static_cast<int>(std::lround(percent))) + "%";
    return std::to_string(count) + " of " + std::to_string(ways) + " (" + share + ")";
}

std::string ordinal(int place) {
    int last = place % 10, lastTwo = place % 100;
    const char* suffix = lastTwo >= 11 && lastTwo <= 13 ? "th" : last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    return std::to_string(place) + suffix;
}

std::string percentText(float share) { return plainDecimal(share) + "%"; }

// The value the program ranks the player by: the points, 0 without a guess.
float rankingValueOf(const StoredPool& pool, const PoolOutlook& outlook, int slot) {
    if (pool.playerTable(slot, guessField).empty()) return 0;
    return std::max(0.0f, outlook.rows[static_cast<std::size_t>(slot) - 1].points);
}

std::string playerName(const StoredPool& pool, int player) { return htmlText(pool.playerTable(player, nameField)); }

std::string namesText(const StoredPool& pool, const std::vector<int>& players) {
    std::string text;
    for (std::size_t i = 0; i < players.size(); ++i)
        text += (i == 0 ? "" : i + 1 == players.size() ? " and " : ", ") + playerName(pool, players[i]);
    return text;
}

// The finished pool's result: who wins, and, where players are equal on the top total, what
// decided it in one line.
void drawResult(std::string& out, const StoredPool& pool, const PoolOutlook& outlook) {
    if (outlook.winners.empty()) return;
    const std::string& result = pool.poolText[resultSlot];
    const float top = rankingValueOf(pool, outlook, outlook.rankOrder[0]);
    std::vector<int> equalOnTop;
    for (int slot : outlook.rankOrder)
        if (rankingValueOf(pool, outlook, slot) == top) equalOnTop.push_back(slot);
    out += "<p class=\"result\" id=\"result\">";
    if (outlook.winners.size() == 1)
        out += playerName(pool, outlook.winners[0]) + " wins with " + pointsInWords(top) + ".";
    else
        out += "Shared by " + namesText(pool, outlook.winners) + ", " + pointsInWords(top) + " each.";
    out += "</p>\n";
    if (equalOnTop.size() < 2) return;
    out += "<p class=\"tiebreak\" id=\"tiebreak\">" + namesText(pool, equalOnTop) + ": equal on " + pointsInWords(top) + "; ";
    if (result.empty()) {
        out += "no answer to the tie-breaker yet, so shared";
    } else {
        const std::string& guess = pool.playerTable(outlook.winners[0], guessField);
        std::string answer = plainDecimal(numericValue(result));
        if (outlook.decidedByGuess)
            out += "the closest guess, " + plainDecimal(numericValue(guess)) + " to " + answer + ", wins";
        else
            out += "the guesses are as close to " + answer + ", so shared";
    }
    out += ".</p>\n";
}

void drawStandings(std::string& out, const StoredPool& pool, const PoolOutlook& outlook, const PageFacts& facts) {
    const std::string& question = pool.poolText[questionSlot];
    const std::string& result = pool.poolText[resultSlot];
    const bool answered = !result.empty();
    const float answer = numericValue(result);
    const bool open = !outlook.finished, paying = !outlook.shares.empty();
    out += "<section id=\"standings\">\n<h2>Standings</h2>\n";
    if (!question.empty() || answered) {
        out += "<p>Tie-breaker: " + (question.empty() ? std::string("the guess") : htmlText(question));
        out += answered ? "; the answer is <strong>" + plainDecimal(answer) + "</strong>.</p>\n"
                        : "; no answer yet.</p>\n";
    }
    if (outlook.rankOrder.empty()) {
        out += "<p>No players yet.</p>\n</section>\n";
        return;
    }

    // The closest guess is marked only where it decides a place that counts: the first, or one
    // that pays. A player without a guess ranks with the 0s and takes no part.
    const std::vector<int>& classes = outlook.guessClasses;
    std::vector<char> closest(static_cast<std::size_t>(maxPlayers) + 1, 0);
    bool anyEqual = false;
    if (answered)
        for (std::size_t first = 0; first < outlook.rankOrder.size();) {
            std::size_t end = first;
            const float value = rankingValueOf(pool, outlook, outlook.rankOrder[first]);
            while (end < outlook.rankOrder.size() && rankingValueOf(pool, outlook, outlook.rankOrder[end]) == value) ++end;
            int best = INT32_MAX, atBest = 0;
            for (std::size_t i = first; i < end; ++i) best = std::min(best, classes[static_cast<std::size_t>(outlook.rankOrder[i]) - 1]);
            for (std::size_t i = first; i < end; ++i) atBest += classes[static_cast<std::size_t>(outlook.rankOrder[i]) - 1] == best;
            const bool counts = first == 0 || first < outlook.shares.size();
            if (end - first > 1 && atBest < static_cast<int>(end - first) && counts)
                for (std::size_t i = first; i < end; ++i) {
                    int slot = outlook.rankOrder[i];
                    if (classes[static_cast<std::size_t>(slot) - 1] == best && !pool.playerTable(slot, guessField).empty())
                        closest[static_cast<std::size_t>(slot)] = 1;
                }
            first = end;
        }
    for (int slot : outlook.rankOrder) anyEqual = anyEqual || outlook.rows[static_cast<std::size_t>(slot) - 1].equalPoints;

    if (open) out += "<p class=\"swipe\">The table scrolls sideways for more columns.</p>\n";
    out += "<div class=\"scroll\">\n<table class=\"standings\">\n<thead><tr><th class=\"n place\" scope=\"col\">Place</th>"
           "<th class=\"name\" scope=\"col\">Player</th><th class=\"n\" scope=\"col\">Points</th>";
    if (open) out += "<th class=\"chances\" scope=\"col\">Can still win</th>";
    if (open && paying) out += "<th class=\"chances\" scope=\"col\">In the money</th>";
    if (paying) out += std::string("<th class=\"n\" scope=\"col\">") + (open ? "In line for" : "Prize") + "</th>";
    if (outlook.paidMarks) out += "<th scope=\"col\">Paid</th>";
    out += "<th scope=\"col\">Tie-breaker</th>";
    if (open)
        out += "<th class=\"n\" scope=\"col\">Most still<br>reachable</th><th class=\"n\" scope=\"col\">Best<br>place</th>"
               "<th class=\"n\" scope=\"col\">Worst<br>place</th>";
    out += "</tr></thead>\n<tbody>\n";
    for (int slot : outlook.rankOrder) {
        const PlayerOutlook& row = outlook.rows[static_cast<std::size_t>(slot) - 1];
        const bool canWin = row.winsAlone + row.winsShared > 0;
        const bool winner = std::find(outlook.winners.begin(), outlook.winners.end(), slot) != outlook.winners.end();
        const std::string& guess = pool.playerTable(slot, guessField);
        out += "<tr id=\"player-" + std::to_string(slot) + "\"" +
               (winner ? " class=\"winner\"" : open && !canWin ? " class=\"out\"" : "") + ">";
        out += "<td class=\"n place\">" + std::to_string(row.place) +
               (row.equalPoints ? "<span class=\"eq\" title=\"equal on points\">=</span>" : "") + "</td>";
        out += "<th scope=\"row\" class=\"name\">" + playerName(pool, slot) + (winner ? " <span class=\"badge\">winner</span>" : "") + "</th>";
        out += "<td class=\"n points\">" + plainDecimal(row.points) + "</td>";
        if (open)
            out += "<td class=\"chances win\">" +
                   (canWin ? waysText(row.winsAlone + row.winsShared, outlook.outcomes)
                           : std::string("<span class=\"nochance\">no longer</span>")) + "</td>";
        if (open && paying)
            out += "<td class=\"chances money\">" +
                   (row.inTheMoney > 0 ? waysText(row.inTheMoney, outlook.outcomes)
                                       : std::string("<span class=\"nochance\">no longer</span>")) + "</td>";
        if (paying)
            out += "<td class=\"n prize\">" + (row.share > 0 ? moneyText(row.prize) + " <span class=\"off\">(" + percentText(row.share) + ")</span>"
                                                             : std::string("\u2013")) + "</td>";
        if (outlook.paidMarks) out += std::string("<td class=\"paid\">") + (row.paid ? "\u2713 paid" : "not yet") + "</td>";
        out += "<td class=\"guess\">";
        if (guess.empty()) {
            out += "none <span class=\"off\">(ranks as 0)</span>";
        } else {
            out += plainDecimal(numericValue(guess));
            if (answered)
                out += " <span class=\"off\">(" + plainDecimal(std::fabs(numericValue(guess) - answer)) + " off)</span>";
            if (closest[static_cast<std::size_t>(slot)]) out += "<span class=\"closest\">\u25c6 closest</span>";
        }
        out += "</td>";
        if (open)
            out += "<td class=\"n\">" + plainDecimal(row.maxPoints) + "</td><td class=\"n\">" + std::to_string(row.bestPlace) +
                   "</td><td class=\"n\">" + std::to_string(row.worstPlace) + "</td>";
        out += "</tr>\n";
    }
    out += "</tbody>\n</table>\n</div>\n";
    if (anyEqual) out += "<p class=\"note\"><strong>=</strong> equal on points: the tie-breaker decides.</p>\n";
    if (paying)
        out += "<p class=\"note\">Players equal on points share the money of the places they cover, unless the "
               "tie-breaker&#39;s answer is in and their guesses tell them apart: then the closer guess goes first.</p>\n";
    if (open)
        out += "<p class=\"note\">Can still win: in how many of the " + std::to_string(outlook.outcomes) +
               (outlook.outcomes == 1 ? " way" : " ways") + " the open games can go the player finishes first, alone "
               "or equal on points" + (paying ? "; in the money: in how many the player finishes on a paid place" : "") +
               ".</p>\n";

    // What each player still in the running needs, as a list under the table.
    if (open && outlook.withWhatIf && !facts.picksHidden) {
        const OutcomesWithResults outcomesWith = outcomesWithEachResult(pool, outlook.openResults);
        std::string items;
        for (int slot : outlook.rankOrder) {
            const PlayerOutlook& row = outlook.rows[static_cast<std::size_t>(slot) - 1];
            if (row.winsAlone + row.winsShared == 0) continue;
            std::string lines;
            for (const NeededResult& need : neededResults(outlook, row, outcomesWith)) {
                const OpenResult& wanted = outlook.openResults[need.result];
                lines += "<span class=\"needs\">wins in " + std::to_string(need.wins) + " of " + std::to_string(need.outcomes) +
                         (need.outcomes == 1 ? " way" : " ways") + " if " +
                         (wanted.team.empty() ? std::string("the unknown loser") : htmlText(wanted.team)) + " win the " +
                         gameNameText(pool, wanted.game) + "</span>";
            }
            std::string shared = row.winsShared > 0 ? ", " + std::to_string(row.winsShared) + " of them equal on points" : "";
            items += "<li id=\"needs-" + std::to_string(slot) + "\"><strong>" + playerName(pool, slot) + "</strong>: first in " +
                     waysText(row.winsAlone + row.winsShared, outlook.outcomes) + shared + lines + "</li>\n";
        }
        if (!items.empty()) out += "<h3>Who can still win, and what would help</h3>\n<ul class=\"helps\">\n" + items + "</ul>\n";
    }
    out += "</section>\n";
}

struct MarkLook {
    const char* className;
    const char* sign;
    const char* meaning;
};
MarkLook lookOf(PickMark mark) {
    switch (mark) {
    case PickMark::correct: return {"correct", "\u2713", "right"};
    case PickMark::wrong: return {"wrong", "\u2717", "wrong"};
    case PickMark::eliminated: return {"eliminated", "\u2298", "can no longer reach this game"};
    case PickMark::open: return {"open", "\u25cb", "still open"};
    }
    return {"open", "?", ""};
}

void drawPicks(std::string& out, const StoredPool& pool, const PoolOutlook& outlook, const PageFacts& facts) {
    if (outlook.rankOrder.empty()) return;
    const int games = gamesInTables(pool);
    out += "<section id=\"picks\">\n<h2>Everyone&#39;s picks</h2>\n";
    if (facts.picksHidden) {
        out += "<p>The picks are shown once entries close, at " + htmlText(facts.deadline) + ".</p>\n</section>\n";
        return;
    }
    out += "<ul class=\"legend\">";
    for (PickMark mark : {PickMark::correct, PickMark::wrong, PickMark::eliminated, PickMark::open}) {
        MarkLook look = lookOf(mark);
        out += "<li><span class=\"pick " + std::string(look.className) + "\"><span class=\"sign\">" + look.sign +
               "</span></span> " + look.meaning + "</li>";
    }
    out += "</ul>\n<div class=\"scroll\">\n<table class=\"picks\">\n<thead><tr><th scope=\"col\">Player</th>";
    for (int g = 1; g <= games; ++g)
        out += "<th scope=\"col\" class=\"game\">" + htmlText(pool.gameTable(g, nameColumn)) + "<span class=\"pts\">" +
               gamePointsText(pool, g) + "</span></th>";
    out += "<th class=\"n\" scope=\"col\">Guess</th><th class=\"n\" scope=\"col\">Points</th></tr></thead>\n<tbody>\n";
    const BracketAsItStands bracket(pool);
    for (int p : outlook.rankOrder) {
        out += "<tr id=\"picks-" + std::to_string(p) + "\"><th scope=\"row\" class=\"name\">" +
               htmlText(pool.playerTable(p, nameField)) + "</th>";
        for (int g = 1; g <= games; ++g) {
            MarkLook look = lookOf(markPickAmong(pool, bracket, p, g));
            const std::string& pick = pool.playerTable(p, g);
            out += "<td class=\"pick " + std::string(look.className) + "\" title=\"" + look.meaning + "\"><span class=\"sign\">" +
                   look.sign + "</span><span class=\"team\">" + (pick.empty() ? std::string("no pick") : htmlText(pick)) +
                   "</span></td>";
        }
        const std::string& guess = pool.playerTable(p, guessField);
        out += "<td class=\"n\">" + (guess.empty() ? std::string("none") : plainDecimal(numericValue(guess))) + "</td>";
        out += "<td class=\"n\">" + plainDecimal(outlook.rows[static_cast<std::size_t>(p) - 1].points) + "</td></tr>\n";
    }
    out += "</tbody>\n</table>\n</div>\n</section>\n";
}

// "25 December 2026, 20:04 (UTC+01:00)": the local time of a moment, from its offset.
std::string timeText(long long seconds, int utcOffset) {
    static const char* const months[] = {"January", "February", "March", "April", "May", "June", "July",
                                         "August", "September", "October", "November", "December"};
    std::time_t local = static_cast<std::time_t>(seconds + utcOffset);
    std::tm parts{};
    gmtime_r(&local, &parts);
    char text[96];
    int offset = utcOffset < 0 ? -utcOffset : utcOffset;
    std::snprintf(text, sizeof text, "%d %s %d, %02d:%02d (UTC%c%02d:%02d)", parts.tm_mday, months[parts.tm_mon],
                  parts.tm_year + 1900, parts.tm_hour, parts.tm_min, utcOffset < 0 ? '-' : '+', offset / 3600,
                  offset / 60 % 60);
    return text;
}

}  // namespace

bool readPageSettings(const std::string& poolFile, std::int64_t now, PoolMoney& money, PageFacts& facts,
                      std::string& problem) {
    PoolSettings settings;
    if (!readPoolSettings(poolFile, settings, problem) || !readPoolMoney(settings, money, problem)) return false;
    // "As of" the pool file's last change, so the same file gives the same page.
    struct stat info {};
    if (::stat(poolFile.c_str(), &info) == 0) {
        facts.changed = static_cast<long long>(info.st_mtime);
        std::time_t changed = info.st_mtime;
        std::tm local{};
        if (localtime_r(&changed, &local)) facts.utcOffset = static_cast<int>(local.tm_gmtoff);
    }
    if (settings.has("deadline")) {
        facts.deadline = settings.value("deadline");
        Deadline deadline;
        if (!parseDeadline(facts.deadline, deadline)) {
            problem = poolSettingsFile(poolFile) + ": deadline = " + facts.deadline +
                      ": not a time such as 2026-06-01T18:00+02:00";
            return false;
        }
        facts.picksHidden = now < deadline.at;
    }
    return true;
}

std::string outlookHtml(const StoredPool& pool, const PoolOutlook& outlook, const std::string& poolName,
                        const PageFacts& facts) {
    const int games = gamesInTables(pool);
    int decidedGames = 0;
    for (int g = 1; g <= games; ++g) decidedGames += !pool.gameTable(g, winnerColumn).empty();
    const std::string& storedTop = pool.poolText[topLineSlot];
    const std::string name = htmlText(poolName);

    std::string out = "<header>\n<h1>" + name + (outlook.finished ? " <span class=\"final\">Final</span>" : "") + "</h1>\n<p class=\"topline\">" +
           (storedTop.empty() ? std::string("QUINTARO") : htmlText(storedTop)) + "</p>\n";
    if (outlook.finished) drawResult(out, pool, outlook);
    out += "<ul class=\"facts\">";
    out += "<li><strong>" + std::to_string(decidedGames) + "</strong> of " + std::to_string(games) +
           (games == 1 ? " game" : " games") + " decided</li>";
    out += "<li><strong>" + std::to_string(outlook.players) + "</strong>" + (outlook.players == 1 ? " player" : " players") + "</li>";
    out += "<li>Pot <strong>" + moneyText(outlook.pot) + "</strong> (" +
           (outlook.paidMarks ? std::to_string(outlook.paidPlayers) + " of " + std::to_string(outlook.players) + " paid, " : "") +
           moneyText(outlook.entryCost) + " each)</li>";
    if (!outlook.finished)
        out += "<li><strong>" + std::to_string(outlook.outcomes) + "</strong>" +
               (outlook.outcomes == 1 ? " way" : " ways") + " the open games can go</li>";
    if (!outlook.shares.empty()) {
        out += "<li class=\"pays\">Pays ";
        for (std::size_t k = 0; k < outlook.shares.size(); ++k)
            out += (k ? ", " : "") + ordinal(static_cast<int>(k) + 1) + " <strong>" + moneyText(outlook.pot * outlook.shares[k] / 100) +
                   "</strong> (" + percentText(outlook.shares[k]) + ")";
        out += "</li>";
    }
    out += "</ul>\n";
    if (facts.changed != 0) out += "<p class=\"asof\">as of " + timeText(facts.changed, facts.utcOffset) + "</p>\n";
    out += "</header>\n";

    out += "<section id=\"bracket\">\n<h2>The bracket</h2>\n<p class=\"swipe\">The bracket scrolls sideways to the finals.</p>\n";
    out += bracketDrawing(pool, winnersEntered(pool));
    out += "</section>\n";
    drawStandings(out, pool, outlook, facts);
    drawPicks(out, pool, outlook, facts);
    return htmlDocument("<meta name=\"generator\" content=\"quintaro-outlook\">\n",
                        name + (outlook.finished ? " \u2013 final standings" : " \u2013 standings"), pageStyle(), out);
}
