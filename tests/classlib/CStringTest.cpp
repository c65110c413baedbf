// CString: the operations as tables, double-byte text (GBK) among them.
#include "CString.h"

#include "TestResources.h"
#include "resources/TestRes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A GBK character whose trail byte is '\\' (0x5C), and one whose trail byte is 'a' (0x61).
const char kTrailBackslash[] = "\x95\x5C";
// Reading 0x61 as a plain 'a' would let a case change turn this pair into 0x95 0x41, a different
// character.
const char kTrailLetter[] = "\x95\x61";

// Each case builds its string only when run is called in the loop, so a case does not depend on
// the others. The expected text is compared byte for byte up to the terminator.
struct Case {
    const char* name;
    std::function<CString()> run;
    const char* expected;
};

TEST(CString, OperationsGiveTheExpectedText)
{
    const Case cases[] = {
        {"Mid", [] { return CString("abcdef").Mid(2, 3); }, "cde"},
        {"Mid past end", [] { return CString("abc").Mid(5); }, ""},
        {"Left longer than text", [] { return CString("abc").Left(10); }, "abc"},
        {"Right", [] { return CString("abcdef").Right(2); }, "ef"},
        {"Trim whitespace",
         [] {
             CString s(" \t a b \r\n");
             s.Trim();
             return s;
         },
         "a b"},
        {"TrimLeft chars",
         [] {
             // The argument is a set of characters, not a prefix: x, x and y are each dropped, and
             // 'a' stops the trim. Taken as the prefix "xy", it would not match the leading "xx"
             // at all.
             CString s("xxyabc");
             s.TrimLeft("xy");
             return s;
         },
         "abc"},
        {"TrimRight char",
         [] {
             CString s("path\\\\");
             s.TrimRight('\\');
             return s;
         },
         "path"},
        {"TrimRight keeps a trail byte",
         [] {
             // The bytes are 61 95 5C 5C. Only the last 5C is a real backslash; a trim that looked
             // at single bytes from the end would take both and leave a lone lead byte 95.
             CString s(CString("a") + kTrailBackslash + "\\");
             s.TrimRight('\\');
             return s;
         },
         "a\x95\x5C"},
        {"MakeUpper skips trail bytes",
         [] {
             CString s(CString("ab") + kTrailLetter);
             s.MakeUpper();
             return s;
         },
         "AB\x95\x61"},
        {"MakeLower",
         [] {
             CString s("MiXeD");
             s.MakeLower();
             return s;
         },
         "mixed"},
        {"Replace text",
         [] {
             CString s("a-b-c");
             // The replacement contains the searched text, so the scan has to go on behind what it
             // inserted. Otherwise it would find its own dashes again.
             s.Replace("-", "--");
             return s;
         },
         "a--b--c"},
        {"Replace char skips trail bytes",
         [] {
             // The bytes are 95 5C 5C: the first 5C belongs to the character and stays, the second
             // becomes the slash.
             CString s(CString(kTrailBackslash) + "\\");
             s.Replace('\\', '/');
             return s;
         },
         "\x95\x5C/"},
        {"Remove",
         [] {
             CString s("a,b,,c");
             s.Remove(',');
             return s;
         },
         "abc"},
        {"Insert",
         [] {
             CString s("ac");
             s.Insert(1, "b");
             // An index beyond the end appends. The text is "abc" here, so 99 acts like 3.
             s.Insert(99, 'd');
             return s;
         },
         "abcd"},
        {"Delete",
         [] {
             CString s("abcdef");
             s.Delete(1, 2);
             return s;
         },
         "adef"},
        {"Format",
         [] {
             CString s;
             // 42 is padded with zeros to four digits and 255 is written as lower-case hex. The
             // double-byte text goes through %s unchanged.
             s.Format("%s=%04d,%x", "中文", 42, 255);
             return s;
         },
         "中文=0042,ff"},
        {"AppendFormat",
         [] {
             CString s("n");
             s.AppendFormat("%d", 7);
             return s;
         },
         "n7"},
        {"Concatenation", [] { return CString("a") + "b" + 'c' + CString("d"); }, "abcd"},
        {"Buffer",
         [] {
             CString s;
             char* b = s.GetBuffer(16);
             lstrcpyA(b, "filled");
             // Without a length, the new length is taken from the terminator that lstrcpyA wrote,
             // so the text must be terminated before this call.
             s.ReleaseBuffer();
             return s;
         },
         "filled"},
        {"Buffer with length",
         [] {
             CString s("abcdef");
             // Asking for zero characters must not shorten the buffer or lose the text; the
             // release with 3 then cuts "abcdef" to "abc".
             s.GetBuffer(0);
             s.ReleaseBuffer(3);
             return s;
         },
         "abc"},
        {"Long Format",
         [] {
             CString s;
             // This gives 299 zeros and a 1. If the result were cut to a shorter fixed buffer, the
             // last three characters would be "000".
             s.Format("%0300d", 1);
             return s.Right(3);
         },
         "001"},
    };
    // The temporary CString converts to a plain character pointer and lives until the comparison
    // is done. EXPECT rather than ASSERT lets the remaining cases run after a failure.
    for (const Case& c : cases) EXPECT_STREQ(c.expected, c.run()) << c.name;
}

