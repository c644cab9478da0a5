// A fresh run in a temporary folder of its own, where the printer port's file LPT1 lands; the
// folder and the run's state go when the test ends.
#pragma once

#include <string>

#include "harness/test_kit.h"
#include "pool/pool.h"

struct PrinterFolder {
    ScratchFolder scratch;

    PrinterFolder() { freshRun(); }
    ~PrinterFolder() { freshRun(); }
    PrinterFolder(const PrinterFolder&) = delete;
    PrinterFolder& operator=(const PrinterFolder&) = delete;

    // What has reached the paper so far.
    std::string printed() const { return scratch.read("LPT1"); }
};
