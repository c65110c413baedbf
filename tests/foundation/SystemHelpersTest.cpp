// The display-mode switch through replaced display-settings calls (the shared test display is
// never switched), a mode the display refuses, and the screen queries.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <vector>

#include "SystemHelpers.h"

namespace {

// What the replaced calls saw, and what they answer.
struct FakeDisplay {
    BOOL enumResult = TRUE;
    LONG changeResult = DISP_CHANGE_SUCCESSFUL;
    struct Change {
        DEVMODEA mode;
        DWORD flags;
    };
    std::vector<Change> changes;
};
FakeDisplay* fake = nullptr;

BOOL WINAPI FakeEnum(LPCSTR device, DWORD mode, DEVMODEA* settings)
{
    if (device || mode != ENUM_CURRENT_SETTINGS)
        return FALSE;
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
        fake = &display;
        saved = SetDisplaySettingsCalls({FakeEnum, FakeChange});
    }
    void TearDown() override
    {
        SetDisplaySettingsCalls(saved);
        fake = nullptr;
    }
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
    EXPECT_EQ(mode.dmDisplayFrequency, 75u);
    EXPECT_EQ(mode.dmFields, DWORD(DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY));
}

TEST_F(DisplayModeSwitch, FailsWhenRefusedOrUnreadable)
{
    display.changeResult = DISP_CHANGE_BADMODE;
    EXPECT_FALSE(ChangeDisplayMode(800, 600, 16));
    EXPECT_EQ(display.changes.size(), 1u);
    display.enumResult = FALSE;
    EXPECT_FALSE(ChangeDisplayMode(800, 600, 16));
    EXPECT_EQ(display.changes.size(), 1u);
}

TEST(DisplayMode, ARefusedModeLeavesTheStoredModeAlone)
{
    DEVMODEA before = {};
    before.dmSize = sizeof before;
    const BOOL stored = EnumDisplaySettingsA(nullptr, ENUM_REGISTRY_SETTINGS, &before);
    EXPECT_FALSE(ChangeDisplayMode(123, 45, 7));
    DEVMODEA after = {};
    after.dmSize = sizeof after;
    ASSERT_EQ(EnumDisplaySettingsA(nullptr, ENUM_REGISTRY_SETTINGS, &after), stored);
    if (stored) {
        EXPECT_EQ(after.dmPelsWidth, before.dmPelsWidth);
        EXPECT_EQ(after.dmPelsHeight, before.dmPelsHeight);
        EXPECT_EQ(after.dmBitsPerPel, before.dmBitsPerPel);
    }
}

TEST(Screen, SizeAndDepthOfTheTestDisplay)
{
    int width = -1, height = -1;
    GetScreenSize(&width, &height);
    EXPECT_EQ(width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(height, GetSystemMetrics(SM_CYSCREEN));
    int onlyHeight = -1;
    GetScreenSize(nullptr, &onlyHeight);
    EXPECT_EQ(onlyHeight, height);
    GetScreenSize(nullptr, nullptr);
    // The X server's 24-bit depth keeps its pixels in 32 bits, as Wine reports them.
    const char* depth = std::getenv("ZURIZ_DEPTH");
    EXPECT_EQ(GetScreenBitsPerPixel(), depth && std::atoi(depth) == 24 ? 32 : 16);
}

}  // namespace
