// The bracket of eleven games and its candidate rules, the A/B selection prompt with its panel,
// and the two screens that use them: player entry (C) and winner entry (G).
#pragma once

void runPlayerEntry();
void runWinnerEntry();
