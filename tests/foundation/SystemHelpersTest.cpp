// The display-mode switch through replaced display-settings calls (the shared test display is
// never switched), a mode the display refuses, and the screen queries.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <vector>

#include "MessageBox.h"
#include "SystemHelpers.h"
#include "TempFolder.h"
#include "TestProgram.h"

#include <string>

namespace {

// What the replaced calls saw, and what they answer.
struct FakeDisplay {
    // Both answers start as success, so a test sets just the one it wants to fail.
    BOOL enumResult = TRUE;
    LONG changeResult = DISP_CHANGE_SUCCESSFUL;
    struct Change {
        // A copy and not a pointer, because the structure belongs to the caller and may be gone
        // when the test looks at it.
        DEVMODEA mode;
        DWORD flags;
    };
    std::vector<Change> changes;
};
// The replaced calls have the fixed Windows signatures with no room for a context argument, so
// they reach the running test's display through this pointer.
FakeDisplay* fake = nullptr;

// Answers just the question for the current mode of the default display. The settings are filled
// in even when enumResult is FALSE, so the caller has to go by the return value.
BOOL WINAPI FakeEnum(LPCSTR device, DWORD mode, DEVMODEA* settings)
{
    if (device || mode != ENUM_CURRENT_SETTINGS)
        return FALSE;
    // Size and depth differ from the 800 x 600 x 16 the tests ask for, so a value left over from
    // the current mode would show. The frequency of 75 is the one value expected to be carried
    // over.
    settings->dmPelsWidth = 1024;
    settings->dmPelsHeight = 768;
    settings->dmBitsPerPel = 32;
    settings->dmDisplayFrequency = 75;
    return fake->enumResult;
}

LONG WINAPI FakeChange(DEVMODEA* settings, DWORD flags)
{
    fake->changes.push_back({*settings, flags});
    return fake->changeResult;
}

class DisplayModeSwitch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pointer is set before the fakes are installed, since they use it without a check.
        // TearDown goes the other way round: first the saved calls return, then the pointer is
        // cleared.
        fake = &display;
        saved = SetDisplaySettingsCalls({FakeEnum, FakeChange});
    }
    void TearDown() override
    {
        SetDisplaySettingsCalls(saved);
        fake = nullptr;
    }
    // googletest builds a new fixture object for each test, so the recorded changes and the
    // answers start afresh.
    FakeDisplay display;
    DisplaySettingsCalls saved = {};
};

TEST_F(DisplayModeSwitch, AppliesTheModeOnceWithoutStoringIt)
{
    EXPECT_TRUE(ChangeDisplayMode(800, 600, 16));
    ASSERT_EQ(display.changes.size(), 1u);
    const DEVMODEA& mode = display.changes[0].mode;
    EXPECT_EQ(display.changes[0].flags, 0u);  // no CDS_UPDATEREGISTRY
    EXPECT_EQ(mode.dmPelsWidth, 800u);
    EXPECT_EQ(mode.dmPelsHeight, 600u);
    EXPECT_EQ(mode.dmBitsPerPel, 16u);
    // ChangeDisplayMode takes no frequency, so 75 can only come from the mode that FakeEnum
    // reported.
    EXPECT_EQ(mode.dmDisplayFrequency, 75u);
    // dmFields names the members that count in a mode change; a member without its flag would be
    // ignored.
    EXPECT_EQ(mode.dmFields, DWORD(DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY));
}

TEST_F(DisplayModeSwitch, FailsWhenRefusedOrUnreadable)
{
    display.changeResult = DISP_CHANGE_BADMODE;
    EXPECT_FALSE(ChangeDisplayMode(800, 600, 16));
    // One recorded change means that a refusal is reported at once, without a second try using
    // other flags or another mode.
    EXPECT_EQ(display.changes.size(), 1u);
    display.enumResult = FALSE;
    EXPECT_FALSE(ChangeDisplayMode(800, 600, 16));
    // The count is still 1: when the current mode cannot be read, the call fails before a change
    // is asked for.
    EXPECT_EQ(display.changes.size(), 1u);
}

