// Start-up, shut-down and reload of the control library in both skin modes, the loaders'
// fixed order and the theme message, on the stand-in skin.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "CODNcMgrWnd.h"
#include "CODScrollBarCtrl.h"
#include "CODThemeWnd.h"
#include "CSBContainerWnd.h"
#include "CODHeaderCtrl.h"
#include "CODComboList.h"
#include "ODCtrlLib.h"
#include "ODSkin.h"
#include "SkinTestSupport.h"

namespace {

// Each test starts the library itself and checks the return value, the boxes shown and the values
// the skin classes took over. The recorder is declared first and so destroyed last, which means it
// still catches a box raised by the guard's own final load.
class SkinResTest : public ::testing::Test {
protected:
    // The library ends before its folder goes, so that no file of it is still in use.
    MessageBoxRecorder boxes;
    TempFolder folder;
    LibraryGuard library;
    // The list grows through a test, so a second failure is found at index 1.
    std::vector<std::string>& Shown() { return MessageBoxRecorder::Texts(); }
};

// The second argument of ODInitCtrlLib picks the mode: 1 loads a resource DLL beside an INI, 0
// opens a package.
TEST_F(SkinResTest, DllModeStartsOnTheStandInSkin)
{
    ASSERT_TRUE(ODInitCtrlLib(StandInSkin().c_str(), 1));
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(ODIsCtrlLibInitialised());
    EXPECT_NE(ODGetResourceModule(), nullptr);
    EXPECT_EQ(CODNcMgrWnd::colorBorder, RGB(70, 90, 130));
    EXPECT_EQ(CSBContainerWnd::scrollImageID, 140);
    EXPECT_EQ(CODComboList::skin.imageDropBtnOut, 121);

    // A second start changes nothing, not even the path.
    EXPECT_TRUE(ODInitCtrlLib("no such skin.ini", 0));
    // Package mode has no resource module, so a handle that is still there shows that the second
    // call did not switch modes.
    EXPECT_NE(ODGetResourceModule(), nullptr);

    EXPECT_TRUE(ODExitCtrlLib());
    // Ending a library that is not running returns FALSE, which makes it possible to call it
    // without checking first.
    EXPECT_FALSE(ODExitCtrlLib());
    EXPECT_EQ(ODGetResourceModule(), nullptr);
}

// Only the INI is copied, so the search for the DLL in the INI's folder fails, and the failed
// start leaves nothing to end.
TEST_F(SkinResTest, DllModeFailsCleanlyWithoutTheResourceLibrary)
{
    ASSERT_TRUE(CopyStandIn("zuriz_skn.ini", folder));
    EXPECT_FALSE(ODInitCtrlLib((folder / "zuriz_skn.ini").c_str(), 1));
    EXPECT_FALSE(ODIsCtrlLibInitialised());
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "无法找到资源文件，初始化自绘控件类库失败！");
    EXPECT_FALSE(ODExitCtrlLib());
}

// The reverse of the case before: a missing INI costs one box but does not stop the start, because
// the DLL is found in the folder of the path given.
TEST_F(SkinResTest, AMissingIniIsReportedAndTheLibraryIsLookedForInItsFolder)
{
    ASSERT_TRUE(CopyStandIn("ODCtrlRes.dll", folder));
    EXPECT_TRUE(ODInitCtrlLib((folder / "absent.ini").c_str(), 1));
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "无法找到配置文件，初始化自绘控件类库失败！");
    EXPECT_NE(ODGetResourceModule(), nullptr);
}

TEST_F(SkinResTest, AResFileWithAFolderIsTakenAsItIs)
{
    const std::string skin = folder / "elsewhere.ini";
    // The test's folder holds no DLL, so the start depends on ResFile being used with its own path
    // and not joined to the INI's folder.
    ASSERT_TRUE(WriteFileText(skin, "[Resource]\r\nResFile=" + StandInFolder() + "\\ODCtrlRes.dll\r\n"));
    EXPECT_TRUE(ODInitCtrlLib(skin.c_str(), 1));
    EXPECT_TRUE(Shown().empty());
    // The type name compares without regard to case.
    HBITMAP image = ODGetSkinBitmap(101, "KOIMAGE");
    EXPECT_NE(image, nullptr);
    // The bitmap belongs to the caller.
    DeleteObject(image);
}

