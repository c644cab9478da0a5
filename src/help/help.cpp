/*
 * Runs the help screens: title box, menu, the search for the help file, then viewing or printing
 * it. Both readers take the file item by item and act on its marks, the viewer stopping at screens
 * and the printer feeding pages. Leaving is done by throwing BackToMainMenu, and faults are thrown
 * as RunTimeError. Each stage sets state.recoveryGuard before it can fail, because that choice
 * decides which recovery screen a fault ends in.
 */
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "help/help.h"
#include "pool/pool.h"
#include "printer/printer_channel.h"
#include "console/console.h"

namespace {
struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
// Closed however the reading ends: at "**END**", at Esc, or as a fault unwinds to the recovery.
using HelpFile = std::unique_ptr<std::FILE, CloseFile>;
}  // namespace

// Opened without waiting, and only as a plain file, so that a pipe or device put in its place
// can never hold the program up.
static HelpFile openHelpFile() {
    std::string name = helpFileLocation();
    // Opening a pipe for reading would otherwise wait until something opened it for writing.
    int handle = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0) throw RunTimeError("help file " + name + ": " + std::strerror(errno));
    struct stat info {};
    // Asked of the open handle, not the name, so the file checked is the very one that will be
    // read.
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(handle);
        throw RunTimeError("help file " + name + ": not a plain file");
    }
    if (static_cast<std::size_t>(info.st_size) > largestHelpFile) {
        ::close(handle);
        throw RunTimeError("help file " + name + ": larger than a help file can be");
    }
    std::FILE* file = ::fdopen(handle, "rb");
    if (!file) {
        ::close(handle);
        throw RunTimeError("help file " + name + ": " + std::strerror(errno));
    }
    // From fdopen on, the stream owns the handle, and closing the stream closes both; before that,
    // each failure has to close the handle itself.
    return HelpFile(file);
}

// Makes running out of items a fault, so the reading loops need no end-of-file case and stop only
// at their marks or at Esc.
static void nextItemOrFault(std::FILE* file, std::string& item) {
    if (!readHelpItem(file, item)) throw RunTimeError("the help file ends without **END**");
}

static void drawTitleBox() {
    setColour(15, 9);
    clearScreen();
    drawStarBox(22);
    writeAt(4, 53, "Instructions and help");
    writeAt(5, 53, "for the pool desk.");
    writeAt(6, 8, "Esc takes you back to the main menu.");
    writeAt(6, 53, "Free to copy & share.");
    writeAt(21, 26, "- push any other key for HELP -");
}

enum class HelpChoice { view, print };

static HelpChoice helpMenu() {
    drawNarrowBand();
    writeAt(8, 20, "Type 'V' to view instructions");
    writeAt(9, 20, "Type 'P' to print instructions");
    writeAt(10, 20, "Type 'X' to exit help");
    for (;;) {
        std::string k = waitKey();
        switch (k[0]) {   // an extended key begins with code 0 and matches nothing
        case key::escape: case key::enter: case 'X': case 'x': throw BackToMainMenu{};
        case 'V': case 'v': return HelpChoice::view;
        case 'P': case 'p': return HelpChoice::print;
        default: break;
        }
    }
}

void showHelp() {
    drawTitleBox();
    if (waitKey()[0] == key::escape) throw BackToMainMenu{};
    HelpChoice choice = helpMenu();
    for (;;) {
        // Set before the test below, which throws when the folder itself is missing. A folder that
        // is there without the file only asks for another path.
        state.recoveryGuard = RecoveryGuard::fileErrorScreen;
        if (helpFilePresent()) break;
        drawNarrowBand();
        writeText("HELP FILE NOT FOUND!   Enter new path.");
        writeAt(11, 13, "NEW PATH ");
        // The path is put before the file name as typed, so a folder needs its closing slash:
        // "docs/" looks inside docs, while "docs" only lengthens the name.
        helpPath = readLine();
        if (helpPath.empty()) throw BackToMainMenu{};
    }
    if (choice == HelpChoice::view) viewHelpFile();
    else printHelpFile();
    throw BackToMainMenu{};
}

void viewHelpFile() {
    state.recoveryGuard = RecoveryGuard::fileErrorScreen;
    setColour(15, 0);
    clearScreen();
    HelpFile file = openHelpFile();
    std::string item;
    for (;;) {
        nextItemOrFault(file.get(), item);
        // A page mark matters only to the printer; printHelpFile skips the screen mark in the same
        // way.
        if (item == "**NEWPAGE**") continue;
        if (item == "**NEWSCREEN**") {
            writeAt(24, 22, "push any key to display next page");
            std::string k = waitKey();
            // Cleared before the key is looked at, so leaving with Esc also leaves an empty
            // screen.
            clearScreen();
            if (k[0] == key::escape) return;
            continue;
        }
        if (item == "**END**") {
            // Closed before the wait, so the file is not held open until a key comes.
            file.reset();
            writeAt(24, 20, "END OF HELP - push any key to continue");
            waitKey();
            return;
        }
        // Each item gets its own line, so an unquoted "a, b" in the file shows as two lines and a
        // quoted one as a single line.
        writeText(item);
        endLine();
    }
}

void printHelpFile() {
    // Covers the help file too: one that is missing or lacks its end mark while printing ends in
    // the printer's screen, which leaves helpPath as it was.
    state.recoveryGuard = RecoveryGuard::printerErrorScreen;
    clearScreen();
    drawNarrowBand();
    writeText("PRINTING SOFTWARE INSTRUCTIONS");
    HelpFile file = openHelpFile();
    std::string item;
    // Plain text only: the form feed is the help text's own byte, not a printer setting.
    for (;;) {
        nextItemOrFault(file.get(), item);
        if (item == "**NEWSCREEN**") continue;
        if (item == "**NEWPAGE**") {
            sendText("\f");
            sendLineEnd();
            continue;
        }
        if (item == "**END**") {
            file.reset();
            // Ejects the last page; no line end follows, so nothing is sent onto the page after
            // it.
            sendText("\f");
            return;
        }
        sendText(item);
        sendLineEnd();
    }
}
