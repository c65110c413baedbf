// codecvt.dll as the client binds it: by name, through LoadLibrary and GetProcAddress.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "codecvt.h"

namespace {

// An entry point by name; the detour through a plain function pointer type is how a
// FARPROC becomes a typed pointer without a cast warning.
template <typename Fn>
Fn Bind(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

class Codecvt : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        module_ = LoadLibraryA("codecvt.dll");
        ASSERT_TRUE(module_);
        text_ = Bind<TranCodePageFn>(module_, "TranCodePage");
        data_ = Bind<TranDatCodePageFn>(module_, "TranDatCodePage");
        str_ = Bind<TranStrCodePageFn>(module_, "TranStrCodePage");
        ASSERT_TRUE(text_ && data_ && str_);
    }
    static void TearDownTestSuite() { FreeLibrary(module_); }

    static HMODULE module_;
    static TranCodePageFn text_;
    static TranDatCodePageFn data_;
    static TranStrCodePageFn str_;
};

HMODULE Codecvt::module_;
TranCodePageFn Codecvt::text_;
TranDatCodePageFn Codecvt::data_;
TranStrCodePageFn Codecvt::str_;

constexpr WORD kUnderscores = 0x5F5F;  // what the client passes: "__"
constexpr char kGuard = 'Z';

}  // namespace

// Literals are GBK (the build's execution character set); UTF-8 is spelled in bytes.
TEST_F(Codecvt, TextsConvertAndAreCutToTheSourceLengthPlusOne)
{
    struct Case {
        const char* source;
        UINT from, to;
        std::string expected;
    };
    const Case cases[] = {
        {"中文", 936, CP_UTF8, "\xE4\xB8\xAD"},              // grows: cut after the whole first character
        {"\xE4\xB8\xAD\xE6\x96\x87", CP_UTF8, 936, "中文"},  // shrinks: all of it
        {"中a", 936, 1252, "__a"},                           // no equivalent: the replacement
        {"\xF0\x9F\x98\x80", CP_UTF8, 936, "__"},            // a surrogate pair is one character
        {"plain", 936, 1252, "plain"},
        {"", 936, CP_UTF8, ""},
    };
    for (const Case& c : cases) {
        char dest[32];
        std::memset(dest, kGuard, sizeof dest);
        const size_t room = std::strlen(c.source) + 1;
        const int n = str_(c.source, dest, c.from, c.to, kUnderscores);
        EXPECT_EQ(n, static_cast<int>(c.expected.size())) << c.source;
        EXPECT_EQ(std::string(dest), c.expected) << c.source;
        for (size_t i = room; i < sizeof dest; ++i) ASSERT_EQ(dest[i], kGuard) << c.source << " wrote past " << room;
    }
}

TEST_F(Codecvt, ACutNeverSplitsADoubleByteCharacter)
{
    char dest[8];
    std::memset(dest, kGuard, sizeof dest);
    EXPECT_EQ(text_("a中", dest, 3, 936, 936, kUnderscores), 1);
    EXPECT_STREQ(dest, "a");
    EXPECT_EQ(dest[3], kGuard);
    EXPECT_EQ(text_("a中", dest, 4, 936, 936, kUnderscores), 3);
    EXPECT_STREQ(dest, "a中");
    EXPECT_EQ(text_("中", dest, 1, 936, CP_UTF8, kUnderscores), 0);
    EXPECT_STREQ(dest, "");
}

TEST_F(Codecvt, CountedDataKeepsItsNulsAndStaysInsideTheDestination)
{
    const char source[] = {'a', 0, '\xD6', '\xD0'};  // "a", NUL, GBK "中"
    char dest[8];
    std::memset(dest, kGuard, sizeof dest);
    EXPECT_EQ(data_(source, 4, dest, 4, 936, CP_UTF8, kUnderscores), 2);
    EXPECT_EQ(std::string(dest, 2), std::string("a\0", 2));
    EXPECT_EQ(dest[2], kGuard);
    EXPECT_EQ(data_(source, 4, dest, 5, 936, CP_UTF8, kUnderscores), 5);
    EXPECT_EQ(std::string(dest, 5), std::string("a\0\xE4\xB8\xAD", 5));
    EXPECT_EQ(dest[5], kGuard);
}

TEST_F(Codecvt, MissingBuffersWriteNothing)
{
    char dest[4] = {kGuard, kGuard, kGuard, kGuard};
    EXPECT_EQ(str_(nullptr, dest, 936, CP_UTF8, kUnderscores), 0);
    EXPECT_EQ(text_("abc", dest, 0, 936, CP_UTF8, kUnderscores), 0);
    EXPECT_EQ(data_("abc", 3, dest, 0, 936, CP_UTF8, kUnderscores), 0);
    EXPECT_EQ(dest[0], kGuard);
    EXPECT_EQ(str_("abc", nullptr, 936, CP_UTF8, kUnderscores), 0);
}
