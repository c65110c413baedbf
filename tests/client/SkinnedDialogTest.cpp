// CKODlg and its caption button bar in file mode, against a small theme written by the test:
// a 60 x 60 background of nine one-colour cells with a key-coloured notch in each corner, and
// a four-frame close button strip.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CCoolButton.h"
#include "CKODlg.h"
#include "RecordingSound.h"
#include "SkinnedDialogSupport.h"
#include "ClientEnv.h"
#include "MessagePump.h"
#include "PackedDibStream.h"
#include "TempFolder.h"

namespace {

// The colour that must end up outside the window's shape. None of the cell colours equals it, so a
// notch cannot be mistaken for picture.
constexpr COLORREF kKey = RGB(255, 0, 255);
// Cell colours, exact on the 16-bit desktop: corners, edges, centre.
constexpr COLORREF kTopLeft = RGB(255, 0, 0), kTopRight = RGB(0, 255, 0), kBottomLeft = RGB(0, 0, 255),
                   kBottomRight = RGB(255, 255, 0), kEdge = RGB(0, 255, 255), kCentre = RGB(255, 255, 255);
// The index is the frame's place in the strip: 0 normal, 1 hot, 2 pressed, 3 disabled. A sampled
// pixel therefore tells which state was painted.
constexpr COLORREF kButtonFrames[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(0, 0, 0)};

// A 24-bit .bmp of w x h whose pixel colours come from colourAt(x, y) (top-down).
template <class ColourAt>
std::vector<uint8_t> Bmp(int w, int h, ColourAt colourAt)
{
    dibtest::DibSpec spec = dibtest::Spec(w, h, 24);
    // Rows of a .bmp are padded to a multiple of four bytes, so offsets must step by this and not
    // by 3 * w. A strip 3 pixels wide has rows of 12 bytes, not 9.
    const uint32_t row = dibtest::RowBytes(w, 24);
    spec.pixels.assign(size_t(row) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = colourAt(x, y);
            // The file stores its bottom row first, so the top row goes last: with h = 8, y = 0
            // lands in stored row 7.
            uint8_t* p = spec.pixels.data() + size_t(h - 1 - y) * row + 3 * x;
            // A 24-bit pixel is stored as blue, green, red, the reverse of the order RGB() takes.
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    return dibtest::BmpFile(spec);
}

COLORREF BackgroundPixel(int x, int y)
{
    // Three cells of 20 pixels each way: x = 0..19 gives cell 0, 20..39 cell 1 and 40..59 cell 2.
    // Coordinates must stay within 0..59.
    const int cx = x / 20, cy = y / 20;
    const int inCellX = x % 20, inCellY = y % 20;
    // A 3-pixel notch at each outer corner, in the key colour.
    const bool outerX = (cx == 0 && inCellX < 3) || (cx == 2 && inCellX > 16);
    // At the far side the last three pixels count: 17, 18 and 19 within cell 2, which are 57, 58
    // and 59 of the picture.
    const bool outerY = (cy == 0 && inCellY < 3) || (cy == 2 && inCellY > 16);
    // Both directions must agree, which limits the key colour to a 3 x 3 square in each corner
    // cell and leaves the edge cells whole.
    if (outerX && outerY)
        return kKey;
    if (cx == 1 && cy == 1)
        return kCentre;
    // The centre has been answered above, so a middle column or row here means one of the four
    // edge cells.
    if (cx == 1 || cy == 1)
        return kEdge;
    if (cy == 0)
        return cx == 0 ? kTopLeft : kTopRight;
    return cx == 0 ? kBottomLeft : kBottomRight;
}

// The stream is a temporary, so the file is flushed and closed before the function returns and can
// be read at once. Binary mode keeps bytes of value 10 from being expanded to a CR LF pair. A
// failed write is not reported here.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Replaces the whole file, so nothing of an earlier theme text survives from one case to the next.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class SkinnedDialogTest : public ::testing::Test {
protected:
    // Builds the theme on disk before any dialog exists. The folder has to come first, since
    // opening a file for writing does not create its directory.
    void SetUp() override
    {
        ::CreateDirectoryA((root / "Theme").c_str(), nullptr);
        WriteFile(root / "Theme\\back.bmp", Bmp(60, 60, BackgroundPixel));
        // Four frames of 10 pixels: x / 10 runs from 0 to 3 over the 40 columns, which keeps the
        // index inside kButtonFrames.
        WriteFile(root / "Theme\\close.bmp", Bmp(40, 8, [](int x, int) { return kButtonFrames[x / 10]; }));
        RoomInfo room = {};
        std::strcpy(room.path, root.path.c_str());
        ASSERT_EQ(InitThemePaths("Zuriz", FALSE, &room), 1);
        // Theme() writes to this very path, so a different answer would leave every later theme
        // text unread. The check stops the test at that point.
        ASSERT_EQ(std::string(ThemeFile()), root / "Zuriz.thm");
        Theme("[KODLG]\nbackgrdbmp=back.bmp\ntitleclose=close.bmp\n");
    }
    // Windows go first, while their dialog objects and the theme folder still exist. The handle
    // check passes over dialogs whose creation failed or which a test has already destroyed.
    void TearDown() override
    {
        for (auto& dialog : dialogs)
            if (dialog->GetSafeHwnd())
                dialog->DestroyWindow();
    }
    // Call it before Make(), because a dialog's skin is set up while its window is being created.
    void Theme(const std::string& text) { WriteText(root / "Zuriz.thm", text); }

    // A dialog of section (none when empty) at (100, 100), w x h, shown; NULL when not created.
    CKODlg* Make(const char* section, int w = 120, int h = 90)
    {
        // The fixture owns the object even when creation fails, so the returned pointer stays good
        // until the test ends, also after DestroyWindow().
        dialogs.push_back(std::make_unique<CKODlg>(0, nullptr));
        CKODlg* dialog = dialogs.back().get();
        if (section[0]) {
            // The section has to be known before CreateIndirect(), which runs the skin set-up and
            // can fail because of it.
            EXPECT_TRUE(dialog->SetSkinSection(section));
        }
        const std::vector<WORD> t = CaptionTemplate();
        if (!dialog->CreateIndirect(t.data()))
            return nullptr;
        ::SetWindowPos(*dialog, HWND_TOP, 100, 100, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
        // The condition is never true, so this uses up its full time limit and lets the messages
        // from creating and showing the window be handled before the test looks.
        PumpUntil([] { return false; }, 30);
        return dialog;
    }
    // Takes x and y relative to the window's top-left corner and adds the window's position, since
    // WM_NCHITTEST carries screen coordinates. With the window at (100, 100), the point (1, 45) is
    // sent as (101, 145).
    static LRESULT HitTest(CKODlg* dialog, int x, int y)
    {
        CRect window;
        dialog->GetWindowRect(&window);
        return dialog->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left + x, window.top + y));
    }
    // Client coordinates. On a skinned dialog they equal window coordinates, because the client
    // area fills the window; on the plain dialog they start below the caption.
    static COLORREF Pixel(CKODlg* dialog, int x, int y) { return WindowPixel(dialog, x, y); }

