#include "page/bracket_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "model/pool_rules.h"
#include "outcomes/bracket_reach.h"
#include "page/html_kit.h"

namespace {

// The width of a text in DejaVu Sans, the pages' font, a little above what the font gives: its
// capitals one by one, other letters and digits as an average.
double textWidth(std::string_view cp437, double size, bool bold) {
    static const double capitals[26] = {.684, .686, .698, .770, .632, .575, .775, .752, .295, .295, .656, .557, .863,
                                        .748, .787, .603, .787, .695, .635, .611, .732, .684, .989, .685, .611, .685};
    double em = 0;
    for (unsigned char c : cp437)
        em += c >= 'A' && c <= 'Z' ? capitals[c - 'A'] : c == ' ' ? .318 : c >= '0' && c <= '9' ? .636
              : c == 'i' || c == 'l' || c == 'j' || c == '.' || c == ',' || c == '\'' ? .3
              : c == 'm' || c == 'w' ? .95 : c >= 0x80 ? .75 : .62;
    return em * size * (bold ? 1.12 : 1.03);
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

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
    for (int g = 1; g <= games; ++g) {
        layout.round[g] = roundOf(g);
        const LaterPlace to = winnerGoesTo(g);
        if (to.game <= games) layout.parent[g] = to.game;
        for (BracketCandidate c : {bracketTable(g).a, bracketTable(g).b})
            if (c.winnerOf()) feeders[g].push_back(c.winnerOf());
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

// A text drawn whole in the room it has: as it is where it fits, else narrower (its letters
// pressed together), else in two lines of a smaller size split at the blank nearest its middle
// (a heading, which has room for one line, is cut instead: its box's title holds it whole).
// attributes go on the <text> element; sign (UTF-8) stands before the name on its first line.
std::string fittedText(const std::string& attributes, double x, double middle, const std::string& sign,
                       const std::string& cp437, double size, bool bold, double room, bool twoLines = true) {
    const double signWidth = sign.empty() ? 0 : 1.15 * size;
    auto squeezed = [](double width, double space) {
        return width > space ? " textLength=\"" + number(std::floor(space)) + "\" lengthAdjust=\"spacingAndGlyphs\""
                             : std::string();
    };
    const double width = signWidth + textWidth(cp437, size, bold);
    auto oneLine = [&](const std::string& shown, double shownWidth) {
        return "<text " + attributes + " x=\"" + number(x) + "\" y=\"" + number(middle + 0.35 * size) + "\"" +
               squeezed(shownWidth, room) + ">" + sign + shown + "</text>\n";
    };
    if (width <= 1.3 * room) return oneLine(htmlText(cp437), width);
    if (!twoLines) {
        std::string cut = cp437;
        while (!cut.empty() && signWidth + textWidth(cut + "..", size, bold) > 1.3 * room) cut.pop_back();
        return oneLine(htmlText(cut) + "\u2026", signWidth + textWidth(cut + "..", size, bold));
    }
    std::size_t split = cp437.size() / 2;
    for (std::size_t at = 0; at < cp437.size(); ++at)
        if (cp437[at] == ' ' && (split == cp437.size() / 2 || std::abs(double(at) - double(cp437.size()) / 2) <
                                                                   std::abs(double(split) - double(cp437.size()) / 2)))
            split = at;
    const std::string first = cp437.substr(0, split), second = cp437.substr(cp437[split] == ' ' ? split + 1 : split);
    const double small = size * 0.8;
    const double firstWidth = signWidth * 0.8 + textWidth(first, small, bold), secondWidth = textWidth(second, small, bold);
    return "<text " + attributes + " font-size=\"" + number(small) + "\">" + "<tspan x=\"" + number(x) + "\" y=\"" +
           number(middle - 0.15 * small) + "\"" + squeezed(firstWidth, room) + ">" + sign + htmlText(first) +
           "</tspan><tspan x=\"" + number(x) + "\" y=\"" + number(middle + 0.85 * small) + "\"" +
           squeezed(secondWidth, room) + ">" + htmlText(second) + "</tspan></text>\n";
}

std::string drawBracket(const StoredPool& pool, const GameResults& results, const std::vector<PickMark>* marks) {
    const int games = gamesInBracket(pool);
    const BracketLayout layout = layBracket(pool);
    const OpenGames open = openGames(pool, results);
    const std::vector<GameTeams> teams = teamsByGame(open);
    // The one team a place can still hold, empty while the results leave it open.
    auto knownTeam = [&](TeamSet place) {
        const int team = onlyTeam(place);
        return team < 0 ? std::string() : open.teamName[static_cast<std::size_t>(team)];
    };
    // A box is drawn as decided by the winners entered, whatever it shows.
    auto decided = [&](int g) { return !pool.gameTable(g, winnerColumn).empty() || (!marks && !results[g].empty()); };
    auto markOf = [&](int g) {
        return marks && static_cast<std::size_t>(g) <= marks->size() ? (*marks)[static_cast<std::size_t>(g) - 1] : PickMark::picked;
    };
    auto slotMiddle = [&](int g, int slot) { return layout.top[g] + headHeight + slotHeight * (slot - 0.5); };
    const double teamRoom = boxWidth - 16, headRoom = boxWidth - 14;

    // The drawing scrolls sideways on a narrow screen: a region with a name, reachable from the keyboard.
    std::string out = "<div class=\"bracket\" role=\"region\" aria-label=\"" +
                      std::string(marks ? "Your picks in the bracket" : "The bracket") +
                      "\" tabindex=\"0\">\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + number(layout.width) +
                      " " + number(layout.height) + "\" width=\"" + number(layout.width) + "\" height=\"" +
                      number(layout.height) + "\">\n";

    // The lines first, so the boxes lie over their ends.
    for (int g = 1; g <= games; ++g) {
        int to = layout.parent[g];
        double x1 = columnX(layout.round[g]) + boxWidth, y1 = layout.top[g] + boxHeight / 2, x2, y2;
        if (to != 0) {
            x2 = columnX(layout.round[to]);
            y2 = slotMiddle(to, winnerGoesTo(g).place);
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
        const std::string& winner = results[g];
        const std::string pointsShown = gamePointsText(pool, g);
        out += "<g class=\"game" + std::string(decided(g) ? " decided" : " undecided") + "\" id=\"game-" +
               std::to_string(g) + "\">\n";
        out += "<title>" + gameNameText(pool, g) + ", " + gamePointsInWords(pool, g);
        if (!marks) out += decided(g) ? ", won by " + htmlText(winner) : std::string(", not decided yet");
        else if (winner.empty()) out += ", no pick";
        else out += ", your pick " + htmlText(winner) + (markOf(g) == PickMark::picked ? "" : std::string(": ") + lookOf(markOf(g)).meaning);
        out += "</title>\n";
        out += "<rect class=\"box\" x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(boxWidth) +
               "\" height=\"" + number(boxHeight) + "\" rx=\"4\"/>\n";
        out += "<rect class=\"head\" x=\"" + number(x + 1) + "\" y=\"" + number(y + 1) + "\" width=\"" +
               number(boxWidth - 2) + "\" height=\"" + number(headHeight - 1) + "\" rx=\"3\"/>\n";
        const double pointsWidth = textWidth(pointsShown, 11, false) + 6;
        out += fittedText("class=\"gname\"", x + 7, y + 10, "", gameName(pool, g), 12, true, headRoom - pointsWidth, false);
        out += "<text class=\"gpts\" x=\"" + number(x + boxWidth - 7) + "\" y=\"" + number(y + 14) +
               "\" text-anchor=\"end\">" + pointsShown + "</text>\n";
        out += "<line class=\"split\" x1=\"" + number(x) + "\" y1=\"" + number(y + headHeight + slotHeight) + "\" x2=\"" +
               number(x + boxWidth) + "\" y2=\"" + number(y + headHeight + slotHeight) + "\"/>\n";
        int slot = 0;
        for (BracketCandidate c : {bracketTable(g).a, bracketTable(g).b}) {
            ++slot;
            const GameTeams& places = teams[static_cast<std::size_t>(g)];
            std::string team = knownTeam(slot == 1 ? places.a : places.b);
            const double middle = slotMiddle(g, slot);
            const char* name = slot == 1 ? "a" : "b";
            if (team.empty()) {
                if (!c.loserOf()) continue;
                out += fittedText("class=\"from\"", x + 8, middle, "", "loser of " + gameName(pool, c.loserOf()), 11, false, teamRoom);
                continue;
            }
            const bool chosen = !winner.empty() && team == winner;
            // A result: the winner ticked, the loser struck through. A pick: the picked team
            // marked as it stands, the other left plain.
            std::string look, sign;
            if (!marks) look = chosen ? " won" : !winner.empty() ? " lost" : "", sign = chosen ? "\u2713 " : "";
            else if (chosen) look = std::string(" pick ") + lookOf(markOf(g)).className, sign = markOf(g) == PickMark::picked ? "" : std::string(lookOf(markOf(g)).sign) + " ";
            if (!look.empty() && look != " lost")
                out += "<rect class=\"bg" + look + "\" x=\"" + number(x + 1) + "\" y=\"" +
                       number(y + headHeight + slotHeight * (slot - 1) + 1) + "\" width=\"" + number(boxWidth - 2) +
                       "\" height=\"" + number(slotHeight - 2) + "\"/>\n";
            out += fittedText("class=\"team" + look + "\" id=\"game-" + std::to_string(g) + "-" + name + "\"", x + 8, middle,
                              sign, team, 13, chosen, teamRoom);
        }
        out += "</g>\n";
    }

    // Each final's winner in a box of its own at the right.
    for (int final : layout.finals) {
        const double x = columnX(layout.round[final] + 1), y = layout.top[final] + boxHeight / 2 - (headHeight + slotHeight) / 2;
        const std::string& winner = results[final];
        out += "<g class=\"result" + std::string(decided(final) ? " decided" : "") + "\" id=\"winner-" +
               std::to_string(final) + "\">\n";
        out += "<rect class=\"box\" x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(boxWidth) +
               "\" height=\"" + number(headHeight + slotHeight) + "\" rx=\"4\"/>\n";
        out += fittedText("class=\"rlabel\"", x + 7, y + 10, "", (marks ? "Your pick, " : "Winner, ") + gameName(pool, final), 11,
                          false, headRoom, false);
        if (!winner.empty()) {
            const std::string look = marks ? std::string(" pick ") + lookOf(markOf(final)).className : " won";
            const std::string sign = marks && markOf(final) != PickMark::picked ? std::string(lookOf(markOf(final)).sign) + " " : "";
            out += fittedText("class=\"team" + look + "\"", x + 8, y + headHeight + slotHeight / 2, sign, winner, 13, true, teamRoom);
        }
        out += "</g>\n";
    }
    out += "</svg>\n</div>\n";
    return out;
}

}  // namespace

std::string bracketDrawing(const StoredPool& pool, const GameResults& results) { return drawBracket(pool, results, nullptr); }

std::string picksDrawing(const StoredPool& pool, const GameResults& picks, const std::vector<PickMark>& marks) {
    return drawBracket(pool, picks, &marks);
}
