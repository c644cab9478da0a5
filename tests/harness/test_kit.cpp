/*
 * Puts the program's global objects back to a new run's values, and turns a few lines of text into
 * a pool. A pool is built in two layers: the defaults go in first, then the lines are read from
 * top to bottom, each writing over what is there. The parsing helpers hold no state; apart from
 * the pool itself, only the count of players is carried from line to line. A line that starts with
 * an unknown item throws, so a misspelt item stops the test.
 */
#include "harness/test_kit.h"

#include "help/help.h"
#include "model/pool_state.h"
#include "platform/printer_port.h"
#include "platform/screen.h"
#include "printer/printer_channel.h"

// Whole default-built objects are assigned here, so a member added to one of them later is reset
// too without a line of its own.
void freshRun() {
    closePrinterPort();
    state = ProgramState{};
    printer = PrinterSession{};
    screen = TextScreen{};
    installedHelpFolder.clear();   // a copy installed on this machine never reaches a test
}

#include <sstream>
#include <stdexcept>
#include <vector>

#include "model/bracket_table.h"

namespace {
std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}
std::string orNothing(const std::string& word) { return word == "-" ? "" : word; }

// "GAME 1 | GAME 2 | ..." after the line's first word, each text without its blanks around it.
std::vector<std::string> textsOf(const std::string& line) {
    std::vector<std::string> texts;
    // With no blank in the line the rest is empty and the loop still adds one empty text, so the
    // result has at least one element and callers may read [0].
    std::string rest = line.substr(line.find(' ') == std::string::npos ? line.size() : line.find(' ') + 1);
    for (std::size_t start = 0;;) {
        std::size_t bar = rest.find('|', start);
        std::string text = rest.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        // A text of blanks only gives npos here, which erases it all; the next line then finds
        // npos again, and npos + 1 is 0, which is valid on an empty string.
        text.erase(0, text.find_first_not_of(' '));
        text.erase(text.find_last_not_of(' ') + 1);
        texts.push_back(text);
        if (bar == std::string::npos) return texts;
        start = bar + 1;
    }
}
}  // namespace

StoredPool poolFrom(std::string_view lines) {
    StoredPool pool;
    pool.teamCount = 8;
    pool.gameCount = bracketGames;
    for (int g = 1; g <= bracketGames; ++g) {
        pool.gameTable(g, nameColumn) = bracketTable(g).defaultName;
        pool.gameTable(g, pointsColumn) = bracketTable(g).defaultPoints;
    }
    pool.poolText[poolKindSlot] = "2";
    pool.poolText[questionSlot] = "Total Points Scored in Championship Game";
    int player = 0;
    std::istringstream in{std::string(lines)};
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> words = wordsOf(line);
        if (words.empty()) continue;
        const std::string& item = words[0];
        if (item == "teams") {
            if (words.size() != 9) throw std::invalid_argument("teams needs eight names: " + line);
            for (int team = 1; team <= 8; ++team) {
                pool.poolText[team] = words[static_cast<std::size_t>(team)];
                // Teams pair up in order: team 1 becomes entrant 1 of game 1, team 2 entrant 2 of
                // game 1, and team 7 entrant 1 of game 4.
                pool.gameEntrants((team + 1) / 2, 2 - team % 2) = words[static_cast<std::size_t>(team)];
            }
        } else if (item == "player") {
            std::size_t colon = line.find(':');
            if (colon == std::string::npos) throw std::invalid_argument("player needs a colon: " + line);
            ++player;
            // The 7 skips the six letters of the item and one blank.
            std::size_t nameStart = line.find("player") + 7;
            pool.playerTable(player, nameField) = line.substr(nameStart, colon - nameStart);
            std::vector<std::string> picks = wordsOf(line.substr(colon + 1));
            for (std::size_t k = 0; k < picks.size(); ++k) {
                // The word after "guess" is the tie-breaker guess and ends the picks; before it,
                // the word at k goes to game k + 1.
                if (picks[k] == "guess" && k + 1 < picks.size()) {
                    pool.playerTable(player, guessField) = picks[k + 1];
                    break;
                }
                pool.playerTable(player, static_cast<int>(k) + 1) = orNothing(picks[k]);
            }
        } else if (item == "winners") {
            // Word 0 is the item itself, so a word's index is its game number. Games past the last
            // word keep what they had.
            for (std::size_t g = 1; g < words.size(); ++g)
                pool.gameTable(static_cast<int>(g), winnerColumn) = orNothing(words[g]);
        } else if (item == "points") {
            for (std::size_t g = 1; g < words.size(); ++g) pool.gameTable(static_cast<int>(g), pointsColumn) = words[g];
        } else if (item == "names") {
            std::vector<std::string> names = textsOf(line);
            for (std::size_t g = 0; g < names.size(); ++g) pool.gameTable(static_cast<int>(g) + 1, nameColumn) = names[g];
        } else if (item == "question") {
            pool.poolText[questionSlot] = textsOf(line)[0];
        } else if (item == "bottom") {
            std::vector<std::string> lines = textsOf(line);
            pool.poolText[bottomLine1Slot] = lines[0];
            if (lines.size() > 1) pool.poolText[bottomLine2Slot] = lines[1];
        } else if (item == "answer" && words.size() == 2) {
            pool.poolText[resultSlot] = words[1];
        } else if (item == "cost" && words.size() == 2) {
            pool.poolText[costSlot] = words[1];
        } else {
            throw std::invalid_argument("not a line of a pool: " + line);
        }
    }
    return pool;
}