TEST(CString, FindingStepsOverDoubleByteCharacters)
{
    // The byte offsets are c 0, colon 1, the double-byte character 2 and 3, backslash 4, n 5. A
    // search by single bytes would report 3 for the backslash.
    CString path = CString("c:") + kTrailBackslash + "\\name";  // c: <dbcs ending in 0x5C> \ name
    struct {
        const char* name;
        // The searches run while the table is being filled, so the loop below only compares
        // numbers.
        int found;
        int expected;
    } cases[] = {
        {"Find char", path.Find('\\'), 4},
        {"ReverseFind char", path.ReverseFind('\\'), 4},
        {"Find from start", path.Find('n', 5), 5},
        {"Find text", path.Find("\\name"), 4},
        {"Find missing", path.Find('z'), -1},
        {"FindOneOf", path.FindOneOf("\\:"), 1},
        {"Find the double-byte character", path.Find(kTrailBackslash), 2},
        {"Length counts bytes", CString("中文").GetLength(), 4},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, c.found) << c.name;
}

TEST(CString, ComparesWithAndWithoutCase)
{
    struct {
        const char* a;
        const char* b;
        bool equalNoCase;
    } cases[] = {
        {"Config.INI", "config.ini", true},
        {"中文ABC", "中文abc", true},
        {"\x95\x61", "\x95\x41", false},  // trail bytes are not letters
        {"abc", "abd", false},
        {"", "", true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.equalNoCase, CString(c.a).CompareNoCase(c.b) == 0) << c.a << " / " << c.b;
    // Only the sign of the result is promised, so the test does not ask for a particular negative
    // value.
    EXPECT_LT(CString("a").Compare("b"), 0);
    EXPECT_TRUE(CString("x") == "x");
}

TEST(CString, LoadsStringsFromTheResourceModule)
{
    HMODULE resources = TestResourceModule();
    // The loads below need the module, so the test stops here without it.
    ASSERT_NE(nullptr, resources);
    CString s;
    EXPECT_TRUE(s.LoadString(resources, IDS_HELLO));
    EXPECT_STREQ("Hello", s);
    EXPECT_TRUE(s.LoadString(resources, IDS_CHINESE));
    EXPECT_STREQ("中文测试", s);  // GBK bytes, as the literal is compiled
    EXPECT_TRUE(s.LoadString(resources, IDS_LONG));
    // The length and the last character together show that a long string arrives whole and is not
    // cut at a fixed buffer size.
    EXPECT_GT(s.GetLength(), 300);
    EXPECT_EQ('t', s[s.GetLength() - 1]);
    // The string still holds the long text here, so the check after this one shows that a failed
    // load empties it.
    EXPECT_FALSE(s.LoadString(resources, 9999));
    EXPECT_TRUE(s.IsEmpty());

    // The resource handle is shared state. It is saved here and put back before the last checks,
    // so that other tests do not load from this module.
    HINSTANCE before = AfxGetResourceHandle();
    AfxSetResourceHandle(resources);
    EXPECT_TRUE(s.LoadString(IDS_HELLO));
    // The pointer is really a resource id, and the constructor loads that string instead of
    // reading through it. It uses the current resource handle, so this has to come before the
    // handle is restored.
    CString byId(MAKEINTRESOURCEA(IDS_CHINESE));
    AfxSetResourceHandle(before);
    EXPECT_STREQ("Hello", s);
    EXPECT_STREQ("中文测试", byId);
}

}  // namespace
