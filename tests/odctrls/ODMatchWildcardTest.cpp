// The list's wildcard match: stars with backtracking, single characters (double-byte ones
// whole), case folding.
#include <gtest/gtest.h>

#include "ODMatchWildcard.h"

TEST(ODMatchWildcard, Table)
{
    struct Case {
        const char* text;
        const char* pattern;
        BOOL match;
    } cases[] = {
        {"ABC", "a?c", TRUE},
        {"abc", "*", TRUE},
        {"abc", "*b", FALSE},  // the whole text must match
        {"abc", "*b*", TRUE},
        {"abc", "ab", FALSE},
        {"abc", "*c", TRUE},
        {"abc", "abc*", TRUE},
        {"abc", "abc?", FALSE},
        {"abc", "abcd", FALSE},
        {"", "", TRUE},
        {"", "*", TRUE},
        {"", "**", TRUE},
        {"", "?", FALSE},
        {"", "*a", FALSE},
        {"a", "", FALSE},
        {"aabc", "*a?c", TRUE},  // the star must give back the first a
        {"abab", "*ab", TRUE},
        {"mississippi", "m*iss*ppi", TRUE},
        {"mississippi", "m*iss*ppx", FALSE},
        {"Hello World", "h*O w*D", TRUE},
        {"ab", "a**b", TRUE},
        {"ab", "?*?", TRUE},
        {"a", "?*?", FALSE},
        {nullptr, "*", TRUE},
        {"a", nullptr, FALSE},
        // double-byte text (the trail byte 0x41 is no letter of its own)
        {"\x81\x41", "?", TRUE},
        {"\x81\x41", "??", FALSE},
        {"\x81\x41", "*a", FALSE},
        {"x\x81\x41y", "X?Y", TRUE},
        {"中文名", "中*", TRUE},
        {"中文名", "?文?", TRUE},
        {"中文名", "*文", FALSE},
        {"中文名", "*名", TRUE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ODMatchWildcard(c.text, c.pattern), c.match)
            << "text \"" << (c.text ? c.text : "(null)") << "\" pattern \"" << (c.pattern ? c.pattern : "(null)")
            << "\"";
}
