// Who can still win, against a brute force over every outcome; the tool's table, CSV and JSON.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "harness/test_kit.h"
#include "outcomes/integer_walk.h"
#include "outcomes/outlook.h"
#include "pool/pool.h"
#include "report/report.h"
#include "console/console.h"

namespace {

const char* const teams[8] = {"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO", "FOXTROT", "GOLF", "HOTEL"};

std::unique_ptr<ProgramState> eightTeamPool(std::vector<const char*> points = {}) {
    auto pool = std::make_unique<ProgramState>();
    pool->poolText[17] = "2";
    pool->gameCount = 11;
    for (int g = 1; g <= 11; ++g) pool->gameTable(g, pointsColumn) = g <= int(points.size()) ? points[g - 1] : "1";
    for (int g = 1; g <= 4; ++g) {
        pool->gameEntrants(g, 1) = teams[2 * (g - 1)];
        pool->gameEntrants(g, 2) = teams[2 * (g - 1) + 1];
    }
    return pool;
}

void addPlayer(ProgramState& pool, int slot, const std::string& name, std::vector<std::string> picks,
               const std::string& guess) {
    pool.playerTable(slot, nameField) = name;
    pool.playerTable(slot, guessField) = guess;
    for (int g = 1; g <= int(picks.size()); ++g) pool.playerTable(slot, g) = picks[g - 1];
}

// --- An independent brute force, on texts, from the definitions ------------------------------

std::pair<std::string, std::string> bracketCandidates(const ProgramState& pool, int game,
                                                      const std::vector<std::string>& winner,
                                                      const std::vector<std::string>& loser) {
    auto text = [&](BracketCandidate c) -> std::string {
        switch (c.from) {
        case CandidateFrom::entrant: return pool.gameEntrants(game, c.number);
        case CandidateFrom::winnerOf: return winner[c.number];
        case CandidateFrom::loserOf: return loser[c.number];
        }
        return "";
    };
    return {text(bracketTable(game).a), text(bracketTable(game).b)};
}

// Calls visit with the winner of every game, once per outcome.
void everyOutcome(const ProgramState& pool, const std::function<void(const std::vector<std::string>&)>& visit) {
    int games = int(pool.gameCount);
    std::vector<std::string> winner(std::size_t(games) + 1), loser(12);
    for (int g = 12; g <= games; ++g) winner[g] = pool.gameTable(g, winnerColumn);
    std::function<void(int)> walk = [&](int g) {
        if (g > std::min(games, 11)) return visit(winner);
        auto [a, b] = bracketCandidates(pool, g, winner, loser);
        const std::string& real = pool.gameTable(g, winnerColumn);
        if (!real.empty()) {
            winner[g] = real;
            loser[g] = real == a ? b : real == b ? a : "";
            walk(g + 1);
            return;
        }
        winner[g] = a, loser[g] = b;
        walk(g + 1);
        winner[g] = b, loser[g] = a;
        walk(g + 1);
    };
    walk(1);
}

// The score calculation's steps: the total kept as text, added to game by game.
std::vector<float> totalsFor(const ProgramState& pool, int players, const std::vector<std::string>& winner) {
    std::vector<std::string> total(std::size_t(players) + 1);
    for (int g = 1; g <= int(pool.gameCount); ++g) {
        std::string won = winner[g].substr(0, 12);
        for (int p = 1; p <= players; ++p) {
            std::string picked = pool.playerTable(p, g).substr(0, 12);
            if (!won.empty() && won == picked)
                total[p] = numberText(numericValue(total[p]) + numericValue(pool.gameTable(g, pointsColumn)));
        }
    }
    std::vector<float> points(std::size_t(players) + 1);
    for (int p = 1; p <= players; ++p) points[p] = numericValue(total[p]);
    return points;
}

PoolOutlook bruteForce(const ProgramState& pool) {
    PoolOutlook expected;
    int players = 0;
    while (players < 128 && !pool.playerTable(players + 1, nameField).empty()) ++players;
    for (int p = 1; p <= players; ++p) expected.rows.push_back({p, 0, -1e30f, 1000, 0, 0, 0, {}, -1});
    std::vector<std::string> realWinners(std::size_t(pool.gameCount) + 1);
    for (int g = 1; g <= int(pool.gameCount); ++g) realWinners[g] = pool.gameTable(g, winnerColumn);
    std::vector<float> now = totalsFor(pool, players, realWinners);
    for (int p = 1; p <= players; ++p) expected.rows[p - 1].points = now[p];

    everyOutcome(pool, [&](const std::vector<std::string>& winner) {
        ++expected.outcomes;
        std::vector<float> points = totalsFor(pool, players, winner), ranking(points);
        for (int p = 1; p <= players; ++p)
            if (pool.playerTable(p, guessField).empty()) ranking[p] = 0;
        for (int p = 1; p <= players; ++p) {
            PlayerOutlook& row = expected.rows[p - 1];
            int greater = 0, equal = 0;
            for (int q = 1; q <= players; ++q) {
                greater += ranking[q] > ranking[p];
                equal += q != p && ranking[q] == ranking[p];
            }
            row.maxPoints = std::max(row.maxPoints, points[p]);
            row.bestPlace = std::min(row.bestPlace, greater + 1);
            row.worstPlace = std::max(row.worstPlace, greater + 1);
            if (greater == 0) ++(equal == 0 ? row.winsAlone : row.winsShared);
        }
    });
    return expected;
}

void expectSameOutlook(const PoolOutlook& got, const PoolOutlook& expected, const std::string& pool) {
    ASSERT_EQ(got.outcomes, expected.outcomes) << pool;
    ASSERT_EQ(got.rows.size(), expected.rows.size()) << pool;
    for (std::size_t r = 0; r < got.rows.size(); ++r) {
        const PlayerOutlook &a = got.rows[r], &b = expected.rows[r];
        SCOPED_TRACE(pool + ", player " + std::to_string(b.player));
        EXPECT_EQ(a.player, b.player);
        EXPECT_EQ(a.points, b.points);
        EXPECT_EQ(a.maxPoints, b.maxPoints);
        EXPECT_EQ(a.bestPlace, b.bestPlace);
        EXPECT_EQ(a.worstPlace, b.worstPlace);
        EXPECT_EQ(a.winsAlone, b.winsAlone);
        EXPECT_EQ(a.winsShared, b.winsShared);
    }
}

void expectInvariants(const PoolOutlook& outlook) {
    int alone = 0;
    for (const PlayerOutlook& row : outlook.rows) {
        EXPECT_GE(row.maxPoints, row.points) << "player " << row.player;
        // Never first in any outcome unless it wins one, alone or shared.
        EXPECT_EQ(row.bestPlace == 1, row.winsAlone + row.winsShared > 0) << "player " << row.player;
        EXPECT_LE(row.bestPlace, row.worstPlace);
        alone += row.winsAlone;
    }
    EXPECT_LE(alone, outlook.outcomes);
}

// --- Small pools, each showing one way the outlook can go wrong -------------------------------

std::unique_ptr<ProgramState> threePlayersNoWinners() {
    auto pool = eightTeamPool({"1", "2", "1", "1", "2.5", "3", ".1", "3", "1234567", ".5", "10"});
    addPlayer(*pool, 1, "Ann", {"ALPHA", "CHARLIE", "ECHO", "GOLF", "BRAVO", "ALPHA", "FOXTROT", "ECHO", "BRAVO", "CHARLIE", "ALPHA"}, "40");
    addPlayer(*pool, 2, "Bob", {"BRAVO", "DELTA", "FOXTROT", "HOTEL", "ALPHA", "DELTA", "ECHO", "HOTEL", "ALPHA", "BRAVO", "HOTEL"}, "41");
    // Best picks of all, but no tie-breaker guess: ranks as 0 whatever it scores.
    addPlayer(*pool, 3, "Cy", {"ALPHA", "DELTA", "ECHO", "HOTEL", "BRAVO", "ALPHA", "FOXTROT", "HOTEL", "BRAVO", "DELTA", "ALPHA"}, "");
    return pool;
}

std::unique_ptr<ProgramState> someGamesDecided() {
    auto pool = threePlayersNoWinners();
    pool->gameTable(1, winnerColumn) = "ALPHA";
    pool->gameTable(3, winnerColumn) = "FOXTROT";
    pool->gameTable(6, winnerColumn) = "ALPHA";   // semi-final: game 10 takes game 2's winner as a loser
    pool->gameTable(2, winnerColumn) = "DELTA";
    return pool;
}

std::unique_ptr<ProgramState> winnerRenamedSince() {
    auto pool = threePlayersNoWinners();
    pool->gameTable(2, winnerColumn) = "DELTA STATE";   // neither entrant: game 5's candidate B is unknown
    addPlayer(*pool, 4, "Dan", {"", "", "", "", "DELTA", "", "", "", "DELTA"}, "7");
    return pool;
}

std::unique_ptr<ProgramState> namesAlikeInTwelveCharacters() {
    auto pool = eightTeamPool({"2", "2", "2", "2", "1", "4", "1", "4", "1", "2", "8"});
    pool->gameEntrants(1, 1) = "NORTHERN STATE A";
    pool->gameEntrants(1, 2) = "NORTHERN STATE B";   // the same team to the score, another to the bracket
    addPlayer(*pool, 1, "Dee", {"NORTHERN STATE B", "CHARLIE", "ECHO", "GOLF", "NORTHERN STATE A", "NORTHERN STATE X"}, "1");
    addPlayer(*pool, 2, "Eve", {"northern state a", "DELTA", "ECHO", "GOLF", "", "DELTA", "", "", "", "", "ECHO"}, "2");
    addPlayer(*pool, 3, "Flo", {}, "3");
    addPlayer(*pool, 5, "Gap", {"NORTHERN STATE A"}, "4");   // after a free slot: not listed
    return pool;
}

std::unique_ptr<ProgramState> moreGamesThanTheBracket() {
    auto pool = threePlayersNoWinners();
    pool->gameCount = 13;
    pool->gameTable(12, pointsColumn) = "5";
    pool->gameTable(12, winnerColumn) = "ECHO";
    pool->gameTable(13, pointsColumn) = "7";   // undecided and without candidates: nobody scores
    pool->playerTable(1, 12) = "ECHO";
    pool->playerTable(2, 13) = "GOLF";
    return pool;
}

std::unique_ptr<ProgramState> fewerGames() {
    auto pool = threePlayersNoWinners();
    pool->gameCount = 6;
    pool->gameTable(4, winnerColumn) = "HOTEL";
    return pool;
}

std::unique_ptr<ProgramState> randomPool(int players, unsigned seed) {
    auto pool = eightTeamPool({"1", "1", "1", "1", "2.5", "2", "2.5", "2", ".3333333", "3", "5"});
    std::mt19937 random(seed);
    for (int p = 1; p <= players; ++p) {
        std::vector<std::string> picks;
        for (int g = 1; g <= 11; ++g) picks.push_back(random() % 12 == 0 ? "" : teams[random() % 8]);
        addPlayer(*pool, p, std::string("P").append(std::to_string(p)), picks,
                  random() % 5 == 0 ? "" : std::to_string(random() % 90));
    }
    return pool;
}

}  // namespace