    // Declared before dialogs and so destroyed after them: the theme folder outlives the dialog
    // objects.
    TempFolder root;
    std::vector<std::unique_ptr<CKODlg>> dialogs;
};

TEST_F(SkinnedDialogTest, WithoutSectionIsThePlainDialog)
{
    CKODlg* dialog = Make("");
    ASSERT_NE(dialog, nullptr);
    CRect window, client;
    dialog->GetWindowRect(&window);
    dialog->GetClientRect(&client);
    EXPECT_LT(client.Height(), window.Height());  // the library's caption and border remain
    // The user data stays zero, which is how a plain dialog can be told from one that carries
    // SKINNED_DLG_MARK.
    EXPECT_EQ(::GetWindowLongPtrA(*dialog, GWLP_USERDATA), 0);
    EXPECT_EQ(HitTest(dialog, window.Width() / 2, 5), LRESULT(HTCAPTION));  // the system's own caption
    EXPECT_EQ(dialog->ButtonBar().GetCount(), 0);
}

TEST_F(SkinnedDialogTest, SkinnedSetUpTakesTheWholeWindowAndMarksIt)
{
    CKODlg* dialog = Make("Test");
    ASSERT_NE(dialog, nullptr);
    CRect window, client, skinClient;
    dialog->GetWindowRect(&window);
    dialog->GetClientRect(&client);
    dialog->GetSkinClientRect(&skinClient);
    EXPECT_EQ(client.Width(), window.Width());
    EXPECT_EQ(client.Height(), window.Height());
    // For a 120 x 90 window with the default border of 4: left 4, right 120 - 4 = 116, bottom 90 -
    // 4 = 86. The top lies at 20, below the caption.
    EXPECT_EQ(skinClient, CRect(4, 20, 116, 86));
    EXPECT_EQ(::GetWindowLongPtrA(*dialog, GWLP_USERDATA), SKINNED_DLG_MARK);
    // An ASSERT, because the checks below use button 0 and would be meaningless on an empty bar.
    ASSERT_EQ(dialog->ButtonBar().GetCount(), 1);
    // The close strip is 40 x 8: one 10 x 8 button, 6 from the right edge, 3 down.
    EXPECT_EQ(dialog->ButtonBar().GetButtonRect(0), CRect(104, 3, 114, 11));
    EXPECT_EQ(dialog->ButtonBar().GetHitCode(0), CKODlg::kCloseHitCode);
}

