#include "page/pick_marks.h"

#include "model/pool_rules.h"
#include "outcomes/bracket_reach.h"
#include "outcomes/outcome_setup.h"

namespace {

// The bracket's teams as the results stand, and who can still stand in each place of a game.
struct BracketAsItStands {
    OpenGames open;
    std::vector<GameTeams> teams;

    explicit BracketAsItStands(const StoredPool& pool)
        : open(openGames(pool, winnersEntered(pool))), teams(teamsByGame(open)) {}
};

// A pick names a team as the score calculation compares them.
PickMark markAmong(const StoredPool& pool, const BracketAsItStands& bracket, const std::string& pick, int game) {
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

bool anyResult(const StoredPool& pool) {
    for (int g = 1; g <= gamesInTables(pool); ++g)
        if (!pool.gameTable(g, winnerColumn).empty()) return true;
    return false;
}

PickMark markPick(const StoredPool& pool, int player, int game) {
    return markAmong(pool, BracketAsItStands(pool), pool.playerTable(player, game), game);
}

std::vector<PickMark> marksOfOwnPicks(const StoredPool& pool, const std::vector<std::string>& picks) {
    if (!anyResult(pool)) return std::vector<PickMark>(picks.size(), PickMark::picked);
    return marksOfPicks(pool, picks);
}

std::vector<PickMark> marksOfPicks(const StoredPool& pool, const std::vector<std::string>& picks) {
    std::vector<PickMark> marks(picks.size(), PickMark::eliminated);
    const BracketAsItStands bracket(pool);
    for (std::size_t g = 1; g <= picks.size() && static_cast<int>(g) <= gamesInTables(pool); ++g)
        marks[g - 1] = markAmong(pool, bracket, picks[g - 1], static_cast<int>(g));
    return marks;
}

MarkLook lookOf(PickMark mark) {
    switch (mark) {
    case PickMark::correct: return {"correct", "\u2713", "right"};
    case PickMark::wrong: return {"wrong", "\u2717", "wrong"};
    case PickMark::eliminated: return {"eliminated", "\u2298", "can no longer happen"};
    case PickMark::open: return {"open", "\u25cb", "still open"};
    case PickMark::picked: return {"picked", "\u2022", "your pick"};
    }
    return {"open", "?", ""};
}

std::string markSignHtml(PickMark mark) {
    const MarkLook look = lookOf(mark);
    return std::string("<span class=\"sign\" aria-hidden=\"true\">") + look.sign + "</span><span class=\"sr\">" +
           look.meaning + ": </span>";
}

std::string marksLegendHtml(bool ownPicksBeforeAnyResult) {
    std::string out = "<ul class=\"legend\">";
    const std::vector<PickMark> marks = ownPicksBeforeAnyResult
                                            ? std::vector<PickMark>{PickMark::picked}
                                            : std::vector<PickMark>{PickMark::correct, PickMark::wrong,
                                                                    PickMark::eliminated, PickMark::open};
    for (PickMark mark : marks) {
        const MarkLook look = lookOf(mark);
        out += std::string("<li><span class=\"pick ") + look.className + "\"><span class=\"sign\" aria-hidden=\"true\">" +
               look.sign + "</span></span> " + look.meaning + "</li>";
    }
    return out + "</ul>\n";
}
