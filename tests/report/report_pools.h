// Small pools for the standings and selections tests, filled straight into the tables.
#pragma once

#include <string>

#include "pool/pool.h"
#include "console/console.h"

// Eleven games worth 1 to 11 points; game 1 won by ALPHA, game 2 by BRAVO, the rest unplayed.
inline void elevenGames() {
    poolKind = " 2";
    gameCount = 11;
    for (int g = 1; g <= 11; ++g) {
        gameTable(g, nameColumn) = "GAME" + std::to_string(g);
        gameTable(g, pointsColumn) = numberText(static_cast<float>(g));
    }
    gameTable(1, nameColumn) = "QUARTERFIN";
    gameTable(1, pointsColumn) = " 10";
    gameTable(2, pointsColumn) = " 15";
    gameTable(1, winnerColumn) = "ALPHA";
    gameTable(2, winnerColumn) = "BRAVO";
}

inline void addPlayer(int slot, const std::string& name, const std::string& pick1, const std::string& pick2,
                      const std::string& guess) {
    playerTable(slot, nameField) = name;
    playerTable(slot, 1) = pick1;
    playerTable(slot, 2) = pick2;
    playerTable(slot, guessField) = guess;
}

// Totals 10, 25 and 10 in slot order.
inline void threePlayers() {
    elevenGames();
    addPlayer(1, "ANN", "ALPHA", "CHARLIE", "45 points");
    addPlayer(2, "BOB", "ALPHA", "BRAVO", "50");
    addPlayer(3, "CAROL", "ALPHA", "", "40");
}

// Players P001, P002, ... with 10 points each and the guess 7.
template <int Players>
void manyPlayers() {
    elevenGames();
    for (int p = 1; p <= Players; ++p) {
        std::string name = std::to_string(1000 + p);
        name[0] = 'P';
        addPlayer(p, name, "ALPHA", "", "7");
    }
}
