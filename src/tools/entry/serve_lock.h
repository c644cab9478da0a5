// One writer of a pool's journal at a time: the lock .NAME.serve.lock beside the pool file, held
// by quintaro-entry serve for as long as it runs (and by apply while it takes entries in), which
// keeps the server's pid and address for whoever is refused.
#pragma once

#include <string>

class ServeLock {
public:
    explicit ServeLock(const std::string& poolFile);
    ~ServeLock();
    ServeLock(const ServeLock&) = delete;
    ServeLock& operator=(const ServeLock&) = delete;

    bool taken() const { return handle >= 0; }
    // Not taken: "quintaro-entry serve (pid 4711, http://127.0.0.1:8080/) serves this pool", or
    // why the lock cannot be had.
    const std::string& refusal() const { return why; }
    // Writes this process's pid, and the address it serves on (empty: none yet), into the lock.
    void sayWho(const std::string& address);

private:
    int handle = -1;
    std::string why;
};

// .NAME.serve.lock beside the file the pool's name leads to.
std::string serveLockFile(const std::string& poolFile);
