// The global state of the run: the stored pool in memory and every working value of the program
// (the load cache's, the screens'), with the program's own names for its parts. Only the screens
// use it; nothing here draws, reads a key or touches a file.
#pragma once

#include <string>

#include "model/bracket_table.h"
#include "model/stored_pool.h"
#include "platform/safe_file.h"

// Which recovery screen takes a run-time error.
enum class RecoveryGuard { none, printerErrorScreen, fileErrorScreen };

// The program's tables and working values: the stored pool in memory, then the values of the run
// that are never stored; a test starts from a fresh run by assigning a fresh one. The screen, the
// keyboard, the printer port and the pool lock are the platform's and the pool file code's.
struct ProgramState : StoredPool {
    Table<std::string, loserSlots> gameLosers;
    Table<float, maxPlayers> rankOrder;
    std::string poolName;
    std::string loadedPoolName;
    float loadedFileSize = 0;
    FileIdentity loadedFileIdentity;   // the file as this run last read or wrote it
    // A save was refused over a file changed elsewhere and the copy beside it failed too: the
    // pool in memory is the only copy of what was typed, and stays the pool of that name.
    bool typingOnlyInMemory = false;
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
