#include "outlook/outlook_html.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>

#include "platform/cp437.h"
#include "model/number_text.h"
#include "model/pool_rules.h"

namespace {

// --- The bracket on the real results ----------------------------------------------------------

using Teams = std::set<std::string>;

// Who can still stand in each slot of a game, win it and lose it, given the winners entered so
// far. The two slots of every game come from separate parts of the bracket, so what one slot can
// still hold never limits the other.
struct GameTeams {
    // a and b are the candidates for the upper and the lower slot. While a game is open, winners
    // and losers are both the union of the two; once it is decided, winners holds exactly the
    // entered name.
    Teams a, b, winners, losers;
};

// Index 0 stays empty so that a game number is its own index. The games are worked through in
// ascending order and each reads the sets of the games that feed it, so this relies on a feeding
// game having the lower number. With game 1 open between A and B, a game 3 that takes its winner
// gets {A, B} in that slot.
std::vector<GameTeams> teamsByGame(const StoredPool& pool) {
    const int games = gamesInBracket(pool);
    std::vector<GameTeams> teams(static_cast<std::size_t>(games) + 1);
    for (int g = 1; g <= games; ++g) {
        auto from = [&](BracketCandidate c) -> Teams {
            switch (c.from) {
            // An entrant's set has one name from the start, which is why knownTeam can show
            // first-round teams before any result is in.
            case CandidateFrom::entrant: return {pool.gameEntrants(g, c.number)};
            case CandidateFrom::winnerOf: return teams[c.number].winners;
            case CandidateFrom::loserOf: return teams[c.number].losers;
            }
            return {};
        };
        GameTeams& game = teams[g];
        game.a = from(bracketTable(g).a);
        game.b = from(bracketTable(g).b);
        const std::string& winner = pool.gameTable(g, winnerColumn);
        if (winner.empty()) {
            // Either candidate can still win and either can still lose, so one union serves for
            // both sets.
            game.winners = game.a;
            game.winners.insert(game.b.begin(), game.b.end());
            game.losers = game.winners;
        } else {
            // A winner that is neither candidate (a team renamed since) leaves the loser unknown.
            game.winners = {winner};
            // The loser comes out of the slot opposite the winner, and that slot may itself still
            // be open. With a = {A, B}, b = {C, D} and B entered as the winner, the losers are {C,
            // D}; A is not among them, because A never stood in this game if B did.
            if (game.a.count(winner)) game.losers.insert(game.b.begin(), game.b.end());
            if (game.b.count(winner)) game.losers.insert(game.a.begin(), game.a.end());
        }
    }
    return teams;
}

// The one team a slot can still hold, empty while the results leave it open.
std::string knownTeam(const Teams& slot) { return slot.size() == 1 ? *slot.begin() : std::string(); }

// How a pick stands, with the bracket's team sets worked out once for the whole page.
PickMark markPickAmong(const StoredPool& pool, const std::vector<GameTeams>& teams, int player, int game) {
    // Picks score on their first 12 characters, as the score calculation compares them.
    std::string pick = firstCharacters(pool.playerTable(player, game), 12);
    const std::string& winner = pool.gameTable(game, winnerColumn);
    if (!winner.empty()) return !pick.empty() && pick == firstCharacters(winner, 12) ? PickMark::correct : PickMark::wrong;
    if (pick.empty() || game > gamesInBracket(pool)) return PickMark::eliminated;
    for (const std::string& team : teams[game].winners)
        if (firstCharacters(team, 12) == pick) return PickMark::open;
    return PickMark::eliminated;
}

}  // namespace

// Works out the sets for the whole bracket on every call. That is fine for one mark; a loop over
// players and games should call teamsByGame once and use markPickAmong, as drawPicks does.
PickMark markPick(const StoredPool& pool, int player, int game) {
    return markPickAmong(pool, teamsByGame(pool), player, game);
}

// --- The program's ranking --------------------------------------------------------------------

