// The players' personal links: a random 128-bit token for each, of which the pool's settings keep
// only a hash, so that a copy of the settings file opens no one's picks. SHA-256 is here because
// nothing else in the program needs a hash library.
#pragma once

#include <string>
#include <string_view>

// 32 small hex digits from the kernel's random source; throws std::runtime_error when it has none.
std::string newEntryToken();
// The SHA-256 of the text, in 64 small hex digits.
std::string sha256Hex(std::string_view text);
// What a token looks like; anything else is an unknown address.
bool looksLikeToken(std::string_view text);
// The bytes in base64, with its padding.
std::string base64Text(std::string_view bytes);
// The SHA-256 of the text in base64, as a Content-Security-Policy names an inline style.
std::string sha256Base64(std::string_view text);