namespace {
using NamedPools = std::vector<std::pair<std::string, std::unique_ptr<ProgramState>>>;

// The small pools every comparison with the brute force goes through.
NamedPools smallPools() {
    NamedPools pools;
    pools.emplace_back("three players, no winners", threePlayersNoWinners());
    pools.emplace_back("some games decided", someGamesDecided());
    pools.emplace_back("a winner renamed since", winnerRenamedSince());
    pools.emplace_back("names alike in 12 characters", namesAlikeInTwelveCharacters());
    pools.emplace_back("13 games", moreGamesThanTheBracket());
    pools.emplace_back("6 games", fewerGames());
    pools.emplace_back("12 random players", randomPool(12, 7));
    return pools;
}
}  // namespace

TEST(Outlook, AgreesWithABruteForceOnSmallPools) {
    NamedPools pools = smallPools();
    for (auto& [name, pool] : pools) {
        PoolOutlook outlook = calculateOutlook(*pool);
        expectSameOutlook(outlook, bruteForce(*pool), name);
        expectInvariants(outlook);
    }
}

TEST(Outlook, AgreesWithABruteForceForAllPlayersAndNoWinners) {
    auto pool = randomPool(128, 2024);
    PoolOutlook outlook = calculateOutlook(*pool);
    EXPECT_EQ(outlook.outcomes, 2048);
    EXPECT_EQ(outlook.players, 128);
    expectSameOutlook(outlook, bruteForce(*pool), "128 random players");
    expectInvariants(outlook);
}

