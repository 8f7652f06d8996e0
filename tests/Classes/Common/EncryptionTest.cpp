/*
 * Checks that Encryption::xorCalc combines each byte of a C string with the low byte of its int
 * key, that a second pass undoes the first, and that null, empty and stored input behave as
 * callers expect.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Common/Encryption.h"

namespace {

TEST(Encryption, KeyZeroKeepsTheText) {
    EXPECT_EQ(Encryption::xorCalc(0, "Zentrova 123"), "Zentrova 123");
}

TEST(Encryption, TwiceGivesTheTextBack) {
    const std::string text = "stage_200 \xe3\x83\xab";
    // No byte of the text equals the low byte of one of these keys; a match would give a zero
    // byte, and once.c_str() would then end early.
    for (int key : {1, 0x5a, 0x7f, 0x1ff, -1}) {
        const std::string once = Encryption::xorCalc(key, text.c_str());
        EXPECT_NE(once, text) << key;
        EXPECT_EQ(once.size(), text.size());
        EXPECT_EQ(Encryption::xorCalc(key, once.c_str()), text) << key;
    }
}

TEST(Encryption, UsesTheLowByteOfTheKey) {
    // 0x41 ^ 0x20 is 0x61, so the result is "a"; the 0x100 bit of the key has no effect.
    EXPECT_EQ(Encryption::xorCalc(0x120, "A"), std::string(1, static_cast<char>('A' ^ 0x20)));
}

// A byte equal to the key becomes zero, and the result keeps it.
TEST(Encryption, ResultMayHoldZeroBytes) {
    const std::string once = Encryption::xorCalc('b', "abc");
    ASSERT_EQ(once.size(), 3u);
    EXPECT_EQ(once[1], '\0');
}

// Bytes scrambled once and stored: a changed scrambler that still undoes itself would not read them back.
TEST(Encryption, ReadsBackTextItScrambledBefore) {
    const std::string plain = "Zentrova_BestScore_1=37;Zentrova_Sound=true;stage_200";
    std::ifstream in(std::string(ZENTROVA_FIXTURE_DIR) + "/common/stored/scrambled_1a5.bin",
                     std::ios::binary);
    const std::string stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_EQ(stored.size(), plain.size());
    // The low byte 0xa5 has its top bit set and the plain text is ASCII, so no stored byte is
    // zero.
    EXPECT_EQ(Encryption::xorCalc(0x1a5, plain.c_str()), stored);
    EXPECT_EQ(Encryption::xorCalc(0x1a5, stored.c_str()), plain);
}

TEST(Encryption, NullAndEmptyTextGiveEmpty) {
    EXPECT_EQ(Encryption::xorCalc(7, nullptr), "");
    EXPECT_EQ(Encryption::xorCalc(7, ""), "");
}

}  // namespace
