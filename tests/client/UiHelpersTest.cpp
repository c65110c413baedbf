// Keyed and blended copies between device contexts, on 32-bit DIB sections, and the status
// line of a frame main window.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <string>

#include "UiHelpers.h"
#include "ZurizResourcesFixture.h"

namespace {

// A memory DC with its own 32-bit bitmap, whose pixels a test reads and writes through bits. The
// member order matters: dc has to exist before CreateDib32 uses it, and bits has to receive its
// null before CreateDib32 stores the pixel address there, or the initialiser would wipe that
// address out.
struct Surface {
    HDC dc = CreateCompatibleDC(nullptr);
    uint32_t* bits = nullptr;
    HBITMAP bitmap;
    HGDIOBJ old;
    explicit Surface(int w, int h)
        : bitmap(CreateDib32(dc, w, h, nullptr, reinterpret_cast<void**>(&bits))), old(SelectObject(dc, bitmap))
    {
    }
    ~Surface()
    {
        // DeleteObject fails on a bitmap that is still selected into a DC, so the former one goes
        // back in first.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

}  // namespace

TEST(UiHelpers, KeyColourLeavesTheDestination)
{
    Surface dest(4, 1), source(4, 1);
    ASSERT_TRUE(dest.bits && source.bits);
    for (int i = 0; i < 4; ++i) dest.bits[i] = 0x00112233;
    source.bits[0] = 0x00FF00FF;  // magenta key (0x00RRGGBB in the DIB)
    source.bits[1] = 0x00000000;
    source.bits[2] = 0x00FF00FF;
    source.bits[3] = 0x00ABCDEF;
    // GDI may batch its calls, so the queue is flushed before the code switches between direct
    // pixel access and drawing, in both directions.
    GdiFlush();
    TransparentBltDC(dest.dc, 0, 0, 4, 1, source.dc, 0, 0, RGB(255, 0, 255));
    GdiFlush();
    EXPECT_EQ(dest.bits[0], 0x00112233u);
    EXPECT_EQ(dest.bits[1], 0x00000000u);
    EXPECT_EQ(dest.bits[2], 0x00112233u);
    EXPECT_EQ(dest.bits[3], 0x00ABCDEFu);
}

TEST(UiHelpers, BlendKeepsThePercentOfTheDestination)
{
    // The last argument is the percent kept of the first one: 200 at 50 and 100 at 50 give 100 +
    // 50 = 150.
    EXPECT_EQ(BlendByte(200, 100, 0), 100);
    EXPECT_EQ(BlendByte(200, 100, 100), 200);
    EXPECT_EQ(BlendByte(200, 100, 50), 150);
    EXPECT_EQ(BlendByte(100, 200, 50), 150);
    Surface dest(3, 1), source(3, 1);
    for (int i = 0; i < 3; ++i) {
        dest.bits[i] = 0x00C8C8C8;
        source.bits[i] = 0x00646464;
    }
    GdiFlush();
    // 0xC8 is 200 and 0x64 is 100, so half of each gives 150, or 0x96, in the three colour bytes.
    BlendBltDC(dest.dc, 0, 0, 3, 1, source.dc, 0, 0, 50);
    GdiFlush();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dest.bits[i], 0x00969696u) << i;
}

using UiHelpersTexts = ZurizResources;

// The status line of a frame main window takes both forms of the text; any other main window,
// or none, is left alone.
TEST_F(UiHelpersTexts, FrameStatusTextReachesOnlyAFrameMainWindow)
{
    CString yes;
    ASSERT_TRUE(yes.LoadString(29704));

    ::InitCommonControls();
    CWinApp app("StatusTextTest");
    CFrameWnd frame;
    CWnd plain;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
    ASSERT_TRUE(plain.CreateEx(0, nullptr, "plain", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 100), nullptr, 0));
    // Both windows get a status bar with the id kStatusBarId, so an unchanged text on the plain
    // window cannot be put down to a missing bar.
    auto statusOf = [](CWnd& owner) {
        return ::CreateWindowExA(0, STATUSCLASSNAMEA, "before", WS_CHILD, 0, 0, 0, 0, owner.m_hWnd,
                                 reinterpret_cast<HMENU>(UINT_PTR(CFrameWnd::kStatusBarId)), nullptr, nullptr);
    };
    HWND frameBar = statusOf(frame), plainBar = statusOf(plain);
    ASSERT_TRUE(frameBar && plainBar);
    auto firstPane = [](HWND bar) {
        // SB_GETTEXTA takes no buffer size, so the texts used here must fit into 63 characters and
        // a terminator.
        char text[64] = {};
        ::SendMessageA(bar, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
        return std::string(text);
    };

    app.m_pMainWnd = &frame;
    SetFrameStatusText("ready");
    EXPECT_EQ(firstPane(frameBar), "ready");
    SetFrameStatusText(29704u);
    EXPECT_EQ(firstPane(frameBar), std::string(yes));

    app.m_pMainWnd = &plain;
    SetFrameStatusText("not a frame");
    SetFrameStatusText(29704u);
    EXPECT_EQ(firstPane(plainBar), "before");

    // The frame's bar still shows the string of the earlier call, which proves that nothing was
    // written without a main window.
    app.m_pMainWnd = nullptr;
    SetFrameStatusText("no main window");
    EXPECT_EQ(firstPane(frameBar), std::string(yes));

    plain.DestroyWindow();
    frame.DestroyWindow();
}
