// What quintaro-outlook writes: the table, the CSV and the JSON of an outlook, names converted
// and quoted, no stored byte reaching the terminal, and the same bytes whichever walk gave the
// figures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outcomes/finished_pool.h"
#include "outcomes/outlook_pools.h"
#include "tools/outlook/outlook_forms.h"

TEST(OutlookForms, OutputsQuoteAndConvertNames) {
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

TEST(OutlookForms, TableColumnsLineUp) {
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

TEST(OutlookForms, NoStoredByteReachesTheTerminalAsAControlCode) {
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

TEST(OutlookForms, EveryWayGivesTheSameBytes) {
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

TEST(OutlookForms, APoolTheWholeNumbersTurnAwayIsWrittenAsTheExactWalkWritesIt) {
    auto pool = randomPool(12, 7);
    EXPECT_EQ(outlookCsv(*pool, calculateOutlook(*pool, true), true),
              outlookCsv(*pool, calculateOutlookExactly(*pool, true), true));
}

TEST(OutlookForms, WhatIfTeamNamesAreQuotedAndConvertedInEveryForm) {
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

TEST(OutlookForms, TheTableCountsThePaidPlayersOnly) {
    StoredPool pool = finishedPool({{5, "1"}, {4, "2"}, {3, "3"}, {2, "4"}}, "");
    PoolOutlook outlook = calculateOutlook(pool, false, markedPaid({"P1", "P3"}));
    EXPECT_NE(outlookTable(pool, outlook, false).find("\npaid        2\n"), std::string::npos);
}
