#include "page/bracket_drawing.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "model/pool_rules.h"
#include "outcomes/bracket_reach.h"
#include "page/html_kit.h"

namespace {

// A long name cut for a box of fixed width; the whole name stays in the box's tooltip.
std::string cutName(const std::string& cp437, std::size_t length) {
    return cp437.size() <= length ? htmlText(cp437) : htmlText(cp437.substr(0, length - 1)) + "\u2026";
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

}  // namespace

std::string bracketDrawing(const StoredPool& pool, const GameResults& results) {
    const int games = gamesInBracket(pool);
    const BracketLayout layout = layBracket(pool);
    const OpenGames open = openGames(pool, results);
    const std::vector<GameTeams> teams = teamsByGame(open);
    // The one team a place can still hold, empty while the results leave it open.
    auto knownTeam = [&](TeamSet place) {
        const int team = onlyTeam(place);
        return team < 0 ? std::string() : open.teamName[static_cast<std::size_t>(team)];
    };
    auto decided = [&](int g) { return !results[g].empty(); };
    auto slotMiddle = [&](int g, int slot) { return layout.top[g] + headHeight + slotHeight * (slot - 0.5); };

    std::string out = "<div class=\"bracket\">\n<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + number(layout.width) +
           " " + number(layout.height) + "\" width=\"" + number(layout.width) + "\" height=\"" +
           number(layout.height) + "\" aria-label=\"The bracket\">\n";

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
        out += "<g class=\"game" + std::string(decided(g) ? " decided" : " undecided") + "\" id=\"game-" +
               std::to_string(g) + "\">\n";
        out += "<title>" + htmlText(pool.gameTable(g, nameColumn)) + ", " +
               gamePointsText(pool, g) +
               (decided(g) ? ", won by " + htmlText(winner) : std::string(", not decided yet")) + "</title>\n";
        out += "<rect class=\"box\" x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(boxWidth) +
               "\" height=\"" + number(boxHeight) + "\" rx=\"4\"/>\n";
        out += "<rect class=\"head\" x=\"" + number(x + 1) + "\" y=\"" + number(y + 1) + "\" width=\"" +
               number(boxWidth - 2) + "\" height=\"" + number(headHeight - 1) + "\" rx=\"3\"/>\n";
        out += "<text class=\"gname\" x=\"" + number(x + 7) + "\" y=\"" + number(y + 14) + "\">" +
               cutName(pool.gameTable(g, nameColumn), 17) + "</text>\n";
        out += "<text class=\"gpts\" x=\"" + number(x + boxWidth - 7) + "\" y=\"" + number(y + 14) +
               "\" text-anchor=\"end\">" + gamePointsText(pool, g) + "</text>\n";
        out += "<line class=\"split\" x1=\"" + number(x) + "\" y1=\"" + number(y + headHeight + slotHeight) + "\" x2=\"" +
               number(x + boxWidth) + "\" y2=\"" + number(y + headHeight + slotHeight) + "\"/>\n";
        int slot = 0;
        for (BracketCandidate c : {bracketTable(g).a, bracketTable(g).b}) {
            ++slot;
            const GameTeams& places = teams[static_cast<std::size_t>(g)];
            std::string team = knownTeam(slot == 1 ? places.a : places.b);
            double baseline = slotMiddle(g, slot) + 4.5;
            const char* name = slot == 1 ? "a" : "b";
            if (team.empty()) {
                if (!c.loserOf()) continue;
                out += "<text class=\"from\" x=\"" + number(x + 8) + "\" y=\"" + number(baseline) + "\">loser of " +
                       cutName(pool.gameTable(c.loserOf(), nameColumn), 17) + "</text>\n";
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
        const std::string& winner = results[final];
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
    return out;
}
