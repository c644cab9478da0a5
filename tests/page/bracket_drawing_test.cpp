// The bracket drawing on small pools: it draws what it is given as the results, the winners
// entered or a player's picks, and the standings page draws the winners entered with it.
#include <gtest/gtest.h>

#include <string>

#include "harness/test_kit.h"
#include "outcomes/outlook.h"
#include "page/bracket_drawing.h"
#include "page/standings_page.h"

namespace {

// The drawing's text for one place of a game ("a" or "b"), empty when the place shows no team.
std::string placeText(const std::string& drawing, int game, const char* place) {
    const std::string id = "id=\"game-" + std::to_string(game) + "-" + place + "\"";
    std::size_t at = drawing.find(id);
    if (at == std::string::npos) return "";
    std::size_t start = drawing.rfind("<text", at), end = drawing.find("</text>", at);
    return drawing.substr(start, end - start);
}

}  // namespace

TEST(BracketDrawing, DrawsAPlayersPicksAsTheResultsTheyWouldBe) {
    const StoredPool pool = poolFrom("teams ALPHA BRAVO CHARLIE DELTA ECHO FOXTROT GOLF HOTEL\n");
    GameResults picks;
    picks[1] = "BRAVO";
    picks[2] = "CHARLIE";
    picks[6] = "BRAVO";
    const std::string drawing = bracketDrawing(pool, picks);
    EXPECT_EQ(drawing.rfind("<div class=\"bracket\" role=\"region\" aria-label=\"The bracket\" tabindex=\"0\">\n<svg ", 0), 0u) << drawing.substr(0, 80);
    EXPECT_EQ(drawing.substr(drawing.size() - 14), "</svg>\n</div>\n");
    // A picked winner is marked as won, the other team of the game as lost, and each goes on.
    EXPECT_NE(placeText(drawing, 1, "b").find("class=\"team won\""), std::string::npos) << placeText(drawing, 1, "b");
    EXPECT_NE(placeText(drawing, 1, "b").find("\u2713 BRAVO"), std::string::npos);
    EXPECT_NE(placeText(drawing, 1, "a").find("class=\"team lost\""), std::string::npos);
    EXPECT_NE(placeText(drawing, 5, "a").find(">ALPHA"), std::string::npos) << "the loser of game 1";
    EXPECT_NE(placeText(drawing, 11, "a").find(">BRAVO"), std::string::npos) << "the winner of game 6";
    // Where the picks leave a place open, the loser's place says whose loser it takes.
    EXPECT_EQ(placeText(drawing, 7, "a"), "");
    EXPECT_NE(drawing.find(">loser of GAME #3</text>"), std::string::npos);
    EXPECT_EQ(placeText(drawing, 8, "a"), "") << "a winner's place still open shows nothing";

    // The same picks entered as the winners draw the same bracket on the standings page.
    StoredPool decided = pool;
    for (int g = 1; g <= 11; ++g) decided.gameTable(g, winnerColumn) = picks[g];
    EXPECT_EQ(bracketDrawing(decided, winnersEntered(decided)), drawing);
    EXPECT_NE(outlookHtml(decided, calculateOutlook(decided), "CUP").find(drawing), std::string::npos);
}