TEST_F(SkinnedDialogTest, KeyPrecedence)
{
    struct Case {
        const char* name;
        // The complete text of the theme file for the case, not an addition to the one from
        // SetUp().
        std::string theme;
        bool created;
        bool resizable;
        // Compared only when the dialog is created; in the failing cases the number has no effect.
        int borderWidth;
    };
    const std::string files = "titleclose=close.bmp\n";
    const Case cases[] = {
        {"defaults", "[KODLG]\nbackgrdbmp=back.bmp\n" + files, true, false, 4},
        {"Resize in the common section only", "[KODLG]\nbackgrdbmp=back.bmp\nResize=1\n" + files, true, false, 4},
        {"Resize in the own section", "[KODLG]\nbackgrdbmp=back.bmp\n" + files + "[KODLG_Test]\nResize=1\n", true, true,
         4},
        {"own section wins for integers",
         "[KODLG]\nbackgrdbmp=back.bmp\nBorderWidth=7\n" + files + "[KODLG_Test]\nBorderWidth=9\n", true, false, 9},
        {"common value as the default", "[KODLG]\nbackgrdbmp=back.bmp\nBorderWidth=7\n" + files, true, false, 7},
        {"own background", "[KODLG]\nbackgrdbmp=missing.bmp\n" + files + "[KODLG_Test]\nbackgrdbmp=back.bmp\n", true,
         false, 4},
        {"missing background", "[KODLG]\nbackgrdbmp=missing.bmp\n" + files, false, false, 4},
        {"no background key and no dialogBK.jpg", "[KODLG]\n" + files, false, false, 4},
        {"no close button", "[KODLG]\nbackgrdbmp=back.bmp\n", false, false, 4},
        {"close strip narrower than four frames", "[KODLG]\nbackgrdbmp=back.bmp\ntitleclose=narrow.bmp\n", false, false,
         4},
    };
    // Three pixels shared by four frames give a frame width of 3 / 4 = 0, so there is no button to
    // show and creation must fail.
    WriteFile(root / "Theme\\narrow.bmp", Bmp(3, 8, [](int, int) { return kEdge; }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Theme(c.theme);
        CKODlg* dialog = Make("Test");
        // Creation itself is part of the expectation: a null dialog is the right result for a case
        // whose background or close picture cannot be used.
        ASSERT_EQ(dialog != nullptr, c.created);
        if (!dialog)
            continue;
        CRect skinClient;
        dialog->GetSkinClientRect(&skinClient);
        // The skin's client area begins where the left border ends, so its left side shows which
        // BorderWidth won.
        EXPECT_EQ(skinClient.left, c.borderWidth);
        // The left edge answers only when the dialog is resizable.
        EXPECT_EQ(HitTest(dialog, 1, 45), c.resizable ? LRESULT(HTLEFT) : LRESULT(HTCLIENT));
        // Keeps a single window up at a time; the object itself stays in dialogs until the fixture
        // goes.
        dialog->DestroyWindow();
    }
}

TEST_F(SkinnedDialogTest, DefaultBackgroundName)
{
    // Not a ".bmp" name: read by the system's picture loader, which takes bitmaps too.
    WriteFile(root / "Theme\\dialogBK.jpg", Bmp(60, 60, BackgroundPixel));
    // No backgrdbmp key in either section, which is what makes the set-up fall back to the default
    // file name.
    Theme("[KODLG]\ntitleclose=close.bmp\n");
    EXPECT_NE(Make("Test"), nullptr);
}

TEST_F(SkinnedDialogTest, HitZones)
{
    Theme("[KODLG]\nbackgrdbmp=back.bmp\ntitleclose=close.bmp\n[KODLG_Test]\nResize=1\n");
    CKODlg* dialog = Make("Test");
    ASSERT_NE(dialog, nullptr);
    struct Case {
        int x, y;
        LRESULT code;
    };
    // The window is 120 x 90 with 4-pixel borders, so the edge strips are 0..3 and, at the far
    // sides, 116..119 and 86..89. Corners reach further along the edges: (1, 10) is still top-left
    // while (1, 45) is plain left. The point (105, 5) lies in the close button's rectangle (104,
    // 3)-(114, 11).
    const Case resizable[] = {
        {1, 10, HTTOPLEFT},       {10, 1, HTTOPLEFT},
        {1, 80, HTBOTTOMLEFT},    {10, 88, HTBOTTOMLEFT},
        {118, 10, HTTOPRIGHT},    {110, 1, HTTOPRIGHT},
        {118, 80, HTBOTTOMRIGHT}, {110, 88, HTBOTTOMRIGHT},
        {1, 45, HTLEFT},          {118, 45, HTRIGHT},
        {60, 1, HTTOP},           {60, 88, HTBOTTOM},
        {6, 6, HTSYSMENU},        {105, 5, CKODlg::kCloseHitCode},
        {60, 10, HTCAPTION},      {60, 45, HTCLIENT},
    };
    for (const Case& c : resizable) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(HitTest(dialog, c.x, c.y), c.code);
    }
    // Zones follow a move.
    ::SetWindowPos(*dialog, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(HitTest(dialog, 1, 45), LRESULT(HTLEFT));
    // Zone rectangles are in screen coordinates. This one is 4 wide and runs the full height of
    // 90, so it overlaps the corners, and the hit test has to let the corners win.
    EXPECT_EQ(dialog->HitRect(CKODlg::LeftEdge), CRect(300, 200, 304, 290));

    // Maximised: no resize zones.
    ::ShowWindow(*dialog, SW_MAXIMIZE);
    EXPECT_TRUE(dialog->IsZoomed());
    // The same point answered HTLEFT before; Resize=1 is still in force, only the maximised state
    // differs.
    EXPECT_EQ(HitTest(dialog, 1, 45), LRESULT(HTCLIENT));
    EXPECT_EQ(HitTest(dialog, 30, 10), LRESULT(HTCAPTION));
}

TEST_F(SkinnedDialogTest, FixedDialogAnswersNoResizeZones)
{
    CKODlg* dialog = Make("Test");
    ASSERT_NE(dialog, nullptr);
    // Points that would lie in the left, bottom, bottom-right and left zones if the dialog could
    // be resized.
    for (POINT p : {POINT{1, 45}, POINT{60, 88}, POINT{118, 80}, POINT{1, 30}})
        EXPECT_EQ(HitTest(dialog, p.x, p.y), LRESULT(HTCLIENT));
    // Without resize zones the caption reaches to the window's very edge.
    EXPECT_EQ(HitTest(dialog, 1, 5), LRESULT(HTCAPTION));
}

TEST_F(SkinnedDialogTest, FrameRegionFromTheBackgroundCorners)
{
    CKODlg* dialog = Make("Test");
    ASSERT_NE(dialog, nullptr);
    // GetWindowRgn() copies into a region that must already exist, hence the empty one. The copy
    // belongs to the test, which deletes it.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(*dialog, region), ERROR);
    // The notch of the top-left corner is cut out; the cell pixels beside it are inside.
    EXPECT_FALSE(::PtInRegion(region, 0, 0));
    // The notch covers 0..2 in both directions, so (2, 2) is its last pixel and (3, 3) the first
    // one inside the shape.
    EXPECT_FALSE(::PtInRegion(region, 2, 2));
    EXPECT_TRUE(::PtInRegion(region, 3, 3));
    EXPECT_TRUE(::PtInRegion(region, 60, 45));
    // The bottom-left shape is moved down to the window's bottom.
    EXPECT_FALSE(::PtInRegion(region, 0, 89));
    // The picture is 60 high and the window 90, so the bottom corners move down by 30. The notch
    // rows 57..59 become 87..89, and (3, 86) lies just beyond the notch in both directions.
    EXPECT_TRUE(::PtInRegion(region, 3, 86));
    ::DeleteObject(region);
}

TEST_F(SkinnedDialogTest, DialogsOfOneBackgroundShareOneCachedRegion)
{
    Theme("[KODLG]\nbackgrdbmp=shared.bmp\ntitleclose=close.bmp\n");
    WriteFile(root / "Theme\\shared.bmp", Bmp(60, 60, BackgroundPixel));
    // The cache is shared by all dialogs of the process and may already hold entries from other
    // tests, so only the growth is compared. That needs a picture name no other test uses, hence
    // shared.bmp.
    const int before = CKODlg::FrameRegionCacheSize();
    CKODlg* first = Make("Test", 120, 90);
    ASSERT_NE(first, nullptr);
    // The same file in other letter case must find the same cache entry. The section and the
    // window size differ as well, and neither may lead to a second entry.
    Theme("[KODLG]\nbackgrdbmp=SHARED.BMP\ntitleclose=close.bmp\n");
    CKODlg* second = Make("Other", 200, 150);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(CKODlg::FrameRegionCacheSize(), before + 1);
    EXPECT_EQ(first->CachedFrameRegion(), second->CachedFrameRegion());
    // The region belongs to the cache and not to the dialog that caused it to be made, so
    // destroying the first dialog must not invalidate the second one's handle.
    first->DestroyWindow();
    RECT box = {};
    EXPECT_NE(::GetRgnBox(second->CachedFrameRegion(), &box), ERROR);  // still valid
    second->SetWindowPos(nullptr, 0, 0, 160, 120, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(*second, region), ERROR);
    // At 160 x 120 the bottom-right notch covers 157..159 by 117..119, so this is the pixel just
    // inside it.
    EXPECT_TRUE(::PtInRegion(region, 156, 116));
    ::DeleteObject(region);
}

TEST_F(SkinnedDialogTest, PaintsTheFrameAndTheButton)
{
    Theme("[KODLG]\nbackgrdbmp=back.bmp\ntitleclose=close.bmp\n[KODLG_Test]\ntitle=\n");
    CKODlg* dialog = Make("Test");
    ASSERT_NE(dialog, nullptr);
    // Caption text could cover a sampled point such as (50, 5) and change its colour, so the title
    // is kept off.
    dialog->ShowTitle(FALSE);
    // WindowPixel() only calls UpdateWindow(), which paints nothing unless part of the window is
    // marked invalid.
    dialog->Invalidate(FALSE);
    struct Case {
        int x, y;
        COLORREF colour;
    };
    // The corner samples stay 5 pixels from the sides to clear the notches. The last one, (106,
    // 6), falls inside the close button and expects its normal frame.
    const Case cases[] = {
        {5, 5, kTopLeft}, {115, 5, kTopRight}, {5, 85, kBottomLeft}, {115, 85, kBottomRight},
        {50, 5, kEdge},   {5, 50, kEdge},      {60, 45, kCentre},    {106, 6, kButtonFrames[0]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(Pixel(dialog, c.x, c.y), c.colour);
    }
}

TEST_F(SkinnedDialogTest, CaptionButtonMouseSequences)
{
    CKODlg* dialog = Make("Test");
    ASSERT_NE(dialog, nullptr);
    CRect window;
    dialog->GetWindowRect(&window);
    // Non-client mouse messages carry screen coordinates in lParam and the hit code in wParam, so
    // the two must be made to match by hand here.
    const LPARAM onButton = MAKELPARAM(window.left + 106, window.top + 6);
    const LPARAM elsewhere = MAKELPARAM(window.left + 60, window.top + 45);
    CCaptionButtonBar& bar = dialog->ButtonBar();
    MSG msg;
    // Sees only posted messages and removes the one it finds, so a later call cannot be satisfied
    // by the command of an earlier click.
    auto closePosted = [&] {
        return ::PeekMessageA(&msg, *dialog, WM_COMMAND, WM_COMMAND, PM_REMOVE) && msg.wParam == CKODlg::kCloseCommand;
    };

    dialog->SendMessage(WM_NCMOUSEMOVE, CKODlg::kCloseHitCode, onButton);
    EXPECT_EQ(bar.GetState(0), CCaptionButtonBar::Hot);
    EXPECT_EQ(Pixel(dialog, 106, 6), kButtonFrames[1]);
    dialog->SendMessage(WM_NCLBUTTONDOWN, CKODlg::kCloseHitCode, onButton);
    EXPECT_EQ(bar.GetState(0), CCaptionButtonBar::Pressed);
    EXPECT_EQ(Pixel(dialog, 106, 6), kButtonFrames[2]);
    // Moved off and released elsewhere: normal again, no command.
    dialog->SendMessage(WM_NCMOUSEMOVE, HTCLIENT, elsewhere);
    EXPECT_EQ(bar.GetState(0), CCaptionButtonBar::Normal);
    dialog->SendMessage(WM_NCLBUTTONUP, HTCLIENT, elsewhere);
    EXPECT_FALSE(closePosted());

    // Press and release both over the button, the one sequence here that posts the close command.
    // The button then returns to normal, not to hot.
    dialog->SendMessage(WM_NCLBUTTONDOWN, CKODlg::kCloseHitCode, onButton);
    dialog->SendMessage(WM_NCLBUTTONUP, CKODlg::kCloseHitCode, onButton);
    EXPECT_EQ(bar.GetState(0), CCaptionButtonBar::Normal);
    EXPECT_TRUE(closePosted());
}

TEST_F(SkinnedDialogTest, MaximiseButtonAndCaptionDoubleClick)
{
    WriteFile(root / "Theme\\max.bmp", Bmp(40, 8, [](int x, int) { return kButtonFrames[x / 10]; }));
    // The second picture has the same frame size as max.bmp but a single colour, as the button
    // swaps between the two when the window is maximised and restored.
    WriteFile(root / "Theme\\restore.bmp", Bmp(40, 8, [](int, int) { return kCentre; }));
    Theme("[KODLG]\nbackgrdbmp=back.bmp\ntitleclose=close.bmp\nusetitlemax=1\ntitlemax=max.bmp\n"
          "titlerestore=0, restore.bmp\n");
    CKODlg* dialog = Make("Test");
    ASSERT_NE(dialog, nullptr);
    CCaptionButtonBar& bar = dialog->ButtonBar();
    ASSERT_EQ(bar.GetCount(), 2);
    EXPECT_EQ(bar.GetHitCode(0), CKODlg::kMaximiseHitCode);
    // Maximise left of close, one pixel apart, the pair 6 from the right edge.
    EXPECT_EQ(bar.GetButtonRect(0), CRect(93, 3, 103, 11));
    // The right side is 120 - 6 = 114 and the left 104. Maximise then ends one pixel before that,
    // at 103, and begins at 93.
    EXPECT_EQ(bar.GetButtonRect(1), CRect(104, 3, 114, 11));

    // Sent rather than posted, so the dialog has been maximised by the time the call returns.
    dialog->SendMessage(WM_COMMAND, CKODlg::kMaximiseCommand);
    EXPECT_TRUE(dialog->IsZoomed());
    EXPECT_TRUE(bar.IsUsingAltImage(0));
    RECT work = {};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    CRect window;
    dialog->GetWindowRect(&window);
    EXPECT_EQ(window.left, work.left);
    EXPECT_EQ(window.Width(), work.right - work.left);
    // The bar follows the new width.
    EXPECT_EQ(bar.GetButtonRect(1).right, window.Width() - 6);

    // The window rectangle read above is still valid here, and 30 pixels from the left is well
    // clear of the buttons at the right end.
    dialog->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, MAKELPARAM(window.left + 30, window.top + 10));
    EXPECT_FALSE(dialog->IsZoomed());
    EXPECT_FALSE(bar.IsUsingAltImage(0));
}

TEST_F(SkinnedDialogTest, SixteenthButtonIsRefused)
{
    CKODlg* dialog = Make("Test");
    ASSERT_NE(dialog, nullptr);
    CCaptionButtonBar& bar = dialog->ButtonBar();
    // The close button already counts, so the loop adds kMaxButtons - 1 more. The picture is found
    // although titleclose stands only in the common section.
    while (bar.GetCount() < CCaptionButtonBar::kMaxButtons)
        ASSERT_TRUE(bar.AddButton(100, "KODLG_Test", "titleclose", 20));
    EXPECT_FALSE(bar.AddButton(100, "KODLG_Test", "titleclose", 20));
    // A refused button leaves the count unchanged.
    EXPECT_EQ(bar.GetCount(), CCaptionButtonBar::kMaxButtons);
}

TEST_F(SkinnedDialogTest, HideShowRequest)
{
    CKODlg* dialog = Make("Test");
    ASSERT_NE(dialog, nullptr);
    auto request = [&](ULONG_PTR value) {
        // The whole request travels in the first field; there is no attached data, so size and
        // pointer stay zero.
        COPYDATASTRUCT data = {value, 0, nullptr};
        return dialog->SendMessage(WM_COPYDATA, 0, LPARAM(&data));
    };
    EXPECT_EQ(request(HIDESHOW_COPYDATA | 0), 1);
    EXPECT_FALSE(dialog->IsWindowVisible());
    // The request is recognised and answered with 1, but a state of 7 neither shows nor hides the
    // window.
    EXPECT_EQ(request(HIDESHOW_COPYDATA | 7), 1);
    EXPECT_FALSE(dialog->IsWindowVisible());
    EXPECT_EQ(request(HIDESHOW_COPYDATA | 1), 1);
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_EQ(request(0x12345601), 0);  // not the request
    // Hidden while already hidden: the next show keeps it hidden.
    dialog->ShowWindow(SW_HIDE);
    request(HIDESHOW_COPYDATA | 0);
    request(HIDESHOW_COPYDATA | 1);
    EXPECT_FALSE(dialog->IsWindowVisible());
}

TEST_F(SkinnedDialogTest, SectionNameLimit)
{
    CKODlg dialog(0, nullptr);
    // The stored name is "KODLG_" followed by the given text: 6 + 249 = 255 characters is the
    // longest accepted, and 250 would make 256.
    EXPECT_TRUE(dialog.SetSkinSection(std::string(249, 'a').c_str()));
    EXPECT_EQ(std::strlen(dialog.GetSkinSection()), 255u);
    EXPECT_FALSE(dialog.SetSkinSection(std::string(250, 'b').c_str()));
    // Index 6 is the first character after the prefix. It is still 'a', so a refused name leaves
    // the earlier one in place.
    EXPECT_EQ(dialog.GetSkinSection()[6], 'a');
}

// The cool button on a plain dialog, from strips of 20-pixel frames: black, red, green, blue
// and (fifth, shaped strips) a mask whose first row is the see-through key colour.
class CoolButtonTest : public SkinnedDialogTest {
protected:
    // Adds the strips and an owner-drawn button of 33 x 33 to the base fixture. That size matches
    // no frame, so it shows whether a skin has resized the button.
    void SetUp() override
    {
        SkinnedDialogTest::SetUp();
        // Columns from 80 on are answered first, which keeps x / 20 within 0..3 for the array.
        auto strip = [](int x, int y) { return x >= 80 ? (y == 0 ? kKey : RGB(0, 0, 0)) : kButtonFrames[x / 20]; };
        WriteFile(root / "Theme\\four.bmp", Bmp(80, 16, strip));
        WriteFile(root / "Theme\\five.bmp", Bmp(100, 16, strip));
        WriteFile(root / "Theme\\wide.bmp", Bmp(200, 16, strip));
        WriteFile(root / "Theme\\dlgbutton.bmp", Bmp(120, 16, strip));
        // An empty section gives the plain dialog, so only the button under test is skinned.
        parent = Make("");
        ASSERT_NE(parent, nullptr);
        ::CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, 33, 33, *parent,
                          HMENU(UINT_PTR(kId)), nullptr, nullptr);
        // The capture the button takes holds for the foreground window's thread.
        parent->SetForegroundWindow();
        // The foreground change may take a moment, so messages are pumped until it has happened or
        // the limit is reached.
        PumpUntil([this] { return ::GetForegroundWindow() == *parent; }, 1000);
        ::SetCursorPos(700, 600);  // well away from the button
    }
    CRect ButtonRect() const
    {
        CRect r;
        button.GetWindowRect(&r);
        parent->ScreenToClient(&r);
        return r;
    }
    // Forces a repaint before reading, so the result is the state just drawn and not one left from
    // an earlier paint.
    int Paint()
    {
        button.Invalidate(FALSE);
        button.UpdateWindow();
        return button.GetDrawnState();
    }
    static constexpr UINT kId = 100;
    CKODlg* parent = nullptr;
    // The base TearDown() destroys the parent window, and the control with it, while this object
    // still exists.
    CCoolButton button;
};

