// Small pools for the entry tests: eight teams in the four first-round games, the default game
// names and points, and a reader for the pool file a session left behind.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "entry/bracket.h"
#include "harness/session.h"
#include "pool/pool.h"

// Game 1 ALPHA-BRAVO, game 2 CHARLIE-DELTA, game 3 ECHO-FOXTROT, game 4 GOLF-HOTEL.
inline void eightTeamPool() {
    teamCount = 8;
    poolKind = "2";
    tieBreakerQuestion = "Total Points Scored in Championship Game";
    costText = "2";
    gameCount = 11;
    for (int g = 1; g <= 11; ++g) {
        gameTable(g, nameColumn) = bracketTable(g).defaultName;
        gameTable(g, pointsColumn) = g <= 4 ? " 1" : " 2";
    }
    const char* teams[4][2] = {{"ALPHA", "BRAVO"}, {"CHARLIE", "DELTA"}, {"ECHO", "FOXTROT"}, {"GOLF", "HOTEL"}};
    for (int g = 1; g <= 4; ++g) {
        gameEntrants(g, 1) = teams[g - 1][0];
        gameEntrants(g, 2) = teams[g - 1][1];
        poolText[2 * g - 1] = teams[g - 1][0];
        poolText[2 * g] = teams[g - 1][1];
    }
}

// The pool as the file holds it now.
inline std::unique_ptr<ProgramState> storedPool(const Session& s, const std::string& name) {
    auto pool = std::make_unique<ProgramState>();
    if (!readPoolFileBytes(s.file(name), *pool)) return nullptr;
    return pool;
}

// After the last game both screens clear the panel's header and rows and the command line.
inline void expectPanelCleared(const Session& s) {
    EXPECT_EQ(s.row(5, 60), "");
    EXPECT_EQ(s.row(7, 62), "");
    EXPECT_EQ(s.row(8, 62), "");
    EXPECT_EQ(s.row(24), "");
}