std::vector<StandingsPlace> standingsOrder(const StoredPool& pool) {
    // The totals as the score calculation would store them, whatever the file holds.
    StoredPool scored = pool;
    calculateScores(scored);
    Table<float, maxPlayers> rankOrder;
    buildRanking(scored, rankOrder);

    // As the program's points list: every entry up to the first free slot.
    std::vector<StandingsPlace> order;
    const int listed = listedPlayers(pool);
    float previousValue = 0;
    for (int i = 1; i <= maxPlayers; ++i) {
        int slot = static_cast<int>(rankOrder[i]);
        if (scored.playerTable(slot, nameField).empty()) break;
        if (slot > listed) continue;   // beyond a free slot: the outlook does not list it
        float value = rankingValue(scored, slot);
        int place = !order.empty() && value == previousValue ? order.back().place : static_cast<int>(order.size()) + 1;
        order.push_back({slot, place});
        previousValue = value;
    }
    return order;
}

// --- The page ---------------------------------------------------------------------------------

std::string htmlText(std::string_view cp437) {
    std::string out;
    for (char c : cp437ToUtf8(cp437)) {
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

namespace {

// Two decimals whatever the amount, so 12.5 becomes $12.50. The largest float has 39 digits before
// the point, which still fits the buffer with the sign, the dollar and the cents.
std::string money(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "$%.2f", static_cast<double>(value));
    return text;
}

std::string pointsText(float value) { return plainDecimal(value) + (value == 1 ? " pt" : " pts"); }

// A long name cut for a box of fixed width; the whole name stays in the box's tooltip.
std::string cutName(const std::string& cp437, std::size_t length) {
    // The length counts code page 437 bytes, one to a character, and the cut is made before
    // conversion and escaping, so it can split neither a UTF-8 character nor an entity. The
    // ellipsis counts towards the length: with 17, a name of 18 characters keeps 16 and gets the
    // ellipsis. The length must be at least 1, or the subtraction wraps round.
    return cp437.size() <= length ? htmlText(cp437) : htmlText(cp437.substr(0, length - 1)) + "\u2026";
}

// For SVG coordinates: %g drops trailing zeros, so 232.0 is written as 232 and 65.5 stays 65.5. It
// keeps six significant digits and turns to exponents from a million on, far above the size of a
// drawing here.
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
.chances{white-space:normal;min-width:9rem;max-width:14rem}
.needs{display:block;font-size:.82rem;color:#4a4f57}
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
@media (max-width:40rem){body{padding:.6rem;font-size:14px}h1{font-size:1.4rem}.standings .name{max-width:9rem}}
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
.pick .team{max-width:5.2rem}
tr.out td,tr.out th,.standings tr.out .place,.standings tr.out .name{background:none}
}
)css";

// --- The bracket drawing ----------------------------------------------------------------------

constexpr double boxWidth = 186, headHeight = 20, slotHeight = 22, boxHeight = headHeight + 2 * slotHeight;
// columnStep less boxWidth leaves 40 units between columns for the connecting lines. A box is 20 +
// 2 * 22 = 64 high, so rowStep leaves 18 between two boxes stacked in the first column.
constexpr double columnStep = 226, rowStep = 82, treeGap = 26, margin = 6;

// The vectors are indexed by game number, with entry 0 unused.
struct BracketLayout {
    // round is the column, counted from 1. parent is the game that takes this game's winner, 0
    // when none does; that works as a marker because game numbers start at 1.
    std::vector<int> round, parent;
    std::vector<double> top;   // the box's top edge
    std::vector<int> finals;   // games whose winner no later game takes, each drawn as a tree
    double width = 0, height = 0;
};

// Works in two stages: first each game's column and the trees the winners form, then the heights.
// Games without winner feeders are stacked downwards, and every other game is centred on the games
// that feed it.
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
            // A game stands one column to the right of the latest game it waits for, whether it
            // takes that game's winner or its loser. The feeding game's round must be final by
            // now, which the ascending order gives.
            layout.round[g] = std::max(layout.round[g], layout.round[c.number] + 1);
            // Only winners form the tree. Take semi-finals 1 and 2, game 3 for their winners and
            // game 4 for their losers: games 3 and 4 both land in round 2, but only game 3 becomes
            // a parent. Game 4 has no feeders and is drawn as a tree of its own.
            if (c.from == CandidateFrom::winnerOf) {
                layout.parent[c.number] = g;
                feeders[g].push_back(c.number);
            }
        }

    // Counts the games in each tree, the game itself included. Feeders have lower numbers, so
    // their sizes are complete when they are added: a final over two first-round games gets 3.
    std::vector<int> treeSize(layout.round.size(), 1);
    for (int g = 1; g <= games; ++g)
        for (int f : feeders[g]) treeSize[g] += treeSize[f];
    for (int g = 1; g <= games; ++g)
        if (layout.parent[g] == 0) layout.finals.push_back(g);
    // The biggest tree first: the championship with the first-round games on the left.
    std::stable_sort(layout.finals.begin(), layout.finals.end(),
                     [&](int x, int y) { return treeSize[x] > treeSize[y]; });

    // The top edge of the next free row. The recursion below moves it on and all trees share it,
    // so each tree starts under the one before.
    double leafTop = margin;
    int lastRound = 1;
    std::vector<double> middle(layout.round.size(), 0);
    // A lambda has no name for itself inside its body, so it is handed to itself as the first
    // argument in order to recurse.
    auto place = [&](auto&& self, int g) -> void {
        if (feeders[g].empty()) {
            middle[g] = leafTop + boxHeight / 2;
            leafTop += rowStep;
        } else {
            double sum = 0;
            // The feeders must be placed first, since their middles decide this one. Two
            // first-round games at tops 6 and 88 have their middles at 38 and 120; the game they
            // feed gets 79, so its top is 47.
            for (int f : feeders[g]) self(self, f), sum += middle[f];
            middle[g] = sum / static_cast<double>(feeders[g].size());
        }
        layout.top[g] = middle[g] - boxHeight / 2;
    };
    // Runs in the sorted order, so the biggest tree gets the top of the drawing. Trees of equal
    // size keep the order of their game numbers, because the sort is stable.
    for (int final : layout.finals) {
        place(place, final);
        leafTop += treeGap;
        lastRound = std::max(lastRound, layout.round[final]);
    }
    // One column more than the last round, for the box with the final's winner. With two rounds
    // that box starts at 6 + 2 * 226 = 458 and ends at 644, and the margin makes the width 650.
    layout.width = 2 * margin + lastRound * columnStep + boxWidth;
    // After the loop leafTop lies a tree gap and a row gap below the last box, so both are taken
    // off again. One tree over two first-round games leaves it at 196; 196 - 26 - 18 + 6 = 158,
    // which is the last box's bottom edge at 152 plus the margin. Without games only the two
    // margins remain.
    layout.height = layout.finals.empty() ? 2 * margin : leafTop - treeGap - (rowStep - boxHeight) + margin;
    return layout;
}

