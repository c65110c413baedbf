// The string helpers: search, replace and insert, spans and the number parsers, as tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "StringHelpers.h"

namespace {

// The expected pointers are offsets into the same array, so they check where a match was found and
// not merely that there was one.
TEST(StringHelpers, SearchNoCase)
{
    // At byte 0 the pattern "AB" matches 'a' and then fails on the second 'a'. The match at text +
    // 1 is found if the search goes on at the very next byte after such a partial match.
    const char* text = "aaB";
    EXPECT_EQ(StrSearchNoCase(text, "AB"), text + 1);
    EXPECT_EQ(StrSearchNoCase(text, "abc"), nullptr);
    // An empty pattern finds nothing here, unlike strstr, which returns the text itself.
    EXPECT_EQ(StrSearchNoCase(text, ""), nullptr);
    EXPECT_EQ(StrSearchNoCase("", "a"), nullptr);
    // Bytes above 0x7F are never folded, so 0xC1 does not match 0xE1.
    EXPECT_EQ(StrSearchNoCase("x\xC1y", "\xE1"), nullptr);
    EXPECT_TRUE(StrEqualNoCase("KOTheme.ini", "kotheme.INI"));
    EXPECT_FALSE(StrEqualNoCase("abc", "ab"));
}

TEST(StringHelpers, ReplaceAndInsert)
{
    struct Case {
        const char* what;
        // The three functions share one signature, so one loop can run them all and each row names
        // the one it tests.
        BOOL (*replace)(char*, const char*, const char*);
        const char *text, *pattern, *replacement, *expected;
        BOOL result;
    };
    // The growing row turns "aXa" into "aaXaa": each 'a' is replaced once and the inserted "aa" is
    // not searched again, or the replacing would have no end.
    const Case cases[] = {
        {"all, growing", StrReplaceAllForward, "aXa", "a", "aa", "aaXaa", TRUE},
        {"all, shrinking", StrReplaceAllForward, "abcabc", "bc", "", "aa", TRUE},
        {"all, case matters", StrReplaceAllForward, "aAa", "A", "-", "a-a", TRUE},
        {"all, none found", StrReplaceAllForward, "abc", "x", "y", "abc", FALSE},
        {"all, empty pattern", StrReplaceAllForward, "abc", "", "y", "abc", FALSE},
        {"all, null replacement", StrReplaceAllForward, "abc", "a", nullptr, "abc", FALSE},
        {"all no case", StrReplaceAllForwardNoCase, "aAxa", "a", "bb", "bbbbxbb", TRUE},
        {"all no case, empty pattern", StrReplaceAllForwardNoCase, "abc", "", "y", "abc", FALSE},
        {"first no case", StrReplaceFirstNoCase, "xABab", "ab", "Q", "xQab", TRUE},
        {"first no case, none", StrReplaceFirstNoCase, "xy", "ab", "Q", "xy", FALSE},
    };
    for (const Case& c : cases) {
        // The helpers edit in place and may lengthen the text, so each row gets a writable copy
        // with room to grow.
        char buffer[64];
        std::strcpy(buffer, c.text);
        EXPECT_EQ(c.replace(buffer, c.pattern, c.replacement), c.result) << c.what;
        // The text is compared for the FALSE rows as well: a call that replaces nothing must leave
        // the buffer as it was.
        EXPECT_STREQ(buffer, c.expected) << c.what;
    }

    char text[16] = "abc";
    // "abc" takes positions 0 to 3. Position 3 is its end, so inserting there appends, while 4
    // lies behind the terminator and is refused.
    EXPECT_FALSE(StrInsertAt(text, 4, "x"));
    EXPECT_TRUE(StrInsertAt(text, 3, "x"));
    EXPECT_STREQ(text, "abcx");
    EXPECT_TRUE(StrInsertAt(text, 0, "<>"));
    EXPECT_STREQ(text, "<>abcx");
    // Inserting nothing succeeds even at 99, far outside the 16-byte buffer.
    EXPECT_TRUE(StrInsertAt(text, 99, ""));
}

TEST(StringHelpers, Spans)
{
    EXPECT_STREQ(StrSkipChar("  a b", ' '), "a b");
    EXPECT_STREQ(StrSkipChar("   ", ' '), "");
    EXPECT_STREQ(StrSkipSet(" \t;x", " \t;"), "x");
    EXPECT_FALSE(StrCharInSet(nullptr, 'a'));
    EXPECT_FALSE(StrCharInSet("", 'a'));
    // The terminator does not count as a member of the set, though strchr would find it.
    EXPECT_FALSE(StrCharInSet("abc", '\0'));
    EXPECT_TRUE(StrCharInSet("abc", 'b'));
    EXPECT_STREQ(StrSkipPast("key=value", '='), "value");
    EXPECT_STREQ(StrSkipPast("novalue", '='), "");
    const char* empty = "";
    // Comparing pointers shows that the result is the terminator of the text itself and not a step
    // beyond it.
    EXPECT_EQ(StrSkipPast(empty, '='), empty);

    // strcpy returns its destination, so each line below refills the buffer and hands it to the
    // helper, which may cut it.
    char text[32];
    EXPECT_STREQ(StrTrimRightChar(std::strcpy(text, "ab  "), ' '), "ab");
    EXPECT_STREQ(StrTrimRightChar(std::strcpy(text, "   "), ' '), "");
    EXPECT_STREQ(StrTrimRightSet(std::strcpy(text, "ab \t "), " \t"), "ab");
    EXPECT_STREQ(StrCutAt(std::strcpy(text, "v ; note"), ';'), "v ");
    EXPECT_STREQ(StrCutAt(std::strcpy(text, "v"), ';'), "v");

    // Between needs both marks and gives null when the closing one is missing. After takes the
    // rest of the text instead, but gives null when nothing follows the opening mark.
    EXPECT_EQ(StrExtractBetween(std::strcpy(text, "[abc"), '[', ']'), nullptr);
    EXPECT_STREQ(StrExtractAfter(std::strcpy(text, "[abc"), '[', ']'), "abc");
    EXPECT_STREQ(StrExtractBetween(std::strcpy(text, "x[ab]c"), '[', ']'), "ab");
    EXPECT_EQ(StrExtractAfter(std::strcpy(text, "abc["), '[', ']'), nullptr);
    EXPECT_EQ(StrExtractAfter(std::strcpy(text, "abc"), '[', ']'), nullptr);
    // An opening mark of 0 means the piece starts at the beginning of the text.
    EXPECT_STREQ(StrExtractAfter(std::strcpy(text, "ab]c"), 0, ']'), "ab");
}

TEST(StringHelpers, NumberParsers)
{
    struct Case {
        const char* text;
        // skip is the result of ParseIntSkip, which passes over leading text and drops the sign:
        // "-5" gives 5. atoi is the result of ParseAtoi, which accepts blanks and a sign before
        // decimal digits but no other text, so "x12.5" gives 0.
        int skip, atoi;
    };
    // In the last row ParseIntSkip drops the minus, and 2147483648 wraps to the lowest int. That
    // value is written as -2147483647 - 1 because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {"x=-0x1F", 31, 0},
        {"ab", 0, 0},
        {"0xG", 0, 0},
        {"-5", 5, -5},
        {"  +12z", 12, 12},
        {"abc-0X1a", 26, 0},
        {"x12.5", 12, 0},
        {"0x", 0, 0},
        {"4294967297", 1, 1},  // wraps at 32 bits
        {"\t-2147483648", -2147483647 - 1, -2147483647 - 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseIntSkip(c.text), c.skip) << c.text;
        EXPECT_EQ(ParseAtoi(c.text), c.atoi) << c.text;
    }
}

}  // namespace
