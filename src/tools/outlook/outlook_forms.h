// What quintaro-outlook writes: the table for the terminal, the CSV and the JSON of an outlook,
// names and picks converted from code page 437 and quoted or escaped as each form needs.
#pragma once

#include <string>

#include "model/stored_pool.h"
#include "outcomes/outlook_figures.h"

// The what-if columns follow the picks when the outlook was worked out with the what-if figures.
std::string outlookTable(const StoredPool& pool, const PoolOutlook& outlook, bool withPicks);
std::string outlookCsv(const StoredPool& pool, const PoolOutlook& outlook, bool withPicks);
std::string outlookJson(const StoredPool& pool, const PoolOutlook& outlook, bool withPicks);
