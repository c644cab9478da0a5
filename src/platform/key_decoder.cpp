#include "platform/key_decoder.h"

void KeyDecoder::feed(unsigned char byte) { keys.push_back(std::string(1, static_cast<char>(byte))); }

std::string KeyDecoder::takeKey() {
    if (keys.empty()) return "";
    std::string k = keys.front();
    keys.pop_front();
    return k;
}

void KeyDecoder::timeOut() { finishEscape(); }

void KeyDecoder::finishEscape() { partial.clear(); }

int KeyDecoder::takeRefused() {
    int n = refused;
    refused = 0;
    return n;
}
