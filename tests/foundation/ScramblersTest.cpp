// The scramblers: round trips, fresh tokens, stored tokens and blocks that must keep decoding
// (they pin the fixed values), and refused tokens.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Scramblers.h"
#include "TextUtils.h"

namespace {

// The length is passed explicitly because the data may hold zero bytes, which would end a C string
// early.
std::string Bytes(const BYTE* data, size_t n) { return std::string(reinterpret_cast<const char*>(data), n); }

// The count passed is in hex digits, so a 64-byte token takes 128. A failure ends only this
// helper, not the test that called it.
void FromHex(BYTE* out, const char* hex) { ASSERT_TRUE(HexDecode(out, hex, int(std::strlen(hex)))); }

TEST(ScrambleText, RoundTripsAndIsNewEachTime)
{
    const BYTE inputs[][16] = {
        {'p', 'a', 's', 's', 'w', 'o', 'r', 'd', '1', '2', '3', '4', '5', '6', '7', '8'},
        {0},  // all zero bytes
        {0xFF, 0, 0xFF, 0, 1, 2, 3, 4, 0x80, 0x7F, 0, 0, 0, 0, 0, 0xFE},
    };
    for (const auto& input : inputs) {
        // Scrambling works in place and turns 16 bytes of text into a 64-byte token, so the buffer
        // must have the full size from the start.
        BYTE first[64] = {}, second[64] = {};
        std::memcpy(first, input, 16);
        std::memcpy(second, input, 16);
        EXPECT_TRUE(ScrambleText(1, first));
        EXPECT_TRUE(ScrambleText(1, second));
        // The same text must give different tokens, yet both must decode to it. Only the first 16
        // bytes are compared after decoding, as the rest is not part of the text.
        EXPECT_NE(Bytes(first, 64), Bytes(second, 64));
        EXPECT_TRUE(ScrambleText(0, first));
        EXPECT_TRUE(ScrambleText(0, second));
        EXPECT_EQ(Bytes(first, 16), Bytes(input, 16));
        EXPECT_EQ(Bytes(second, 16), Bytes(input, 16));
    }
}

TEST(ScrambleText, AStoredTokenDecodes)
{
    BYTE token[64];
    FromHex(token,
            "2b724f5648c1bbfd44a51d5e085af6bd6b077915585d1e441e5b0110101f230f07016c59302a220309373863607d473d0e34390c09"
            "26286f0a386754182b0b56");
    EXPECT_TRUE(ScrambleText(0, token));
    // The stored token holds the bytes 0 to 15 in order, so a changed fixed value or a shifted
    // position shows at once.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(token[i], i);
}

TEST(ScrambleText, RefusesAPositionOutsideTheToken)
{
    for (int position : {0, 15, 33, 64, 200}) {
        // A token whose unchained first byte is position: t[0] ^ W[1] with W[1..63] all zero.
        BYTE token[64] = {};
        token[0] = BYTE(position);
        // Decoding works in place, so a copy is kept to prove that a refused token is left
        // unchanged.
        const std::string before = Bytes(token, 64);
        EXPECT_FALSE(ScrambleText(0, token)) << position;
        EXPECT_EQ(Bytes(token, 64), before) << position;
    }
}

TEST(ScrambleBlock, RoundTripsAndPinsItsForm)
{
    BYTE block[16];
    // The text is exactly 15 bytes and is copied without its null. The sixteenth byte is not given
    // back by the round trip, so the comparisons after it stop at 15.
    std::memcpy(block, "ZURIZ-block-15!", 15);
    block[15] = 0xAA;
    ScrambleBlock(block, 1);
    char hex[33];
    HexEncode(hex, block, 16);
    EXPECT_STREQ(hex, "7E3E3A26137B430E3639521C00186752");
    ScrambleBlock(block, 0);
    EXPECT_EQ(Bytes(block, 15), "ZURIZ-block-15!");
    // An all-zero text must come back too, which shows that zero bytes do not end the work early.
    BYTE zeros[16] = {};
    ScrambleBlock(zeros, 1);
    ScrambleBlock(zeros, 0);
    EXPECT_EQ(Bytes(zeros, 15), std::string(15, '\0'));
}

TEST(ScrambleBlock, LeavesAnUnmarkedBlockAlone)
{
    BYTE block[16];
    // Fifteen characters and their null make up the 16 bytes. Unscrambling must recognise that
    // this block was never scrambled and return all 16 unchanged.
    std::memcpy(block, "plain block 16b", 16);
    ScrambleBlock(block, 0);
    EXPECT_EQ(Bytes(block, 16), Bytes(reinterpret_cast<const BYTE*>("plain block 16b"), 16));
}

TEST(ScrambleInt, PinnedAndDistinct)
{
    EXPECT_EQ(ScrambleInt(0), 0x76DA8A54u);
    EXPECT_EQ(ScrambleInt(0x12345678), 0xEEB37E3Au);
    // The two inputs hold the same byte at opposite ends, so a mix that ignored byte positions,
    // such as a plain sum, would make them equal.
    EXPECT_NE(ScrambleInt(1), ScrambleInt(0x01000000));
}

}  // namespace
