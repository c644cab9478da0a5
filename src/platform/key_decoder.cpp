#include "platform/key_decoder.h"

#include "platform/cp437.h"
#include "platform/keyboard.h"

namespace {
constexpr unsigned char escapeByte = 27;
// Past this length a control sequence is garbage; it is still swallowed up to its final byte.
constexpr std::size_t longestSequence = 32;

bool isFinalByte(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool isParameterByte(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }

// The extended key of a final letter shared by the CSI and SS3 forms, or empty text.
std::string keyOfFinalLetter(unsigned char final) {
    switch (final) {
    case 'A': return key::extended(key::up);
    case 'B': return key::extended(key::down);
    case 'C': return key::extended(key::right);
    case 'D': return key::extended(key::left);
    case 'H': return key::extended(key::home);
    case 'F': return key::extended(key::end);
    case 'P': case 'Q': case 'R': case 'S': return key::extended(static_cast<char>(key::f1 + final - 'P'));
    default: return "";
    }
}

// The extended key of ESC [ n ~, or empty text.
std::string keyOfTildeNumber(int number) {
    switch (number) {
    case 1: case 7: return key::extended(key::home);
    case 2: return key::extended(key::insert);
    case 3: return key::extended(key::del);
    case 4: case 8: return key::extended(key::end);
    case 5: return key::extended(key::pageUp);
    case 6: return key::extended(key::pageDown);
    default: break;
    }
    if (number >= 11 && number <= 15) return key::extended(static_cast<char>(key::f1 + number - 11));
    if (number >= 17 && number <= 21) return key::extended(static_cast<char>(key::f1 + 5 + number - 17));
    return "";
}
}  // namespace

void KeyDecoder::feed(unsigned char byte) {
    if (partial.empty()) startKey(byte);
    else if (static_cast<unsigned char>(partial[0]) == escapeByte) feedEscape(byte);
    else feedUtf8(byte);
}

void KeyDecoder::startKey(unsigned char byte) {
    if (byte == escapeByte) {
        partial.assign(1, static_cast<char>(byte));
    } else if (byte == 127 || byte == 8) {
        keys.push_back(std::string(1, key::backspace));
    } else if (byte == 0) {
        keys.push_back(key::extended(3));   // Ctrl-@, as the PC keyboard reports it
    } else if (byte < 0x80) {
        keys.push_back(std::string(1, static_cast<char>(byte)));
    } else if (utf8.feed(byte) == Utf8Reader::more) {
        partial.assign(1, static_cast<char>(byte));
    } else {
        ++refused;   // a stray continuation byte or a byte that never starts a character
    }
}

void KeyDecoder::feedEscape(unsigned char byte) {
    const unsigned char introducer = partial.size() > 1 ? static_cast<unsigned char>(partial[1]) : 0;
    if (partial.size() == 1) {
        if (byte == '[' || byte == 'O') {
            partial += static_cast<char>(byte);
        } else if (byte == escapeByte) {
            keys.push_back(std::string(1, key::escape));
        } else if (byte >= 0x20 && byte <= 0x7E) {
            partial.clear();   // Alt with a key: no PC key the program knows
        } else {
            keys.push_back(std::string(1, key::escape));
            partial.clear();
            startKey(byte);
        }
        return;
    }
    const bool linuxFunctionKey = introducer == '[' && partial.size() >= 3 && partial[2] == '[';
    if (introducer == '[' && partial.size() == 2 && byte == '[') {
        partial += static_cast<char>(byte);   // the Linux console's ESC [ [ A to E
    } else if (isFinalByte(byte)) {
        partial += static_cast<char>(byte);
        if (linuxFunctionKey) {
            if (partial.size() == 4 && byte >= 'A' && byte <= 'E')
                keys.push_back(key::extended(static_cast<char>(key::f1 + byte - 'A')));
        } else if (introducer == '[') {
            finishControlSequence();
        } else {
            finishShiftThree();
        }
        partial.clear();
    } else if (isParameterByte(byte) && !linuxFunctionKey) {
        if (partial.size() < longestSequence) partial += static_cast<char>(byte);
        else partial.back() = '!';   // marks the sequence as garbage, still waiting for its end
    } else {
        partial.clear();   // a sequence broken off: what came so far is dropped
        startKey(byte);
    }
}

void KeyDecoder::finishControlSequence() {
    const std::string parameters = partial.substr(2, partial.size() - 3);
    const unsigned char final = static_cast<unsigned char>(partial.back());
    int first = 0;
    bool inFirst = true;
    for (char c : parameters) {
        if (c == ';') inFirst = false;
        else if (c < '0' || c > '9') return;   // private or garbled: swallowed
        else if (inFirst && first < 1000) first = first * 10 + (c - '0');
    }
    // Modifier parameters (ESC [ 1;5A) leave the plain key.
    std::string k = final == '~' ? keyOfTildeNumber(first) : keyOfFinalLetter(final);
    if (!k.empty()) keys.push_back(k);
}

void KeyDecoder::finishShiftThree() {
    const unsigned char final = static_cast<unsigned char>(partial.back());
    if (partial.size() == 3 && final == 'M') {
        keys.push_back(std::string(1, key::enter));   // the keypad's Enter
    } else if (partial.size() == 3 && final >= 'j' && final <= 'y') {
        keys.push_back(std::string(1, static_cast<char>(final - 0x40)));   // keypad * + , - . / 0-9
    } else {
        std::string k = keyOfFinalLetter(final);
        if (!k.empty()) keys.push_back(k);
    }
}

void KeyDecoder::feedUtf8(unsigned char byte) {
    Utf8Reader::Step step = utf8.feed(byte);
    if (step == Utf8Reader::refused) {
        refuse();
        if (!isUtf8Continuation(byte)) startKey(byte);
        return;
    }
    partial += static_cast<char>(byte);
    if (step == Utf8Reader::more) return;
    partial.clear();
    int cp437 = cp437FromUnicode(utf8.character());
    if (cp437 < 0) ++refused;
    else keys.push_back(std::string(1, static_cast<char>(cp437)));
}

void KeyDecoder::refuse() {
    ++refused;
    partial.clear();
    utf8 = Utf8Reader{};
}

std::string KeyDecoder::takeKey() {
    if (keys.empty()) return "";
    std::string k = keys.front();
    keys.pop_front();
    return k;
}

void KeyDecoder::timeOut() {
    if (partial.empty()) return;
    if (static_cast<unsigned char>(partial[0]) != escapeByte) {
        refuse();   // a character cut short
        return;
    }
    // A lone ESC is the Esc key; a sequence cut short is dropped whole.
    if (partial.size() == 1) keys.push_back(std::string(1, key::escape));
    partial.clear();
}

int KeyDecoder::takeRefused() {
    int n = refused;
    refused = 0;
    return n;
}
