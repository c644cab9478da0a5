#include "pool/pool_state.h"
#include "print/printer_channel.h"
#include "shell/console.h"

using namespace std::string_literals;

void buildPrinterCodes() {
    if (printerType == "EPSON") {
        state.pickSheetOn = "\x1bw\x01"s;
        state.pickSheetOff = "\x1bw\x00"s;
    } else if (printerType == "IBM") {
        state.pickSheetOn = "\x1bv\x01"s;
        state.pickSheetOff = "\x1bv\x00"s;
    }
    state.enhancedOn = "\x1bG"s;
    state.enhancedOff = "\x1bH"s;
    state.underlineOn = "\x1b-\x01"s;
    state.underlineOff = "\x1b-\x00"s;
    state.formFeed = "\f"s;
}

// Adds one byte to the outgoing bytes under the counting, carriage-return and folding rules; the
// column is the one these bytes will leave once the printer has taken them.
static void addByte(std::string& out, float& column, unsigned char byte) {
    out += static_cast<char>(byte);
    if (byte == 13) {
        out += '\n';
        column = 0;
    } else if (byte == 8) {
        if (column > 0) column -= 1;
    } else if (byte >= 32) {
        column += 1;
        if (column >= printerLineWidth) {
            out += "\r\n";
            column = 0;
        }
    }
}

// The column the printer's head stands at after bytes it took, counted from the given column.
static float columnAfter(float column, std::string_view taken) {
    for (char c : taken) {
        auto byte = static_cast<unsigned char>(c);
        if (byte == 13) column = 0;
        else if (byte == 8) column = column > 0 ? column - 1 : 0;
        else if (byte >= 32) column += 1;
    }
    return column;
}

// The column moves only with the bytes the printer took: a printout it refused halfway leaves the
// count where the last byte it took put the head, so the next printout lands where it should.
static void deliver(const std::string& out, float column) {
    try {
        printerWrite(out);
    } catch (const PrinterFault& fault) {
        std::string_view taken = std::string_view(out).substr(0, fault.delivered);
        state.printerColumn = columnAfter(state.printerColumn, taken);
        throw;
    }
    state.printerColumn = column;
}

void sendLineEnd() { deliver("\r\n", 0); }

void sendText(std::string_view text) {
    std::string out;
    float column = state.printerColumn;
    if (static_cast<float>(text.size()) > printerLineWidth - column && column > 0) {
        out += "\r\n";
        column = 0;
    }
    for (char c : text) addByte(out, column, static_cast<unsigned char>(c));
    deliver(out, column);
}

void sendPicture(float value, std::string_view picture) { sendText(formatPicture(value, picture)); }

void sendTab(int column) {
    std::string out;
    float at = state.printerColumn;
    float target = static_cast<float>(column - 1);
    if (at > target) {
        out += "\r\n";
        at = 0;
    }
    // The blanks are counted before they are written: folding at 80 resets the column, so a tab
    // beyond the line width would otherwise never arrive.
    for (float blanks = target - at; blanks > 0; --blanks) addByte(out, at, ' ');
    deliver(out, at);
}