TEST_F(CoolButtonTest, SkinValues)
{
    struct Case {
        const char* name;
        std::string theme;
        bool loads;
        int width;
        bool shaped;
    };
    // Width is the strip divided by its frames: wide.bmp is 200 / 4 = 50 plain but 200 / 5 = 40
    // when the value starts with "1,", which adds the mask frame. The fallback dlgbutton.bmp gives
    // 120 / 4 = 30. Cases that do not load keep the control's 33.
    const Case cases[] = {
        {"own section", "[KODLG_Box]\nbtn=wide.bmp\n", true, 50, false},
        {"common section", "[KODLG]\nbtn=four.bmp\n", true, 20, false},
        {"shaped", "[KODLG_Box]\nbtn=1, wide.bmp\n", true, 40, true},
        {"empty in both: dlgbutton.bmp", "[KODLG]\nbtn=\n", true, 30, false},
        {"missing file keeps the size", "[KODLG_Box]\nbtn=none.bmp\n", false, 33, false},
        {"strip narrower than its frames", "[KODLG_Box]\nbtn=1,narrow.bmp\n", false, 33, false},
    };
    // Four pixels for the five frames of a shaped button: 4 / 5 = 0.
    WriteFile(root / "Theme\\narrow.bmp", Bmp(4, 8, [](int, int) { return kEdge; }));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Theme(c.theme);
        CCoolButton fresh;
        EXPECT_EQ(fresh.LoadSkin(parent, kId, "KODLG_Box", "btn", 0, 0, TRUE) != FALSE, c.loads);
        CRect r;
        // Also read after a failed load: the control is attached by then, only its picture is
        // missing.
        fresh.GetWindowRect(&r);
        EXPECT_EQ(r.Width(), c.width);
        EXPECT_EQ(fresh.IsShaped() != FALSE, c.shaped);
        // Releases the control so the next case can subclass it again with a new object.
        fresh.UnsubclassWindow();
        ::SetWindowPos(::GetDlgItem(*parent, kId), nullptr, 0, 0, 33, 33, SWP_NOMOVE | SWP_NOZORDER);
    }
}

