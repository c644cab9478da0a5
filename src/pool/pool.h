// The one pool in memory with every table and working value of the run, the pool file that holds
// it (its 2778-line layout, the size tests, the one-entry load cache, the pool prompt), and the
// commands that create and edit a pool. Only the load and save messages are drawn by the file code.
#pragma once

#include <array>
#include <stdexcept>
#include <string>

#include "pool/bracket_table.h"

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

// Which recovery screen takes a run-time error.
enum class RecoveryGuard { none, printerErrorScreen, fileErrorScreen };

// Everything the program holds, in one place so that a test starts from a fresh run in one step.
struct ProgramState {
    // The stored pool, in the order of the pool file.
    float teamCount = 0;
    Table<std::string, poolTextSlots> poolText;
    float gameCount = 0;
    Grid<std::string, maxGames, 4> gameTable;
    Grid<std::string, maxGames, 16> gameEntrants;
    Grid<std::string, maxPlayers, playerFields> playerTable;
    std::string printerType;

    // Working values of the run, never stored.
    Table<std::string, loserSlots> gameLosers;
    Table<float, maxPlayers> rankOrder;
    std::string poolName;
    std::string loadedPoolName;
    float loadedFileSize = 0;
    float poolFileSize = 0;
    float scoresCurrent = 0;
    float standingsToPrinter = 0;
    std::string inputLine;
    std::string addPlayersOnly;
    float entryCost = 0;
    std::string topLine;
    std::string enhancedPrinting;
    std::string helpFileName;
    std::string helpPath;

    // The printer's control sequences and the channel's column counter.
    std::string pickSheetOn, pickSheetOff, enhancedOn, enhancedOff, underlineOn, underlineOff,
        formFeed;
    float printerColumn = 0;

    RecoveryGuard recoveryGuard = RecoveryGuard::none;
};

extern ProgramState state;

// The program's own names for the parts of the state.
extern float& teamCount;
extern Table<std::string, poolTextSlots>& poolText;
extern std::string& poolKind;
extern std::string& tieBreakerQuestion;
extern std::string& tieBreakerResult;
extern std::string& bottomLine1;
extern std::string& bottomLine2;
extern std::string& storedTopLine;
extern std::string& costText;
extern float& gameCount;
extern Grid<std::string, maxGames, 4>& gameTable;
extern Grid<std::string, maxGames, 16>& gameEntrants;
extern Grid<std::string, maxPlayers, playerFields>& playerTable;
extern std::string& printerType;
extern Table<std::string, loserSlots>& gameLosers;
extern Table<float, maxPlayers>& rankOrder;
extern std::string& poolName;
extern std::string& loadedPoolName;
extern float& loadedFileSize;
extern float& poolFileSize;
extern float& scoresCurrent;
extern float& standingsToPrinter;
extern std::string& inputLine;
extern std::string& addPlayersOnly;
extern float& entryCost;
extern std::string& topLine;
extern std::string& enhancedPrinting;
extern std::string& helpFileName;
extern std::string& helpPath;

// Empties the stored tables for a new pool; the players' point fields keep their values.
void resetPool();

// --- The pool file ----------------------------------------------------------------------------

constexpr int poolFileLines = 2778;

// The pool file's bytes for a pool (the one in memory unless another is given).
std::string poolFileBytes(const ProgramState& from = state);
// Reads pool file bytes into a scratch state; false (and the state untouched) when the bytes
// cannot be a pool of this program: short of 2778 lines, or a game count not a whole 0 to 16.
bool readPoolFileBytes(const std::string& bytes, ProgramState& into);

// Opens the file for appending (so a missing name is left behind as an empty file), sets poolFileSize.
void fileSize(const std::string& name);
// Loads the pool named poolName unless it is the one in memory; may end the command.
void loadPool();
// Writes the whole pool to the file named poolName, replacing it only once the new file is whole.
void savePool();

enum class PoolPrompt { plain, playerEntry, printMenu, modify };
// The pool prompt after the command has written its own; ends the command on failure.
void selectPool(PoolPrompt variant = PoolPrompt::plain);

// --- Pool setup -------------------------------------------------------------------------------

void newPool();
void modifyPool();
void openEditor();
void gameEditor();
void applyDefaultGameNames();
