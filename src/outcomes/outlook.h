// Who can still win a pool: every way its undecided games can still go through the bracket, each
// scored exactly as the program's score calculation scores it, the what-if figures (which results
// of the open games keep each player in it), and the money by the payout in the pool's settings
// file. The pool is only ever read: nothing here writes, creates or touches its file.
#pragma once

#include "model/stored_pool.h"
#include "outcomes/outlook_figures.h"
#include "poolfile/pool_money.h"

// By the whole-number walk where the pool's points allow it, else by the exact walk: the same
// figures either way.
PoolOutlook calculateOutlook(const StoredPool& pool, bool withWhatIf = false, const PoolMoney& money = {});