TEST_F(CoolButtonTest, SubclassingAMissingControlFails)
{
    // No child of the parent has the id 999.
    EXPECT_FALSE(button.LoadSkin(parent, 999, "KODLG_Box", "btn", 0, 0, TRUE));
}

TEST_F(CoolButtonTest, ShapedButtonTakesItsRegionFromTheFifthFrame)
{
    // Frames are 20 wide, so the mask begins at x = 80: its top row is the key colour and the rest
    // is black.
    Theme("[KODLG]\nbtn=1,five.bmp\n");
    ASSERT_TRUE(button.LoadSkin(parent, kId, "KODLG_Box", "btn", 0, 0, TRUE));
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(button, region), ERROR);
    EXPECT_TRUE(::PtInRegion(region, 5, 0));  // the key row differs from the black bottom-right
    EXPECT_FALSE(::PtInRegion(region, 5, 5));
    ::DeleteObject(region);
}

TEST_F(CoolButtonTest, MouseStatesSoundsAndCommand)
{
    recsound::RecordingSoundScope sounds;
    // The record is shared between tests, so calls left by an earlier one are dropped first.
    recsound::Recorded().calls.clear();
    Theme("[KODLG]\nbtn=four.bmp\n");
    ASSERT_TRUE(button.LoadSkin(parent, kId, "KODLG_Box", "btn", 7, 8, TRUE));
    // Relative to the button, which is 20 x 16 once four.bmp is loaded.
    const LPARAM inside = MAKELPARAM(5, 5), outside = MAKELPARAM(60, 60);
    MSG msg;
    // Control notifications normally carry the window handle in lParam; the command of this button
    // is posted with 0 there.
    auto commandPosted = [&] {
        return ::PeekMessageA(&msg, *parent, WM_COMMAND, WM_COMMAND, PM_REMOVE) && msg.wParam == kId && msg.lParam == 0;
    };
    const HMODULE previous = AfxGetResourceHandle();
    // Sounds 7 and 8 are looked up as resources of this module. Only EXPECT checks may stand
    // between here and the restore below, since an ASSERT would return early and leave the handle
    // changed.
    AfxSetResourceHandle(::GetModuleHandleA(nullptr));

    button.SendMessage(WM_MOUSEMOVE, 0, inside);
    EXPECT_EQ(button.GetDrawnState(), CCoolButton::Hot);
    // The button sits at (10, 10) in the parent, so its own (5, 5) is the parent's (15, 15).
    EXPECT_EQ(Pixel(parent, 15, 15), kButtonFrames[1]);
    button.SendMessage(WM_MOUSEMOVE, 0, inside);  // no new sound while it stays hot
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, inside);
    EXPECT_EQ(button.GetDrawnState(), CCoolButton::Pressed);
    // Dragged off and released outside: normal, no command.
    button.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, outside);
    EXPECT_EQ(button.GetDrawnState(), CCoolButton::Normal);
    button.SendMessage(WM_LBUTTONUP, 0, outside);
    EXPECT_FALSE(commandPosted());
    // Released over it: the command, and hot again.
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, inside);
    button.SendMessage(WM_LBUTTONUP, 0, inside);
    EXPECT_TRUE(commandPosted());
    EXPECT_EQ(button.GetDrawnState(), CCoolButton::Hot);
    AfxSetResourceHandle(previous);
    // Four sounds, each preceded by a purge of the one playing: 7 on becoming hot, 8 on the first
    // press, 8 on the second press, and 7 when the release over the button makes it hot again.
    // Dragging off and releasing outside add nothing.
    EXPECT_EQ(recsound::Recorded().calls, (std::vector<std::string>{
                                              "PlaySound - - purge",
                                              "PlaySound #7 module resource async",
                                              "PlaySound - - purge",
                                              "PlaySound #8 module resource async",
                                              "PlaySound - - purge",
                                              "PlaySound #8 module resource async",
                                              "PlaySound - - purge",
                                              "PlaySound #7 module resource async",
                                          }));
}

