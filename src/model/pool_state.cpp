/*
 * Holds the single state object of the run and binds global names to parts of it, so a write
 * through poolKind lands in state.poolText. The names are references, not copies: assigning a
 * fresh ProgramState to state changes the values in place and leaves the names bound. resetPool
 * works through these names.
 */
#include "model/pool_state.h"

#include <algorithm>
#include <cmath>

ProgramState state;

// Globals of one source file are initialized from top to bottom, and the text names below index
// into poolText while binding, so state has to stay defined above them.
float& teamCount = state.teamCount;
Table<std::string, poolTextSlots>& poolText = state.poolText;
std::string& poolKind = state.poolText[poolKindSlot];
std::string& tieBreakerQuestion = state.poolText[questionSlot];
std::string& tieBreakerResult = state.poolText[resultSlot];
std::string& bottomLine1 = state.poolText[bottomLine1Slot];
std::string& bottomLine2 = state.poolText[bottomLine2Slot];
std::string& storedTopLine = state.poolText[topLineSlot];
std::string& costText = state.poolText[costSlot];
float& gameCount = state.gameCount;
Grid<std::string, maxGames, 4>& gameTable = state.gameTable;
Grid<std::string, maxGames, 16>& gameEntrants = state.gameEntrants;
Grid<std::string, maxPlayers, playerFields>& playerTable = state.playerTable;
std::string& printerType = state.printerType;
Table<std::string, loserSlots>& gameLosers = state.gameLosers;
Table<float, maxPlayers>& rankOrder = state.rankOrder;
std::string& poolName = state.poolName;
std::string& loadedPoolName = state.loadedPoolName;
float& loadedFileSize = state.loadedFileSize;
float& poolFileSize = state.poolFileSize;
float& scoresCurrent = state.scoresCurrent;
float& standingsToPrinter = state.standingsToPrinter;
std::string& inputLine = state.inputLine;
std::string& addPlayersOnly = state.addPlayersOnly;
float& entryCost = state.entryCost;
std::string& topLine = state.topLine;
std::string& enhancedPrinting = state.enhancedPrinting;
std::string& helpFileName = state.helpFileName;
std::string& helpPath = state.helpPath;

// Clears the stored part only: gameLosers, rankOrder, scoresCurrent and the other values of the
// run keep what they held. All 23 text slots are emptied, the pool kind among them.
void resetPool() {
    teamCount = 0;
    for (int slot = 1; slot <= poolTextSlots; ++slot) poolText[slot].clear();
    gameCount = 0;
    for (int g = 1; g <= maxGames; ++g)
        for (int c = 1; c <= 4; ++c) gameTable(g, c).clear();
    for (int g = 1; g <= maxGames; ++g)
        for (int k = 1; k <= 16; ++k) gameEntrants(g, k).clear();
    // The point fields stay: only the score calculation clears and recomputes them.
    for (int p = 1; p <= maxPlayers; ++p)
        for (int f = 1; f <= playerFields - 1; ++f) playerTable(p, f).clear();
    printerType.clear();
}
