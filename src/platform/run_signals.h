// The signals that end the run: SIGTERM, SIGHUP, SIGINT and every other one whose default action
// ends the process, but for the faults of the program itself (SIGSEGV and its kind) and SIGTSTP,
// which a raw terminal never sends (Ctrl-Z is a key). The handler only notes the signal and wakes
// the wait in progress; the key wait or the printer wait then ends the run.
#pragma once

// Installs the handlers; the terminal backend does, before it sets up the terminal.
void catchRunEndingSignals();
// The default actions back, once the terminal is restored. A terminal that goes away sends
// SIGHUP and SIGCONT once more when its shell ends, perhaps while the process exits; the
// sanitizer's leak check at exit stops the process from a tracer, a SIGCONT cancels that stop
// and the check would wait for it for good. The SIGHUP that comes first now ends the process.
void restoreDefaultActions();
// Readable once such a signal has come; -1 before the handlers are installed.
int signalWakeHandle();
// Empties the wake-up pipe once it has been seen.
void drainSignalWake();
// Throws RunEndedBySignal when such a signal has come.
void endRunIfSignalled();
// SIGTERM, SIGHUP and SIGINT end the run with the exit status 128 + their number; the others
// end the process as they would have ended it, once the terminal is restored.
bool endsWithExitStatus(int signal);
// The signal again, with its default action (and a core dump where that is its default).
void raiseWithDefaultAction(int signal);
