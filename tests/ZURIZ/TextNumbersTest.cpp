// ParseDecimal and SaturateToInt: atol's reading of the game's text numbers, bounded in both
// the bytes it reads and the values it yields.
#include "StringHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

constexpr int64_t kSaturated = INT64_C(1) << 62;

struct DecimalCase {
    const char* text;
    int64_t value;
    bool hasDigits;
};

const DecimalCase kDecimalCases[] = {
    {"42", 42, true},
    {"  -17,3", -17, true},
    {"+8x", 8, true},
    {"", 0, false},
    {"-", 0, false},
    {"abc", 0, false},
    {"4611686018427387903", kSaturated - 1, true},
    {"4611686018427387904", kSaturated, true},
    {"4611686018427387905", kSaturated, true},
    // Far past the limit: every further digit must leave the saturated value alone.
    {"44444444444444444444444444444444444444", kSaturated, true},
    {"-99999999999999999999999999", -kSaturated, true},
};

}  // namespace

TEST(TextNumbers, ReadsLikeAtolAndSaturates)
{
    for (const DecimalCase& c : kDecimalCases) {
        const DecimalValue v = ParseDecimal(c.text);
        EXPECT_EQ(c.value, v.value) << c.text;
        EXPECT_EQ(c.hasDigits, v.hasDigits) << c.text;
    }
}

TEST(TextNumbers, StopsAtTheGivenEnd)
{
    const char text[] = "12345";
    EXPECT_EQ(123, ParseDecimal(text, text + 3).value);
    EXPECT_FALSE(ParseDecimal(text, text).hasDigits);
}

TEST(TextNumbers, SaturatesToTheIntRange)
{
    EXPECT_EQ(INT_MAX, SaturateToInt(kSaturated));
    EXPECT_EQ(INT_MIN, SaturateToInt(-kSaturated));
    EXPECT_EQ(-5, SaturateToInt(-5));
}
