// The little-endian loads and stores: byte positions, sign, and unaligned places.
#include <gtest/gtest.h>

#include <cstring>

#include "ByteOrder.h"

namespace {

TEST(ByteOrder, LoadsReadLowByteFirst)
{
    const unsigned char bytes[] = {0x01, 0xBE, 0x02, 0xED, 0xFF, 0xFF, 0xFF, 0xFF, 0x80};
    EXPECT_EQ(LoadU16(bytes), 0xBE01u);
    EXPECT_EQ(LoadU32(bytes), 0xED02BE01u);
    EXPECT_EQ(LoadU16(bytes + 1), 0x02BEu);  // any byte position
    EXPECT_EQ(LoadU32(bytes + 5), 0x80FFFFFFu);
    EXPECT_EQ(LoadI32(bytes + 4), -1);
    EXPECT_EQ(LoadI32(bytes + 5), int32_t(0x80FFFFFF));
}

TEST(ByteOrder, StoresWriteLowByteFirstAndTouchNothingElse)
{
    struct Case {
        int width;  // 16 or 32
        uint32_t value;
        unsigned char expected[4];
    };
    const Case cases[] = {
        {16, 0xBE01, {0x01, 0xBE}},
        {16, 0xFFFF, {0xFF, 0xFF}},
        {32, 0xED02BE01, {0x01, 0xBE, 0x02, 0xED}},
        {32, 0x80000000, {0x00, 0x00, 0x00, 0x80}},
    };
    for (const Case& c : cases) {
        unsigned char buffer[7];
        std::memset(buffer, 0x5A, sizeof buffer);
        const int bytes = c.width / 8;
        if (c.width == 16)
            StoreU16(buffer + 1, uint16_t(c.value));
        else
            StoreU32(buffer + 1, c.value);
        EXPECT_EQ(std::memcmp(buffer + 1, c.expected, size_t(bytes)), 0) << std::hex << c.value;
        EXPECT_EQ(buffer[0], 0x5A);
        EXPECT_EQ(buffer[1 + bytes], 0x5A);
        EXPECT_EQ(c.width == 16 ? LoadU16(buffer + 1) : LoadU32(buffer + 1), c.value);
    }
    unsigned char signedBytes[4];
    StoreI32(signedBytes, -2);
    EXPECT_EQ(LoadU32(signedBytes), 0xFFFFFFFEu);
    EXPECT_EQ(LoadI32(signedBytes), -2);
}

}  // namespace
