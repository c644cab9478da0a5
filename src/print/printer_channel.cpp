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

// Adds one byte to the outgoing bytes under the counting, carriage-return and folding rules.
static void addByte(std::string& out, unsigned char byte) {
    float& column = state.printerColumn;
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

void sendLineEnd() {
    state.printerColumn = 0;
    printerWrite("\r\n");
}

void sendText(std::string_view text) {
    std::string out;
    if (static_cast<float>(text.size()) > printerLineWidth - state.printerColumn &&
        state.printerColumn > 0) {
        out += "\r\n";
        state.printerColumn = 0;
    }
    for (char c : text) addByte(out, static_cast<unsigned char>(c));
    printerWrite(out);
}

void sendPicture(float value, std::string_view picture) { sendText(formatPicture(value, picture)); }

void sendTab(int column) {
    std::string out;
    float target = static_cast<float>(column - 1);
    if (state.printerColumn > target) {
        out += "\r\n";
        state.printerColumn = 0;
    }
    // The blanks are counted before they are written: folding at 80 resets the column, so a tab
    // beyond the line width would otherwise never arrive.
    for (float blanks = target - state.printerColumn; blanks > 0; --blanks) addByte(out, ' ');
    printerWrite(out);
}