TEST(DisplayMode, ARefusedModeLeavesTheStoredModeAlone)
{
    DEVMODEA before = {};
    // Windows wants dmSize set before the call, as it tells which version of the structure the
    // caller has.
    before.dmSize = sizeof before;
    const BOOL stored = EnumDisplaySettingsA(nullptr, ENUM_REGISTRY_SETTINGS, &before);
    // This test does not use the fixture, so the fakes are not installed here. The odd size and
    // depth are chosen so that the display refuses them.
    EXPECT_FALSE(ChangeDisplayMode(123, 45, 7));
    DEVMODEA after = {};
    after.dmSize = sizeof after;
    // Compared with the first answer and not with TRUE, so a machine that has no stored mode
    // passes as well.
    ASSERT_EQ(EnumDisplaySettingsA(nullptr, ENUM_REGISTRY_SETTINGS, &after), stored);
    if (stored) {
        EXPECT_EQ(after.dmPelsWidth, before.dmPelsWidth);
        EXPECT_EQ(after.dmPelsHeight, before.dmPelsHeight);
        EXPECT_EQ(after.dmBitsPerPel, before.dmBitsPerPel);
    }
}

TEST(Screen, SizeAndDepthOfTheTestDisplay)
{
    // -1 is no possible size, so a value that was not written would show.
    int width = -1, height = -1;
    GetScreenSize(&width, &height);
    EXPECT_EQ(width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(height, GetSystemMetrics(SM_CYSCREEN));
    int onlyHeight = -1;
    GetScreenSize(nullptr, &onlyHeight);
    EXPECT_EQ(onlyHeight, height);
    // Nothing to compare: the call just has to return when both pointers are null.
    GetScreenSize(nullptr, nullptr);
    // The X server's 24-bit depth keeps its pixels in 32 bits, as Wine reports them.
    const char* depth = std::getenv("ZURIZ_DEPTH");
    // Without the variable, or with another depth than 24, 16 bits are expected.
    EXPECT_EQ(GetScreenBitsPerPixel(), depth && std::atoi(depth) == 24 ? 32 : 16);
}

struct BoxCall {
    HWND owner;
    // Copies of the texts, so they can be compared after the call that passed them has ended.
    std::string text, caption;
    UINT type;
};
std::vector<BoxCall> boxes;

int RecordBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    boxes.push_back({owner, text, caption, type});
    // Even an MB_OK box is answered with IDYES, which a real one would not return. That proves the
    // result comes from this handler.
    return IDYES;
}

TEST(MessageBoxes, GoThroughTheProgramsBoxHandler)
{
    boxes.clear();
    const MessageBoxHandler saved = SetMessageBoxHandler(RecordBox);
    EXPECT_EQ(ShowMessageBox(nullptr, "text", "caption", MB_YESNO, 0, nullptr), IDYES);
    // An icon number other than 0 adds MB_USERICON to the type; with 0, as in the call above, the
    // type arrives unchanged.
    EXPECT_EQ(ShowMessageBox(nullptr, "with icon", "c", MB_OK, 101, nullptr), IDYES);
    // Put back before the ASSERT below, which leaves the test at once when it fails.
    SetMessageBoxHandler(saved);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "text");
    EXPECT_EQ(boxes[0].caption, "caption");
    EXPECT_EQ(boxes[0].type, UINT(MB_YESNO));
    EXPECT_EQ(boxes[1].type, UINT(MB_OK | MB_USERICON));
}

// The machine's mail-program key, put back as it was when the test ends.
class MailKey : public ::testing::Test {
protected:
    static constexpr const char* kMail = "SOFTWARE\\Clients\\Mail";
    static constexpr const char* kClient = "SOFTWARE\\Clients\\Mail\\ZurizTestMail";

