// Scores and standings: the score calculation, the ranking by points, the standings list (W, and
// print choice 3) and the selections display (D).
#pragma once

void calculateScores();
void buildRanking();
void standingsFlow();
void selectionsFlow();
