// The stored pool: the tables a pool file holds, indexed from 1 as every table of the program,
// and the game counts they give. What the screens, the tools and the rules share; no global here.
#pragma once

#include <array>
#include <stdexcept>
#include <string>

#include "model/bracket_table.h"

// A table indexed from 1, as every table of the program is; index 0 does not exist.
template <typename T, int Size>
class Table {
public:
    T& operator[](int i) { return cells.at(checked(i)); }
    const T& operator[](int i) const { return cells.at(checked(i)); }
    static constexpr int size() { return Size; }
    bool operator==(const Table&) const = default;

private:
    static std::size_t checked(int i) {
        if (i < 1 || i > Size) throw std::out_of_range("table index " + std::to_string(i));
        return static_cast<std::size_t>(i - 1);
    }
    std::array<T, Size> cells{};
};

template <typename T, int Rows, int Columns>
class Grid {
public:
    T& operator()(int r, int c) { return cells.at(checked(r, c)); }
    const T& operator()(int r, int c) const { return cells.at(checked(r, c)); }
    static constexpr int rows() { return Rows; }
    static constexpr int columns() { return Columns; }
    bool operator==(const Grid&) const = default;

private:
    static std::size_t checked(int r, int c) {
        if (r < 1 || r > Rows || c < 1 || c > Columns)
            throw std::out_of_range("grid cell " + std::to_string(r) + "," + std::to_string(c));
        return static_cast<std::size_t>((r - 1) * Columns + (c - 1));
    }
    std::array<T, static_cast<std::size_t>(Rows) * Columns> cells{};
};

constexpr int maxGames = 16;
constexpr int maxPlayers = 128;
constexpr int poolTextSlots = 23;
constexpr int playerFields = 19;
constexpr int guessField = 17;     // a player's tie-breaker guess; also the pool kind's slot
constexpr int nameField = 18;      // a player's name; also the tie-breaker question's slot
constexpr int pointsField = 19;    // a player's total; also the tie-breaker result's slot
constexpr int nameColumn = 1, spareColumn = 2, winnerColumn = 3, pointsColumn = 4;

// The slots of the pool's texts after the eight team names.
constexpr int poolKindSlot = 17, questionSlot = 18, resultSlot = 19, bottomLine1Slot = 20, bottomLine2Slot = 21,
              topLineSlot = 22, costSlot = 23;

// The tables a pool file holds, in the order of the file.
struct StoredPool {
    float teamCount = 0;
    Table<std::string, poolTextSlots> poolText;
    float gameCount = 0;
    Grid<std::string, maxGames, 4> gameTable;
    Grid<std::string, maxGames, 16> gameEntrants;
    Grid<std::string, maxPlayers, playerFields> playerTable;
    std::string printerType;

    bool operator==(const StoredPool&) const = default;
    // The pool kind, "2" for every pool of this program.
    const std::string& kind() const { return poolText[poolKindSlot]; }
    // The entry cost as typed; empty means the default of 2.
    const std::string& cost() const { return poolText[costSlot]; }
};

// The pool's game count as games the tables hold (0 to 16, whatever a file says), and of those
// the ones with a place in the bracket (0 to 11), which the entry screens ask: a game above 11
// has no candidates, and its row would run into the tie-breaker prompt; whatever a file holds for
// it stays as it is.
int gamesInTables(const StoredPool& pool);
int gamesInBracket(const StoredPool& pool);
