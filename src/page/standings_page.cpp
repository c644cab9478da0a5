#include "page/standings_page.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <sys/stat.h>

#include "model/number_text.h"
#include "model/pool_rules.h"
#include "outcomes/needed_results.h"
#include "outcomes/outcome_setup.h"
#include "outcomes/page_places.h"
#include "page/bracket_drawing.h"
#include "page/html_kit.h"
#include "page/standing_words.h"
#include "platform/cp437.h"
#include "poolfile/pool_settings.h"

namespace {

// --- The figures as the page words them ---------------------------------------------------------

std::string percentText(float share) { return plainDecimal(share) + "%"; }

// "1=" for a shared place, read out as "1, shared".
std::string placeHtml(const PagePlace& place) {
    return std::to_string(place.place) +
           (place.shared ? "<span class=\"eq\" aria-hidden=\"true\">=</span><span class=\"sr\">, shared</span>" : "");
}

std::string playerName(const StoredPool& pool, int player) { return htmlText(pool.playerTable(player, nameField)); }

std::string namesText(const StoredPool& pool, const std::vector<int>& players) { return htmlEscaped(namesInWords(pool, players)); }

// The games of the last results, with their winners: "GAME #5 (LIONS) and GAME #6 (TIGERS)".
std::string gamesText(const StoredPool& pool, const std::vector<int>& games) {
    std::string text;
    for (std::size_t i = 0; i < games.size(); ++i)
        text += std::string(i == 0 ? "" : i + 1 == games.size() ? " and " : ", ") + "<strong>" + gameNameText(pool, games[i]) +
                "</strong> (" + htmlText(pool.gameTable(games[i], winnerColumn)) + ")";
    return text;
}

// The change of place since the results before the last ones, and the points they gave:
// "▲ 2 +3", read out as "up 2 places, 3 points gained".
std::string changeHtml(int before, int now, float gained) {
    const int up = before - now;
    std::string out = up > 0   ? "<span class=\"move up\" aria-hidden=\"true\">\u25b2 " + std::to_string(up) + "</span>"
                      : up < 0 ? "<span class=\"move down\" aria-hidden=\"true\">\u25bc " + std::to_string(-up) + "</span>"
                               : std::string("<span class=\"move same\" aria-hidden=\"true\">\u2013</span>");
    out += "<span class=\"sr\">" +
           (up == 0 ? std::string("same place") : (up > 0 ? "up " : "down ") + std::to_string(std::abs(up)) + (std::abs(up) == 1 ? " place" : " places")) +
           ", </span>";
    out += gained > 0 ? " <span class=\"gained\">+" + plainDecimal(gained) + "</span><span class=\"sr\"> points gained</span>"
                      : std::string(" <span class=\"gained none\">+0</span><span class=\"sr\"> points gained</span>");
    return out;
}

struct Standing {
    std::vector<PagePlace> places;
    LastResults last;
    const PagePlace& of(int slot) const {
        for (const PagePlace& place : places)
            if (place.player == slot) return place;
        return places.front();
    }
    int rankOf(int slot) const {
        for (std::size_t k = 0; k < places.size(); ++k)
            if (places[k].player == slot) return static_cast<int>(k);
        return 0;
    }
};

Standing standingOf(const StoredPool& pool, const PoolOutlook& outlook) { return {pagePlaces(pool, outlook), lastResults(pool)}; }

// Out of everything: the pool is open, and the player can neither win it nor finish in the money.
bool outOfEverything(const PoolOutlook& outlook, const PlayerOutlook& row) {
    return !outlook.finished && row.winsAlone + row.winsShared == 0 && (outlook.shares.empty() || row.inTheMoney == 0);
}

// --- The parts of the page ----------------------------------------------------------------------

// The finished pool's result: who wins, and, where players are equal on the top total, what
// decided it in one line.
void drawResult(std::string& out, const StoredPool& pool, const PoolOutlook& outlook, const Standing& standing) {
    if (outlook.winners.empty()) return;
    const std::string& result = pool.poolText[resultSlot];
    const float top = rankingValueOf(pool, outlook, standing.places.front().player);
    std::vector<int> equalOnTop;
    for (const PagePlace& place : standing.places)
        if (rankingValueOf(pool, outlook, place.player) == top) equalOnTop.push_back(place.player);
    out += "<p class=\"result\" id=\"result\">" + htmlEscaped(winnersInWords(pool, outlook)) + "</p>\n";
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

// A block that scrolls sideways on a narrow screen: named, and reachable from the keyboard.
std::string scrollingBlock(const std::string& name, const std::string& inside) {
    return "<div class=\"scroll\" role=\"region\" aria-label=\"" + name + "\" tabindex=\"0\">\n" + inside + "</div>\n";
}

void drawStandings(std::string& out, const StoredPool& pool, const PoolOutlook& outlook, const Standing& standing,
                   const PageFacts& facts) {
    const std::string& question = pool.poolText[questionSlot];
    const std::string& result = pool.poolText[resultSlot];
    const bool answered = !result.empty();
    const float answer = numericValue(result);
    const bool open = !outlook.finished, paying = !outlook.shares.empty();
    const bool guesses = !facts.picksHidden, changed = !standing.last.games.empty();
    out += "<section id=\"standings\" aria-labelledby=\"standings-heading\">\n<h2 id=\"standings-heading\">Standings</h2>\n";
    if (!question.empty() || answered) {
        out += "<p>Tie-breaker: " + (question.empty() ? std::string("the guess") : htmlText(question));
        out += answered ? "; the answer is <strong>" + plainDecimal(answer) + "</strong>.</p>\n"
                        : "; no answer yet.</p>\n";
    }
    if (standing.places.empty()) {
        out += "<p>No players yet.</p>\n</section>\n";
        return;
    }
    if (changed)
        out += "<p class=\"since\">Change: since the results of " + gamesText(pool, standing.last.games) + ".</p>\n";
    if (facts.viewer > 0 && facts.viewer <= outlook.players)
        out += "<p class=\"yourrow\"><a href=\"#player-" + std::to_string(facts.viewer) + "\">Your row: " +
               placeHtml(standing.of(facts.viewer)) + "</a></p>\n";

    // The closest guess is marked where it set players equal on points apart on a place that
    // counts: the first, or one that pays. A player without a guess ranks with the 0s.
    const std::vector<int>& classes = outlook.guessClasses;
    std::vector<char> closest(static_cast<std::size_t>(maxPlayers) + 1, 0);
    if (answered && guesses)
        for (std::size_t first = 0; first < standing.places.size();) {
            std::size_t end = first;
            const float value = rankingValueOf(pool, outlook, standing.places[first].player);
            while (end < standing.places.size() && rankingValueOf(pool, outlook, standing.places[end].player) == value) ++end;
            const int best = classes[static_cast<std::size_t>(standing.places[first].player) - 1];
            const bool counts = first == 0 || first < outlook.shares.size();
            if (standing.places[first].byGuess && counts)
                for (std::size_t i = first; i < end; ++i) {
                    int slot = standing.places[i].player;
                    if (classes[static_cast<std::size_t>(slot) - 1] == best && !pool.playerTable(slot, guessField).empty())
                        closest[static_cast<std::size_t>(slot)] = 1;
                }
            first = end;
        }
    bool anyShared = false, anyByGuess = false;
    for (const PagePlace& place : standing.places) anyShared = anyShared || place.shared, anyByGuess = anyByGuess || place.byGuess;

    std::string table = "<table class=\"standings\">\n<thead><tr><th class=\"n place\" scope=\"col\">Place</th>"
                        "<th class=\"name\" scope=\"col\">Player</th><th class=\"n\" scope=\"col\">Points</th>";
    // The chances stay on a phone's screen beside the points; the change follows them.
    if (open) table += "<th class=\"chances\" scope=\"col\">Can still win</th>";
    if (changed) table += "<th class=\"change\" scope=\"col\">Change</th>";
    if (open && paying) table += "<th class=\"chances\" scope=\"col\">In the money</th>";
    if (paying) table += std::string("<th class=\"n\" scope=\"col\">") + (open ? "In line for" : "Prize") + "</th>";
    if (outlook.paidMarks) table += "<th scope=\"col\">Paid</th>";
    if (guesses) table += "<th scope=\"col\">Tie-breaker</th>";
    if (open)
        table += "<th class=\"n\" scope=\"col\">Most still<br>reachable</th><th class=\"n\" scope=\"col\">Best<br>place</th>"
                 "<th class=\"n\" scope=\"col\">Worst<br>place</th>";
    table += "</tr></thead>\n<tbody>\n";
    for (const PagePlace& place : standing.places) {
        const int slot = place.player;
        const PlayerOutlook& row = outlook.rows[static_cast<std::size_t>(slot) - 1];
        const bool canWin = row.winsAlone + row.winsShared > 0;
        const bool winner = std::find(outlook.winners.begin(), outlook.winners.end(), slot) != outlook.winners.end();
        const bool mine = slot == facts.viewer;
        const std::string& guess = pool.playerTable(slot, guessField);
        std::string classes = std::string(winner ? " winner" : outOfEverything(outlook, row) ? " out" : "") + (mine ? " me" : "");
        table += "<tr id=\"player-" + std::to_string(slot) + "\"" + (classes.empty() ? "" : " class=\"" + classes.substr(1) + "\"") + ">";
        table += "<td class=\"n place\">" + placeHtml(place) + "</td>";
        table += "<th scope=\"row\" class=\"name\">" + playerName(pool, slot) + (mine ? " <span class=\"badge mine\">you</span>" : "") +
                 (winner ? " <span class=\"badge\">winner</span>" : "") + "</th>";
        table += "<td class=\"n points\">" + plainDecimal(row.points) + "</td>";
        if (open)
            table += "<td class=\"chances win\">" +
                     (canWin ? waysText(row.winsAlone + row.winsShared, outlook.outcomes)
                             : std::string("<span class=\"nochance\">no longer</span>")) + "</td>";
        if (changed)
            table += "<td class=\"change\">" +
                     changeHtml(standing.last.placeBefore(slot), place.place,
                                row.points - standing.last.pointsBefore[static_cast<std::size_t>(slot) - 1]) + "</td>";
        if (open && paying)
            table += "<td class=\"chances money\">" +
                     (row.inTheMoney > 0 ? waysText(row.inTheMoney, outlook.outcomes)
                                         : std::string("<span class=\"nochance\">no longer</span>")) + "</td>";
        if (paying)
            table += "<td class=\"n prize\">" + (row.share > 0 ? moneyText(row.prize) + " <span class=\"off\">(" + percentText(row.share) + ")</span>"
                                                               : std::string("\u2013")) + "</td>";
        if (outlook.paidMarks) table += std::string("<td class=\"paid\">") + (row.paid ? "\u2713 paid" : "not yet") + "</td>";
        if (guesses) {
            table += "<td class=\"guess\">";
            if (guess.empty()) {
                table += "none <span class=\"off\">(ranks as 0)</span>";
            } else {
                table += plainDecimal(numericValue(guess));
                if (answered)
                    table += " <span class=\"off\">(" + plainDecimal(std::fabs(numericValue(guess) - answer)) + " off)</span>";
                if (closest[static_cast<std::size_t>(slot)]) table += "<span class=\"closest\">\u25c6 closest</span>";
            }
            table += "</td>";
        }
        if (open)
            table += "<td class=\"n\">" + plainDecimal(row.maxPoints) + "</td><td class=\"n\">" + std::to_string(row.bestPlace) +
                     "</td><td class=\"n\">" + std::to_string(row.worstPlace) + "</td>";
        table += "</tr>\n";
    }
    table += "</tbody>\n</table>\n";
    if (open) out += "<p class=\"swipe\">The table scrolls sideways for more columns; the place and the name stay.</p>\n";
    out += scrollingBlock("Standings", table);

    // Which rule ordered each tie.
    if (anyShared)
        out += std::string("<p class=\"note\"><strong>=</strong> a shared place: equal on points") +
               (answered ? " and as close to the tie-breaker&#39;s answer" : ", until the tie-breaker&#39;s answer is in") +
               "; listed in the order they were entered.</p>\n";
    if (anyByGuess)
        out += "<p class=\"note\">Equal on points, the guess closer to the tie-breaker&#39;s answer goes first, for the "
               "place as for the money.</p>\n";
    if (paying) out += "<p class=\"note\">Players sharing a place share the money of the places they cover.</p>\n";
    if (open)
        out += "<p class=\"note\">Can still win: in how many of the " + std::to_string(outlook.outcomes) +
               (outlook.outcomes == 1 ? " way" : " ways") + " the open games can go the player finishes first, alone "
               "or equal on points" + (paying ? "; in the money: in how many the player finishes on a paid place" : "") +
               ". Greyed: out of the running for the win and the money.</p>\n";

    // What each player still in the running needs, as a list under the table.
    if (open && outlook.withWhatIf && !facts.picksHidden) {
        const OutcomesWithResults outcomesWith = outcomesWithEachResult(pool, outlook.openResults);
        std::string items;
        for (const PagePlace& place : standing.places) {
            const int slot = place.player;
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

void drawPicks(std::string& out, const StoredPool& pool, const PoolOutlook& outlook, const Standing& standing,
               const PageFacts& facts) {
    if (standing.places.empty()) return;
    const int games = gamesInTables(pool);
    out += "<section id=\"picks\" aria-labelledby=\"picks-heading\">\n<h2 id=\"picks-heading\">Everyone&#39;s picks</h2>\n";
    if (facts.picksHidden) {
        out += "<p>The picks and the guesses are shown once the entries close, " + deadlineInWords(facts.deadline) +
               ".</p>\n</section>\n";
        return;
    }
    out += marksLegendHtml(false);
    std::string table = "<table class=\"picks\">\n<thead><tr><th scope=\"col\">Player</th>";
    for (int g = 1; g <= games; ++g) table += "<th scope=\"col\" class=\"game\">" + gameHeadingHtml(pool, g) + "</th>";
    table += "<th class=\"n\" scope=\"col\">Guess</th><th class=\"n\" scope=\"col\">Points</th></tr></thead>\n<tbody>\n";
    for (const PagePlace& place : standing.places) {
        const int p = place.player;
        std::vector<std::string> picks;
        for (int g = 1; g <= games; ++g) picks.push_back(pool.playerTable(p, g));
        const std::vector<PickMark> marks = marksOfPicks(pool, picks);
        table += "<tr id=\"picks-" + std::to_string(p) + "\"" + (p == facts.viewer ? " class=\"me\"" : "") +
                 "><th scope=\"row\" class=\"name\">" + playerName(pool, p) + "</th>";
        for (int g = 1; g <= games; ++g) {
            const std::string& pick = picks[static_cast<std::size_t>(g) - 1];
            const PickMark mark = marks[static_cast<std::size_t>(g) - 1];
            table += std::string("<td class=\"pick ") + lookOf(mark).className + "\">" + markSignHtml(mark) + "<span class=\"team\">" +
                     (pick.empty() ? std::string("no pick") : htmlText(pick)) + "</span></td>";
        }
        const std::string& guess = pool.playerTable(p, guessField);
        table += "<td class=\"n\">" + (guess.empty() ? std::string("none") : plainDecimal(numericValue(guess))) + "</td>";
        table += "<td class=\"n\">" + plainDecimal(outlook.rows[static_cast<std::size_t>(p) - 1].points) + "</td></tr>\n";
    }
    table += "</tbody>\n</table>\n";
    out += scrollingBlock("Everyone's picks", table) + "</section>\n";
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
        if (localtime_r(&changed, &local)) facts.offsetMinutes = static_cast<int>(local.tm_gmtoff / 60);
    }
    if (settings.has("deadline")) {
        const std::string text = settings.value("deadline");
        if (!parseDeadline(text, facts.deadline)) {
            problem = poolSettingsFile(poolFile) + ": deadline = " + text + ": not a time such as 2026-06-01T18:00+02:00";
            return false;
        }
        // One clock for the pool: every time in the deadline's zone, as the entry pages give it.
        facts.hasDeadline = true;
        facts.offsetMinutes = facts.deadline.offsetMinutes;
        facts.picksHidden = now < facts.deadline.at;
    }
    return true;
}

std::string outlookHtml(const StoredPool& pool, const PoolOutlook& outlook, const std::string& poolName,
                        const PageFacts& facts) {
    const int games = gamesInTables(pool);
    const Standing standing = standingOf(pool, outlook);
    int decidedGames = 0;
    for (int g = 1; g <= games; ++g) decidedGames += !pool.gameTable(g, winnerColumn).empty();
    const std::string& storedTop = pool.poolText[topLineSlot];
    const std::string name = htmlText(poolName);

    std::string out = "<header>\n<h1>" + name + (outlook.finished ? " <span class=\"final\">Final</span>" : "") + "</h1>\n<p class=\"topline\">" +
           (storedTop.empty() ? std::string("QUINTARO") : htmlText(storedTop)) + "</p>\n";
    if (outlook.finished) drawResult(out, pool, outlook, standing);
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
    if (facts.changed != 0)
        out += "<p class=\"asof\">as of " + dateAndTimeInWords(facts.changed, facts.offsetMinutes, false) + "</p>\n";
    out += "</header>\n<main>\n";

    // The standings first: on a phone they are what the page is opened for.
    drawStandings(out, pool, outlook, standing, facts);
    out += "<section id=\"bracket\" aria-labelledby=\"bracket-heading\">\n<h2 id=\"bracket-heading\">The bracket</h2>\n"
           "<p class=\"swipe\">The bracket scrolls sideways to the finals.</p>\n";
    out += bracketDrawing(pool, winnersEntered(pool));
    out += "</section>\n";
    drawPicks(out, pool, outlook, standing, facts);
    out += "</main>\n";
    return htmlDocument("<meta name=\"generator\" content=\"quintaro-outlook\">\n",
                        name + (outlook.finished ? " \u2013 final standings" : " \u2013 standings"), pageStyle(), out);
}

std::string ownStandingHtml(const StoredPool& pool, const PoolOutlook& outlook, int slot, const std::string& standingsLink) {
    if (slot < 1 || slot > outlook.players) return "";
    const Standing standing = standingOf(pool, outlook);
    const PagePlace& place = standing.of(slot);
    const PlayerOutlook& row = outlook.rows[static_cast<std::size_t>(slot) - 1];
    const bool open = !outlook.finished, paying = !outlook.shares.empty();
    const bool winner = std::find(outlook.winners.begin(), outlook.winners.end(), slot) != outlook.winners.end();
    auto item = [](const std::string& term, const std::string& value, const std::string& id) {
        return "<li id=\"" + id + "\"><span class=\"term\">" + term + "</span> <span class=\"value\">" + value + "</span></li>\n";
    };
    std::string out = "<section id=\"you\" class=\"you" + std::string(outOfEverything(outlook, row) ? " out" : "") +
                      "\" aria-labelledby=\"you-heading\">\n<h2 id=\"you-heading\">" +
                      (outlook.finished ? "Where you finished" : "Where you stand") + (winner ? " <span class=\"badge\">winner</span>" : "") +
                      "</h2>\n<ul class=\"stand\">\n";
    out += item("Place", "<strong>" + placeHtml(place) + "</strong> of " + std::to_string(outlook.players), "you-place");
    out += item("Points", "<strong>" + plainDecimal(row.points) + "</strong>", "you-points");
    if (!standing.last.games.empty()) {
        // In words here, where there is room: "Up 2 places, 5 points gained".
        const int up = standing.last.placeBefore(slot) - place.place;
        const float gained = row.points - standing.last.pointsBefore[static_cast<std::size_t>(slot) - 1];
        const std::string move = std::string(up > 0 ? "<span class=\"move up\">\u25b2 " : up < 0 ? "<span class=\"move down\">\u25bc " : "<span class=\"move same\">") +
                                 movedInWords(up);
        out += item("Change", move + "</span>, " + pointsInWords(gained) + " gained <span class=\"off\">since the results of " +
                                  gamesText(pool, standing.last.games) + "</span>",
                    "you-change");
    }
    if (open) {
        out += item("Most still reachable", plainDecimal(row.maxPoints), "you-most");
        out += item("Can still win", row.winsAlone + row.winsShared > 0 ? waysText(row.winsAlone + row.winsShared, outlook.outcomes)
                                                                          : std::string("no longer"), "you-win");
        if (paying)
            out += item("In the money", row.inTheMoney > 0 ? waysText(row.inTheMoney, outlook.outcomes) : std::string("no longer"),
                        "you-money");
    }
    if (paying)
        out += item(open ? "In line for" : "Prize",
                    row.share > 0 ? "<strong>" + moneyText(row.prize) + "</strong> <span class=\"off\">(" + percentText(row.share) + ")</span>"
                                  : std::string("nothing"),
                    "you-prize");
    out += "</ul>\n";
    if (!standingsLink.empty()) out += "<p class=\"tostandings\"><a href=\"" + standingsLink + "\">The full standings</a></p>\n";
    return out + "</section>\n";
}