TEST(Outlook, CountsOutcomesOfTheUndecidedGamesOnly) {
    struct Case { const char* pool; std::unique_ptr<ProgramState> state; int outcomes; };
    Case cases[] = {{"no winners", threePlayersNoWinners(), 2048},
                    {"four decided", someGamesDecided(), 128},
                    {"13 games, two beyond the bracket", moreGamesThanTheBracket(), 2048},
                    {"6 games, one decided", fewerGames(), 32},
                    {"no games", std::make_unique<ProgramState>(), 1}};
    for (auto& c : cases) EXPECT_EQ(calculateOutlook(*c.state).outcomes, c.outcomes) << c.pool;
}

TEST(Outlook, EveryGameDecidedGivesTheProgramsOwnStandings) {
    auto pool = randomPool(40, 99);
    const char* winners[12] = {"", "ALPHA", "DELTA", "ECHO", "HOTEL", "BRAVO", "ALPHA", "FOXTROT", "HOTEL", "BRAVO", "DELTA", "HOTEL"};
    for (int g = 1; g <= 11; ++g) pool->gameTable(g, winnerColumn) = winners[g];
    PoolOutlook outlook = calculateOutlook(*pool);
    ASSERT_EQ(outlook.outcomes, 1);

    state = *pool;
    state.scoresCurrent = 0;
    calculateScores();
    ASSERT_EQ(state.scoresCurrent, 1) << "the score calculation did not mark the scores current";
    buildRanking();
    auto rankingValue = [](int p) {
        return playerTable(p, guessField).empty() ? 0 : numericValue(playerTable(p, pointsField));
    };
    int firstAtThisValue = 1;
    for (int k = 1; k <= 40; ++k) {
        int p = int(rankOrder[k]);
        if (k > 1 && rankingValue(p) != rankingValue(int(rankOrder[k - 1]))) firstAtThisValue = k;
        const PlayerOutlook& row = outlook.rows[p - 1];
        SCOPED_TRACE("player " + std::to_string(p) + " at place " + std::to_string(k));
        EXPECT_EQ(row.points, numericValue(playerTable(p, pointsField)));
        EXPECT_EQ(row.maxPoints, row.points);
        EXPECT_EQ(row.bestPlace, firstAtThisValue);
        EXPECT_EQ(row.worstPlace, firstAtThisValue);
        EXPECT_EQ(row.winsAlone + row.winsShared, firstAtThisValue == 1 ? 1 : 0);
    }
    freshRun();
}

TEST(Outlook, TotalsKeepTheTextFormBetweenAdditions) {
    struct Case { std::vector<const char*> points; unsigned correct; float total; };
    for (auto& [points, correct, total] : std::vector<Case>{
             {{"2.5", "2.5", "2.5"}, 0b111, 7.5f},
             {{"2.5", "2.5", "2.5"}, 0b101, 5},
             {{"3 points", "x", "4"}, 0b111, 7},
             // 1234567.5 needs eight digits; the stored text holds seven.
             {{"1234567", ".5"}, 0b11, 1234568},
             // A total of eight digits is stored as 1E+07, which reads back as itself.
             {{"9999999", "1"}, 0b11, 10000000},
             {{"1"}, 0, 0}}) {
        auto pool = eightTeamPool();
        pool->gameCount = float(points.size());
        for (int g = 1; g <= int(points.size()); ++g) pool->gameTable(g, pointsColumn) = points[g - 1];
        EXPECT_EQ(totalForCorrectGames(*pool, correct), total) << points[0] << " ... " << correct;
    }
}

TEST(Outlook, ListsPlayersUpToTheFirstFreeSlotAndCountsThePot) {
    auto pool = namesAlikeInTwelveCharacters();
    struct Case { const char* cost; float entryCost, pot; };
    for (auto [cost, entryCost, pot] : std::vector<Case>{{"", 2, 6}, {" 2.5", 2.5f, 7.5f}, {"five", 0, 0}}) {
        pool->poolText[23] = cost;
        PoolOutlook outlook = calculateOutlook(*pool);
        EXPECT_EQ(outlook.players, 3) << cost;
        EXPECT_EQ(outlook.rows.size(), 3u);
        EXPECT_EQ(outlook.entryCost, entryCost) << cost;
        EXPECT_EQ(outlook.pot, pot) << cost;
    }
}

TEST(Outlook, PlainDecimals) {
    struct Case { float value; const char* text; };
    for (auto [value, text] : std::vector<Case>{{7.5f, "7.5"}, {0.5f, "0.5"}, {15, "15"}, {0, "0"}, {-0.0f, "0"},
                                                {-2.5f, "-2.5"}, {0.1f, "0.1"}, {12345678, "12345678"},
                                                {1e-5f, "0.00001"}, {1234568, "1234568"}}) {
        EXPECT_EQ(plainDecimal(value), text) << value;
    }
}

