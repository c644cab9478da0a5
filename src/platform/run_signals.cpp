/*
 * Turns an asynchronous signal into an exception thrown from ordinary code. The handler stores the
 * number and writes a byte to a pipe, which wakes a poll on its read end; endRunIfSignalled then
 * throws. The stored number is not cleared, so each later call throws again.
 */
#include "platform/run_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/control_flow.h"

namespace {
int wakePipe[2] = {-1, -1};
volatile std::sig_atomic_t caughtSignal = 0;

extern "C" void noteSignal(int signal) {
    const int savedErrno = errno;
    // The first signal wins: SIGTERM followed by SIGHUP still ends the run as SIGTERM.
    if (caughtSignal == 0) caughtSignal = signal;
    if (wakePipe[1] >= 0 && ::write(wakePipe[1], "!", 1) < 0) {
        // The pipe is full: the wait wakes up anyway.
    }
    errno = savedErrno;
}

// No SA_RESTART: a write to a printer that takes nothing must come back to look at the signal.
void setRunEndingActions(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGXCPU,
                       SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGPWR,
#ifdef SIGSTKFLT
                       SIGSTKFLT,
#endif
         })
        ::sigaction(signal, &action, nullptr);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) ::sigaction(signal, &action, nullptr);
}
}  // namespace

void catchRunEndingSignals() {
    if (::pipe(wakePipe) == 0) {
        // Non-blocking at both ends: a full pipe cannot hang the handler, and drainSignalWake
        // stops once the pipe is empty.
        for (int fd : wakePipe) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    }
    // Installed even when the pipe failed: signals are then still noted, but wake no poll.
    setRunEndingActions(noteSignal);
}

void restoreDefaultActions() { setRunEndingActions(SIG_DFL); }

int signalWakeHandle() { return wakePipe[0]; }

void drainSignalWake() {
    char bytes[64];
    while (wakePipe[0] >= 0 && ::read(wakePipe[0], bytes, sizeof bytes) > 0) {
    }
}

void endRunIfSignalled() {
    if (caughtSignal != 0) throw RunEndedBySignal{caughtSignal};
}

bool endsWithExitStatus(int signal) {
    return signal == SIGTERM || signal == SIGHUP || signal == SIGINT;
}

void raiseWithDefaultAction(int signal) {
    std::signal(signal, SIG_DFL);
    // While blocked, the raised signal would stay pending and raise would return.
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
}
