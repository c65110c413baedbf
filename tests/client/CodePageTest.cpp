// The client's conversion through a codecvt.dll that records its calls: only TranStrCodePage,
// with the client's code pages and replacement, into room for the largest growth, and the
// result cut at a whole character into the caller's buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestProgram.h"
#include "ClientEnv.h"
#include "CodecvtProbe.h"
#include "EnvFixture.h"
#include "ModuleState.h"

namespace {

TEST(CodePageConversion, CallsOnlyTheStringFormAndCutsAtAWholeCharacter)
{
    // The probe, loaded first under the converter's name, is the module that the client's
    // binding by name finds.
    ASSERT_EQ(::GetModuleHandleA("codecvt.dll"), nullptr);
    HMODULE probe = ::LoadLibraryA((TestBinFolder() + "\\codecvt_probe\\codecvt.dll").c_str());
    ASSERT_TRUE(probe);
    const auto calls =
        reinterpret_cast<ProbeCallsFn>(reinterpret_cast<void (*)()>(::GetProcAddress(probe, "ProbeCalls")));
    ASSERT_TRUE(calls);
    EnvRegistry registry;
    const HINSTANCE resources = AfxGetResourceHandle();
    HMODULE library = ::LoadLibraryA("Zuriz_Res.dll");
    ASSERT_TRUE(library);
    AfxSetResourceHandle(library);
    ASSERT_TRUE(LoadCodePageLibrary());

    struct Case {
        const char* source;
        int destSize;
        const char* expected;  // the probe gives GBK "中" per source byte
    };
    const Case cases[] = {
        {"abc", 16, "中中中"},
        {"abc", 6, "中中"},  // 5 bytes of room: the third character would be split
        {"abc", 2, ""},
        {"", 4, ""},
    };
    for (const Case& c : cases) {
        char dest[20];
        std::memset(dest, 'Z', sizeof dest);
        EXPECT_EQ(ConvertText(dest, c.destSize, c.source, 936, CP_UTF8), 1) << c.source;
        EXPECT_STREQ(dest, c.expected) << c.source << " into " << c.destSize;
        for (size_t i = size_t(c.destSize); i < sizeof dest; ++i)
            ASSERT_EQ(dest[i], 'Z') << "written past " << c.destSize;
        EXPECT_STREQ(calls()->source, c.source);
    }
    const ProbeRecord& seen = *calls();
    EXPECT_EQ(seen.stringCalls, 4);
    EXPECT_EQ(seen.otherCalls, 0);
    EXPECT_EQ(seen.sourceCodePage, UINT(CP_UTF8));
    EXPECT_EQ(seen.destCodePage, 936u);
    EXPECT_EQ(seen.replacement, 0x5F5F);

    UnloadCodePageLibrary();
    AfxSetResourceHandle(resources);
    ::FreeLibrary(library);
    ::FreeLibrary(probe);
}

// A resource library without the code page string undoes what an earlier one bound: the code
// page is 936 again and the converter is let go.
TEST(CodePageConversion, ALibraryWithoutTheStringUndoesAnEarlierOne)
{
    const HINSTANCE resources = AfxGetResourceHandle();
    HMODULE other = ::LoadLibraryA("OtherCodePage_Res.dll"), without = ::LoadLibraryA("Newer_Res.dll");
    ASSERT_TRUE(other && without);
    AfxSetResourceHandle(other);
    ASSERT_TRUE(LoadCodePageLibrary());
    EXPECT_EQ(ClientCodePage(), 950u);
    EXPECT_TRUE(IsCodePageLibraryBound());

    AfxSetResourceHandle(without);
    EXPECT_FALSE(LoadCodePageLibrary());
    EXPECT_EQ(ClientCodePage(), 936u);
    EXPECT_FALSE(IsCodePageLibraryBound());
    EXPECT_EQ(::GetModuleHandleA("codecvt.dll"), nullptr) << "the converter was let go";
    char out[8];
    EXPECT_EQ(ConvertText(out, sizeof out, "abc", 65001, 936), 0) << "copied, not converted";
    EXPECT_STREQ(out, "abc");

    UnloadCodePageLibrary();
    AfxSetResourceHandle(resources);
    ::FreeLibrary(without);
    ::FreeLibrary(other);
}

}  // namespace