TEST_F(CoolButtonTest, DisabledShowsTheFourthFrameSilently)
{
    recsound::RecordingSoundScope sounds;
    recsound::Recorded().calls.clear();
    Theme("[KODLG]\nbtn=four.bmp\n");
    ASSERT_TRUE(button.LoadSkin(parent, kId, "KODLG_Box", "btn", 7, 8, TRUE));
    button.EnableWindow(FALSE);
    // A sent message reaches even a disabled window, so the button itself has to ignore it.
    button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(Paint(), CCoolButton::Disabled);
    EXPECT_EQ(Pixel(parent, 15, 15), kButtonFrames[3]);
    EXPECT_TRUE(recsound::Recorded().calls.empty());
}

// Library mode: the theme file's [Settings] UseThemeResDll 2 makes the resource module (this
// program, whose resources carry the same pictures: 501 background, 502 close strip, 503 the
// background again under the resource type "JPG") the theme library.
class SkinLibraryTest : public SkinnedDialogTest {
protected:
    // The resource handle must point at this program before LibraryTheme() runs, since that module
    // becomes the theme library.
    void SetUp() override
    {
        SkinnedDialogTest::SetUp();
        previous = AfxGetResourceHandle();
        AfxSetResourceHandle(::GetModuleHandleA(nullptr));
    }
    void TearDown() override
    {
        // Dialogs go first, then the library their pictures come from, and the resource handle is
        // put back last.
        SkinnedDialogTest::TearDown();
        FreeThemeLibrary();
        AfxSetResourceHandle(previous);
    }
    void LibraryTheme(const std::string& text)
    {
        // The mode is read from the file, so the text has to be written before LoadThemeLibrary()
        // is called.
        Theme("[Settings]\nUseThemeResDll=2\n" + text);
        // In a helper an ASSERT leaves only the helper: the failure is recorded, but the calling
        // test carries on.
        ASSERT_EQ(LoadThemeLibrary("Zuriz"), 1);
    }
    HMODULE previous = nullptr;
};

