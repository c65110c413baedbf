// The six hashes against worked values: they must stay bit-exact with stored checksums.
#include <gtest/gtest.h>

#include "Hashes.h"

namespace {

TEST(Hashes, KnownValues)
{
    EXPECT_EQ(HashString32("abc"), 0x00616263u);  // no complete group
    EXPECT_EQ(HashString32("abcdefgh"), 0x4F7587ADu);
    EXPECT_EQ(HashBytes32("abcdefgh", 8), 0x4F7587ADu);
    EXPECT_EQ(HashString16("abc"), 0xB83Du);
    EXPECT_EQ(HashBytes16("abc", 3), 0xB83Du);
    EXPECT_EQ(HashBytes32("abc", 0), 0u);
    EXPECT_EQ(HashBytes16("abc", 0), 0u);
    EXPECT_EQ(HashString32(""), 0u);
    // Bytes are unsigned: 0xFF counts 255, not -1.
    EXPECT_EQ(HashBytes32("\xFF", 1), 0xFFu);
    EXPECT_EQ(HashBytes32("\xFF\xFF\xFF\xFF", 4), 0x12345678u + 0xFFFFFFFFu);
}

TEST(Hashes, NoCaseVariantsFoldAsciiOnly)
{
    EXPECT_EQ(HashStringNoCase32("ABC"), HashStringNoCase32("abc"));
    EXPECT_NE(HashString32("ABC"), HashString32("abc"));
    EXPECT_EQ(HashStringNoCase32("abcdefgh"), HashString32("ABCDEFGH"));
    EXPECT_EQ(HashStringNoCase16("zuriz"), HashString16("ZURIZ"));
    EXPECT_EQ(HashStringNoCase16("\xE1"), HashString16("\xE1"));
}

}  // namespace
