/*
 * Forwards key reads to the one installed source, held by pointer and not owned; reading with none
 * installed throws std::logic_error.
 */
#include "platform/keyboard.h"

#include <stdexcept>

static KeySource* installedSource = nullptr;

void installKeySource(KeySource* source) { installedSource = source; }

static KeySource& source() {
    if (!installedSource) throw std::logic_error("no keyboard installed");
    return *installedSource;
}

std::string pollKey() { return source().pollKey(); }

std::string waitKey() {
    std::string key;
    while (key.empty()) key = source().waitKey();
    return key;
}
