// Who can still win a pool: every way its undecided games can still go through the bracket, each
// scored exactly as the program's score calculation scores it, the what-if figures (which results
// of the open games keep each player in it), the money by the payout in the pool's settings file,
// and the tool's table, CSV and JSON.
// The pool file is only ever read: nothing here writes, creates or touches it.
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "poolfile/pool_file.h"
#include "poolfile/pool_money.h"
#include "poolfile/pool_settings.h"

// One way an undecided bracket game can still end: a candidate that can reach it wins it.
struct OpenResult {
    int game = 0;
    // The whole name, in code page 437, as the bracket carries it; empty for the unknown loser of
    // a game whose entered winner is neither of its candidates.
    std::string team;
    int outcomes = 0;   // the outcomes with this result
};

struct PlayerOutlook {
    int player = 0;   // slot number
    float points = 0, maxPoints = 0;
    int bestPlace = 0, worstPlace = 0;
    int winsAlone = 0, winsShared = 0;
    // The what-if figures, only when asked for. winsIf[i]: the outcomes with openResults[i] in
    // which the player finishes first, alone or shared.
    std::vector<int> winsIf;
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


// --- The places the money goes by --------------------------------------------------------------
// The program's ranking values decide; among players equal on one, once the tie-breaker's answer
// is in, the guess closer to it goes first (a player without a guess after every guess). Players
// equal on both share the places they cover: each gets the sum of those places' shares divided
// among them. A player is in the money when fewer players are ahead than there are paid places.

// Per listed player (index 0 for slot 1): the rank of the distance of the guess from the answer
// among all the distances (0 for the closest), every player 0 while there is no answer.
std::vector<int> guessClasses(const StoredPool& pool, int players);
struct MoneyPlace {
    int ahead = 0;   // players before this one
    int equal = 1;   // players sharing its places, itself among them
};
// Per player, from the ranking values and guess classes of one outcome (or of the results so far).
std::vector<MoneyPlace> moneyPlaces(const std::vector<float>& rankingValues, const std::vector<int>& classes);
// The per cent of the pot a place gets under these shares.
float shareOfPot(MoneyPlace place, const std::vector<float>& shares);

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

// The total the score calculation stores for these correct games (bit g-1 for game g), as a
// number: each game's point value added in game order, the total kept as text in between.
float totalForCorrectGames(const StoredPool& pool, unsigned correctGames);
PoolOutlook calculateOutlook(const StoredPool& pool, bool withWhatIf = false, const PoolMoney& money = {});
// The same figures by the exact walk over the totals as floats, whatever the point values; what
// calculateOutlook takes when the whole-number walk cannot be used.
PoolOutlook calculateOutlookExactly(const StoredPool& pool, bool withWhatIf = false, const PoolMoney& money = {});
// What either walk leaves for the what-if figures, by result r = i * teams + t (the i-th undecided
// game won by team number t): the outcomes with it, and each player's wins among them.
void addWhatIfFigures(PoolOutlook& outlook, const std::vector<int>& undecidedGames, std::size_t teams,
                      const std::function<std::string_view(std::size_t team)>& teamName,
                      const std::vector<int>& outcomesWith,
                      const std::function<int(std::size_t player, std::size_t result)>& winsWith);

struct StandingsPlace {
    int player = 0;   // slot number
    int place = 0;    // the position in the list, as W numbers it
    bool equalPoints = false;   // another player has the same ranking value
};
// The listed players in the order of the program's own ranking of the totals as they stand,
// worked out by its score calculation on a copy of the pool.
std::vector<StandingsPlace> standingsOrder(const StoredPool& pool);


// The what-if columns follow the picks when the outlook was worked out with the what-if figures.
std::string outlookTable(const StoredPool& pool, const PoolOutlook& outlook, bool withPicks);
std::string outlookCsv(const StoredPool& pool, const PoolOutlook& outlook, bool withPicks);
std::string outlookJson(const StoredPool& pool, const PoolOutlook& outlook, bool withPicks);