    void SetUp() override
    {
        HKEY key;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kMail, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
            char value[256];
            DWORD size = sizeof value;
            hadDefault = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size) ==
                         ERROR_SUCCESS;
            if (hadDefault)
                savedDefault.assign(value, size ? size - 1 : 0);
            RegCloseKey(key);
        }
    }
    void TearDown() override
    {
        // Removes the test client with all the keys below it. When the test made no such key the
        // call fails, and that result is ignored.
        RegDeleteTreeA(HKEY_LOCAL_MACHINE, kClient);
        if (hadDefault)
            SetDefault(kMail, savedDefault);
        else
            DeleteDefault(kMail);
    }
    // Creates the key with any missing parents, so one call is enough for shell\open\command. The
    // size passed includes the terminating zero, as REG_SZ expects.
    static bool SetDefault(const char* subkey, const std::string& value)
    {
        HKEY key;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, subkey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) !=
            ERROR_SUCCESS)
            return false;
        const bool set = RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                        DWORD(value.size() + 1)) == ERROR_SUCCESS;
        RegCloseKey(key);
        return set;
    }
    static void DeleteDefault(const char* subkey)
    {
        HKEY key;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subkey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            // A null value name means the default value of the key, the same one that SetDefault
            // writes.
            RegDeleteValueA(key, nullptr);
            RegCloseKey(key);
        }
    }
    bool hadDefault = false;
    std::string savedDefault;
};

TEST_F(MailKey, StartsTheNamedProgram)
{
    TempFolder scratch;
    const std::string marker = scratch / "mail started";
    ASSERT_TRUE(SetDefault(kMail, "ZurizTestMail"));
    // Both paths stand in quotes, since either may hold blanks; the marker's own name, "mail
    // started", does.
    const std::string command = "\"" + TestBinFolder() + "\\write_marker.exe\" \"" + marker + "\"";
    ASSERT_TRUE(SetDefault((std::string(kClient) + "\\shell\\open\\command").c_str(), command));
    EXPECT_TRUE(OpenMailClient());
    // The program runs on its own after OpenMailClient returns, so the marker is polled for up to
    // 200 x 50 ms, or 10 seconds. Waiting for the content and not just for the file avoids reading
    // it half written.
    for (int i = 0; i < 200 && ReadFileText(marker) != "started"; ++i) Sleep(50);
    EXPECT_EQ(ReadFileText(marker), "started");
}

TEST_F(MailKey, FailsWithoutAProgram)
{
    ASSERT_TRUE(SetDefault(kMail, "ZurizTestMail"));
    EXPECT_FALSE(OpenMailClient());  // no command key
    ASSERT_TRUE(
        SetDefault((std::string(kClient) + "\\shell\\open\\command").c_str(), "\"C:\\no\\such\\mailer.exe\" /compose"));
    EXPECT_FALSE(OpenMailClient());
    DeleteDefault(kMail);
    // The client's command key is still there, so this failure comes from the missing default
    // client.
    EXPECT_FALSE(OpenMailClient());
}

TEST(Registry, StoresADword)
{
    const char* subkey = "Software\\ZurizUtilTest";
    EXPECT_TRUE(RegSetDword(HKEY_CURRENT_USER, subkey, "Value", 0x12345678));
    DWORD value = 0, size = sizeof value, type = 0;
    // RRF_RT_ANY accepts a value of whatever type, so a wrong one is reported by the type check
    // below and not as a failed read.
    EXPECT_EQ(RegGetValueA(HKEY_CURRENT_USER, subkey, "Value", RRF_RT_ANY, &type, &value, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_DWORD));
    EXPECT_EQ(value, 0x12345678u);
    RegDeleteTreeA(HKEY_CURRENT_USER, subkey);
    EXPECT_FALSE(RegSetDword(reinterpret_cast<HKEY>(INT_PTR(0x1234)), "x", "v", 1));  // no such root
}

TEST(Process, MemoryFiguresAndTheSystemImageLists)
{
    SIZE_T workingSet = 0, peak = 0;
    EXPECT_TRUE(GetProcessMemory(&workingSet, &peak));
    EXPECT_GT(workingSet, 0u);
    // The peak is the largest working set so far, so it cannot be below the current one.
    EXPECT_GE(peak, workingSet);
    EXPECT_NE(GetSystemImageList(TRUE), nullptr);
    EXPECT_NE(GetSystemImageList(FALSE), nullptr);
}

}  // namespace
