// The item bar as a real window on the test display: the focus reports at its parent, keys
// that do nothing, and what it paints (its back, centred icons, the front item's texts, and
// nothing for ids without an icon).
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "ClassLib.h"
#include "IniFile.h"
#include "MessagePump.h"
#include "PackFile.h"
#include "SkinTestPackage.h"
#include "TempFolder.h"
#include "ZurizPropBar.h"

namespace {

// Written as 0xRRGGBB; Shown takes them apart, so kBack becomes red 0x20, green 0x40, blue 0x60.
// The three differ, so one pixel tells the back from either icon.
constexpr DWORD kBack = 0x204060, kIcon2 = 0xF0C000, kIcon3 = 0x00C0F0;

// Records on two paths: what reaches PreTranslateMessage, where the bar's focus reports arrive,
// goes to seen, and WM_COMMAND, which a clicked button sends, goes to commands.
class RecordingParent : public CWnd {
public:
    BOOL PreTranslateMessage(MSG* msg) override
    {
        seen.push_back(msg->message);
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND)
            commands.push_back(wParam);
        // Recording changes nothing for the window: the message still gets its usual handling.
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> seen;
    std::vector<WPARAM> commands;
};

class PropBar : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Loaded as a data file, so none of the library's code runs; the handle serves the
        // resource lookups of the whole suite.
        HMODULE res = LoadLibraryExA("Zuriz_Res.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(res, nullptr);
        AfxSetResourceHandle(res);
    }
    void SetUp() override
    {
        ASSERT_TRUE(
            parent_.CreateEx(0, nullptr, "bar test", WS_POPUP | WS_VISIBLE, 50, 50, 200, 120, nullptr, nullptr));
        // The button must exist before SubclassDlgItem looks it up by its id 4062. The edit field
        // gives the focus somewhere else to go.
        const HINSTANCE instance = GetModuleHandleA(nullptr);
        ::CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 100, 40, parent_.m_hWnd,
                          HMENU(4062), instance, nullptr);
        other_ = ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 60, 100, 20, parent_.m_hWnd, HMENU(4063),
                                   instance, nullptr);
        ASSERT_TRUE(bar_.SubclassDlgItem(4062, &parent_));

        // The back has exactly the button's size, 100 x 40, so a bar without items shows kBack at
        // every pixel.
        ASSERT_TRUE(skintest::WritePackage(folder_ / "skin.kor", {{"back.bmp", skintest::SolidBmp(100, 40, kBack)},
                                                                  {"p2.bmp", skintest::SolidBmp(8, 6, kIcon2)},
                                                                  {"p3.bmp", skintest::SolidBmp(8, 6, kIcon3)},
                                                                  {"none.bmp", skintest::SolidBmp(1, 1, 0)}}));
        ASSERT_TRUE(package_.Open((folder_ / "skin.kor").c_str(), FALSE));
        std::string ini = "[PropBar]\r\nBack=back.bmp\r\nprop02=p2.bmp\r\nprop03=p3.bmp\r\n";
        // Two-digit keys: id 4 gives prop04 and id 10 gives prop10. Ids 1, 15 and 200 get no key,
        // which ItemsWithoutAnIconDrawNothing relies on.
        for (int id = 4; id <= 14; ++id)
            ini += "prop" + std::string(id < 10 ? "0" : "") + std::to_string(id) + "=none.bmp\r\n";
        // Places are left, top, width, height. The name area covers rows 24 to 39, so its halves
        // are rows 24 to 31 and 32 to 39.
        ini += "proppos1=2,2,20,20\r\nproppos2=30,2,21,21\r\nPropNameRect=0,24,100,16\r\n";
        ASSERT_TRUE(ini_.LoadFromMemory(ini.data(), ini.size()));
        ASSERT_EQ(bar_.LoadSkin(&package_, &ini_), 1);
        Repaint();
    }
    void TearDown() override { parent_.DestroyWindow(); }

    // UpdateWindow paints at once instead of waiting for the queue; the pumping then lets messages
    // that are still queued run before pixels are read.
    void Repaint()
    {
        ::InvalidateRect(bar_.m_hWnd, nullptr, TRUE);
        ::UpdateWindow(bar_.m_hWnd);
        PumpFor(50);
    }
    // A pixel of the bar as the display shows it, against a colour as the display would show it.
    COLORREF At(int x, int y) const
    {
        // Reads the window's own display contents, so the bar has to be visible and uncovered
        // while a test runs.
        HDC dc = ::GetDC(bar_.m_hWnd);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(bar_.m_hWnd, dc);
        return c;
    }
    COLORREF Shown(DWORD rgb) const
    {
        HDC dc = ::GetDC(bar_.m_hWnd);
        // A display with fewer colours rounds what it shows; rounding the expected colour the same
        // way keeps the comparison exact.
        const COLORREF c = ::GetNearestColor(dc, RGB(rgb >> 16, (rgb >> 8) & 255, rgb & 255));
        ::ReleaseDC(bar_.m_hWnd, dc);
        return c;
    }
    // How many pixels of the rectangle differ from the back.
    int NotBack(const RECT& r) const
    {
        // Right and bottom are exclusive, as in any RECT: {0, 24, 100, 32} covers rows 24 to 31.
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) n += At(x, y) != Shown(kBack);
        return n;
    }

    RecordingParent parent_;
    HWND other_ = nullptr;
    CZurizPropBar bar_;
    TempFolder folder_;
    CPackFile package_;
    CIniFile ini_;
};

}  // namespace

