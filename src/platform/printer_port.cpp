#include "platform/printer_port.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "platform/control_flow.h"

static int portHandle = -1;

[[noreturn]] static void printerFault(const char* what) {
    std::string message = std::string("printer: ") + what + ": " + std::strerror(errno);
    closePrinterPort();
    throw RunTimeError(message);
}

static void openPort() {
    // A broken pipe to a spooler is a printer fault, not the end of the program.
    std::signal(SIGPIPE, SIG_IGN);
    // Opened without blocking so that a pipe nobody reads counts as a printer that is not ready;
    // then writes block again, as a busy printer makes the program wait.
    portHandle = ::open("LPT1", O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (portHandle < 0) printerFault("cannot open LPT1");
    int flags = ::fcntl(portHandle, F_GETFL);
    if (flags < 0 || ::fcntl(portHandle, F_SETFL, flags & ~O_NONBLOCK) < 0) printerFault("LPT1");
}

void printerWrite(std::string_view bytes) {
    if (portHandle < 0) openPort();
    while (!bytes.empty()) {
        ssize_t written = ::write(portHandle, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) printerFault("cannot write to LPT1");
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void closePrinterPort() {
    if (portHandle >= 0) ::close(portHandle);
    portHandle = -1;
}
