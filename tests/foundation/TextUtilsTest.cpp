// The utility module's text helpers as tables: the windowed search and the replace family,
// splitting, validators, number and token readers, hex and IPv4 text, sum hashes, path
// cutting, record cursors and the hook slots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "BufferJoin.h"
#include "Hashes.h"
#include "StringHelpers.h"
#include "TextUtils.h"

namespace {

TEST(TextSearch, FindsWithoutCaseInsideTheWindowOnly)
{
    const char* text = "C:\\%SYSTEM%\\x";
    EXPECT_EQ(StrFindNoCase(text, "%system%"), text + 3);
    EXPECT_EQ(StrFindNoCase(text, "%room%"), nullptr);
    EXPECT_EQ(StrFindNoCase(nullptr, "a"), nullptr);
    // The 1020 letters put "XYZ" at bytes 1020 to 1022, the last ones the search looks at. One
    // more letter in front moves 'Z' to byte 1023 and the match is lost.
    std::string longText(1020, 'a');
    longText += "XYZ";  // ends at byte 1023: still inside
    EXPECT_EQ(StrFindNoCase(longText.c_str(), "xyz"), longText.c_str() + 1020);
    std::string shifted(1, 'b');  // its last byte now lies past the window
    shifted.append(longText);
    EXPECT_EQ(StrFindNoCase(shifted.c_str(), "xyz"), nullptr);
}

TEST(TextReplace, Family)
{
    struct Case {
        const char* what;
        // The four functions differ in case and in what they do with text that a replacement
        // forms. Replacing "ab" by "b" in "aaab" once gives "aab"; the two that look again go on
        // over "ab" to "b". Both still stop when the replacement holds the pattern: "ab" becomes
        // "xaby" once and no more.
        BOOL (*replace)(char*, const char*, const char*);
        const char *text, *pattern, *replacement, *expected;
        BOOL result;
    } const cases[] = {
        {"all, any case", StrReplaceAll, "%room%\\%ROOM%", "%Room%", "D:\\r", "D:\\r\\D:\\r", TRUE},
        {"all, replacement holds the pattern", StrReplaceAll, "aXa", "a", "aa", "aaXaa", TRUE},
        {"all, none", StrReplaceAll, "abc", "x", "y", "abc", FALSE},
        {"all, null replacement", StrReplaceAll, "abc", "a", nullptr, "abc", FALSE},
        {"all, empty pattern", StrReplaceAll, "abc", "", "y", "abc", FALSE},
        {"first, case matters", StrReplaceFirst, "aAa", "A", "bb", "abba", TRUE},
        {"first, none", StrReplaceFirst, "aaa", "A", "b", "aaa", FALSE},
        {"first once", StrReplaceFirst, "aaab", "ab", "b", "aab", TRUE},
        {"case: also what replacing forms", StrReplaceAllCase, "aaab", "ab", "b", "b", TRUE},
        {"case: replacement holds the pattern", StrReplaceAllCase, "abab", "ab", "abab", "abababab", TRUE},
        {"case: none", StrReplaceAllCase, "abc", "x", "y", "abc", FALSE},
        {"repeat: until none", StrReplaceAllRepeat, "AAAB", "ab", "b", "b", TRUE},
        {"repeat: replacement holds the pattern", StrReplaceAllRepeat, "ab", "AB", "xaby", "xaby", TRUE},
        {"repeat: none", StrReplaceAllRepeat, "abc", "x", "y", "abc", FALSE},
    };
    for (const Case& c : cases) {
        // Replaced in place and allowed to grow, so each row works on its own copy with spare
        // room.
        char text[64];
        std::strcpy(text, c.text);
        EXPECT_EQ(c.replace(text, c.pattern, c.replacement), c.result) << c.what;
        EXPECT_STREQ(text, c.expected) << c.what;
    }
}

TEST(TextSplit, FieldsCopiedUpToCountAndCounted)
{
    // Filled with a mark that no field holds, so a field that was not written cannot pass for an
    // empty one.
    char x[8] = "?", y[8] = "?", z[8] = "?";
    // The result counts the fields in the text, while the third argument limits how many are
    // copied: 3 are found, 2 are stored.
    EXPECT_EQ(SplitString(',', "a,b,c", 2, x, y), 3);
    EXPECT_STREQ(x, "a");
    EXPECT_STREQ(y, "b");
    // Two separators enclose three empty fields, and each is stored as an empty text.
    EXPECT_EQ(SplitString(',', ",,", 3, x, y, z), 3);
    EXPECT_STREQ(x, "");
    EXPECT_STREQ(z, "");
    EXPECT_EQ(SplitString(',', "a", 0, x), 0);
    // A text of 4095 bytes is refused with 0. It must not be copied first, since x has room for 8
    // bytes.
    EXPECT_EQ(SplitString(',', std::string(4095, 'a').c_str(), 1, x), 0);
}

TEST(TextEdits, QuotesTabsAndWidth)
{
    char text[16] = "it's 'x'";
    EXPECT_TRUE(ReplaceQuotes(text));
    // Each quote becomes one blank, so the length stays the same.
    EXPECT_STREQ(text, "it s  x ");
    char empty[1] = "";
    EXPECT_FALSE(ReplaceQuotes(empty));
    char tabs[8] = "a\tb\t";
    EXPECT_TRUE(ReplaceTabs(tabs));
    EXPECT_STREQ(tabs, "a b ");
    // FALSE now, as the first call left no tab to replace.
    EXPECT_FALSE(ReplaceTabs(tabs));
    // The literal is split because a hex escape takes every hex digit that follows: "\xD8c" would
    // be one escape. The width is 1 + 1 + 2 + 1 = 5, with the double-byte character counting 2.
    EXPECT_EQ(TextWidth("ab\xB5\xD8"
                        "c"),
              5);
    EXPECT_EQ(TextWidth("a\xB5"), 3);  // a lone lead byte at the end counts 2
    EXPECT_TRUE(IsHighByte(0x80));
    EXPECT_FALSE(IsHighByte(0x7F));
}

TEST(TextValidators, Table)
{
    struct Case {
        const char* text;
        // name wants 2 to 19 bytes with no blank and no double-byte character. text20 has the same
        // upper limit but allows those and an empty text. shortAscii takes the 10 signs but not 19
        // letters. shortOrWide also takes double-byte characters, even ten of them in 20 bytes, so
        // its limit is not a plain byte count. A quote, a tab or a lone lead byte fails all four.
        BOOL name, text20, shortAscii, shortOrWide;
    } const cases[] = {
        {"ab", TRUE, TRUE, TRUE, TRUE},
        {"a", FALSE, TRUE, TRUE, TRUE},
        {"", FALSE, TRUE, TRUE, TRUE},
        {"abcdefghijklmnopqrs", TRUE, TRUE, FALSE, FALSE},  // 19 bytes
        {"abcdefghijklmnopqrst", FALSE, FALSE, FALSE, FALSE},
        {"a b", FALSE, TRUE, TRUE, TRUE},
        {"_~*!%#^.-@", TRUE, TRUE, TRUE, TRUE},
        {"a'b", FALSE, FALSE, FALSE, FALSE},
        {"a\tb", FALSE, FALSE, FALSE, FALSE},
        {"\xB5\xD8\xCD\xBC", FALSE, TRUE, FALSE, TRUE},
        {"ab\xB5", FALSE, FALSE, FALSE, FALSE},  // a lone lead byte
        {"\xB5\xD8\xB5\xD8\xB5\xD8\xB5\xD8\xB5\xD8\xB5\xD8\xB5\xD8\xB5\xD8\xB5\xD8\xB5\xD8", FALSE, FALSE, FALSE, TRUE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsValidName(c.text), c.name) << c.text;
        EXPECT_EQ(IsValidText(c.text), c.text20) << c.text;
        EXPECT_EQ(IsShortAscii(c.text), c.shortAscii) << c.text;
        EXPECT_EQ(IsShortAsciiOrWide(c.text), c.shortOrWide) << c.text;
    }
}

TEST(TextValidators, ClampText)
{
    struct Case {
        const char* text;
        // maxLen includes the terminator, so "abcdef" with 4 keeps 3 bytes. minLen applies to what
        // is left after cutting: with 1 and 3, "a" and a pair has room for 2 bytes, the pair would
        // be split, and the remaining "a" is just long enough.
        int minLen, maxLen;
        const char* expected;
        BOOL result;
    } const cases[] = {
        {"abcdef", 2, 4, "abc", TRUE},
        {"ab", 3, 8, "ab", FALSE},
        {"a\nb", 1, 8, "a b", TRUE},
        {"ab'cd", 0, 8, "ab'cd", FALSE},
        {"a\xB5\xD8"
         "b",
         1, 3, "a", TRUE},             // the double-byte character reaching 3 goes whole
        {"ab\xB5", 1, 8, "ab", TRUE},  // a lone lead byte is cut
        {"", 0, 4, "", TRUE},
        {"", 1, 4, "", FALSE},
    };
    for (const Case& c : cases) {
        char text[16];
        std::strcpy(text, c.text);
        EXPECT_EQ(ClampText(text, c.minLen, c.maxLen), c.result) << c.text;
        EXPECT_STREQ(text, c.expected) << c.text;
    }
}

TEST(TextValidators, CopyWholeCharacters)
{
    struct Case {
        const char* text;
        // The size of the output with its terminator: 5 leaves 4 bytes, just enough for "ab" and
        // one pair, while 4 leaves 3 and the pair is dropped. With 1 there is room for the
        // terminator alone.
        size_t size;
        const char* expected;
    } const cases[] = {
        {"abcdef", 4, "abc"},
        {"ab", 8, "ab"},
        {"ab\xB5\xD8"
         "c",
         4, "ab"},  // the pair that would end at the last place goes whole
        {"ab\xB5\xD8"
         "c",
         5, "ab\xB5\xD8"},
        {"ab\xB5", 8, "ab"},  // a lone lead byte at the end is left out
        {"", 4, ""},
        {"abc", 1, ""},
        {nullptr, 4, ""},
    };
    for (const Case& c : cases) {
        char out[16];
        // Without zeros in the buffer, the comparison works only if the function writes the
        // terminator itself, even for a null text.
        std::memset(out, 'x', sizeof out);
        const size_t copied = CopyWholeCharacters(out, c.size, c.text);
        EXPECT_STREQ(out, c.expected) << c.size;
        // The result is the number of bytes copied, without the terminator.
        EXPECT_EQ(copied, std::strlen(c.expected));
    }
    EXPECT_EQ(CopyWholeCharacters(nullptr, 4, "abc"), 0u);
}

TEST(TextNumbers, LooseAndAuto)
{
    struct Case {
        const char* text;
        // The reading starts at the first digit, wherever that is, so "-5" loses its sign. In
        // "abc-0X1a" the prefix counts in the middle of the text too: 0x1A is 26.
        int loose;
    } const cases[] = {
        {"abc-0X1a", 26}, {"x12.5", 12}, {"-5", 5}, {"", 0}, {"0x", 0}, {"0xg", 0}, {"4294967297", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseIntLoose(c.text), c.loose) << c.text;
    // The configuration's numbers: decimal, or hexadecimal behind a "0x" that opens the text;
    // both wrap at 32 bits.
    struct Auto {
        const char* text;
        // Reading stops at the first character that does not fit: "0x12G4" gives 0x12. With a
        // blank or a sign before "0x" the text is read as decimal and ends at the 'x' with 0.
        // -2147483649 is one below the lowest int and wraps to 2147483647.
        int value;
    } const autos[] = {
        {"0x1F", 31},
        {"0x1f", 31},
        {"0X1f", 31},
        {"0x", 0},
        {"0x12G4", 0x12},
        {" -42", -42},
        {"7z", 7},
        {" 0x1F", 0},
        {"-0x10", 0},
        {"0xFFFFFFFF", -1},
        {"0x100000001", 1},
        {"4294967297", 1},
        {"-2147483649", 2147483647},
    };
    for (const Auto& a : autos) EXPECT_EQ(ParseIntAuto(a.text), a.value) << a.text;
}

TEST(TextNumbers, ListsAndTokens)
{
    int v = -1;
    // The returned pointer is already past the blanks and the comma, at the next number, ready for
    // the next call.
    const char* p = ParseNextInt("  7, 8 ,9", &v);
    EXPECT_EQ(v, 7);
    EXPECT_STREQ(p, "8 ,9");
    p = ParseNextInt(p, &v);
    EXPECT_EQ(v, 8);
    p = ParseNextInt(p, &v);
    EXPECT_EQ(v, 9);
    // After the last number the result is the empty end of the text, and null comes one call
    // later. A loop that stops at null therefore still handles the last value.
    EXPECT_STREQ(p, "");
    EXPECT_EQ(ParseNextInt(p, &v), nullptr);
    EXPECT_EQ(ParseNextInt(nullptr, &v), nullptr);
    v = -1;
    // The 1 ends at the tab, but the next item starts behind the blank, so the 2 is passed over.
    EXPECT_STREQ(ParseNextInt("1\t2 3", &v), "3");  // a tab does not separate
    EXPECT_EQ(v, 1);

    const char* empty = "";
    EXPECT_EQ(ParseIntToken(empty, &v), empty);
    // Unlike ParseNextInt, this one stops right behind the number and leaves the separator to the
    // caller.
    EXPECT_STREQ(ParseIntToken(" 12, 3", &v), ", 3");
    EXPECT_EQ(v, 12);
    EXPECT_EQ(ParseIntToken(nullptr, &v), nullptr);

    char out[8];
    // Leading tabs, blanks and commas are skipped, and a size of 0 sets no limit on the copy.
    const char* next = CopyNextToken("\t, ab\xB5\xD8,cd", out, 0);
    EXPECT_STREQ(out, "ab\xB5\xD8");
    EXPECT_STREQ(next, "cd");
    // A size of 4 stores 3 bytes and the terminator. The rest of the long token is skipped and not
    // given out as the next one, so the result points to "x".
    next = CopyNextToken("abcdef x", out, 4);
    EXPECT_STREQ(out, "abc");
    EXPECT_STREQ(next, "x");
    EXPECT_STREQ(CopyNextToken("  ", out, 4), "");
    EXPECT_STREQ(out, "");
}

TEST(TextNumbers, RoundingAndComparing)
{
    struct Case {
        double value;
        DWORD rounded;
    } const cases[] = {
        {0.49, 0},
        {0.5, 1},
        {-3, 0},
        {2.5, 3},
        {4294967294.4, 4294967294u},
        {4294967294.5, 0xFFFFFFFFu},
        {1e300, 0xFFFFFFFFu},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundToU32(&c.value), c.rounded) << c.value;
    const DWORD one = 1, two = 2, top = 0xFFFFFFFFu;
    EXPECT_EQ(CompareU32(&one, &two), -1);
    EXPECT_EQ(CompareU32(&two, &one), 1);
    // The result is the 32-bit difference read as signed: 0xFFFFFFFF - 1 is 0xFFFFFFFE, which is
    // -2.
    EXPECT_EQ(CompareU32(&top, &one), -2);  // in 32 bits
}

TEST(TextHex, EncodeDecode)
{
    char out[8] = "unset";
    HexEncode(out, "\x01\xAB\xFF", 3);
    EXPECT_STREQ(out, "01ABFF");
    // A length of 0 writes nothing, not even a terminator, so the text from the call before is
    // still there.
    HexEncode(out, "x", 0);
    EXPECT_STREQ(out, "01ABFF");
    BYTE bytes[3] = {9, 9, 9};
    EXPECT_TRUE(HexDecode(bytes, "01abFF", 6));
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[1], 0xAB);
    EXPECT_EQ(bytes[2], 0xFF);
    // Kept to show that the calls below leave the output alone. In "0g" the first digit is good,
    // yet nothing may be stored once the second one fails.
    const BYTE before[3] = {bytes[0], bytes[1], bytes[2]};
    EXPECT_FALSE(HexDecode(bytes, "0g", 2));
    EXPECT_FALSE(HexDecode(bytes, "012", 3));
    EXPECT_TRUE(HexDecode(bytes, "", 0));
    EXPECT_EQ(std::memcmp(bytes, before, 3), 0);
    EXPECT_EQ(HexDigitValue('f'), 15);
    // The same 0 as for the digit '0', so this value alone does not tell a bad digit from a zero.
    EXPECT_EQ(HexDigitValue('G'), 0);
}

TEST(TextIp, HostOrderAndNetworkOrder)
{
    struct Case {
        const char* text;
        // The first number goes into the highest byte and each keeps its low 8 bits: 300 is 0x12C
        // and leaves 0x2C. Missing or empty parts count as 0, so "1..3" gives 0x01000300. Text
        // before the first number is skipped in "ip=1.2", but a leading comma gives 0.
        DWORD host;
    } const cases[] = {
        {"10.0.0.300", 0x0A00002C}, {"192.168.1.2", 0xC0A80102},
        {"ip=1.2", 0x01020000},     {",1.2.3.4", 0},
        {"1..3", 0x01000300},       {"", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseIpHost(c.text), c.host) << c.text;
    char buffer[16];
    EXPECT_STREQ(FormatIpHost(0xC0A80102, buffer), "192.168.1.2");
    const BYTE network[4] = {192, 168, 1, 2};
    DWORD address;
    // Copied byte by byte, so the DWORD has 192 first in memory whatever the machine's byte order.
    std::memcpy(&address, network, 4);
    // This one returns the length of the text, 11 characters, where FormatIpHost returns the text
    // itself.
    EXPECT_EQ(FormatIpNet(address, buffer), 11);
    EXPECT_STREQ(buffer, "192.168.1.2");
}

TEST(TextHashes, SumsWithoutKey)
{
    // Four bytes at a time are added as one number, the first byte highest: 0x61626364 for "abcd",
    // plus 0x65 for the remaining 'e', is 0x616263C9. The 16-bit form takes pairs: 0x6162 + 0x63 =
    // 0x61C5.
    EXPECT_EQ(SumHashString("abcde"), 0x616263C9u);
    EXPECT_EQ(SumHashBytes("abcde", 5), 0x616263C9u);
    EXPECT_EQ(SumHashBytes("abcde", 0), 0u);
    EXPECT_EQ(SumHashString16("abc"), 0x61C5u);
    EXPECT_EQ(SumHashStringNoCase("abcde"), SumHashString("ABCDE"));
    EXPECT_EQ(SumHashStringNoCase16("abc"), SumHashString16("ABC"));
    EXPECT_EQ(SumHashBytes("\xFF\xFF\xFF\xFF\x00\x00\x00\x02", 8), 1u);  // wraps at 32 bits
}

TEST(TextPaths, CutToFolderOrName)
{
    struct Case {
        // A colon separates like a backslash and is dropped as well, so "C:b.txt" leaves "C".
        // Without a separator both calls succeed and leave the path whole.
        const char *path, *folder, *name;
    } const cases[] = {
        {"C:\\a\\b.txt", "C:\\a", "b.txt"},
        {"C:b.txt", "C", "b.txt"},
        {"dir\\", "dir", ""},
        {"name.txt", "name.txt", "name.txt"},
    };
    for (const Case& c : cases) {
        // Each call cuts its text in place, so folder and name need separate copies.
        char folder[32], name[32];
        std::strcpy(folder, c.path);
        std::strcpy(name, c.path);
        EXPECT_TRUE(CutPathToFolder(folder));
        EXPECT_TRUE(CutPathToFileName(name));
        EXPECT_STREQ(folder, c.folder) << c.path;
        EXPECT_STREQ(name, c.name) << c.path;
    }
    EXPECT_FALSE(CutPathToFolder(nullptr));
    EXPECT_FALSE(CutPathToFileName(nullptr));
}

TEST(RecordCursors, PutThenGetAndRecordSize)
{
    BYTE buffer[32];
    BYTE* put = BufPutU32(buffer, 0x11223344);
    put = BufPutString(put, "ab");
    put = BufPutBytes(put, "xyz", 3);
    // Each put returns the place behind what it wrote: 4 bytes for the number, 3 for "ab" with its
    // terminator and 3 for the raw bytes.
    EXPECT_EQ(put - buffer, 4 + 3 + 3);
    EXPECT_EQ(buffer[0], 0x44);  // little-endian
    DWORD value;
    char text[4], bytes[3];
    // The buffer holds no marks between the fields, so they have to be read in the order and with
    // the lengths used for writing.
    const BYTE* get = BufGetU32(buffer, &value);
    get = BufGetString(get, text);
    get = BufGetBytes(get, bytes, 3);
    EXPECT_EQ(get, put);
    EXPECT_EQ(value, 0x11223344u);
    EXPECT_STREQ(text, "ab");
    EXPECT_EQ(std::memcmp(bytes, "xyz", 3), 0);

    BYTE header[8];
    // The inner call writes the first DWORD and the outer one the length of 100 behind it. The
    // size adds the 8 header bytes: 108.
    BufPutU32(BufPutU32(header, 0), 100);
    EXPECT_EQ(GetRecordSize(header), 108u);
    // Overwrites the first DWORD alone. With its top bit set the record counts 4 bytes more: 112.
    BufPutU32(header, 0x80000000u);
    EXPECT_EQ(GetRecordSize(header), 112u);
    EXPECT_EQ(GetRecordSize(nullptr), 0u);
}

int AddLow(DWORD a, DWORD b)
{
    // For 1 and 2 this is 0x103, so a caller that used the whole int would see 259 and not 3. For
    // 0 and 0 it is 0x100, where the low byte gives 0 though the int is not 0.
    return int(a + b + 0x100);  // only the low byte counts
}

int Sum3(DWORD a, DWORD b, DWORD c) { return int(a + b + c); }

TEST(Hooks, EmptySlotsGiveFalseFilledOnesTheLowByte)
{
    EXPECT_FALSE(HookCall2A(1, 2));
    EXPECT_FALSE(HookCall3B(1, 2, 3));
    // The first argument fills the slot of HookCall2A and the last that of HookCall3B. The second
    // stays null, so HookCall2B still gives FALSE.
    SetHooks(AddLow, nullptr, nullptr, Sum3);
    EXPECT_EQ(HookCall2A(1, 2), 3);
    EXPECT_EQ(HookCall2A(0, 0), 0);
    EXPECT_FALSE(HookCall2B(1, 2));
    EXPECT_EQ(HookCall3B(1, 2, 3), 6);
    // The slots outlive the test, so they are emptied again; the first two checks rely on finding
    // them empty.
    SetHooks(nullptr, nullptr, nullptr, nullptr);
    NoOperation();
}

}  // namespace
