// The printer port: bytes appended to LPT1; a fault is a run-time error, the next printout retries.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/printer_port.h"
#include "report/printer_folder.h"
#include "console/console.h"

// Closing the port between the first two writes makes the second open LPT1 again, so it must
// append: truncating would leave only SECOND.
TEST(PrinterPort, AppendsToLpt1AndCreatesItWhenMissing) {
    PrinterFolder paper;
    printerWrite("FIRST\r\n");
    closePrinterPort();
    printerWrite("SECOND\r\n");
    EXPECT_EQ(paper.printed(), "FIRST\r\nSECOND\r\n");
    struct stat info {};
    ASSERT_EQ(::stat("LPT1", &info), 0);
    // The umask can only be read by setting it, so it is set to 0 and put back at once. A mask of
    // 022 gives 0644, one of 077 gives 0600.
    mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0644 & ~mask);

    // A spool file that already holds printouts keeps them.
    closePrinterPort();
    printerWrite("THIRD");
    EXPECT_EQ(paper.printed(), "FIRST\r\nSECOND\r\nTHIRD");
}

TEST(PrinterPort, AFaultIsARunTimeErrorAndTheNextPrintoutTriesAgain) {
    struct Case { const char* what; void (*makePort)(); };
    for (auto [what, makePort] : std::vector<Case>{
             {"a printer out of paper (a link to /dev/full)",
              [] { std::filesystem::create_symlink("/dev/full", "LPT1"); }},
             {"a directory", [] { std::filesystem::create_directory("LPT1"); }},
             {"a pipe that no spooler reads", [] { ASSERT_EQ(::mkfifo("LPT1", 0644), 0); }},
             {"a link into a missing folder", [] { std::filesystem::create_symlink("gone/lp0", "LPT1"); }}}) {
        PrinterFolder paper;
        makePort();
        EXPECT_THROW(printerWrite("PAGE\r\n"), RunTimeError) << what;
        EXPECT_THROW(printerWrite("PAGE\r\n"), RunTimeError) << what << ", asked again";
        // Nothing closes the port after a fault, so the next write must open LPT1 anew by itself.
        // A single PAGE afterwards shows that the refused pages were not held back and printed
        // late.
        std::filesystem::remove("LPT1");
        EXPECT_NO_THROW(printerWrite("PAGE\r\n")) << what << ", once mended";
        EXPECT_EQ(paper.printed(), "PAGE\r\n") << what;
    }
}

TEST(PrinterPort, ASpoolerThatGoesAwayIsAFaultNotTheEndOfTheProgram) {
    PrinterFolder paper;
    ASSERT_EQ(::mkfifo("LPT1", 0644), 0);
    // Without O_NONBLOCK this open would wait for a writer, which is this same thread. The reader
    // must be there before the first write, as a pipe without one is a fault.
    int reader = ::open("LPT1", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    printerWrite("LINE 1\r\n");
    // Zero-filled and longer than the 8 bytes expected, so the text ends in a NUL for the string
    // comparison.
    char got[16] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 8);
    EXPECT_STREQ(got, "LINE 1\r\n");
    ::close(reader);
    // The broken pipe raises SIGPIPE, which would end the run if it were not ignored.
    EXPECT_THROW(printerWrite("LINE 2\r\n"), RunTimeError);
}
