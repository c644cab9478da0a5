#include "tools/entry/entry_pages.h"

#include <algorithm>
#include <tuple>

#include "model/number_text.h"
#include "model/pool_rules.h"
#include "outcomes/outlook.h"
#include "page/bracket_drawing.h"
#include "page/html_kit.h"
#include "page/pick_marks.h"
#include "page/standings_page.h"
#include "platform/cp437.h"

// entry_pages.css, built in.
std::string_view entryPagesStyleSheet();

namespace {

// The pages' stylesheet, then the entry pages' own.
const std::string& entryPagesStyle() {
    static const std::string style = pageStyle() + "\n" + std::string(entryPagesStyleSheet());
    return style;
}

Page document(const std::string& title, const std::string& body) {
    Page page;
    page.styles.push_back(entryPagesStyle());
    page.html = htmlDocument("<meta name=\"referrer\" content=\"no-referrer\">\n", title, page.styles[0],
                             "<main class=\"entry\">\n" + body + "</main>\n");
    return page;
}

std::string headHtml(const PageHead& head) {
    std::string top = head.topLine.empty() ? head.poolName : head.topLine;
    return "<header>\n<p class=\"topline\">" + htmlText(top) + "</p>\n<h1>" + htmlText(head.poolName) +
           ": your picks</h1>\n<p class=\"who\">For <strong>" + htmlEscaped(head.playerName) +
           "</strong></p>\n<p class=\"deadline\">Entries " + (head.closed ? "closed " : "close ") +
           deadlineInWords(head.deadline) + ".</p>\n</header>\n";
}

std::string titleOf(const PageHead& head, const std::string& what) {
    return htmlText(head.poolName) + " \u2013 " + what;
}

std::string hidden(const std::string& name, const std::string& utf8Value) {
    return "<input type=\"hidden\" name=\"" + name + "\" value=\"" + htmlEscaped(utf8Value) + "\">\n";
}

// The entry as hidden fields, but for the games (and the guess) the form asks itself.
std::string hiddenFields(const std::vector<GameChoice>& choices, const EntryPicks& entry, int exceptStep,
                         bool guessAsked) {
    std::string out;
    for (const GameChoice& choice : choices)
        if (roundOf(choice.game) != exceptStep && !choice.pick.empty())
            out += hidden("pick_" + std::to_string(choice.game), cp437ToUtf8(choice.pick));
    if (!guessAsked && !entry.guess.empty()) out += hidden("guess", entry.guess);
    return out;
}

}   // namespace

// --- The rules of the pages -------------------------------------------------------------------

int stepsOf(const StoredPool& pool) {
    int steps = 1;
    for (int g = 1; g <= gamesInBracket(pool); ++g) steps = std::max(steps, roundOf(g));
    return steps;
}

std::vector<GameChoice> choicesFor(const StoredPool& pool, const EntryPicks& entry) {
    // The rules read a player's picks from a pool: one kept for it, with this pool's teams and
    // game count, lends them its last slot (a whole copy of the pool for every page would cost
    // more than the rest of the page).
    static StoredPool scratch;
    scratch.gameCount = pool.gameCount;
    scratch.gameEntrants = pool.gameEntrants;
    const int lent = maxPlayers;
    const ResultSource source = playerPicks(lent);
    for (int f = 1; f <= playerFields; ++f) scratch.playerTable(lent, f).clear();
    GameLosers losers;
    std::vector<GameChoice> choices;
    for (int g = 1; g <= gamesInBracket(pool); ++g) {
        GameChoice choice;
        choice.game = g;
        std::tie(choice.a, choice.b) = candidatesFor(scratch, losers, g, source);
        const std::string wanted =
            static_cast<std::size_t>(g) <= entry.picks.size() ? entry.picks[static_cast<std::size_t>(g - 1)] : "";
        if (!wanted.empty() && (wanted == choice.a || wanted == choice.b)) choice.pick = wanted;
        resultOf(scratch, g, source) = choice.pick;
        updateGameLosers(scratch, losers, g, source);
        choices.push_back(choice);
    }
    return choices;
}