TEST_F(PropBar, AClickTakesTheFocusAndLosingItTellsTheParent)
{
    ::SendMessageA(bar_.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(::GetFocus(), bar_.m_hWnd);
    ASSERT_FALSE(parent_.seen.empty());
    EXPECT_EQ(parent_.seen.back(), WM_PROPBAR_FOCUS);
    ::SetFocus(other_);
    EXPECT_EQ(parent_.seen.back(), WM_PROPBAR_BLUR);
    // The whole list is compared, so a repeated report or any other message fails too.
    EXPECT_EQ(parent_.seen, (std::vector<UINT>{WM_PROPBAR_FOCUS, WM_PROPBAR_BLUR}));
}

TEST_F(PropBar, KeysDoNothing)
{
    // With an item in the bar, a key that used or dropped it would show in the count at the end.
    bar_.Push(2);
    ::SetFocus(bar_.m_hWnd);
    // Drops the report that SetFocus has just caused, so what is seen later comes from the keys.
    parent_.seen.clear();
    for (const WPARAM key : {WPARAM(VK_SPACE), WPARAM(VK_RETURN), WPARAM('S')}) {
        EXPECT_EQ(::SendMessageA(bar_.m_hWnd, WM_KEYDOWN, key, 1), 0);
        ::SendMessageA(bar_.m_hWnd, WM_KEYUP, key, LPARAM(0xC0000001));
    }
    PumpFor(50);
    EXPECT_TRUE(parent_.commands.empty());  // a plain button would have been clicked by the space key
    EXPECT_TRUE(parent_.seen.empty());
    EXPECT_EQ(bar_.Count(), 1);
}

TEST_F(PropBar, AnEmptyBarPaintsOnlyItsBack) { EXPECT_EQ(NotBack({0, 0, 100, 40}), 0); }

TEST_F(PropBar, ItemsAreCentredInTheirSlotsAndTheFrontItemIsNamed)
{
    // Centring halves the free space and cuts it: slot 0 gives 2 + (20 - 8) / 2 = 8 and 2 + (20 -
    // 6) / 2 = 9; slot 1 gives 30 + 13 / 2 = 36. The pixels tested are an icon's first and last
    // corners and their neighbours just outside.
    bar_.Push(2);
    bar_.Push(3);
    Repaint();
    // Slot 0 (2, 2, 20 x 20): the 8 x 6 icon at (8, 9); slot 1 (30, 2, 21 x 21) at (36, 9).
    EXPECT_EQ(CZurizPropBar::IconPoint(bar_.SlotRect(1), 8, 6).x, 36);
    EXPECT_EQ(At(8, 9), Shown(kIcon2));
    EXPECT_EQ(At(15, 14), Shown(kIcon2));
    EXPECT_EQ(At(7, 9), Shown(kBack));
    EXPECT_EQ(At(16, 14), Shown(kBack));
    EXPECT_EQ(At(36, 9), Shown(kIcon3));
    EXPECT_EQ(At(43, 14), Shown(kIcon3));
    EXPECT_EQ(At(35, 9), Shown(kBack));
    EXPECT_GT(NotBack({0, 24, 100, 32}), 0);  // the name, in the upper half of the name area
    EXPECT_GT(NotBack({0, 32, 100, 40}), 0);  // the description, in the lower half
}

TEST_F(PropBar, ItemsWithoutAnIconDrawNothing)
{
    // Just past the last key, just before the first, and far outside. The item is at the front, so
    // the check covers its texts as well as its icon.
    for (const uint32_t id : {15u, 1u, 200u}) {
        bar_.Clear();
        bar_.Push(id);
        Repaint();
        EXPECT_EQ(NotBack({0, 0, 100, 40}), 0) << id;
    }
}
