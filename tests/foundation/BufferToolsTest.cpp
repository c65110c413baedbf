// CByteBuffer, the fragment joiners and the cursor readers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "BufferJoin.h"
#include "ByteBuffer.h"

namespace {

TEST(ByteBuffer, QueuesBytesFrontToBack)
{
    CByteBuffer buffer;
    ASSERT_TRUE(buffer.Append("cdef", 4));
    ASSERT_TRUE(buffer.Prepend("ab", 2));
    ASSERT_TRUE(buffer.AppendOrZero(nullptr, 0));
    EXPECT_EQ(buffer.GetSize(), 7u);
    EXPECT_EQ(std::memcmp(buffer.GetData(), "abcdef", 7), 0);
    EXPECT_EQ(buffer.GetCapacity(), 256u + 4u);  // growth + used + n on the first grow

    char out[8] = {};
    EXPECT_FALSE(buffer.Read(out, 8));
    EXPECT_EQ(buffer.GetSize(), 7u);
    ASSERT_TRUE(buffer.Read(out, 3));
    EXPECT_STREQ(out, "abc");
    ASSERT_TRUE(buffer.Read(out, 4));
    EXPECT_STREQ(out, "def");
    EXPECT_EQ(buffer.GetSize(), 0u);
    EXPECT_NE(buffer.GetData(), nullptr);  // keepLimit 0: the block is kept for reuse
}

TEST(ByteBuffer, KeepLimitFreesLargeEmptiedBlocks)
{
    CByteBuffer buffer;
    buffer.SetGrowth(0, 8);
    ASSERT_TRUE(buffer.Append("0123456789", 10));
    buffer.Consume(10);
    EXPECT_EQ(buffer.GetData(), nullptr);
    EXPECT_EQ(buffer.GetCapacity(), 0u);
}

TEST(ByteBuffer, DetachHandsOverTheBlock)
{
    CByteBuffer buffer;
    ASSERT_TRUE(buffer.Append("xyz", 3));
    BYTE* block = buffer.Detach();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::memcmp(block, "xyz", 3), 0);
    EXPECT_EQ(buffer.GetSize(), 0u);
    EXPECT_EQ(buffer.GetData(), nullptr);
    std::free(block);
}

TEST(BufferJoin, ConcatJoinsTextsWithTerminatorsAndBytes)
{
    int size = 0;
    BYTE* joined = ConcatToNewBuffer(&size, -1, "ab", 3, "\x01\x02\x03", 0);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(size, 6);
    EXPECT_EQ(std::memcmp(joined, "ab\0\x01\x02\x03", 6), 0);
    std::free(joined);

    char into[16];
    EXPECT_EQ(ConcatIntoBuffer(into, 2, "xy", -1, "z", 0), 4);
    EXPECT_EQ(std::memcmp(into, "xyz", 4), 0);
}

TEST(BufferJoin, AppendGrowsCallerBlock)
{
    BYTE* block = nullptr;
    DWORD used = 0, capacity = 0;
    ASSERT_TRUE(BufAppend2(&block, &used, &capacity, "ab", -1, "cd", 2, 10));
    EXPECT_EQ(used, 5u);
    EXPECT_EQ(capacity, 15u);
    ASSERT_TRUE(BufAppend4(&block, &used, &capacity, "1", 1, "2", 1, "3", 1, "4", 1, 10));
    EXPECT_EQ(capacity, 15u);  // fitted without growing
    ASSERT_TRUE(BufAppend1(&block, &used, &capacity, "", 0, 10));
    EXPECT_EQ(used, 9u);
    EXPECT_EQ(std::memcmp(block, "ab\0cd1234", 9), 0);
    std::free(block);
}

TEST(BufferJoin, CursorReaders)
{
    const BYTE data[] = "hello\0-42x\0\x34\x12";
    char out[4];
    const BYTE* cursor = BufGetStringN(data, out, 4);
    EXPECT_STREQ(out, "he");  // size - 2 characters
    EXPECT_EQ(cursor, data + 6);
    EXPECT_EQ(BufGetStringN(data, out, 0), nullptr);
    EXPECT_EQ(BufGetStringN(data, out, 1), data + 6);
    EXPECT_STREQ(out, "");

    int value = 0;
    cursor = BufGetIntText(cursor, &value);
    EXPECT_EQ(value, -42);
    WORD word = 0;
    EXPECT_EQ(BufGetU16(cursor, &word), cursor + 2);
    EXPECT_EQ(word, 0x1234);
}

}  // namespace