TEST_F(SkinResTest, PackageModeStartsOnThePackedSkin)
{
    const std::string package = folder / "zuriz_skn.kos";
    ASSERT_TRUE(PackStandInSkin(folder, package));
    ASSERT_TRUE(ODInitCtrlLib(package.c_str(), 0));
    EXPECT_TRUE(Shown().empty());
    // Resources come out of the package here, so there is no module to hand out.
    EXPECT_EQ(ODGetResourceModule(), nullptr);
    EXPECT_EQ(CODHeaderCtrl::headerImageID, 130);

    HBITMAP close = ODGetSkinBitmap(115, "KOImage");
    ASSERT_NE(close, nullptr);
    BITMAP info = {};
    GetObjectA(close, sizeof info, &info);
    // The size shows that the right picture was decoded: three states of 16 pixels side by side.
    EXPECT_EQ(info.bmWidth, 48);
    EXPECT_EQ(info.bmHeight, 16);
    DeleteObject(close);

    HCURSOR cursor = ODGetSkinCursor(300);
    EXPECT_NE(cursor, nullptr);
    // The check above does not stop the test, so the handle may still be null here.
    if (cursor)
        DestroyCursor(cursor);
    void* dialog = ODGetSkinDialog(400);
    EXPECT_NE(dialog, nullptr);
    // The dialog template is a heap block that the caller releases with free, which accepts null.
    free(dialog);

    // Ids the skin does not map give nothing.
    EXPECT_EQ(ODGetSkinBitmap(999, "KOImage"), nullptr);
    EXPECT_EQ(ODGetSkinCursor(999), nullptr);
    EXPECT_EQ(ODGetSkinDialog(999), nullptr);
}

TEST_F(SkinResTest, PackageModeFailsCleanlyOnABrokenPackage)
{
    const std::string broken = folder / "broken.kos";
    // Three hundred identical bytes exist as a file but do not form a package. The box names the
    // path, unlike the one for a missing INI.
    ASSERT_TRUE(WriteFileText(broken, std::string(300, 'x')));
    EXPECT_FALSE(ODInitCtrlLib(broken.c_str(), 0));
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "无法找到资源包" + broken + "，初始化自绘控件类库失败");

    // A package without the skin INI.
    const std::string staging = folder / "only_images";
    CreateDirectoryA(staging.c_str(), nullptr);
    ASSERT_TRUE(WriteFileText(staging + "\\readme.txt", "no skin here"));
    const std::string package = folder / "no_ini.kos";
    // The package itself must be valid, or the start would fail for the first reason and not for
    // the missing INI.
    ASSERT_EQ(RunKosPack({"pack", staging, package}), 0);
    EXPECT_FALSE(ODInitCtrlLib(package.c_str(), 0));
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[1], "无法在资源包中找到配置文件，初始化自绘控件类库失败！");
    EXPECT_FALSE(ODIsCtrlLibInitialised());
}

TEST_F(SkinResTest, ShuttingDownNeverRewritesTheSkin)
{
    ASSERT_TRUE(CopyStandIn("zuriz_skn.ini", folder));
    ASSERT_TRUE(CopyStandIn("ODCtrlRes.dll", folder));
    const std::string skin = folder / "zuriz_skn.ini";
    // The whole text is compared after a full start and end, so even a reordered key or a changed
    // line end would show.
    const std::string before = ReadFileText(skin);
    ASSERT_TRUE(ODInitCtrlLib(skin.c_str(), 1));
    ASSERT_TRUE(ODExitCtrlLib());
    EXPECT_EQ(ReadFileText(skin), before);
}

// The loader hooks are plain function pointers without a context argument, so their results have
// to go into globals, which each test clears before use.
std::vector<std::string> g_reached;
int g_editLoaderRuns = 0;

void RecordPlace(ODSkinLoaderSlot, const char* className) { g_reached.push_back(className); }
void CountEditLoader() { ++g_editLoaderRuns; }

TEST_F(SkinResTest, TheLoadersRunInTheirFixedOrder)
{
    g_reached.clear();
    g_editLoaderRuns = 0;
    ODSetSkinLoaderObserver(&RecordPlace);
    // Setting a loader returns the one it replaces, which is kept so that it can be put back.
    const ODSkinLoader previous = ODSetSkinLoader(kLoadODEdit, &CountEditLoader);
    // The result is only stored here and asserted after both hooks are restored. A failed ASSERT
    // leaves the test at once and would otherwise leave the replacements in place for the tests
    // that follow.
    const BOOL started = ODInitCtrlLib(StandInSkin().c_str(), 1);
    ODSetSkinLoader(kLoadODEdit, previous);
    ODSetSkinLoaderObserver(nullptr);
    ASSERT_TRUE(started);
    const std::vector<std::string> order = {
        "CODEdit",      "CODProgressCtrl", "CODStatic",     "CODDialog",  "CODMsgDlg",        "CODWaitDlg",
        "CODPopupMenu", "CODNcMgrWnd",     "CODButton",     "CODListBox", "CODTooltip",       "CODListCtrl",
        "CODComboBox",  "CSBContainerWnd", "CODHeaderCtrl", "CODTabCtrl", "CODScrollBarCtrl", "CODComboList"};
    EXPECT_EQ(g_reached, order);
    // The replaced edit loader is still reported in its place in the order, and it ran in place of
    // the usual one.
    EXPECT_EQ(g_editLoaderRuns, 1);
}

