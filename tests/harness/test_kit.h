// The test kit: how a test starts from a fresh run of the program.
#pragma once

// The global state, the printer's session and port, and the text screen as a new run has them;
// a help file installed on this machine is never found.
void freshRun();