// Rounds count from 1: round 1 starts at 6, round 2 at 232.
double columnX(int round) { return margin + (round - 1) * columnStep; }

void drawBracket(std::string& out, const StoredPool& pool) {
    const int games = gamesInBracket(pool);
    const BracketLayout layout = layBracket(pool);
    const std::vector<GameTeams> teams = teamsByGame(pool);
    auto decided = [&](int g) { return !pool.gameTable(g, winnerColumn).empty(); };
    // slot is 1 or 2, and the half unit puts the result in the middle of the slot. For a box whose
    // top is 47, slot 1 gives 78 and slot 2 gives 100.
    auto slotMiddle = [&](int g, int slot) { return layout.top[g] + headHeight + slotHeight * (slot - 0.5); };

    // Every coordinate below is in the units of this viewBox. The stylesheet overrides width and
    // height, so the drawing scales with the page without any of the numbers changing.
    out += "<div class=\"bracket\">\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + number(layout.width) +
           " " + number(layout.height) + "\" width=\"" + number(layout.width) + "\" height=\"" +
           number(layout.height) + "\" aria-label=\"The bracket\">\n";

    // The lines first, so the boxes lie over their ends.
    for (int g = 1; g <= games; ++g) {
        int to = layout.parent[g];
        // A line leaves the middle of the game's right edge. It ends at the slot its winner takes
        // or, for a final, at the winner's box.
        double x1 = columnX(layout.round[g]) + boxWidth, y1 = layout.top[g] + boxHeight / 2, x2, y2;
        if (to != 0) {
            x2 = columnX(layout.round[to]);
            // The parent takes this game's winner in one of its two slots, so when it is not slot
            // 1 it must be slot 2.
            y2 = slotMiddle(to, bracketTable(to).a.from == CandidateFrom::winnerOf && bracketTable(to).a.number == g ? 1 : 2);
        } else {
            x2 = columnX(layout.round[g] + 1);
            // The winner's box is centred on its final, so this line stays level.
            y2 = y1;
        }
        // The vertical stroke lies 20 units before the target column, halfway across the gap. It
        // is measured from the target, not the source, so a line that skips a column still turns
        // just before the box it enters.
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
        // Inset by one unit on the sides and the top, so the filled heading does not cover the
        // border of the box.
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
            std::string team = knownTeam(slot == 1 ? teams[g].a : teams[g].b);
            // SVG places text by its baseline, so it goes a little below the middle of the slot
            // for the letters to look centred.
            double baseline = slotMiddle(g, slot) + 4.5;
            const char* name = slot == 1 ? "a" : "b";
            if (team.empty()) {
                // A slot that is still open stays blank when a winner will fill it, because a line
                // already leads there from the feeding game. Losers have no line, so the text
                // names the game they come from.
                if (c.from != CandidateFrom::loserOf) continue;
                out += "<text class=\"from\" x=\"" + number(x + 8) + "\" y=\"" + number(baseline) + "\">loser of " +
                       cutName(pool.gameTable(c.number, nameColumn), 17) + "</text>\n";
                continue;
            }
            // Both are false while the game is open, and the name is then drawn without a win or
            // loss style.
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
        // Centres a box of 42 units on the middle of the final, where the level line from
        // drawBracket's first loop arrives: with the final's top at 47 the box starts at 58 and
        // its middle is 79.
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

std::string outcomesText(int wins, int outcomes) {
    return "in " + std::to_string(wins) + " of " + std::to_string(outcomes) + (outcomes == 1 ? " outcome" : " outcomes");
}

// A result of an open game that keeps a player in it: the player's winning outcomes among those
// with that result.
struct NeededResult {
    int game;
    std::string team;
    int wins, outcomes;
    double spread;   // how far the player's share of winning outcomes moves with this game
};

// The undecided games whose result changes the player's chances most (at most two, the widest
// swing first), each with the result that keeps the player in it best.
std::vector<NeededResult> neededResults(const PoolOutlook& outlook, const PlayerOutlook& row) {
    std::vector<NeededResult> needs;
    if (!outlook.withWhatIf) return needs;
    const auto& results = outlook.openResults;
    for (std::size_t first = 0; first < results.size();) {
        std::size_t end = first;
        while (end < results.size() && results[end].game == results[first].game) ++end;
        double best = -1, worst = 2;
        std::size_t bestAt = first;
        for (std::size_t i = first; i < end; ++i) {
            double share = results[i].outcomes > 0 ? double(row.winsIf[i]) / results[i].outcomes : 0;
            if (share > best) best = share, bestAt = i;
            worst = std::min(worst, share);
        }
        if (best > worst)
            needs.push_back({results[bestAt].game, results[bestAt].team, row.winsIf[bestAt],
                             results[bestAt].outcomes, best - worst});
        first = end;
    }
    std::stable_sort(needs.begin(), needs.end(),
                     [](const NeededResult& a, const NeededResult& b) { return a.spread > b.spread; });
    if (needs.size() > 2) needs.resize(2);
    return needs;
}

void drawStandings(std::string& out, const StoredPool& pool, const PoolOutlook& outlook,
                   const std::vector<StandingsPlace>& order) {
    const std::string& question = pool.poolText[questionSlot];
    const std::string& result = pool.poolText[resultSlot];
    const bool answered = !result.empty();
    const float answer = numericValue(result);
    out += "<section id=\"standings\">\n<h2>Standings</h2>\n";
    if (!question.empty() || answered) {
        out += "<p>Tie-breaker: " + (question.empty() ? std::string("the guess") : htmlText(question));
        out += answered ? "; the answer is <strong>" + plainDecimal(answer) + "</strong>.</p>\n"
                        : "; no answer yet.</p>\n";
    }
    if (order.empty()) {
        out += "<p>No players yet.</p>\n</section>\n";
        return;
    }

    // Players on equal points are told apart by hand: the closest guess to the answer. A player
    // without a guess ranks with the 0s and takes no part.
    auto distance = [&](int player) { return std::fabs(numericValue(pool.playerTable(player, guessField)) - answer); };
    auto hasGuess = [&](int player) { return !pool.playerTable(player, guessField).empty(); };
    std::vector<char> closest(static_cast<std::size_t>(maxPlayers) + 1, 0);
    if (answered)
        for (std::size_t first = 0; first < order.size();) {
            std::size_t end = first;
            while (end < order.size() && order[end].place == order[first].place) ++end;
            float best = INFINITY;
            int guesses = 0;
            for (std::size_t i = first; i < end; ++i)
                if (hasGuess(order[i].player)) best = std::min(best, distance(order[i].player)), ++guesses;
            if (guesses > 1)
                for (std::size_t i = first; i < end; ++i)
                    if (hasGuess(order[i].player) && distance(order[i].player) == best) closest[order[i].player] = 1;
            first = end;
        }

    out += "<div class=\"scroll\">\n<table class=\"standings\">\n<thead><tr><th class=\"n place\" scope=\"col\">Place</th>"
           "<th class=\"name\" scope=\"col\">Player</th><th class=\"n\" scope=\"col\">Points</th><th scope=\"col\">Tie-breaker</th>"
           "<th class=\"n\" scope=\"col\">Most still<br>reachable</th><th class=\"n\" scope=\"col\">Best<br>place</th>"
           "<th class=\"n\" scope=\"col\">Worst<br>place</th><th scope=\"col\">Can still win</th></tr></thead>\n<tbody>\n";
    for (const StandingsPlace& standing : order) {
        const PlayerOutlook& row = outlook.rows[static_cast<std::size_t>(standing.player) - 1];
        const bool canWin = row.winsAlone + row.winsShared > 0;
        const std::string& guess = pool.playerTable(standing.player, guessField);
        out += "<tr id=\"player-" + std::to_string(standing.player) + "\"" + (canWin ? "" : " class=\"out\"") + ">";
        out += "<td class=\"n place\">" + std::to_string(standing.place) + "</td>";
        out += "<th scope=\"row\" class=\"name\">" + htmlText(pool.playerTable(standing.player, nameField)) + "</th>";
        out += "<td class=\"n points\">" + plainDecimal(row.points) + "</td>";
        out += "<td class=\"guess\">";
        if (guess.empty()) {
            out += "none <span class=\"off\">(ranks as 0)</span>";
        } else {
            out += plainDecimal(numericValue(guess));
            if (answered) out += " <span class=\"off\">(" + plainDecimal(distance(standing.player)) + " off)</span>";
            if (closest[standing.player]) out += "<span class=\"closest\">\u25c6 closest</span>";
        }
        out += "</td>";
        out += "<td class=\"n\">" + plainDecimal(row.maxPoints) + "</td>";
        out += "<td class=\"n\">" + std::to_string(row.bestPlace) + "</td>";
        out += "<td class=\"n\">" + std::to_string(row.worstPlace) + "</td>";
        out += "<td class=\"chances\">";
        if (row.winsAlone > 0) out += "<span class=\"chance\">alone " + outcomesText(row.winsAlone, outlook.outcomes) + "</span>";
        if (row.winsShared > 0) out += "<span class=\"chance\">shared " + outcomesText(row.winsShared, outlook.outcomes) + "</span>";
        if (!canWin) out += "<span class=\"nochance\">\u2717 no longer</span>";
        if (canWin)
            for (const NeededResult& need : neededResults(outlook, row)) {
                const std::string& gameName = pool.gameTable(need.game, nameColumn);
                out += "<span class=\"needs\">needs " + (need.team.empty() ? std::string("the unknown loser") : htmlText(need.team)) +
                       " in " + (gameName.empty() ? "game " + std::to_string(need.game) : htmlText(gameName)) + " (wins " +
                       outcomesText(need.wins, need.outcomes) + ")</span>";
            }
        out += "</td></tr>\n";
    }
    out += "</tbody>\n</table>\n</div>\n</section>\n";
}

// The pointers are to string literals, so the struct can be copied and returned freely and nothing
// has to be released.
struct MarkLook {
    // Goes with the .pick rules in pageStyle. An open pick has no colour rule there and keeps the
    // plain look of a cell.
    const char* className;
    const char* sign;
    // Serves as the text of the legend and as the tooltip of each pick, so the two cannot differ.
    const char* meaning;
};
MarkLook lookOf(PickMark mark) {
    switch (mark) {
    case PickMark::correct: return {"correct", "\u2713", "right"};
    case PickMark::wrong: return {"wrong", "\u2717", "wrong"};
    case PickMark::eliminated: return {"eliminated", "\u2298", "can no longer reach this game"};
    case PickMark::open: return {"open", "\u25cb", "still open"};
    }
    // Reached only by a value outside the enumerators; without it the function could end with no
    // return value.
    return {"open", "?", ""};
}

void drawPicks(std::string& out, const StoredPool& pool, const PoolOutlook& outlook,
               const std::vector<StandingsPlace>& order) {
    if (order.empty()) return;
    const int games = gamesInTables(pool);
    out += "<section id=\"picks\">\n<h2>Everyone&#39;s picks</h2>\n<ul class=\"legend\">";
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
    const std::vector<GameTeams> teams = teamsByGame(pool);
    for (const StandingsPlace& standing : order) {
        const int p = standing.player;
        out += "<tr id=\"picks-" + std::to_string(p) + "\"><th scope=\"row\" class=\"name\">" +
               htmlText(pool.playerTable(p, nameField)) + "</th>";
        for (int g = 1; g <= games; ++g) {
            MarkLook look = lookOf(markPickAmong(pool, teams, p, g));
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

}  // namespace

std::string outlookHtml(const StoredPool& pool, const PoolOutlook& outlook, const std::string& poolName) {
    const std::vector<StandingsPlace> order = standingsOrder(pool);
    const int games = gamesInTables(pool);
    int decidedGames = 0;
    for (int g = 1; g <= games; ++g) decidedGames += !pool.gameTable(g, winnerColumn).empty();
    const std::string& storedTop = pool.poolText[topLineSlot];
    const std::string name = htmlText(poolName);

    std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                      "<meta name=\"generator\" content=\"quintaro-outlook\">\n";
    out += "<title>" + name + " \u2013 standings</title>\n<style>" + pageStyle + "</style>\n</head>\n<body>\n";
    out += "<header>\n<h1>" + name + "</h1>\n<p class=\"topline\">" +
           (storedTop.empty() ? std::string("QUINTARO") : htmlText(storedTop)) + "</p>\n<ul class=\"facts\">";
    out += "<li><strong>" + std::to_string(decidedGames) + "</strong> of " + std::to_string(games) +
           (games == 1 ? " game" : " games") + " decided</li>";
    out += "<li><strong>" + std::to_string(outlook.players) + "</strong>" + (outlook.players == 1 ? " player" : " players") + "</li>";
    out += "<li>Pot <strong>" + money(outlook.pot) + "</strong> (" + money(outlook.entryCost) + " each)</li>";
    out += "<li><strong>" + std::to_string(outlook.outcomes) + "</strong>" +
           (outlook.outcomes == 1 ? " way" : " ways") + " the open games can still go</li>";
    out += "</ul>\n</header>\n";

    out += "<section id=\"bracket\">\n<h2>The bracket</h2>\n";
    drawBracket(out, pool);
    out += "</section>\n";
    drawStandings(out, pool, outlook, order);
    drawPicks(out, pool, outlook, order);
    out += "</body>\n</html>\n";
    return out;
}