// With neither INI nor DLL in the folder the start fails before the first loader, so the classes
// keep the values they had.
TEST_F(SkinResTest, AFailedLoadRunsNoLoader)
{
    g_reached.clear();
    ODSetSkinLoaderObserver(&RecordPlace);
    const BOOL started = ODInitCtrlLib((folder / "absent.ini").c_str(), 1);
    ODSetSkinLoaderObserver(nullptr);
    EXPECT_FALSE(started);
    EXPECT_TRUE(g_reached.empty());
}

// The skin values are static members, and a loader passes the current value as the default. Keys
// the INI lacks therefore leave the preset values standing, while the one key it has is taken
// over.
TEST_F(SkinResTest, AMissingKeyKeepsTheValueItHad)
{
    ASSERT_TRUE(CopyStandIn("ODCtrlRes.dll", folder));
    const std::string skin = folder / "skin.ini";
    // ResFile is missing too, and the DLL is still found beside the INI.
    ASSERT_TRUE(WriteFileText(skin, "[ODHeaderCtrl]\r\nColorDividerDark=#1#2#3\r\n"));
    CODHeaderCtrl::colorText = 0x00123456;
    CODScrollBarCtrl::fixedSliderSize = -1;
    ASSERT_TRUE(ODInitCtrlLib(skin.c_str(), 1));
    EXPECT_EQ(CODHeaderCtrl::colorText, 0x00123456u);
    EXPECT_EQ(CODHeaderCtrl::colorDividerDark, RGB(1, 2, 3));
    EXPECT_EQ(CODScrollBarCtrl::fixedSliderSize, -1);
}

// Looks through the top-level windows for one of this thread that carries the theme window's
// property. Returns null when there is none.
HWND FindThemeWindow()
{
    struct Finder {
        // Static, because EnumWindows takes a plain function; the result travels through the
        // LPARAM.
        static BOOL CALLBACK Visit(HWND hwnd, LPARAM found)
        {
            if (GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId() &&
                UINT_PTR(GetPropA(hwnd, "ODThemeWnd")) == kODThemeWndCode)
                *reinterpret_cast<HWND*>(found) = hwnd;
            // TRUE keeps the enumeration going, so with several matches the last one would win.
            return TRUE;
        }
    };
    HWND found = nullptr;
    EnumWindows(&Finder::Visit, reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST_F(SkinResTest, TheThemeMessageReReadsAnEditedSkin)
{
    ASSERT_TRUE(CopyStandIn("zuriz_skn.ini", folder));
    ASSERT_TRUE(CopyStandIn("ODCtrlRes.dll", folder));
    const std::string skin = folder / "zuriz_skn.ini";
    ASSERT_TRUE(ODInitCtrlLib(skin.c_str(), 1));
    ASSERT_EQ(CODNcMgrWnd::colorBorder, RGB(70, 90, 130));

    HWND theme = FindThemeWindow();
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(UINT_PTR(GetPropA(theme, "ODCtrl")), kODCtrlCode);
    EXPECT_EQ(GetWindowLongA(theme, GWL_STYLE) & WS_VISIBLE, 0);

    std::string text = ReadFileText(skin);
    const std::string oldLine = "ColorBorder=#70#90#130";
    // The search starts at the section name, so the same line in an earlier section is not edited.
    // If the section is missing, the inner search gives npos, the outer one does too, and the
    // assertion below stops the test.
    const size_t at = text.find(oldLine, text.find("[ODNcMgrWnd]"));
    ASSERT_NE(at, std::string::npos);
    text.replace(at, oldLine.size(), "ColorBorder=#10#20#30");
    ASSERT_TRUE(WriteFileText(skin, text));

    // Delivered the way any program would, to the windows carrying the theme window's mark, but
    // only to this thread's: a game beside this test on the desktop would reload its own skin,
    // perhaps inside one of its boxes.
    ODBroadcastRecord record = {ODRegisterThemeMsg(), 0, 0, TRUE};
    EnumThreadWindows(GetCurrentThreadId(), &CODThemeWnd::BroadcastMessage, reinterpret_cast<LPARAM>(&record));
    // No messages are pumped in between, so the reload must be finished by the time the
    // enumeration returns.
    EXPECT_EQ(CODNcMgrWnd::colorBorder, RGB(10, 20, 30));
    // Sent directly as well, the message answers 0 and leaves the library running.
    EXPECT_EQ(SendMessageA(theme, ODRegisterThemeMsg(), 0, 0), 0);
    EXPECT_TRUE(ODIsCtrlLibInitialised());
}

}  // namespace