bool stepsComplete(const std::vector<GameChoice>& choices, int throughStep) {
    for (const GameChoice& choice : choices)
        if ((throughStep == 0 || roundOf(choice.game) <= throughStep) && choice.pick.empty() &&
            !(choice.a.empty() && choice.b.empty()))
            return false;
    return true;
}

bool isGuess(const std::string& guess) {
    if (guess.empty() || guess.size() > 7) return false;
    int points = 0;
    for (char c : guess) {
        if (c == '.') ++points;
        else if (c < '0' || c > '9') return false;
    }
    return points <= 1 && guess != "." && numericValue(guess) > 0;
}

// --- The pages --------------------------------------------------------------------------------

namespace {

// The player's picks as the pages mark them: "your pick" while the pool has no result, else as
// each stands against the results.
std::vector<PickMark> marksOf(const StoredPool& pool, const std::vector<GameChoice>& choices) {
    std::vector<std::string> picks;
    for (const GameChoice& choice : choices) picks.push_back(choice.pick);
    return marksOfOwnPicks(pool, picks);
}

// The player's bracket drawn as the standings page draws the real one, the picks in the places
// of the results, each marked as a pick.
std::string bracketFigure(const StoredPool& pool, const std::vector<GameChoice>& choices) {
    GameResults picks;
    for (const GameChoice& choice : choices) picks[choice.game] = choice.pick;
    return picksDrawing(pool, picks, marksOf(pool, choices)) + "<p class=\"scrollhint\">The bracket scrolls sideways.</p>\n";
}

std::string picksTable(const StoredPool& pool, const std::vector<GameChoice>& choices, const std::string& guess) {
    const std::vector<PickMark> marks = marksOf(pool, choices);
    std::string out = marksLegendHtml(!anyResult(pool)) +
                      "<table class=\"mine\">\n<thead><tr><th scope=\"col\">Game</th>"
                      "<th scope=\"col\">Your pick</th></tr></thead>\n<tbody>\n";
    for (const GameChoice& choice : choices) {
        const PickMark mark = marks[static_cast<std::size_t>(choice.game) - 1];
        out += "<tr id=\"mine-" + std::to_string(choice.game) + "\"><th scope=\"row\">" + gameHeadingHtml(pool, choice.game) +
               "</th>" + (choice.pick.empty() ? std::string("<td>no pick</td>")
                                              : std::string("<td class=\"pick ") + lookOf(mark).className + "\">" +
                                                    markSignHtml(mark) + htmlText(choice.pick) + "</td>") +
               "</tr>\n";
    }
    const std::string& question = pool.poolText[questionSlot];
    out += "<tr><th scope=\"row\">" + (question.empty() ? std::string("Tie-breaker") : htmlText(question)) +
           "</th><td>" + (guess.empty() ? std::string("no guess") : htmlEscaped(guess)) + "</td></tr>\n";
    return out + "</tbody>\n</table>\n";
}

// The picks the entry holds that its earlier picks no longer allow, which choicesFor cleared:
// "GAME #5 (LIONS)".
std::string clearedPicksText(const StoredPool& pool, const std::vector<GameChoice>& choices, const EntryPicks& entry) {
    std::vector<std::string> cleared;
    for (const GameChoice& choice : choices) {
        const std::size_t at = static_cast<std::size_t>(choice.game) - 1;
        if (at < entry.picks.size() && !entry.picks[at].empty() && choice.pick.empty())
            cleared.push_back(cp437ToUtf8(gameName(pool, choice.game)) + " (" + cp437ToUtf8(entry.picks[at]) + ")");
    }
    std::string text;
    for (std::size_t i = 0; i < cleared.size(); ++i)
        text += (i == 0 ? "" : i + 1 == cleared.size() ? " and " : ", ") + cleared[i];
    return text;
}

std::string changeButton(const std::vector<GameChoice>& choices, const EntryPicks& entry, const std::string& label,
                         const std::string& cssClass) {
    return "<form method=\"get\" action=\"1\">\n" + hiddenFields(choices, entry, 0, false) + "<button type=\"submit\"" +
           (cssClass.empty() ? std::string() : " class=\"" + cssClass + "\"") + ">" + label + "</button>\n</form>\n";
}

std::string notice(const std::string& text) {
    return text.empty() ? std::string() : "<p class=\"notice\" role=\"alert\">" + htmlEscaped(text) + "</p>\n";
}

// At the foot of the link's own pages: the plain way to stop the pool's mails.
std::string mailChoiceLink(const PageHead& head) {
    return std::string("<p class=\"mailchoice\"><a href=\"mail\">") +
           (head.mailsOff ? "The pool&#39;s mails are off: have them again" : "Stop the pool&#39;s mails") + "</a></p>\n";
}

const char* const stepNames[] = {"", "the first round", "the second round", "the last games"};

}   // namespace

