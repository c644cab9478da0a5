// What the walks through the open games give: each player's figures over every outcome, the
// what-if figures, the program's order and the money as the results stand. Both walks fill them
// alike, and the finishing steps here are the same whichever walk gave the figures.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/stored_pool.h"
#include "outcomes/outcome_setup.h"
#include "outcomes/places.h"
#include "poolfile/pool_money.h"

// One way an undecided bracket game can still end: a candidate that can reach it wins it.
struct OpenResult {
    int game = 0;
    // The whole name, in code page 437, as the bracket carries it; empty for the unknown loser of
    // a game whose entered winner is neither of its candidates.
    std::string team;
    int outcomes = 0;   // the outcomes with this result
};

// A player's what-if counts, one per open result. A pool near its end has a few open results, and
// there a separate allocation for every player's counts costs as much as the walk: up to eight are
// kept in the row itself.
class WhatIfCounts {
public:
    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    void resize(std::size_t size) {
        count = size;
        held.fill(0);
        spilled.assign(size > held.size() ? size : 0, 0);
    }
    int& operator[](std::size_t i) { return data()[i]; }
    int operator[](std::size_t i) const { return data()[i]; }
    const int* begin() const { return data(); }
    const int* end() const { return data() + count; }

private:
    int* data() { return count > held.size() ? spilled.data() : held.data(); }
    const int* data() const { return count > held.size() ? spilled.data() : held.data(); }
    std::size_t count = 0;
    std::array<int, 8> held{};
    std::vector<int> spilled;
};

struct PlayerOutlook {
    int player = 0;   // slot number
    float points = 0, maxPoints = 0;
    int bestPlace = 0, worstPlace = 0;
    int winsAlone = 0, winsShared = 0;
    // The what-if figures, only when asked for. winsIf[i]: the outcomes with openResults[i] in
    // which the player finishes first, alone or shared.
    WhatIfCounts winsIf;
    // The index in openResults of the one result that most raises the player's share of winning
    // outcomes (winsIf[i] / openResults[i].outcomes above winsAlone + winsShared over outcomes);
    // -1 when no result raises it.
    int needs = -1;

    // The place in the program's points list (equal ranking values in slot order, as W lists
    // them), and whether another listed player has the same ranking value.
    int place = 0;
    bool equalPoints = false;
    bool paid = false;   // marked paid in the settings file
    // With a payout: the per cent of the pot the player is in line for with the results as they
    // stand, that much of the pot, and the outcomes in which the player finishes in the money.
    float share = 0, prize = 0;
    int inTheMoney = 0;
};

struct PoolOutlook {
    int outcomes = 0;
    int players = 0;
    float entryCost = 0;
    float pot = 0;                     // the entry cost for every player, or every paid player
    int paidPlayers = 0;               // listed players marked paid
    bool paidMarks = false;
    std::vector<float> shares;         // the payout, per cent of the pot by place
    std::vector<PlayerOutlook> rows;   // one per listed player, in slot order
    std::vector<int> rankOrder;        // the listed players' slots in the program's points order
    std::vector<int> guessClasses;     // per listed player, as the setup gave them (guessClasses)
    // Every game of the pool has its winner: the outcome is the only one, and the winners are the
    // players first on the money's places (more than one when they share it).
    bool finished = false;
    std::vector<int> winners;
    bool decidedByGuess = false;       // equal on points, the closest guess decided
    bool withWhatIf = false;           // the what-if figures were asked for
    // Every result the undecided games can still have, by game, then by team name; empty unless
    // the what-if figures were asked for.
    std::vector<OpenResult> openResults;
};

// The outlook a walk fills in: a row for each listed player of the setup, the outcomes there are
// and the guess classes.
PoolOutlook outlookFrame(const OutcomeSetup& setup, bool withWhatIf);
// What either walk leaves for the what-if figures, by result r = i * teams + t (the i-th undecided
// game won by team number t): the outcomes with it, and each player's wins among them, which
// winsWith(r, wins) puts in wins, by player from 0.
void addWhatIfFigures(PoolOutlook& outlook, const std::vector<int>& undecidedGames, std::size_t teams,
                      const std::function<std::string_view(std::size_t team)>& teamName,
                      const std::vector<int>& outcomesWith,
                      const std::function<void(std::size_t result, std::vector<int>& wins)>& winsWith);
// The program's order as the walk found it (standingsOrder or standingsByValue), the money as
// the results stand, and a finished pool's winners, from the points and the guess classes the
// walk left.
void addStandingsAndMoney(const StoredPool& pool, const PoolMoney& money, const std::vector<StandingsPlace>& standings,
                          PoolOutlook& outlook);
