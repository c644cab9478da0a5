// The sample pick sheet and summary of picks, sent through the program's own printer channel and
// read back from LPT1, must give exactly the paper of the worked examples in tests/fixtures/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "harness/test_kit.h"
#include "tools/paper/paper.h"
#include "platform/printer_port.h"
#include "pool/pool.h"
#include "print/printer.h"
#include "console/console.h"

namespace {

std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::string exampleBlock(const char* name) {
    return fileText(std::filesystem::path(QUINTARO_SOURCE_DIR) / "tests/fixtures" / name);
}

// What the channel delivers to LPT1 while `send` runs, in a fresh folder with a fresh state.
std::string printed(void (*send)()) {
    ScratchFolder folder;
    freshRun();
    printerType = "EPSON";
    buildPrinterCodes();
    send();
    closePrinterPort();
    std::string bytes = folder.read("LPT1");
    freshRun();
    return bytes;
}

// One printed line: texts are sent as text items, numbers are tabs; a line end follows.
using Item = std::variant<std::string, int>;

void sendLine(const std::vector<Item>& items) {
    for (const Item& item : items) {
        if (const int* column = std::get_if<int>(&item)) sendTab(*column);
        else sendText(std::get<std::string>(item));
    }
    sendLineEnd();
}

std::string team(const char* name) { return padOrCut(name, 15); }

void sendExamplePickSheet() {
    const std::string U = printer.underlineOn, u = printer.underlineOff, slot(15, ' ');
    const std::string one = "1 point", two = "2 points", three = "3 points";
    const std::vector<std::vector<Item>> sheet = {
        {},
        {printer.pickSheetOn, 8, "COST ", U, "$", formatPicture(2, "###.##"), u, 30, "QUINTARO"},
        {},
        {U, team("ALPHA"), u, 45, "NAME: ", 51, U, std::string(27, ' ')},
        {u},
        {17, "\\", U, slot},
        {},
        {team("BRAVO"), u, " /", 22, "(", one, ")", 35, "\\"},
        {},
        {35, "\\", U, slot},
        {},
        {team("CHARLIE"), u, 36, "/", 41, "(", three, ")", 53, "\\", 65, "CHAMPIONS"},
        {},
        {17, "\\", U, slot, u, 36, "/", 55, "\\"},
        {},
        {U, team("DELTA"), u, " /", 22, "(", one, ")", 56, "\\"},
        {},
        {55, "\\", 56, U, slot},
        {u, U, team("ECHO")},
        {u, 56, "/", 61, "(", "6 points", ")"},
        {17, "\\", U, slot},
        {u, 55, "/"},
        {U, team("FOXTROT"), u, " /", 22, "(", one, ")", 36, "\\"},
        {},
        {35, "\\", U, slot, u, 54, "/"},
        {U},
        {team("GOLF"), u, 36, "/", 41, "(", three, ")"},
        {},
        {17, "\\", U, slot, u, 36, "/"},
        {},
        {U, team("HOTEL"), u, " /", 22, "(", one, ")"},
        {},
        {},
        {std::string(52, '-')},
        {39, "CONSOLATION"},
        {U, slot},
        {u},
        {17, "\\", U, slot},
        {},
        {slot, u, " /", 22, "(", two, ")", 35, "\\"},
        {},
        {35, "\\", U, slot},
        {},
        {slot, u, 36, "/", 41, "(", "4 points", ")"},
        {},
        {17, "\\", U, slot, u, 36, "/"},
        {},
        {U, slot, u, " /", 22, "(", two, ")"},
        {},
        {},
        {std::string(52, '-')},
        {22, "3rd PLACE", U},
        {slot},
        {u},
        {17, "\\", U, slot, u, 50, "Tie Breaker =>", 64, U, std::string(7, ' ')},
        {u},
        {U, slot, u, " /", 22, "(", "5 points", ")", 40, "[",
         "Total Points Scored in Championship Game", "]"},
        {},
        {std::string(80, '-')},
        {printer.pickSheetOff, 11, "FIRST BOTTOM LINE"},
        {10, "SECOND BOTTOM LINE"},
        {printer.enhancedOff, printer.formFeed},
    };
    for (const auto& line : sheet) sendLine(line);
}

void sendExampleSummary() {
    const std::vector<std::string> games = {"GAME #1", "GAME #2", "GAME #3",   "GAME #4",
                                            "CONS #1", "GAME #5", "CONS #2",   "GAME #6",
                                            "CONS CHAMP", "3rd PLACE", "CHAMPIONSHIP"};
    const std::vector<float> points = {1, 1, 1, 1, 2, 3, 2, 3, 4, 5, 6};
    struct Player { std::string name; std::vector<std::string> picks; std::string guess; };
    const std::vector<Player> players = {
        {"PLAYER ONE",
         {"ALPHA", "CHARLIE", "ECHO", "GOLF", "BRAVO", "ALPHA", "FOXTROT", "ECHO", "BRAVO",
          "CHARLIE", "ALPHA"},
         "45"},
        {"PLAYER TWO WITH A LONG NAME",
         {"BRAVO", "DELTA", "FOXTROT", "HOTEL", "ALPHA", "DELTA", "ECHO", "HOTEL", "ECHO",
          "BRAVO", "HOTEL"},
         "101"},
    };
    const std::string tieBreak = "TIE BRK";
    for (std::size_t r = 0; r < 7; ++r) {
        for (int g = 1; g <= 11; ++g) {
            sendTab(5 * g + 17);
            if (r < games[g - 1].size()) sendText(games[g - 1].substr(r, 1));
        }
        sendTab(5 * 12 + 17);
        sendText(tieBreak.substr(r, 1));
        sendLineEnd();
    }
    auto sendRule = [] {
        for (int g = 1; g <= 12; ++g) {
            sendTab(5 * g + 16);
            sendText("---");
        }
    };
    sendRule();
    sendText("\r");
    sendTab(16);
    sendText("PTS");
    for (int g = 1; g <= 11; ++g) {
        sendTab(5 * g + 16);
        sendPicture(points[g - 1], "###");
    }
    sendLineEnd();
    sendRule();
    sendLineEnd();
    for (const Player& player : players) {
        sendText(printer.underlineOn);
        sendText(player.name.substr(0, 19));
        for (int g = 1; g <= 11; ++g) {
            sendTab(5 * g + 17);
            sendText(player.picks[g - 1].substr(0, 3));
        }
        sendTab(5 * 11 + 22);
        sendPicture(numericValue(player.guess.substr(0, 3)), "###");
        sendLineEnd();
        sendText(printer.underlineOff);
        sendLineEnd();
    }
    sendText(printer.underlineOn);   // the pass that finds the first empty player slot
    sendText(printer.underlineOff);
    sendLineEnd();
    sendText(printer.formFeed);
    sendLineEnd();
}

}   // namespace

TEST(WorkedExamples, PickSheetPrintsAsShown) {
    std::string bytes = printed(sendExamplePickSheet);
    EXPECT_EQ(paperText(readPaper(bytes)), exampleBlock("pick_sheet_example.txt"));
    // The same bytes feed the tool's own tests of its PDF pages.
    EXPECT_EQ(bytes, exampleBlock("pick_sheet_example.prn"))
        << "tests/fixtures/pick_sheet_example.prn no longer holds the bytes of the example pick sheet";
}

TEST(WorkedExamples, SummaryOfPicksPrintsAsShown) {
    EXPECT_EQ(paperText(readPaper(printed(sendExampleSummary))), exampleBlock("summary_example.txt"));
}