Page stepPage(const StoredPool& pool, const PageHead& head, const EntryPicks& entry, int step,
              const std::string& noticeText) {
    const int steps = stepsOf(pool);
    const std::vector<GameChoice> choices = choicesFor(pool, entry);
    const bool last = step == steps;
    std::string body = headHtml(head);
    body += "<p class=\"steps\">Step " + std::to_string(step) + " of " + std::to_string(steps + 1) +
            (step <= 3 ? std::string(": ") + stepNames[step] : std::string()) + "</p>\n" + notice(noticeText);
    const std::string cleared = clearedPicksText(pool, choices, entry);
    if (!cleared.empty())
        body += notice("Cleared: " + cleared + ". Your changed picks no longer send " +
                       (cleared.find(" and ") == std::string::npos && cleared.find(", ") == std::string::npos ? "that team"
                                                                                                            : "those teams") +
                       " to that game; pick again on this step or the next.");
    body += "<form method=\"get\" action=\"" + (last ? std::string("review") : std::to_string(step + 1)) + "\">\n";
    body += hiddenFields(choices, entry, step, last);
    for (const GameChoice& choice : choices) {
        if (roundOf(choice.game) != step) continue;
        const std::string field = "pick_" + std::to_string(choice.game);
        body += "<fieldset class=\"game\">\n<legend>" + gameHeadingHtml(pool, choice.game) + "</legend>\n";
        int offered = 0;
        for (const std::string* team : {&choice.a, &choice.b}) {
            if (team->empty() || (team == &choice.b && choice.b == choice.a)) continue;
            const std::string id = field + (team == &choice.a ? "-a" : "-b");
            body += "<label class=\"choice\" for=\"" + id + "\"><input type=\"radio\" id=\"" + id + "\" name=\"" +
                    field + "\" value=\"" + htmlText(*team) + "\" required" + (choice.pick == *team ? " checked" : "") +
                    "> " + htmlText(*team) + "</label>\n";
            ++offered;
        }
        if (offered == 0) body += "<p class=\"noteams\">No teams to pick from in this pool.</p>\n";
        body += "</fieldset>\n";
    }
    if (last) {
        const std::string& question = pool.poolText[questionSlot];
        body += "<fieldset class=\"game\">\n<legend>Tie-breaker</legend>\n<label class=\"guess\" for=\"guess\">" +
                (question.empty() ? std::string("Your guess") : htmlText(question)) +
                "</label>\n<input class=\"guess\" type=\"number\" id=\"guess\" name=\"guess\" min=\"1\" step=\"any\" "
                "required value=\"" +
                htmlEscaped(entry.guess) + "\">\n</fieldset>\n";
    }
    body += "<div class=\"buttons\">\n<button type=\"submit\">" + std::string(last ? "Review" : "Next") + "</button>\n";
    if (step > 1)
        body += "<button type=\"submit\" class=\"second\" formaction=\"" + std::to_string(step - 1) +
                "\" formnovalidate>Back</button>\n";
    body += "</div>\n</form>\n";
    return document(titleOf(head, "step " + std::to_string(step)), body);
}