TEST(Outlook, OutputsQuoteAndConvertNames) {
    auto pool = threePlayersNoWinners();
    pool->playerTable(1, nameField) = "Smith, \x82mile";   // code page 437 e acute
    pool->playerTable(2, nameField) = "Bob \"the\" Bold";  // a quote can only come from an unquoted line
    pool->gameTable(1, winnerColumn) = "ALPHA";
    pool->gameTable(1, pointsColumn) = "7.5";
    PoolOutlook outlook = calculateOutlook(*pool);

    std::string csv = outlookCsv(*pool, outlook, false);
    // The columns it always had, then the place and the money.
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "player,name,points,max_points,best_place,worst_place,wins_alone,wins_shared,"
                                                "place,equal_points,paid,share,prize,in_money");
    EXPECT_NE(csv.find("\r\n1,\"Smith, \xC3\xA9mile\",7.5,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n2,\"Bob \"\"the\"\" Bold\",0,"), std::string::npos) << csv;
    EXPECT_EQ(csv.find("outcomes"), std::string::npos) << "the closing figures stay out of the CSV";
    std::string withPicks = outlookCsv(*pool, outlook, true);
    EXPECT_NE(withPicks.find(",wins_shared,pick_1,pick_2,pick_3,pick_4,pick_5,pick_6,pick_7,pick_8,pick_9,pick_10,pick_11,place,"), std::string::npos);
    EXPECT_NE(withPicks.find(",ALPHA,CHARLIE,ECHO,GOLF,BRAVO,ALPHA,FOXTROT,ECHO,BRAVO,CHARLIE,ALPHA,1,0,,,,\r\n"), std::string::npos) << withPicks;

    std::string json = outlookJson(*pool, outlook, true);
    EXPECT_NE(json.find("\"name\": \"Smith, \xC3\xA9mile\", \"points\": 7.5,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"name\": \"Bob \\\"the\\\" Bold\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"pick_11\": \"ALPHA\", \"place\": 1, \"equal_points\": false, \"paid\": null, \"share\": null,"),
              std::string::npos) << json;
    EXPECT_NE(json.find("\"outcomes\": 1024,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"pot\": 6,"), std::string::npos) << json;

    std::string table = outlookTable(*pool, outlook, false);
    EXPECT_NE(table.find("\noutcomes    1024\nplayers     3\nentry cost  2\npot         6.00\n"), std::string::npos) << table;
}

TEST(Outlook, TableColumnsLineUp) {
    auto pool = threePlayersNoWinners();
    pool->playerTable(2, nameField) = "Bartholomew \x82";
    std::string table = outlookTable(*pool, calculateOutlook(*pool), false);
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = table.find('\n', at)) != std::string::npos && end > at; at = end + 1)
        lines.push_back(table.substr(at, end - at));
    ASSERT_EQ(lines.size(), 4u) << table;
    EXPECT_EQ(lines[0], "place  player  name           points  max_points  best_place  worst_place  wins_alone  wins_shared");
    // Every number ends under the end of its heading; the accented name counts as one character.
    // The place leads, "=" beside it where players are equal on points.
    EXPECT_EQ(lines[2].substr(0, 31), "2=          2  Bartholomew \xC3\xA9  ") << table;
    std::size_t headingEnd = lines[0].size();
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::string line = lines[i];
        std::size_t extraBytes = i == 2 ? 1 : 0;   // the two-byte e acute
        EXPECT_EQ(line.size() - extraBytes, headingEnd) << line;
    }
}

TEST(Outlook, NoStoredByteReachesTheTerminalAsAControlCode) {
    auto pool = threePlayersNoWinners();
    pool->playerTable(1, nameField) = "Ann\x1b[2J\x07\x0d";
    pool->playerTable(2, 1) = "\x1b]0;x\x07";
    PoolOutlook outlook = calculateOutlook(*pool);
    struct Case { const char* form; std::string text; const char* allowed; };
    for (auto& [form, text, allowed] : std::vector<Case>{{"table", outlookTable(*pool, outlook, true), "\n"},
                                                         {"csv", outlookCsv(*pool, outlook, true), "\r\n"},
                                                         {"json", outlookJson(*pool, outlook, true), "\n"}}) {
        for (char c : text) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                EXPECT_NE(std::string(allowed).find(c), std::string::npos) << form << " holds byte " << int(c);
            }
        }
        EXPECT_NE(text.find("Ann\u2190[2J"), std::string::npos) << form;   // the escape byte as its glyph
    }
}

namespace {

// Every game worth twice the one before: every set of correct games has a total of its own.
std::unique_ptr<ProgramState> everySetItsOwnTotal(int players, unsigned seed) {
    auto pool = randomPool(players, seed);
    for (int g = 1; g <= 11; ++g) pool->gameTable(g, pointsColumn) = std::to_string(1 << (g - 1));
    return pool;
}

// Players who differ in the decided games they have right, and in games beyond the bracket.
std::unique_ptr<ProgramState> manyPlayersSomeGamesDecided() {
    auto pool = randomPool(90, 31);
    pool->gameCount = 13;
    pool->gameTable(12, pointsColumn) = "4";
    pool->gameTable(13, pointsColumn) = "1.5";
    pool->gameTable(1, winnerColumn) = "BRAVO";
    pool->gameTable(4, winnerColumn) = "GOLF";
    pool->gameTable(12, winnerColumn) = "ECHO";
    std::mt19937 random(5);
    for (int p = 1; p <= 90; ++p)
        for (int g = 12; g <= 13; ++g) pool->playerTable(p, g) = teams[random() % 8];
    return pool;
}

// Ties everywhere: four players with the same picks, two of them without a guess.
std::unique_ptr<ProgramState> equalPicks() {
    auto pool = threePlayersNoWinners();
    for (int p = 1; p <= 4; ++p)
        addPlayer(*pool, p, "Twin" + std::to_string(p),
                  {"ALPHA", "CHARLIE", "ECHO", "GOLF", "BRAVO", "ALPHA", "FOXTROT", "ECHO", "BRAVO", "CHARLIE", "ALPHA"},
                  p <= 2 ? "10" : "");
    addPlayer(*pool, 5, "Other", {"BRAVO", "DELTA", "FOXTROT", "HOTEL"}, "3");
    return pool;
}

NamedPools whatIfPools() {
    NamedPools pools = smallPools();
    pools.emplace_back("equal picks", equalPicks());
    return pools;
}

// Fixes one game's result: of the outcomes in which that team wins that game, the ones in which
// each player finishes first, alone or shared. Keyed by game and team, each with its outcomes.
struct ResultCount {
    int outcomes = 0;
    std::vector<int> wins;   // per player, from 1
};
std::map<std::pair<int, std::string>, ResultCount> whatIfByBruteForce(const ProgramState& pool) {
    int players = 0;
    while (players < 128 && !pool.playerTable(players + 1, nameField).empty()) ++players;
    std::map<std::pair<int, std::string>, ResultCount> counts;
    everyOutcome(pool, [&](const std::vector<std::string>& winner) {
        std::vector<float> ranking = totalsFor(pool, players, winner);
        for (int p = 1; p <= players; ++p)
            if (pool.playerTable(p, guessField).empty()) ranking[p] = 0;
        float top = players > 0 ? *std::max_element(ranking.begin() + 1, ranking.end()) : 0;
        for (int g = 1; g <= std::min(int(pool.gameCount), 11); ++g) {
            if (!pool.gameTable(g, winnerColumn).empty()) continue;
            ResultCount& count = counts[{g, winner[g]}];
            count.wins.resize(std::size_t(players) + 1);
            ++count.outcomes;
            for (int p = 1; p <= players; ++p) count.wins[p] += ranking[p] == top;
        }
    });
    return counts;
}

}  // namespace

