// A pool as an office runs it, for the standings page's screenshots and layout checks: 24
// players whose picks each follow the bracket from their own earlier picks, two of them level at
// the top (Olga Ivanova and Bob Jones, the same picks, other guesses), a long name and a player
// without a guess. Half-way (the first six games decided) or finished (all eleven and the
// tie-breaker's answer in).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "harness/session.h"
#include "harness/test_kit.h"
#include "pool/pool.h"

namespace league_detail {

inline const char* const names[24] = {"Olga Ivanova", "Bob Jones", "Priya Raman", "Tom O'Neill", "Christopher Montague",
                                   "Mei Chen", "Sam Okafor", "Lena Fischer", "Raj Patel", "Ana Souza", "Kim Park",
                                   "Joe Smith", "Ines Garcia", "Ola Nordmann", "Yusuf Demir", "Eva Novak", "Li Wei",
                                   "Max Braun", "Zoe Martin", "Nils Berg", "Ada Lovell", "Ben Carter", "Ivy Lee", "Dan Ross"};
inline const char* const teams[8] = {"SHARKS", "BEARS", "LIONS", "TIGERS", "EAGLES", "HAWKS", "WOLVES", "BULLS"};

// The winners (and losers) of the eleven games when game g goes to candidate A where side[g-1]
// is 'A'.
inline void walkBracket(const char* side, std::string winner[12], std::string loser[12]) {
    for (int g = 1; g <= 11; ++g) {
        auto from = [&](BracketCandidate c) -> std::string {
            switch (c.from) {
            case CandidateFrom::entrant: return gameEntrants(g, c.number);
            case CandidateFrom::winnerOf: return winner[c.number];
            case CandidateFrom::loserOf: return loser[c.number];
            }
            return "";
        };
        std::string a = from(bracketTable(g).a), b = from(bracketTable(g).b);
        winner[g] = side[g - 1] == 'A' ? a : b;
        loser[g] = side[g - 1] == 'A' ? b : a;
    }
}

inline void fillLeaguePool(int gamesDecided) {
    poolKind = "2";
    gameCount = 11;
    applyDefaultGameNames();
    for (int g = 1; g <= 11; ++g) gameTable(g, pointsColumn) = bracketTable(g).defaultPoints;
    storedTopLine = "Harbour Office Cup";
    tieBreakerQuestion = "Total points in the championship game";
    for (int t = 0; t < 8; ++t) gameEntrants(t / 2 + 1, t % 2 + 1) = teams[t];
    std::string real[12], realLoser[12];
    const char* const realSides = "ABBAABABBAA";
    walkBracket(realSides, real, realLoser);
    for (int g = 1; g <= gamesDecided; ++g) gameTable(g, winnerColumn) = real[g];
    if (gamesDecided == 11) tieBreakerResult = "168";

    unsigned seed = 20261225;
    for (int p = 1; p <= 24; ++p) {
        playerTable(p, nameField) = names[p - 1];
        playerTable(p, guessField) = p == 17 ? "" : std::to_string(120 + (p * 37) % 90);
        char sides[12] = {};
        for (int g = 0; g < 11; ++g) {
            seed = seed * 1103515245u + 12345u;
            // Most players pick the favourites, so the totals bunch as they do in an office.
            sides[g] = (seed >> 16) % 100 < 62 ? realSides[g] : (realSides[g] == 'A' ? 'B' : 'A');
        }
        // Olga and Bob: every result right but the championship, with guesses apart.
        if (p <= 2) {
            for (int g = 0; g < 11; ++g) sides[g] = realSides[g];
            sides[10] = realSides[10] == 'A' ? 'B' : 'A';
        }
        std::string winner[12], loser[12];
        walkBracket(sides, winner, loser);
        for (int g = 1; g <= 11; ++g) playerTable(p, g) = winner[g];
    }
    playerTable(1, guessField) = "150";
    playerTable(2, guessField) = "190";
}

}  // namespace league_detail

inline void fillLeaguePoolHalfWay() { league_detail::fillLeaguePool(6); }
inline void fillLeaguePoolFinished() { league_detail::fillLeaguePool(11); }

// The pool as its file reads back, the program's state left as a new run has it.
inline StoredPool storedLeaguePool(void (*fill)()) {
    StoredPool pool;
    EXPECT_TRUE(readPoolFileBytes(poolFileOf(fill), pool));
    freshRun();
    return pool;
}

// The settings file the organiser keeps beside it: the payout, and who has paid.
inline std::string leaguePoolSettings(int paidPlayers) {
    std::string text = "payout = 50,30,20\n";
    for (int p = 0; p < paidPlayers; ++p) text += std::string("paid = ") + league_detail::names[p] + "\n";
    return text;
}
