#include "outcomes/outlook.h"

#include "outcomes/exact_walk.h"
#include "outcomes/integer_walk.h"

PoolOutlook calculateOutlook(const StoredPool& pool, bool withWhatIf, const PoolMoney& money) {
    PoolOutlook outlook;
    if (!calculateOutlookInIntegers(pool, withWhatIf, money, outlook)) return calculateOutlookExactly(pool, withWhatIf, money);
    return outlook;
}