Page reviewPage(const StoredPool& pool, const PageHead& head, const EntryPicks& entry) {
    const std::vector<GameChoice> choices = choicesFor(pool, entry);
    const int steps = stepsOf(pool);
    std::string body = headHtml(head);
    body += "<p class=\"steps\">Step " + std::to_string(steps + 1) + " of " + std::to_string(steps + 1) +
            ": your bracket</p>\n<p>Nothing is saved until you press Save.</p>\n";
    body += bracketFigure(pool, choices) + picksTable(pool, choices, entry.guess);
    body += "<div class=\"buttons\">\n<form method=\"post\" action=\"save\">\n" +
            hiddenFields(choices, entry, 0, false) + "<button type=\"submit\">Save</button>\n</form>\n" +
            changeButton(choices, entry, "Change", "second") + "</div>\n";
    return document(titleOf(head, "review"), body);
}

Page homePage(const StoredPool& pool, const PageHead& head, const EntryPicks* saved, int change, std::int64_t savedAt,
              const std::string& standing) {
    std::string body = headHtml(head) + standing;
    if (!saved) {
        body +=
            "<p>You have not entered your picks yet. They are asked one round at a time, each game offering only "
            "the teams your earlier picks allow; then you see your whole bracket and save it. You can change it as "
            "often as you like until the entries close.</p>\n";
        body += "<div class=\"buttons\">\n" +
                changeButton(choicesFor(pool, EntryPicks{}), EntryPicks{}, "Enter your picks", "") + "</div>\n";
        return document(titleOf(head, "your picks"), body + mailChoiceLink(head));
    }
    const std::vector<GameChoice> choices = choicesFor(pool, *saved);
    if (change == 0)
        body += "<p>Your picks as the pool holds them, entered by the organiser. You can change them until the "
                "entries close.</p>\n";
    else
        body += "<p>Your picks, saved " + dateAndTimeInWords(savedAt, head.deadline.offsetMinutes, true) + " (change " +
                std::to_string(change) + "). You can change them until the entries close.</p>\n";
    body += "<div class=\"buttons\">\n" + changeButton(choices, *saved, "Change your picks", "") + "</div>\n";
    body += "<h2>Your picks</h2>\n" + bracketFigure(pool, choices) + picksTable(pool, choices, saved->guess);
    return document(titleOf(head, "your picks"), body + mailChoiceLink(head));
}

Page receiptPage(const StoredPool& pool, const PageHead& head, const EntryPicks& saved, int change,
                 std::int64_t savedAt, bool inPoolFile) {
    const std::vector<GameChoice> choices = choicesFor(pool, saved);
    std::string body = headHtml(head);
    body += "<p class=\"receipt\" role=\"status\">Saved " + dateAndTimeInWords(savedAt, head.deadline.offsetMinutes, true) +
            ", change " + std::to_string(change) + "; you can change your picks until " +
            deadlineInWords(head.deadline) + ".</p>\n";
    body += std::string("<p>") +
            (inPoolFile ? "Your picks are in the pool."
                        : "Your picks are saved and reach the pool as soon as the organiser's program lets them in.") +
            "</p>\n";
    body += bracketFigure(pool, choices) + picksTable(pool, choices, saved.guess);
    body += "<div class=\"buttons\">\n" + changeButton(choices, saved, "Change your picks", "second") + "</div>\n";
    return document(titleOf(head, "saved"), body + mailChoiceLink(head));
}