TEST(Outlook, AgreesWithABruteForceWhenTotalsAreManyOrPlayersDifferInDecidedGames) {
    std::vector<std::pair<const char*, std::unique_ptr<ProgramState>>> pools;
    pools.emplace_back("every set of games its own total", everySetItsOwnTotal(20, 3));
    pools.emplace_back("90 players, three games decided", manyPlayersSomeGamesDecided());
    pools.emplace_back("equal picks", equalPicks());
    for (auto& [name, pool] : pools) {
        PoolOutlook outlook = calculateOutlook(*pool);
        expectSameOutlook(outlook, bruteForce(*pool), name);
        expectInvariants(outlook);
    }
}

TEST(Outlook, WhatIfCountsTheWinsOfEveryResultAsABruteForceWithThatResultFixed) {
    for (auto& [name, pool] : whatIfPools()) {
        SCOPED_TRACE(name);
        PoolOutlook outlook = calculateOutlook(*pool, true);
        EXPECT_TRUE(outlook.withWhatIf);
        expectSameOutlook(outlook, bruteForce(*pool), name);   // the other figures stay as they are

        auto expected = whatIfByBruteForce(*pool);
        ASSERT_EQ(outlook.openResults.size(), expected.size());
        auto next = expected.begin();
        for (std::size_t i = 0; i < outlook.openResults.size(); ++i, ++next) {
            const OpenResult& result = outlook.openResults[i];
            SCOPED_TRACE("game " + std::to_string(result.game) + " won by '" + result.team + "'");
            // By game, then by team name: the order of the brute force's keys.
            ASSERT_EQ(std::make_pair(result.game, result.team), next->first);
            EXPECT_EQ(result.outcomes, next->second.outcomes);
            for (const PlayerOutlook& row : outlook.rows) {
                ASSERT_EQ(row.winsIf.size(), outlook.openResults.size());
                EXPECT_EQ(row.winsIf[i], next->second.wins[std::size_t(row.player)]) << "player " << row.player;
            }
        }
        // Each game's results split the outcomes and the wins between them.
        for (const PlayerOutlook& row : outlook.rows) {
            std::map<int, std::pair<int, int>> byGame;
            for (std::size_t i = 0; i < outlook.openResults.size(); ++i) {
                byGame[outlook.openResults[i].game].first += outlook.openResults[i].outcomes;
                byGame[outlook.openResults[i].game].second += row.winsIf[i];
            }
            for (auto& [game, sums] : byGame) {
                EXPECT_EQ(sums.first, outlook.outcomes) << "game " << game;
                EXPECT_EQ(sums.second, row.winsAlone + row.winsShared) << "game " << game << ", player " << row.player;
            }
        }
    }
}

TEST(Outlook, WhatIfOfAFirstRoundGameIsTheOutlookWithThatWinnerEntered) {
    auto pool = randomPool(30, 11);
    PoolOutlook outlook = calculateOutlook(*pool, true);
    int checked = 0;
    for (std::size_t i = 0; i < outlook.openResults.size(); ++i) {
        const OpenResult& result = outlook.openResults[i];
        if (result.game > 4) continue;
        ProgramState fixed = *pool;
        fixed.gameTable(result.game, winnerColumn) = result.team;
        PoolOutlook entered = calculateOutlook(fixed);
        ASSERT_EQ(entered.outcomes, result.outcomes);
        for (const PlayerOutlook& row : entered.rows)
            EXPECT_EQ(outlook.rows[std::size_t(row.player - 1)].winsIf[i], row.winsAlone + row.winsShared)
                << result.team << " in game " << result.game << ", player " << row.player;
        ++checked;
    }
    EXPECT_EQ(checked, 8);
}

// --- The whole-number walk against the exact walk and the brute force -----------------------