TEST_F(SkinLibraryTest, SetUpFromResources)
{
    struct Case {
        const char* name;
        std::string theme;
        bool created;
        // Separate from created: a set-up that ends early can still leave a working window, only
        // without the mark.
        bool marked;
        int buttons;
    };
    const std::string backgrounds = "[KODLG]\nbackgrdbmp=501,0\nbackgrdbmpNA=501\n";
    const Case cases[] = {
        {"bitmaps by id", backgrounds + "titleclose=502\n", true, true, 1},
        {"kind 1 under JPG", "[KODLG]\nbackgrdbmp=503,1\nbackgrdbmpNA=503,1\ntitleclose=502\n", true, true, 1},
        {"own value that does not load falls back", backgrounds + "titleclose=502\n[KODLG_Test]\nbackgrdbmp=999\n",
         true, true, 1},
        {"missing inactive background ends the set-up", "[KODLG]\nbackgrdbmp=501\ntitleclose=502\n", true, false, 0},
        {"missing restore picture ends the set-up", backgrounds + "usetitlemax=1\ntitlemax=502\ntitleclose=502\n", true,
         false, 1},
        {"maximise and close", backgrounds + "usetitlemax=1\ntitlemax=502\ntitlerestore=502\ntitleclose=502\n", true,
         true, 2},
        {"no close button", backgrounds, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibraryTheme(c.theme);
        CKODlg* dialog = Make("Test");
        ASSERT_EQ(dialog != nullptr, c.created);
        if (!dialog)
            continue;
        // The mark appears only after a complete set-up, so the two cases that end early show no
        // mark. Their button counts of 0 and 1 tell how far each got.
        EXPECT_EQ(::GetWindowLongPtrA(*dialog, GWLP_USERDATA) == SKINNED_DLG_MARK, c.marked);
        EXPECT_EQ(dialog->ButtonBar().GetCount(), c.buttons);
        EXPECT_EQ(Pixel(dialog, 60, 45), kCentre);  // painted as skinned in every case
        dialog->DestroyWindow();
    }
}

TEST_F(SkinLibraryTest, SameIdAndKindShareOneCachedRegion)
{
    LibraryTheme("[KODLG]\nbackgrdbmp=501,0\nbackgrdbmpNA=501\ntitleclose=502\n");
    CKODlg* first = Make("Test");
    // A value without a kind means kind 0, so "501" and "501,0" must lead to the same cache entry.
    LibraryTheme("[KODLG]\nbackgrdbmp=501\nbackgrdbmpNA=501\ntitleclose=502\n");
    CKODlg* second = Make("Other", 200, 150);
    LibraryTheme("[KODLG]\nbackgrdbmp=503,1\nbackgrdbmpNA=501\ntitleclose=502\n");
    CKODlg* third = Make("Third");
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->CachedFrameRegion(), second->CachedFrameRegion());
    // Resource 503 holds the same picture, but the cache goes by id and kind and not by content,
    // so it gets a region of its own.
    EXPECT_NE(first->CachedFrameRegion(), third->CachedFrameRegion());
}

}  // namespace