Page closedPage(const StoredPool& pool, const PageHead& head, const EntryPicks* picks, bool picksFromPool,
                const std::string& standing, bool rejected) {
    std::string body = headHtml(head);
    if (rejected) body += notice("Not saved: your picks came after the deadline.");
    body += standing.empty() ? "<p class=\"tostandings\"><a href=\"standings\">The standings</a></p>\n" : standing;
    if (picks) {
        const std::vector<GameChoice> choices = choicesFor(pool, *picks);
        body += std::string("<h2>Your picks</h2>\n<p>") +
                (picksFromPool ? "Your picks as the pool holds them." : "Your picks as saved before the deadline; they have not reached the pool.") +
                "</p>\n" + bracketFigure(pool, choices) + picksTable(pool, choices, picks->guess);
    } else {
        body += "<p>No picks were saved from this link before the deadline, and the pool holds none for you.</p>\n";
    }
    return document(titleOf(head, rejected ? "entries closed" : "your picks"), body + mailChoiceLink(head));
}

std::string standingOnLink(const StoredPool& pool, const std::string& poolFile, int slot, std::int64_t now) {
    PoolMoney money;
    PageFacts facts;
    std::string problem;
    if (slot < 1 || slot > listedPlayers(pool) || !readPageSettings(poolFile, now, money, facts, problem)) return "";
    return ownStandingHtml(pool, calculateOutlook(pool, false, money), slot, facts.picksHidden ? "" : "standings");
}

Page refusedPage(const StoredPool& pool, const PageHead& head, const EntryPicks& saved, int change,
                 const std::string& reason) {
    const std::vector<GameChoice> choices = choicesFor(pool, saved);
    std::string body = headHtml(head);
    body += notice("Your saved picks (change " + std::to_string(change) + ") are not in the pool: " + reason + ".");
    body += "<p>The organiser has changed the pool since you saved. Below are your picks as the pool now allows "
            "them; a game without a pick needs one again. Please check them and save them again.</p>\n";
    body += "<div class=\"buttons\">\n" + changeButton(choices, saved, "Enter your picks again", "") + "</div>\n";
    body += "<h2>Your picks</h2>\n" + bracketFigure(pool, choices) + picksTable(pool, choices, saved.guess);
    return document(titleOf(head, "not in the pool"), body);
}

Page mailPage(const PageHead& head) {
    std::string body = headHtml(head) + "<h2>Mail from the pool</h2>\n";
    if (head.mailsOff) {
        body += "<p class=\"receipt\" role=\"status\">You get no more mail from this pool: no reminders, no standings.</p>\n"
                "<form method=\"post\" action=\"mail\">\n<input type=\"hidden\" name=\"mail\" value=\"on\">\n"
                "<button type=\"submit\" class=\"second\">Mail me again</button>\n</form>\n";
    } else {
        body += "<p>While you have not entered, the pool mails you a reminder before the entries close; after each "
                "round of results, your standing. Every mail brings your link.</p>\n"
                "<form method=\"post\" action=\"mail\">\n<input type=\"hidden\" name=\"mail\" value=\"off\">\n"
                "<button type=\"submit\">Stop the pool&#39;s mails</button>\n</form>\n";
    }
    body += "<p><a href=\"./\">Back to your picks</a></p>\n";
    return document(titleOf(head, "mail"), body);
}

Page messagePage(const std::string& title, const std::string& text) {
    return document(htmlEscaped(title), "<h1>" + htmlEscaped(title) + "</h1>\n<p>" + htmlEscaped(text) + "</p>\n");
}

Page standingsPage(const StoredPool& pool, const std::string& poolFile, const std::string& poolName, std::int64_t now,
                   int viewer) {
    PoolMoney money;
    PageFacts facts;
    std::string problem;
    if (!readPageSettings(poolFile, now, money, facts, problem))
        return messagePage("Not open just now", "The standings cannot be shown just now. Please try again later.");
    facts.viewer = viewer;
    Page page;
    page.html = outlookHtml(pool, calculateOutlook(pool, true, money), poolName, facts);
    page.styles.push_back(pageStyle());
    return page;
}