namespace {

// Each way of working the outlook out: the exact walk, and the whole-number walk in each of its
// builds (AVX2 falls back to the baseline on a processor without it).
struct Way {
    const char* name;
    bool exact;
    WalkKernel kernel;
};
const Way ways[] = {{"exact walk", true, WalkKernel::automatic},
                    {"whole numbers, AVX2", false, WalkKernel::avx2},
                    {"whole numbers, baseline", false, WalkKernel::baseline},
                    {"whole numbers, plain", false, WalkKernel::plain}};

PoolOutlook outlookBy(const Way& way, const ProgramState& pool, bool withWhatIf, const PoolMoney& money = {}) {
    if (way.exact) return calculateOutlookExactly(pool, withWhatIf, money);
    IntegerPoints points;
    EXPECT_TRUE(integerPoints(pool, points)) << way.name << ": the pool's points should allow the whole-number walk";
    chooseWalkKernel(way.kernel);
    PoolOutlook outlook = calculateOutlook(pool, withWhatIf, money);
    chooseWalkKernel(WalkKernel::automatic);
    return outlook;
}

std::unique_ptr<ProgramState> withPoints(std::unique_ptr<ProgramState> pool, std::vector<const char*> points) {
    for (int g = 1; g <= int(points.size()); ++g) pool->gameTable(g, pointsColumn) = points[g - 1];
    return pool;
}

// The pools of the brute-force comparisons with point values the whole-number walk takes, and
// the edges of its condition.
NamedPools wholeNumberPools() {
    const std::vector<const char*> halves = {"1", "2", "1", "1", "2.5", "3", ".5", "3", "7", ".5", "10"};
    NamedPools pools;
    pools.emplace_back("three players, halves", withPoints(threePlayersNoWinners(), halves));
    pools.emplace_back("some games decided, tenths",
                       withPoints(someGamesDecided(), {".1", ".2", ".3", "1.1", "2.5", ".7", "0.4", "3", "1.2", ".5", "2"}));
    pools.emplace_back("a winner renamed since, quarters",
                       withPoints(winnerRenamedSince(), {".25", "1", ".75", "1", "2.5", "3", "1.25", "3", "7", ".5", "10"}));
    pools.emplace_back("names alike in 12 characters", namesAlikeInTwelveCharacters());
    pools.emplace_back("13 games, halves", withPoints(moreGamesThanTheBracket(), halves));
    pools.emplace_back("6 games, hundredths", withPoints(fewerGames(), {".01", "1.05", ".33", "1", "2.07", "0.5"}));
    pools.emplace_back("12 random players",
                       withPoints(randomPool(12, 7), {"1", "1", "1", "1", "2.5", "2", "2.5", "2", "3", "3", "5"}));
    pools.emplace_back("90 players, three games decided",
                       withPoints(manyPlayersSomeGamesDecided(), {"1", "1", "1", "1", "2.5", "2", "2.5", "2", "3", "3", "5"}));
    pools.emplace_back("equal picks", withPoints(equalPicks(), halves));
    // Totals spread far beyond a byte, and the greatest sum 16 bits hold.
    pools.emplace_back("every set of games its own total", everySetItsOwnTotal(20, 3));
    pools.emplace_back("totals at the 16-bit limit",
                       withPoints(randomPool(30, 8), {"32768", "16384", "8192", "4096", "2048", "1024", "512", "256", "128",
                                                      "64", "63"}));
    pools.emplace_back("quarters at the 16-bit limit",
                       withPoints(randomPool(30, 9), {"8191.75", "4096", "2048", "1024", "512", "256", "128", "64", "32",
                                                      "16", "12"}));
    // 8.1 and .1 make 8.200001 in the text form, and only that sum reaches 8.2: the walk counts
    // in tenths and gives the stored total.
    pools.emplace_back("tenths the text form rounds",
                       withPoints(randomPool(20, 10), {"8.1", ".1", "0", "0", "0", "0", "0", "0", "0", "0", "0"}));
    pools.emplace_back("128 random players",
                       withPoints(randomPool(128, 2024), {"1", "1", "1", "1", "2.5", "2", "2.5", "2", "3", "3", "5"}));
    auto nobodyGuessed = withPoints(randomPool(10, 12), halves);
    for (int p = 1; p <= 10; ++p) nobodyGuessed->playerTable(p, guessField) = "";
    pools.emplace_back("nobody guessed", std::move(nobodyGuessed));
    pools.emplace_back("no players", withPoints(eightTeamPool(), halves));
    return pools;
}

}  // namespace

TEST(Outlook, EveryWayAgreesWithTheBruteForce) {
    for (auto& [name, pool] : wholeNumberPools()) {
        PoolOutlook expected = bruteForce(*pool);
        for (const Way& way : ways) expectSameOutlook(outlookBy(way, *pool, false), expected, name + ", " + way.name);
    }
}

TEST(Outlook, EveryWayGivesTheSameBytes) {
    for (auto& [name, pool] : wholeNumberPools()) {
        SCOPED_TRACE(name);
        // With and without the what-if figures, and with a payout once the answer is in.
        PoolMoney money;
        money.shares = {50, 30, 20};
        struct Form { bool withWhatIf; const char* answer; PoolMoney money; };
        for (auto& [withWhatIf, answer, paying] : std::vector<Form>{{false, "", {}}, {true, "", {}}, {false, "", money},
                                                                  {true, "41", money}}) {
            pool->poolText[resultSlot] = answer;
            PoolOutlook exact = calculateOutlookExactly(*pool, withWhatIf, paying);
            const std::string table = outlookTable(*pool, exact, true), csv = outlookCsv(*pool, exact, true),
                              json = outlookJson(*pool, exact, true);
            for (const Way& way : ways) {
                SCOPED_TRACE(std::string(way.name) + (withWhatIf ? ", what-if" : "") + ", answer '" + answer + "', " +
                             std::to_string(paying.shares.size()) + " paid places");
                PoolOutlook outlook = outlookBy(way, *pool, withWhatIf, paying);
                EXPECT_EQ(outlookTable(*pool, outlook, true), table);
                EXPECT_EQ(outlookCsv(*pool, outlook, true), csv);
                EXPECT_EQ(outlookJson(*pool, outlook, true), json);
            }
        }
    }
}

TEST(Outlook, EveryWayCountsTheWhatIfWinsAsTheBruteForce) {
    for (auto& [name, pool] : wholeNumberPools()) {
        auto expected = whatIfByBruteForce(*pool);
        for (const Way& way : ways) {
            SCOPED_TRACE(name + ", " + way.name);
            PoolOutlook outlook = outlookBy(way, *pool, true);
            ASSERT_EQ(outlook.openResults.size(), expected.size());
            auto next = expected.begin();
            for (std::size_t i = 0; i < outlook.openResults.size(); ++i, ++next) {
                const OpenResult& result = outlook.openResults[i];
                ASSERT_EQ(std::make_pair(result.game, result.team), next->first);
                EXPECT_EQ(result.outcomes, next->second.outcomes);
                for (const PlayerOutlook& row : outlook.rows)
                    EXPECT_EQ(row.winsIf[i], next->second.wins[std::size_t(row.player)])
                        << "game " << result.game << " won by '" << result.team << "', player " << row.player;
            }
        }
    }
}

