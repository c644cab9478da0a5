// A pool half-way through the tournament, for the standings page: the first round and the first
// consolation game decided, six games open, six players among them two hostile names, one name
// and one team in code page 437, a team with markup in its name and a player without a guess.
#pragma once

#include <string>
#include <vector>

#include "pool/pool.h"

// Fills the pool in memory.
inline void fillOfficePool() {
    poolKind = "2";
    gameCount = 11;
    applyDefaultGameNames();
    for (int g = 1; g <= 11; ++g) gameTable(g, pointsColumn) = bracketTable(g).defaultPoints;
    storedTopLine = "Office pool & friends";
    tieBreakerQuestion = "Total Points Scored in Championship Game";
    tieBreakerResult = "45";
    const char* const entrants[8] = {"LIONS", "TIGERS", "BEARS", "AT&T <B>", "EAGLES", "HAWKS", "WOLVES", "M\x9aNCHEN"};
    for (int t = 0; t < 8; ++t) gameEntrants(t / 2 + 1, t % 2 + 1) = entrants[t];
    const char* const winners[5] = {"LIONS", "AT&T <B>", "HAWKS", "WOLVES", "BEARS"};
    for (int g = 1; g <= 5; ++g) gameTable(g, winnerColumn) = winners[g - 1];

    struct Player {
        const char* name;
        const char* guess;
        std::vector<std::string> picks;
    };
    const std::string att = "AT&T <B>", munchen = "M\x9aNCHEN";
    const std::vector<Player> players = {
        {"Anna", "42", {"LIONS", "BEARS", "HAWKS", "WOLVES", "TIGERS", "LIONS", "EAGLES", "WOLVES", "EAGLES", "HAWKS", "LIONS"}},
        {"<script>alert(1)</script>", "50", {"LIONS", att, "HAWKS", munchen, "BEARS", att, "WOLVES", munchen, "BEARS", "LIONS", munchen}},
        {"Tom & \"Jerry\"", "45", {"LIONS", att, "EAGLES", "WOLVES", "BEARS", "LIONS", "HAWKS", "WOLVES", "BEARS", att, "WOLVES"}},
        {"M\x81ller", "40", {"TIGERS", "BEARS", "HAWKS", "WOLVES", att, "TIGERS", munchen, "HAWKS", munchen, "WOLVES", "HAWKS"}},
        {"Zo\x89", "", {"LIONS", att, "HAWKS", "WOLVES", "BEARS", "LIONS", "EAGLES", "WOLVES", "BEARS", att, "LIONS"}},
        {"Ben", "30", {"TIGERS", "BEARS", "EAGLES", munchen, "LIONS", "BEARS", "HAWKS", "EAGLES", "LIONS", "TIGERS", "BEARS"}},
    };
    for (int p = 1; p <= static_cast<int>(players.size()); ++p) {
        const Player& player = players[static_cast<std::size_t>(p) - 1];
        playerTable(p, nameField) = player.name;
        playerTable(p, guessField) = player.guess;
        for (int g = 1; g <= 11; ++g) playerTable(p, g) = player.picks[static_cast<std::size_t>(g) - 1];
    }
}
