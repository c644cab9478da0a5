#include "poolfile/pool_change.h"

PoolChange::PoolChange(const std::string& poolFile) : lock(takePoolLock(poolFile, &why)) {}

PoolChange::~PoolChange() {
    if (locked()) releasePoolLock();
}

std::string PoolChange::reason() const {
    if (locked()) return "";
    if (lock == PoolLock::heldElsewhere) return "the pool is being changed at another terminal";
    return "the pool cannot be locked: " + why;
}

std::string PoolChange::refusal() const {
    if (locked()) return "";
    if (lock == PoolLock::heldElsewhere) return "this pool is being changed at another terminal; nothing was written";
    return reason() + "; nothing was written";
}