TEST(Outlook, WholeNumbersOnlyWherePointsAndTheirTotalsAllowThem) {
    struct Case { const char* pool; std::vector<const char*> points; int scale; };
    for (auto& [name, points, scale] : std::vector<Case>{
             {"whole numbers", {"1", "2", "3"}, 1},
             {"2.5", {"2.5", "1", "3"}, 2},
             {"quarters", {".25", "1.75", "3"}, 4},
             {"fifths", {".2", "1.4", "3"}, 5},
             {"tenths", {".1", "2.5", "3"}, 10},
             {"hundredths", {".01", "2.5", "3"}, 100},
             {"1/3", {".3333333", "1", "1"}, 0},
             {"a thousandth", {".001", "1", "1"}, 0},
             {"a negative value", {"-1", "1", "1"}, 0},
             {"65535 in all", {"65000", "500", "35"}, 1},
             {"65536 in all", {"65000", "500", "36"}, 0},
             {"65535 quarters in all", {"16000", "383.5", ".25"}, 4},
             {"65536 quarters in all", {"16000", "383.75", ".25"}, 0},
             // Each sum of units must give one total: 8.1 + .1 gives 8.200001, the game of 8.2 8.2.
             {"tenths the text form rounds two ways", {"8.1", ".1", "8.2"}, 0},
         }) {
        auto pool = eightTeamPool();
        pool->gameCount = float(points.size());
        for (int g = 1; g <= int(points.size()); ++g) pool->gameTable(g, pointsColumn) = points[g - 1];
        IntegerPoints integer;
        EXPECT_EQ(integerPoints(*pool, integer) ? integer.scale : 0, scale) << name;
        if (scale == 0) continue;
        // Every total the score calculation can store, as the walk gives it.
        for (unsigned correct = 0; correct < 8; ++correct) {
            int units = 0;
            for (int g = 1; g <= 3; ++g)
                if (correct & (1u << (g - 1))) units += integer.units[g];
            EXPECT_EQ(integer.total(units), totalForCorrectGames(*pool, correct)) << name << ", games " << correct;
        }
    }
    // A pool the condition turns away is worked out by the exact walk alone.
    auto pool = randomPool(12, 7);
    PoolOutlook untouched;
    EXPECT_FALSE(calculateOutlookInIntegers(*pool, false, {}, untouched));
    EXPECT_TRUE(untouched.rows.empty());
    EXPECT_EQ(outlookCsv(*pool, calculateOutlook(*pool, true), true),
              outlookCsv(*pool, calculateOutlookExactly(*pool, true), true));
}

TEST(Outlook, TheAutomaticKernelIsOneTheProcessorRuns) {
    WalkKernel kernel = walkKernelInUse();
#if defined(__x86_64__)
    EXPECT_EQ(kernel, __builtin_cpu_supports("avx2") ? WalkKernel::avx2 : WalkKernel::baseline);
#else
    EXPECT_EQ(kernel, WalkKernel::plain);
#endif
    chooseWalkKernel(WalkKernel::plain);
    EXPECT_EQ(walkKernelInUse(), WalkKernel::plain);
    chooseWalkKernel(WalkKernel::automatic);
}

TEST(Outlook, NeedsIsTheResultThatMostRaisesTheShareOfWinningOutcomes) {
    for (auto& [name, pool] : whatIfPools()) {
        PoolOutlook outlook = calculateOutlook(*pool, true);
        for (const PlayerOutlook& row : outlook.rows) {
            SCOPED_TRACE(name + ", player " + std::to_string(row.player));
            // Shares as fractions of whole numbers, so that no rounding decides.
            auto share = [&](std::size_t i) { return double(row.winsIf[i]) / outlook.openResults[i].outcomes; };
            double overall = double(row.winsAlone + row.winsShared) / outlook.outcomes;
            int expected = -1;
            for (std::size_t i = 0; i < outlook.openResults.size(); ++i)
                if (share(i) > (expected < 0 ? overall : share(std::size_t(expected))) + 1e-12) expected = int(i);
            EXPECT_EQ(row.needs, expected);
        }
    }

    // Ann needs BRAVO in game 1, Cy ALPHA: whoever has game 1 right wins. Later results that imply
    // the same (BRAVO in game 6, ALPHA as the loser in game 5) raise the share as much; the earliest
    // game is named.
    auto pool = threePlayersNoWinners();
    for (int p = 1; p <= 2; ++p)
        for (int g = 1; g <= 11; ++g) pool->playerTable(p, g) = "";
    pool->playerTable(1, 1) = "BRAVO";
    pool->playerTable(2, 2) = "CHARLIE";
    pool->playerTable(3, guessField) = "1";
    pool->gameTable(2, winnerColumn) = "DELTA";   // Bob's pick is out: he can no longer win
    for (int g = 2; g <= 11; ++g) pool->gameTable(g, pointsColumn) = "0";   // only game 1 counts
    pool->gameTable(1, pointsColumn) = "1";
    PoolOutlook outlook = calculateOutlook(*pool, true);
    ASSERT_GE(outlook.rows[0].needs, 0);
    EXPECT_EQ(outlook.openResults[std::size_t(outlook.rows[0].needs)].game, 1);
    EXPECT_EQ(outlook.openResults[std::size_t(outlook.rows[0].needs)].team, "BRAVO");
    EXPECT_EQ(outlook.rows[1].needs, -1) << "no result raises a share of nothing";
    ASSERT_GE(outlook.rows[2].needs, 0);
    EXPECT_EQ(outlook.openResults[std::size_t(outlook.rows[2].needs)].game, 1);
    EXPECT_EQ(outlook.openResults[std::size_t(outlook.rows[2].needs)].team, "ALPHA");
    EXPECT_EQ(outlook.rows[0].winsAlone, outlook.outcomes / 2);
}

TEST(Outlook, WithoutWhatIfThereAreNoWhatIfFigures) {
    auto pool = randomPool(12, 7);
    PoolOutlook outlook = calculateOutlook(*pool);
    EXPECT_FALSE(outlook.withWhatIf);
    EXPECT_TRUE(outlook.openResults.empty());
    for (const PlayerOutlook& row : outlook.rows) {
        EXPECT_TRUE(row.winsIf.empty());
        EXPECT_EQ(row.needs, -1);
    }
    // Every game decided: nothing is open, and nobody needs anything.
    const char* winners[12] = {"",      "ALPHA",   "DELTA", "ECHO",  "HOTEL", "BRAVO",
                               "ALPHA", "FOXTROT", "HOTEL", "BRAVO", "DELTA", "HOTEL"};
    for (int g = 1; g <= 11; ++g) pool->gameTable(g, winnerColumn) = winners[g];
    outlook = calculateOutlook(*pool, true);
    EXPECT_TRUE(outlook.withWhatIf);
    EXPECT_TRUE(outlook.openResults.empty());
    for (const PlayerOutlook& row : outlook.rows) EXPECT_EQ(row.needs, -1);
}

