#include "platform/printer_port.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <unistd.h>

#include "platform/run_signals.h"
#include "platform/screen.h"

static int portHandle = -1;

[[noreturn]] static void printerFault(const char* what, std::size_t delivered) {
    std::string message = std::string("printer: ") + what + ": " + std::strerror(errno);
    closePrinterPort();
    throw PrinterFault(message, delivered);
}

// Opened without blocking, so that a pipe nobody reads counts as a printer that is not ready, and
// kept so: a busy printer makes the program wait in poll, where a signal that ends the run is seen.
static void openPort() {
    portHandle = ::open("LPT1", O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (portHandle < 0) printerFault("cannot open LPT1", 0);
}

namespace {
// A broken pipe to a spooler is a printer fault, not the end of the program: SIGPIPE is ignored
// while the printer is written (which also drops the one the write raised) and heeded again after.
struct BrokenPipeIgnored {
    struct sigaction previous {};
    BrokenPipeIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGPIPE, &ignore, &previous);
    }
    ~BrokenPipeIgnored() { ::sigaction(SIGPIPE, &previous, nullptr); }
    BrokenPipeIgnored(const BrokenPipeIgnored&) = delete;
    BrokenPipeIgnored& operator=(const BrokenPipeIgnored&) = delete;
};
}  // namespace

// Until the printer can take more bytes (or has failed, which the next write reports). A device
// that says it is ready and still takes nothing (a port without poll) is asked again a little
// later rather than at once, so the wait never spins.
static void waitForPrinter(bool readyButRefused, std::size_t delivered) {
    pollfd watched[2] = {{readyButRefused ? -1 : portHandle, POLLOUT, 0},
                         {signalWakeHandle(), POLLIN, 0}};
    int ready = ::poll(watched, 2, readyButRefused ? 20 : -1);
    endRunIfSignalled();
    if (ready < 0 && errno != EINTR) printerFault("cannot wait for LPT1", delivered);
}

void printerWrite(std::string_view bytes) {
    // What is drawn before or during a printout is on the terminal while the printer takes it.
    showScreenNow();
    endRunIfSignalled();
    if (portHandle < 0) openPort();
    BrokenPipeIgnored quiet;
    std::size_t delivered = 0;
    bool waited = false;
    while (delivered < bytes.size()) {
        ssize_t written = ::write(portHandle, bytes.data() + delivered, bytes.size() - delivered);
        if (written > 0) {
            delivered += static_cast<std::size_t>(written);
            waited = false;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            waitForPrinter(waited, delivered);
            waited = true;
        } else if (written < 0 && errno == EINTR) {
            endRunIfSignalled();
        } else {
            if (written == 0) errno = EIO;
            int error = errno;
            endRunIfSignalled();   // a write the signal cut short is not a printer fault
            errno = error;
            printerFault("cannot write to LPT1", delivered);
        }
    }
}

void closePrinterPort() {
    if (portHandle >= 0) ::close(portHandle);
    portHandle = -1;
}
