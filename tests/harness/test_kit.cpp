#include "harness/test_kit.h"

#include "help/help.h"
#include "model/pool_state.h"
#include "platform/printer_port.h"
#include "platform/screen.h"
#include "printer/printer_channel.h"

void freshRun() {
    closePrinterPort();
    state = ProgramState{};
    printer = PrinterSession{};
    screen = TextScreen{};
    installedHelpFolder.clear();   // a copy installed on this machine never reaches a test
}