TEST(Outlook, WhatIfTeamNamesAreQuotedAndConvertedInEveryForm) {
    auto pool = threePlayersNoWinners();
    pool->gameEntrants(1, 1) = "ALPHA, \x82" "A\x1b[2J";   // a comma, an e acute, an escape byte
    pool->playerTable(1, 1) = "ALPHA, \x82" "A\x1b[2J";
    for (int g = 2; g <= 11; ++g) pool->gameTable(g, pointsColumn) = "0";
    PoolOutlook outlook = calculateOutlook(*pool, true);
    ASSERT_GE(outlook.rows[0].needs, 0);
    EXPECT_EQ(outlook.openResults[std::size_t(outlook.rows[0].needs)].team, pool->gameEntrants(1, 1));

    const std::string shown = "ALPHA, \xC3\xA9" "A\u2190[2J";
    std::string csv = outlookCsv(*pool, outlook, false);
    EXPECT_NE(csv.find(",\"wins_if_1_" + shown + "\","), std::string::npos) << csv;
    EXPECT_NE(csv.find("\r\n1,Ann,0,"), std::string::npos) << csv;
    EXPECT_NE(csv.find(",1,\"" + shown + "\","), std::string::npos) << csv;
    std::string json = outlookJson(*pool, outlook, false);
    EXPECT_NE(json.find("{\"game\": 1, \"team\": \"" + shown + "\", \"outcomes\": 1024}"), std::string::npos) << json;
    std::string table = outlookTable(*pool, outlook, false);
    EXPECT_NE(table.find("  " + shown + " in game 1\n"), std::string::npos) << table;
    for (const std::string* text : {&csv, &json, &table})
        EXPECT_EQ(text->find('\x1b'), std::string::npos);
}

// --- In the money -----------------------------------------------------------------------------

namespace {

// Of every outcome, those in which each player finishes on a paid place: fewer players ahead
// than paid places, ahead being a greater ranking value or, once the answer is in, the same value
// with a guess strictly closer to it (any guess being closer than none).
std::vector<int> inTheMoneyByBruteForce(const ProgramState& pool, int paidPlaces) {
    int players = 0;
    while (players < 128 && !pool.playerTable(players + 1, nameField).empty()) ++players;
    const bool answered = !pool.poolText[resultSlot].empty();
    const float answer = numericValue(pool.poolText[resultSlot]);
    auto closer = [&](int q, int p) {
        const std::string &a = pool.playerTable(q, guessField), &b = pool.playerTable(p, guessField);
        if (a.empty()) return false;
        if (b.empty()) return true;
        return std::fabs(numericValue(a) - answer) < std::fabs(numericValue(b) - answer);
    };
    std::vector<int> counts(std::size_t(players) + 1, 0);
    everyOutcome(pool, [&](const std::vector<std::string>& winner) {
        std::vector<float> ranking = totalsFor(pool, players, winner);
        for (int p = 1; p <= players; ++p)
            if (pool.playerTable(p, guessField).empty() || ranking[p] < 0) ranking[p] = 0;
        for (int p = 1; p <= players; ++p) {
            int ahead = 0;
            for (int q = 1; q <= players; ++q)
                ahead += ranking[q] > ranking[p] || (answered && ranking[q] == ranking[p] && closer(q, p));
            counts[std::size_t(p)] += ahead < paidPlaces;
        }
    });
    return counts;
}

}  // namespace

TEST(Outlook, InTheMoneyAgreesWithABruteForceWithAndWithoutTheAnswer) {
    NamedPools pools = whatIfPools();
    pools.emplace_back("40 random players", randomPool(40, 99));
    for (auto& [name, pool] : pools)
        for (const char* answer : {"", "41", "7"})
            for (const std::vector<float>& shares : {std::vector<float>{100}, std::vector<float>{50, 30, 20},
                                                     std::vector<float>{40, 20, 10, 10, 10, 10}}) {
                pool->poolText[resultSlot] = answer;
                PoolMoney money;
                money.shares = shares;
                PoolOutlook outlook = calculateOutlook(*pool, false, money);
                std::vector<int> expected = inTheMoneyByBruteForce(*pool, int(shares.size()));
                for (const PlayerOutlook& row : outlook.rows)
                    EXPECT_EQ(row.inTheMoney, expected[std::size_t(row.player)])
                        << name << ", answer '" << answer << "', " << shares.size() << " paid places, player " << row.player;
                // Paying only the first place with no answer in: in the money exactly where first.
                if (shares.size() == 1 && answer[0] == '\0') {
                    for (const PlayerOutlook& row : outlook.rows)
                        EXPECT_EQ(row.inTheMoney, row.winsAlone + row.winsShared) << name << ", player " << row.player;
                }
            }
}

TEST(Outlook, WithoutAPayoutNobodyIsCountedInTheMoney) {
    auto pool = someGamesDecided();
    for (const PlayerOutlook& row : calculateOutlook(*pool).rows) {
        EXPECT_EQ(row.inTheMoney, 0);
        EXPECT_EQ(row.share, 0);
    }
}

TEST(Outlook, EveryWayCountsInTheMoneyAsTheBruteForce) {
    for (auto& [name, pool] : wholeNumberPools())
        for (const char* answer : {"", "41"})
            for (const std::vector<float>& shares : {std::vector<float>{100}, std::vector<float>{40, 20, 10, 10, 10, 10}}) {
                pool->poolText[resultSlot] = answer;
                PoolMoney money;
                money.shares = shares;
                std::vector<int> expected = inTheMoneyByBruteForce(*pool, int(shares.size()));
                for (const Way& way : ways)
                    for (const PlayerOutlook& row : outlookBy(way, *pool, false, money).rows)
                        EXPECT_EQ(row.inTheMoney, expected[std::size_t(row.player)])
                            << name << ", " << way.name << ", answer '" << answer << "', " << shares.size()
                            << " paid places, player " << row.player;
            }
}
