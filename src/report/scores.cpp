#include "report/report.h"

void calculateScores() {}
void buildRanking() {}
