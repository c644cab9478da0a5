// Scores and standings: the score calculation, the ranking by points, the standings list (W, and
// print choice 3) and the selections display (D). The calculation never saves: its totals reach
// the pool file with the next save by another command.
#pragma once

// Brings every player's total up to date from the winners, unless scoresCurrent says it is.
void calculateScores();
// Fills rankOrder with the slots by descending total; a player without a guess ranks as 0 points.
void buildRanking();
// The value the ranking orders the slot by.
float rankingValue(int slot);

void standingsFlow();
// The standings in slot order and in points order, on screen and, when printing, on paper.
void nameList();
void pointsList();

void selectionsFlow();
// Clears the screen and draws rows 1 to 10 of the selections display; cursor at row 11, column 1.
void drawSelectionsHeading();
