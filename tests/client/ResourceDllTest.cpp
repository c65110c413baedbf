// The start-up check of the resource library: a table of versions and internal names over
// small stand-in libraries, with the failure texts caught by the message-box redirect.
#include <gtest/gtest.h>

#include <string>

#include "TestProgram.h"
#include "ClientEnv.h"
#include "EnvFixture.h"
#include "MessageBox.h"
#include "ModuleState.h"

namespace {

std::string lastBox;
UINT lastType = 0;
int RecordBox(HWND, LPCSTR text, LPCSTR, UINT type)
{
    lastBox = text;
    lastType = type;
    return IDOK;
}

class ResourceCheck : public testing::Test {
protected:
    void SetUp() override
    {
        previous_ = SetMessageBoxHandler(RecordBox);
        resources_ = AfxGetResourceHandle();
        lastBox.clear();
    }
    void TearDown() override
    {
        HMODULE loaded = AfxGetResourceHandle();
        AfxSetResourceHandle(resources_);
        if (loaded != resources_)
            ::FreeLibrary(loaded);
        UnloadCodePageLibrary();
        SetMessageBoxHandler(previous_);
    }
    EnvRegistry registry_;
    MessageBoxHandler previous_ = nullptr;
    HINSTANCE resources_ = nullptr;
};

}  // namespace

TEST_F(ResourceCheck, VersionsAndNamesTable)
{
    // The application folder holds only AppOnly_Res.dll.
    registry_.SetPath("Zuriz", TestBinFolder() + "\\appfolder");
    struct Case {
        const char* game;
        const char* lowest;  // nullptr: the exact form
        BOOL passes;
        const char* text;
    } cases[] = {
        {"Zuriz", "1,0,0,4", TRUE, ""},
        {"Newer", "1,0,0,4", TRUE, ""},
        {"Newer", "2 0 0 0", TRUE, ""},
        {"TooOld", "1,0,0,4", FALSE, "Too old version of TooOld_Res.dll !"},
        {"ShortName", "1,0,0,4", FALSE, "Incorrect version of ShortName_Res.dll !"},
        {"OtherGame", "1,0,0,4", FALSE, "Incorrect version of OtherGame_Res.dll !"},
        {"Bare", "1,0,0,4", FALSE, "Bare_Res.dll is not a valid resource file !"},
        {"Missing", "1,0,0,4", FALSE, "Missing_Res.dll not found !"},
        {"AppOnly", "1,0,0,4", TRUE, ""},
        {"Zuriz", nullptr, TRUE, ""},  // 1.0.0.4 like the program
        {"Newer", nullptr, FALSE, "Incorrect version of Newer_Res.dll !"},
        {"Bare", nullptr, FALSE, "Bare_Res.dll is not a valid resource file !"},
    };
    for (const Case& c : cases) {
        lastBox.clear();
        EXPECT_EQ(CheckResourceDll(c.game, c.lowest), c.passes) << c.game;
        EXPECT_EQ(lastBox, c.text) << c.game;
        if (!c.passes) {
            EXPECT_EQ(lastType & MB_ICONMASK, UINT(MB_ICONSTOP)) << c.game;
        }
        HMODULE loaded = AfxGetResourceHandle();
        AfxSetResourceHandle(resources_);
        if (loaded != resources_)
            ::FreeLibrary(loaded);
    }
}

TEST_F(ResourceCheck, LibraryFoundThroughTheApplicationFolderIsReported)
{
    registry_.SetPath("Zuriz", TestBinFolder() + "\\appfolder");
    char path[MAX_PATH] = {};
    HMODULE module = LoadResourceDll("AppOnly", path);
    ASSERT_TRUE(module);
    EXPECT_EQ(std::string(path), TestBinFolder() + "\\appfolder\\AppOnly_Res.dll");
    ::FreeLibrary(module);
}

TEST_F(ResourceCheck, CodePageFromTheLibraryString)
{
    // A library without string 29936 leaves the converter unbound at 936.
    ASSERT_TRUE(CheckResourceDll("Newer", "1,0,0,4"));
    EXPECT_EQ(ClientCodePage(), 936u);
    char out[8];
    EXPECT_EQ(ConvertText(out, sizeof out, "abcdefghij", 65001, 936), 0);
    EXPECT_STREQ(out, "abcdefg");
    // A double-byte character is not split by the cut.
    EXPECT_EQ(ConvertText(out, 4, "a\xC4\xE3\xC4\xE3", 65001, 936), 0);
    EXPECT_STREQ(out, "a\xC4\xE3");

    HMODULE loaded = AfxGetResourceHandle();
    AfxSetResourceHandle(resources_);
    ::FreeLibrary(loaded);
    ASSERT_TRUE(CheckResourceDll("Zuriz", "1,0,0,4"));
    EXPECT_EQ(ClientCodePage(), 936u);
    // GBK to UTF-8 grows by half: the converter cuts it at the source's length plus one, and the
    // destination's size cuts it again, each at a whole character.
    char utf8[6];
    EXPECT_EQ(ConvertText(utf8, sizeof utf8, "\xC4\xE3\xC4\xE3", 65001, 936), 1);
    EXPECT_STREQ(utf8, "\xE4\xBD\xA0");
    char wide[16];
    EXPECT_EQ(ConvertText(wide, sizeof wide, "\xC4\xE3\xC4\xE3", 65001, 936), 1);
    EXPECT_STREQ(wide, "\xE4\xBD\xA0");
}
