// The environment's text helpers, skin values, the link mark-up and which addresses open.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "EnvText.h"
#include "LinkOpener.h"
#include "LinkText.h"

TEST(EnvText, SubstringsAndReplacement)
{
    EXPECT_EQ(FindLastSubstring("c:\\game\\share\\zuriz\\share", "\\share", 0), 19);
    EXPECT_EQ(FindLastSubstring("abc", "x", 0), -1);
    std::string path = "%ROOM%\\a;%room%\\b";
    EXPECT_TRUE(StrReplaceAllNoCase(path, "%Room%", "D:\\r"));
    EXPECT_EQ(path, "D:\\r\\a;D:\\r\\b");
    EXPECT_FALSE(StrReplaceAllNoCase(path, "%game%", "x"));
}

TEST(EnvText, PortTableBesideTheProgram)
{
    EXPECT_EQ(ProgramLangRscPath("C:\\Orv\\game\\share\\zuriz"), "C:\\Orv\\game\\Share\\LangRsc.ini");
    EXPECT_EQ(ProgramLangRscPath("C:\\Orv\\Games\\Zuriz"), "C:\\Orv\\Games\\Share\\LangRsc.ini");
    EXPECT_EQ(ProgramLangRscPath("C:\\a\\Share\\b\\SHARE\\zuriz"), "C:\\a\\Share\\b\\Share\\LangRsc.ini");
}

TEST(EnvText, SkinColoursAndPairs)
{
    struct Case {
        const char* text;
        uint32_t expected;
    } cases[] = {
        {"", 0x123456},          // the default
        {"7", 7},                // one character: its integer
        {"0xFF0000", 0x0000FF},  // red in bits 16-23 becomes red in the low byte
        {"255,0,0", 0x0000FF},
        {"0,128", 0x008000},  // missing parts are 0
        {"65280", 0x00FF00},  // decimal 0x00FF00: green
    };
    for (const Case& c : cases) EXPECT_EQ(ParseSkinColor(c.text, 0x123456), c.expected) << c.text;

    int a = -1, b = -1;
    ParseSkinPair("", &a, &b);
    EXPECT_EQ(a, -1);
    ParseSkinPair("12", &a, &b);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, -1);
    ParseSkinPair("3,4", &a, &b);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 4);
}

namespace {
// The units as a compact picture: C for characters, | for breaks, [label=address] for links.
std::string Picture(const char* text)
{
    std::string out;
    for (const LinkUnit& u : ParseLinkText(text, int(std::strlen(text)))) {
        switch (u.kind) {
        case LinkUnit::Character: out.append(text + u.start, size_t(u.length)); break;
        case LinkUnit::LineBreak: out += "|"; break;
        case LinkUnit::Hidden: break;
        case LinkUnit::Link:
            out += "[";
            out.append(text + u.start, size_t(u.length));
            out += "=";
            out += u.address;
            out += "]";
            break;
        }
    }
    return out;
}
}  // namespace

TEST(LinkText, MarkUpTable)
{
    struct Case {
        const char* text;
        const char* picture;
    } cases[] = {
        {"see www.a.com, then", "see [www.a.com=www.a.com], then"},
        {"HTTP://x.org/p)", "[HTTP://x.org/p=HTTP://x.org/p])"},
        {"a\\nb", "a|b"},
        {"a\r\nb\n\nc\r", "a|b|c|"},
        {"<a href=\"http://q.cn/\">go <b> \xC4\xE3</a>!", "[go <b> \xC4\xE3=http://q.cn/]!"},
        {"<A HREF=\"www.q.cn\">x", "[x=www.q.cn]"},
        {"<a href=\"ftp://q\">x</a>", "<a href=\"ftp://q\">x"},
        {"www.\xC4\xE3", "[www.=www.]\xC4\xE3"},
        {"\xC4\xE3"
         "a\xC4",
         "\xC4\xE3"
         "a\xC4"},
        {"http://a.b\"<a", "[http://a.b=http://a.b]\"<a"},
    };
    for (const Case& c : cases) EXPECT_EQ(Picture(c.text), c.picture) << c.text;
    // A double-byte character is one unit of two bytes; a lone lead byte at the end is one.
    const char* mixed = "\xC4\xE3z\xC4";
    const auto units = ParseLinkText(mixed, 4);
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].length, 2);
    EXPECT_EQ(units[2].length, 1);
}

namespace {
std::string opened;
INT_PTR RecordOpen(LPCSTR address)
{
    opened = address;
    return kLinkOpenedAbove + 1;
}
}  // namespace

TEST(LinkText, OnlyWebAddressesAreOpened)
{
    const LinkOpener previous = SetLinkOpener(RecordOpen);
    struct Case {
        const char* address;
        const char* opened;  // nullptr: not run
    } cases[] = {
        {"http://a.cn/x", "http://a.cn/x"},
        {"HTTPS://a.cn", "HTTPS://a.cn"},
        {"www.a.cn", "http://www.a.cn"},
        {"file:///c:/windows/notepad.exe", nullptr},
        {"c:\\windows\\notepad.exe", nullptr},
        {"http://", nullptr},
        {"www.", nullptr},
        {"http://a.cn\" evil", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        opened.clear();
        EXPECT_EQ(OpenWebAddress(c.address), c.opened ? TRUE : FALSE) << c.address;
        EXPECT_STREQ(opened.c_str(), c.opened ? c.opened : "") << c.address;
    }
    // An address that the shell could not open is not reported as opened.
    SetLinkOpener([](LPCSTR address) -> INT_PTR {
        opened = address;
        return ERROR_FILE_NOT_FOUND;
    });
    opened.clear();
    EXPECT_FALSE(OpenWebAddress("www.a.cn"));
    EXPECT_EQ(opened, "http://www.a.cn");
    SetLinkOpener(previous);
}
