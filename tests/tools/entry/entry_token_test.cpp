// The personal links' tokens and their stored hash.
#include "tools/entry/entry_token.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

TEST(EntryToken, Sha256OfKnownTexts) {
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(sha256Hex(std::string(1000, 'a')), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
    EXPECT_EQ(sha256Base64("abc"), "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0=");
}

TEST(EntryToken, TokensAreNewAndOfOneShape) {
    std::set<std::string> seen;
    for (int k = 0; k < 200; ++k) {
        std::string token = newEntryToken();
        EXPECT_TRUE(looksLikeToken(token)) << token;
        EXPECT_TRUE(seen.insert(token).second) << "drawn twice: " << token;
    }
    const std::string token = newEntryToken();
    EXPECT_FALSE(looksLikeToken(token.substr(0, 31)));
    EXPECT_FALSE(looksLikeToken(token + "0"));
    EXPECT_FALSE(looksLikeToken(std::string(31, 'a') + "G"));
    EXPECT_FALSE(looksLikeToken(std::string(31, 'a') + "A"));
}

}   // namespace
