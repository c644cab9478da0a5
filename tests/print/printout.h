// A fresh run in a folder of its own, with the start-up print settings, for tests that call a
// printout directly and read what reached the printer port (the file LPT1).
#pragma once

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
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
        previousDirectory = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "quintaro-print-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        directory = pattern;
        std::filesystem::current_path(directory);
        freshRun();
        screen = TextScreen{};
        entryCost = 2;
        topLine = "QUINTARO";
        enhancedPrinting = "OFF";
        printerType = "EPSON";
    }

    void TearDown() override {
        closePrinterPort();
        freshRun();
        std::filesystem::current_path(previousDirectory);
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    // Everything sent since the last call.
    std::string printed() {
        closePrinterPort();
        std::ifstream file(directory / "LPT1", std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        std::filesystem::remove(directory / "LPT1");
        return bytes.str();
    }

    // The printout as paper lines, with the current control sequences.
    std::string print(void (*printout)()) {
        buildPrinterCodes();
        printer.printerColumn = 0;
        printout();
        return printed();
    }


private:
    std::filesystem::path previousDirectory, directory;
};
