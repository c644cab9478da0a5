// A fresh run in a temporary folder of its own, where the printer port's file LPT1 lands; the
// folder and the run's state go when the test ends.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "harness/test_kit.h"
#include "platform/printer_port.h"
#include "platform/screen.h"
#include "pool/pool.h"

struct PrinterFolder {
    std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::path folder;

    PrinterFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quintaro-lpt-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        folder = pattern;
        std::filesystem::current_path(folder);
        closePrinterPort();
        freshRun();
        screen = TextScreen{};
    }
    ~PrinterFolder() {
        closePrinterPort();
        freshRun();
        std::filesystem::current_path(previous);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    PrinterFolder(const PrinterFolder&) = delete;
    PrinterFolder& operator=(const PrinterFolder&) = delete;

    // What has reached the paper so far.
    std::string printed() const {
        std::ifstream in(folder / "LPT1", std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
};
