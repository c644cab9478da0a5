// The exact walk: every way the undecided games can still go, each scored exactly as the program's
// score calculation scores it, over the totals as floats whatever the point values. What the
// outlook takes when the whole-number walk cannot be used, and what that walk is checked against.
#pragma once

#include "model/stored_pool.h"
#include "outcomes/outlook_figures.h"
#include "poolfile/pool_money.h"

// The total the score calculation stores for these correct games (bit g-1 for game g), as a
// number: each game's point value added in game order, the total kept as text in between.
float totalForCorrectGames(const StoredPool& pool, unsigned correctGames);
// Every figure of the outlook, the places and the money as the results stand included.
PoolOutlook calculateOutlookExactly(const StoredPool& pool, bool withWhatIf = false, const PoolMoney& money = {});
