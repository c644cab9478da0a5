// The printer channel: every printed byte with its column, the line ends, folding and tabs.
#include "printer/printer_channel.h"

#include "model/number_text.h"
#include "model/pool_state.h"

#include <string>
#include <vector>

using namespace std::string_literals;

PrinterSession printer;

void buildPrinterCodes() {
    if (printerType == "EPSON") {
        printer.pickSheetOn = "\x1bw\x01"s;
        printer.pickSheetOff = "\x1bw\x00"s;
    } else if (printerType == "IBM") {
        printer.pickSheetOn = "\x1bv\x01"s;
        printer.pickSheetOff = "\x1bv\x00"s;
    }
    printer.enhancedOn = "\x1bG"s;
    printer.enhancedOff = "\x1bH"s;
    printer.underlineOn = "\x1b-\x01"s;
    printer.underlineOff = "\x1b-\x00"s;
    printer.formFeed = "\f"s;
}

namespace {
// The bytes of one write to the printer, each with the column the head stands at once the printer
// has taken it: a write the printer refuses halfway leaves the count at its last byte taken.
struct Outgoing {
    std::string bytes;
    std::vector<float> columnAfter;
    float column;

    explicit Outgoing(float from) : column(from) {}
    void put(char byte) {
        bytes += byte;
        columnAfter.push_back(column);
    }
    void lineEnd() {
        column = 0;
        put('\r');
        put('\n');
    }
    // One byte under the counting, carriage-return and folding rules.
    void add(unsigned char byte) {
        if (byte == 13) {
            lineEnd();
            return;
        }
        if (byte == 8 && column > 0) column -= 1;
        if (byte >= 32) column += 1;
        put(static_cast<char>(byte));
        if (byte >= 32 && column >= printerLineWidth) lineEnd();
    }
};

// The column moves only with the bytes the printer took, so the next printout lands where it
// should after one the printer refused.
void deliver(const Outgoing& out) {
    try {
        printerWrite(out.bytes);
    } catch (const PrinterFault& fault) {
        if (fault.delivered > 0) printer.printerColumn = out.columnAfter[fault.delivered - 1];
        throw;
    }
    printer.printerColumn = out.column;
}
}  // namespace

void sendLineEnd() {
    Outgoing out(printer.printerColumn);
    out.lineEnd();
    deliver(out);
}

void sendText(std::string_view text) {
    Outgoing out(printer.printerColumn);
    if (static_cast<float>(text.size()) > printerLineWidth - out.column && out.column > 0) out.lineEnd();
    for (char c : text) out.add(static_cast<unsigned char>(c));
    deliver(out);
}

void sendPicture(float value, std::string_view picture) { sendText(formatPicture(value, picture)); }

void sendTab(int column) {
    Outgoing out(printer.printerColumn);
    float target = static_cast<float>(column - 1);
    if (out.column > target) out.lineEnd();
    // The blanks are counted before they are written: folding at 80 resets the column, so a tab
    // beyond the line width would otherwise never arrive.
    for (float blanks = target - out.column; blanks > 0; --blanks) out.add(' ');
    deliver(out);
}
