// A fresh run in a folder of its own, with the start-up print settings, for tests that call a
// printout directly and read what reached the printer port (the file LPT1).
#pragma once

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "harness/test_kit.h"
#include "platform/printer_port.h"
#include "platform/screen.h"
#include "pool/pool.h"
#include "print/printer.h"

class Printout : public testing::Test {
protected:
    void SetUp() override {
        folder.reset();   // a test that starts afresh calls SetUp again
        folder = std::make_unique<ScratchFolder>();
        freshRun();
        entryCost = 2;
        topLine = "QUINTARO";
        enhancedPrinting = "OFF";
        printerType = "EPSON";
    }

    void TearDown() override {
        freshRun();
        folder.reset();
    }

    // Everything sent since the last call.
    std::string printed() {
        closePrinterPort();
        std::string bytes = folder->read("LPT1");
        std::filesystem::remove(folder->path / "LPT1");
        return bytes;
    }

    // The printout as paper lines, with the current control sequences.
    std::string print(void (*printout)()) {
        buildPrinterCodes();
        printer.printerColumn = 0;
        printout();
        return printed();
    }


private:
    std::unique_ptr<ScratchFolder> folder;
};
