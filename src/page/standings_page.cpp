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
    // The one team a place can still hold, empty while the results leave it open.
    std::string knownTeam(TeamSet place) const {
        const int team = onlyTeam(place);
        return team < 0 ? std::string() : open.teamName[static_cast<std::size_t>(team)];
    }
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

// --- The page ---------------------------------------------------------------------------------

std::string htmlEscaped(std::string_view utf8) {
    std::string out;
    for (char c : utf8) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string htmlText(std::string_view cp437) { return htmlEscaped(cp437ToUtf8(cp437)); }

namespace {

std::string money(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "$%.2f", static_cast<double>(value));
    return text;
}

std::string pointsText(float value) { return plainDecimal(value) + (value == 1 ? " pt" : " pts"); }
std::string pointsInWords(float value) { return plainDecimal(value) + (value == 1 ? " point" : " points"); }

// A long name cut for a box of fixed width; the whole name stays in the box's tooltip.
std::string cutName(const std::string& cp437, std::size_t length) {
    return cp437.size() <= length ? htmlText(cp437) : htmlText(cp437.substr(0, length - 1)) + "\u2026";
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

const char* const pageStyle = R"css(
*{box-sizing:border-box}
html{-webkit-text-size-adjust:100%;text-size-adjust:100%}
body{margin:0 auto;max-width:82rem;padding:1rem;font:15px/1.45 "DejaVu Sans",Verdana,system-ui,sans-serif;color:#1d1d1f;background:#fff}
header{border-bottom:3px solid #2d3a4a;padding-bottom:.6rem}
h1{font-size:1.7rem;margin:0;overflow-wrap:anywhere}
.topline{margin:.1rem 0 .5rem;font-size:1.05rem;color:#4a4f57;overflow-wrap:anywhere}
.facts{list-style:none;padding:0;margin:0;display:flex;flex-wrap:wrap;gap:.2rem 1.4rem}
.facts strong{font-size:1.1rem}
h2{font-size:1.25rem;margin:1.6rem 0 .5rem}
p{margin:.3rem 0 .6rem;overflow-wrap:anywhere}
.scroll{overflow-x:auto;max-width:100%}
table{border-collapse:collapse;font-size:.9rem}
th,td{padding:.3rem .55rem;border-bottom:1px solid #dfe2e7;text-align:left;vertical-align:top;white-space:nowrap}
thead th{border-bottom:2px solid #2d3a4a;vertical-align:bottom;font-size:.82rem}
td.n,th.n{text-align:right;font-variant-numeric:tabular-nums}
tbody th{font-weight:600}
.name{min-width:7rem;max-width:15rem;white-space:normal;overflow-wrap:anywhere}
.standings .place{position:sticky;left:0;z-index:1;background:#fff;width:3.6rem;min-width:3.6rem}
.standings .name{position:sticky;left:3.6rem;z-index:1;background:#fff;border-right:1px solid #dfe2e7}
.off{color:#4a4f57;font-size:.82rem}
.closest{display:inline-block;margin-left:.3rem;padding:0 .3rem;border:1px solid #2d3a4a;border-radius:.6rem;font-size:.78rem}
.chance{display:block;white-space:nowrap}
tr.out{color:#6e737b}
tr.out td,tr.out th,.standings tr.out .place,.standings tr.out .name{background:#f4f5f7}
tr.out .name{font-style:italic}
.nochance{font-style:italic}
.chances{white-space:nowrap}
.eq{margin-left:.1rem;font-weight:bold}
.final{display:inline-block;margin-left:.4rem;padding:0 .45rem;border-radius:.3rem;background:#2d3a4a;color:#fff;font-size:1.1rem;vertical-align:middle}
.result{font-size:1.2rem;margin:.2rem 0}
.tiebreak{margin:.1rem 0 .5rem}
.asof{margin:.4rem 0 0;font-size:.85rem;color:#4a4f57}
.badge{display:inline-block;margin-left:.2rem;padding:0 .3rem;border-radius:.6rem;background:#e2f3e5;color:#145c28;font-size:.75rem;font-weight:600}
tr.winner td,tr.winner th,.standings tr.winner .place,.standings tr.winner .name{background:#f2faf3}
.note{font-size:.85rem;color:#4a4f57;margin:.4rem 0}
.swipe{display:none;font-size:.82rem;color:#4a4f57;margin:.2rem 0}
.facts .pays strong{font-size:inherit}
h3{font-size:1.05rem;margin:1.1rem 0 .3rem}
.helps{padding-left:1.1rem;margin:.2rem 0}
.helps li{margin:.25rem 0}
.needs{display:block;font-size:.88rem;color:#4a4f57}
.picks{font-size:.82rem}
.picks th,.picks td{padding:.25rem .3rem}
.picks th.game{text-align:center}
.picks .pts{display:block;font-weight:normal;color:#4a4f57}
.picks tbody th,.picks thead th:first-child{position:sticky;left:0;background:#fff;z-index:1;border-right:1px solid #dfe2e7;max-width:11rem}
.pick .sign{display:inline-block;width:1em;font-weight:bold}
.pick .team{display:inline-block;max-width:6.5rem;overflow:hidden;text-overflow:ellipsis;vertical-align:bottom}
.pick.correct{background:#e2f3e5;color:#145c28}
.pick.wrong{background:#fbe3e1;color:#8f1a10}
.pick.wrong .team{text-decoration:line-through}
.pick.eliminated{color:#8f1a10;background:repeating-linear-gradient(135deg,#fbe3e1 0 4px,#fff 4px 8px)}
.pick.eliminated .team{text-decoration:line-through dotted}
.legend{display:flex;flex-wrap:wrap;gap:.3rem .9rem;padding:0;list-style:none;font-size:.88rem}
.legend .pick{border:1px solid #dfe2e7}
.bracket{overflow-x:auto}
.bracket svg{display:block;width:100%;min-width:46rem;max-width:58rem;height:auto}
.bracket text{font-family:"DejaVu Sans",Verdana,sans-serif;fill:#1d1d1f}
.box{fill:#fff;stroke:#8c96a3;stroke-width:1.2;stroke-dasharray:5 4}
.decided .box{stroke:#2d3a4a;stroke-width:1.6;stroke-dasharray:none}
.head{fill:#f1f3f6}
.decided .head{fill:#d9e1ec}
.bracket .gname{font-size:12px;font-weight:bold}
.bracket .gpts{font-size:11px;fill:#4a4f57}
.bracket .team{font-size:13px}
.bracket .won{font-weight:bold}
.wonbg{fill:#e2f3e5}
.bracket .lost{fill:#6e737b;text-decoration:line-through}
.bracket .from{font-size:11px;font-style:italic;fill:#6e737b}
.split{stroke:#c4cad3;stroke-width:1}
.link{fill:none;stroke:#a8b1bc;stroke-width:1.2;stroke-dasharray:4 3}
.link.decided{stroke:#2d3a4a;stroke-dasharray:none}
.result .box{stroke:#2d3a4a;stroke-dasharray:none;stroke-width:2}
.bracket .rlabel{font-size:11px;fill:#4a4f57}
@media (max-width:40rem){body{padding:.6rem;font-size:14px}h1{font-size:1.4rem}
.swipe{display:block}
.standings th,.standings td{padding:.3rem .3rem}
.standings .place{width:2.4rem;min-width:2.4rem}
.standings .name{left:2.4rem;min-width:8rem;max-width:9rem;overflow-wrap:break-word}}
@page{margin:12mm}
@page wide{size:landscape;margin:10mm}
@media print{
body{max-width:none;padding:0;font-size:10pt}
header{border-bottom-width:2px}
.scroll,.bracket{overflow:visible}
.bracket svg{min-width:0;max-width:100%;max-height:165mm}
#bracket{break-inside:avoid}
#standings{break-before:page}
#picks{page:wide;break-before:page}
table{font-size:8.5pt}
tr{break-inside:avoid}
.picks tbody th,.picks thead th:first-child,.standings .place,.standings .name{position:static}
.swipe{display:none}
.pick .team{max-width:5.2rem}
tr.out td,tr.out th,.standings tr.out .place,.standings tr.out .name{background:none}
}
)css";

// --- The bracket drawing ----------------------------------------------------------------------

constexpr double boxWidth = 186, headHeight = 20, slotHeight = 22, boxHeight = headHeight + 2 * slotHeight;
constexpr double columnStep = 226, rowStep = 82, treeGap = 26, margin = 6;

struct BracketLayout {
    std::vector<int> round, parent;
    std::vector<double> top;   // the box's top edge
    std::vector<int> finals;   // games whose winner no later game takes, each drawn as a tree
    double width = 0, height = 0;
};

BracketLayout layBracket(const StoredPool& pool) {
    const int games = gamesInBracket(pool);
    BracketLayout layout;
    layout.round.assign(static_cast<std::size_t>(games) + 1, 1);
    layout.parent.assign(layout.round.size(), 0);
    layout.top.assign(layout.round.size(), 0);
    std::vector<std::vector<int>> feeders(layout.round.size());   // the games whose winners it takes
    for (int g = 1; g <= games; ++g)
        for (BracketCandidate c : {bracketTable(g).a, bracketTable(g).b}) {
            if (c.from == CandidateFrom::entrant) continue;
            layout.round[g] = std::max(layout.round[g], layout.round[c.number] + 1);
            if (c.from == CandidateFrom::winnerOf) {
                layout.parent[c.number] = g;
                feeders[g].push_back(c.number);
            }
        }

    std::vector<int> treeSize(layout.round.size(), 1);
    for (int g = 1; g <= games; ++g)
        for (int f : feeders[g]) treeSize[g] += treeSize[f];
    for (int g = 1; g <= games; ++g)
        if (layout.parent[g] == 0) layout.finals.push_back(g);
    // The biggest tree first: the championship with the first-round games on the left.
    std::stable_sort(layout.finals.begin(), layout.finals.end(),
                     [&](int x, int y) { return treeSize[x] > treeSize[y]; });

    double leafTop = margin;
    int lastRound = 1;
    std::vector<double> middle(layout.round.size(), 0);
    auto place = [&](auto&& self, int g) -> void {
        if (feeders[g].empty()) {
            middle[g] = leafTop + boxHeight / 2;
            leafTop += rowStep;
        } else {
            double sum = 0;
            for (int f : feeders[g]) self(self, f), sum += middle[f];
            middle[g] = sum / static_cast<double>(feeders[g].size());
        }
        layout.top[g] = middle[g] - boxHeight / 2;
    };
    for (int final : layout.finals) {
        place(place, final);
        leafTop += treeGap;
        lastRound = std::max(lastRound, layout.round[final]);
    }
    layout.width = 2 * margin + lastRound * columnStep + boxWidth;
    layout.height = layout.finals.empty() ? 2 * margin : leafTop - treeGap - (rowStep - boxHeight) + margin;
    return layout;
}

double columnX(int round) { return margin + (round - 1) * columnStep; }

void drawBracket(std::string& out, const StoredPool& pool) {
    const int games = gamesInBracket(pool);
    const BracketLayout layout = layBracket(pool);
    const BracketAsItStands bracket(pool);
    auto decided = [&](int g) { return !pool.gameTable(g, winnerColumn).empty(); };
    auto slotMiddle = [&](int g, int slot) { return layout.top[g] + headHeight + slotHeight * (slot - 0.5); };

    out += "<div class=\"bracket\">\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + number(layout.width) +
           " " + number(layout.height) + "\" width=\"" + number(layout.width) + "\" height=\"" +
           number(layout.height) + "\" aria-label=\"The bracket\">\n";

    // The lines first, so the boxes lie over their ends.
    for (int g = 1; g <= games; ++g) {
        int to = layout.parent[g];
        double x1 = columnX(layout.round[g]) + boxWidth, y1 = layout.top[g] + boxHeight / 2, x2, y2;
        if (to != 0) {
            x2 = columnX(layout.round[to]);
            y2 = slotMiddle(to, bracketTable(to).a.from == CandidateFrom::winnerOf && bracketTable(to).a.number == g ? 1 : 2);
        } else {
            x2 = columnX(layout.round[g] + 1);
            y2 = y1;
        }
        double bend = x2 - (columnStep - boxWidth) / 2;
        out += "<path class=\"link" + std::string(decided(g) ? " decided" : "") + "\" d=\"M" + number(x1) + " " +
               number(y1) + "H" + number(bend) + "V" + number(y2) + "H" + number(x2) + "\"/>\n";
    }

    for (int g = 1; g <= games; ++g) {
        const double x = columnX(layout.round[g]), y = layout.top[g];
        const std::string& winner = pool.gameTable(g, winnerColumn);
        out += "<g class=\"game" + std::string(decided(g) ? " decided" : " undecided") + "\" id=\"game-" +
               std::to_string(g) + "\">\n";
        out += "<title>" + htmlText(pool.gameTable(g, nameColumn)) + ", " +
               pointsText(numericValue(pool.gameTable(g, pointsColumn))) +
               (decided(g) ? ", won by " + htmlText(winner) : std::string(", not decided yet")) + "</title>\n";
        out += "<rect class=\"box\" x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(boxWidth) +
               "\" height=\"" + number(boxHeight) + "\" rx=\"4\"/>\n";
        out += "<rect class=\"head\" x=\"" + number(x + 1) + "\" y=\"" + number(y + 1) + "\" width=\"" +
               number(boxWidth - 2) + "\" height=\"" + number(headHeight - 1) + "\" rx=\"3\"/>\n";
        out += "<text class=\"gname\" x=\"" + number(x + 7) + "\" y=\"" + number(y + 14) + "\">" +
               cutName(pool.gameTable(g, nameColumn), 17) + "</text>\n";
        out += "<text class=\"gpts\" x=\"" + number(x + boxWidth - 7) + "\" y=\"" + number(y + 14) +
               "\" text-anchor=\"end\">" + pointsText(numericValue(pool.gameTable(g, pointsColumn))) + "</text>\n";
        out += "<line class=\"split\" x1=\"" + number(x) + "\" y1=\"" + number(y + headHeight + slotHeight) + "\" x2=\"" +
               number(x + boxWidth) + "\" y2=\"" + number(y + headHeight + slotHeight) + "\"/>\n";
        int slot = 0;
        for (BracketCandidate c : {bracketTable(g).a, bracketTable(g).b}) {
            ++slot;
            const GameTeams& places = bracket.teams[static_cast<std::size_t>(g)];
            std::string team = bracket.knownTeam(slot == 1 ? places.a : places.b);
            double baseline = slotMiddle(g, slot) + 4.5;
            const char* name = slot == 1 ? "a" : "b";
            if (team.empty()) {
                if (c.from != CandidateFrom::loserOf) continue;
                out += "<text class=\"from\" x=\"" + number(x + 8) + "\" y=\"" + number(baseline) + "\">loser of " +
                       cutName(pool.gameTable(c.number, nameColumn), 17) + "</text>\n";
                continue;
            }
            const bool won = decided(g) && team == winner, lost = decided(g) && team != winner;
            if (won)
                out += "<rect class=\"wonbg\" x=\"" + number(x + 1) + "\" y=\"" +
                       number(y + headHeight + slotHeight * (slot - 1) + 1) + "\" width=\"" + number(boxWidth - 2) +
                       "\" height=\"" + number(slotHeight - 2) + "\"/>\n";
            out += "<text class=\"team" + std::string(won ? " won" : lost ? " lost" : "") + "\" id=\"game-" +
                   std::to_string(g) + "-" + name + "\" x=\"" + number(x + 8) + "\" y=\"" + number(baseline) + "\">" +
                   (won ? "\u2713 " : "") + cutName(team, 18) + "</text>\n";
        }
        out += "</g>\n";
    }

    // Each final's winner in a box of its own at the right.
    for (int final : layout.finals) {
        const double x = columnX(layout.round[final] + 1), y = layout.top[final] + boxHeight / 2 - (headHeight + slotHeight) / 2;
        const std::string& winner = pool.gameTable(final, winnerColumn);
        out += "<g class=\"result" + std::string(decided(final) ? " decided" : "") + "\" id=\"winner-" +
               std::to_string(final) + "\">\n";
        out += "<rect class=\"box\" x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(boxWidth) +
               "\" height=\"" + number(headHeight + slotHeight) + "\" rx=\"4\"/>\n";
        out += "<text class=\"rlabel\" x=\"" + number(x + 7) + "\" y=\"" + number(y + 14) + "\">Winner, " +
               cutName(pool.gameTable(final, nameColumn), 17) + "</text>\n";
        if (!winner.empty())
            out += "<text class=\"team won\" x=\"" + number(x + 8) + "\" y=\"" + number(y + headHeight + 15.5) + "\">" +
                   cutName(winner, 18) + "</text>\n";
        out += "</g>\n";
    }
    out += "</svg>\n</div>\n";
}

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
            out += "<td class=\"n prize\">" + (row.share > 0 ? money(row.prize) + " <span class=\"off\">(" + percentText(row.share) + ")</span>"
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
                         htmlText(gameName(pool, wanted.game)) + "</span>";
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
               pointsText(numericValue(pool.gameTable(g, pointsColumn))) + "</span></th>";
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

    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                      "<meta name=\"generator\" content=\"quintaro-outlook\">\n";
    out += "<title>" + name + (outlook.finished ? " \u2013 final standings" : " \u2013 standings") + "</title>\n<style>" +
           pageStyle + "</style>\n</head>\n<body>\n";
    out += "<header>\n<h1>" + name + (outlook.finished ? " <span class=\"final\">Final</span>" : "") + "</h1>\n<p class=\"topline\">" +
           (storedTop.empty() ? std::string("QUINTARO") : htmlText(storedTop)) + "</p>\n";
    if (outlook.finished) drawResult(out, pool, outlook);
    out += "<ul class=\"facts\">";
    out += "<li><strong>" + std::to_string(decidedGames) + "</strong> of " + std::to_string(games) +
           (games == 1 ? " game" : " games") + " decided</li>";
    out += "<li><strong>" + std::to_string(outlook.players) + "</strong>" + (outlook.players == 1 ? " player" : " players") + "</li>";
    out += "<li>Pot <strong>" + money(outlook.pot) + "</strong> (" +
           (outlook.paidMarks ? std::to_string(outlook.paidPlayers) + " of " + std::to_string(outlook.players) + " paid, " : "") +
           money(outlook.entryCost) + " each)</li>";
    if (!outlook.finished)
        out += "<li><strong>" + std::to_string(outlook.outcomes) + "</strong>" +
               (outlook.outcomes == 1 ? " way" : " ways") + " the open games can go</li>";
    if (!outlook.shares.empty()) {
        out += "<li class=\"pays\">Pays ";
        for (std::size_t k = 0; k < outlook.shares.size(); ++k)
            out += (k ? ", " : "") + ordinal(static_cast<int>(k) + 1) + " <strong>" + money(outlook.pot * outlook.shares[k] / 100) +
                   "</strong> (" + percentText(outlook.shares[k]) + ")";
        out += "</li>";
    }
    out += "</ul>\n";
    if (facts.changed != 0) out += "<p class=\"asof\">as of " + timeText(facts.changed, facts.utcOffset) + "</p>\n";
    out += "</header>\n";

    out += "<section id=\"bracket\">\n<h2>The bracket</h2>\n<p class=\"swipe\">The bracket scrolls sideways to the finals.</p>\n";
    drawBracket(out, pool);
    out += "</section>\n";
    drawStandings(out, pool, outlook, facts);
    drawPicks(out, pool, outlook, facts);
    out += "</body>\n</html>\n";
    return out;
}
