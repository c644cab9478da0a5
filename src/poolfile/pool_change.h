// One change of a pool file, or of a file beside it, under the pool's lock as a changing command
// of the program holds it: the lock is taken when the change begins and let go when the change
// ends, on every way out of the scope that holds it (a return, a refusal, an exception).
#pragma once

#include <string>

#include "poolfile/pool_file.h"

class PoolChange {
public:
    explicit PoolChange(const std::string& poolFile);
    ~PoolChange();
    PoolChange(const PoolChange&) = delete;
    PoolChange& operator=(const PoolChange&) = delete;

    // The lock is this process's: the change may go on.
    bool locked() const { return lock == PoolLock::taken; }
    // Why it may not, as what a change waits for: "the pool is being changed at another
    // terminal", or "the pool cannot be locked: " and why.
    std::string reason() const;
    // The same as a command's refusal, which has written nothing: "this pool is being changed at
    // another terminal; nothing was written".
    std::string refusal() const;

private:
    std::string why;   // before the lock, which fills it when it is taken
    PoolLock lock;
};
