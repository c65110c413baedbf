// The tiled blit, the round-skinned tips window from Zuriz_Res.dll (frame images 29664-29673,
// whose right edge is wider than the left) and the browser wrapper over the stand-in
// webbrowser.dll: its Navigate form in the control log, its events at the owner, and a page
// closing its own window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BitmapUtil.h"
#include "CKOTipsDlg.h"
#include "CRoundSkinButton.h"
#include "GdiHandles.h"
#include "MessagePump.h"
#include "PixelCanvas.h"
#include "SkinBlit.h"
#include "StandInControls.h"

namespace {

// --- TileBitmap -----------------------------------------------------------------------------

// A 1-pixel-wide column whose row y has the colour 0x0000yy (its row number in blue).
HBITMAP RowNumbered(int height)
{
    DWORD* bits = nullptr;
    HBITMAP bitmap = CreateTopDownDIBSection(1, height, 32, reinterpret_cast<void**>(&bits));
    // The section is top-down, so bits[0] is the top row. A 32-bit pixel holds blue in its low
    // byte, so the row number itself is the colour.
    for (int y = 0; y < height; ++y) bits[y] = DWORD(y);
    return bitmap;
}

TEST(TileBitmap, RowsComeFromTheThirdsAndTheLastEndsAtTheEdge)
{
    // No source row can have this number, so a row that was never drawn cannot be taken for row 0,
    // which is black.
    constexpr int kUntouched = -1;
    struct Case {
        const char* what;
        int destHeight, srcHeight;
        std::vector<int> sourceRows;  // per destination row, then one row below it
    };
    // In the first case row 20 shows source row 10, the start of a second middle piece, and the
    // bottom third takes over from row 21. In the last, pieces of 0, 1 start at rows 0 and 2, and
    // the final one starts at row 3 instead of 4 to end at the edge, which gives 0, 1, 0, 0, 1.
    const Case cases[] = {
        // Pieces of 10: top third, middle twice, bottom third at rows 21 to 30.
        {"31 from 30", 31, 30, {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                16, 17, 18, 19, 10, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, kUntouched}},
        {"equal", 3, 3, {0, 1, 2, kUntouched}},
        // Smaller: the source at its natural size, past the destination.
        {"smaller", 2, 4, {0, 1, 2, 3, kUntouched}},
        // Under 3 rows: one piece of both rows, repeated, the last moved back.
        {"5 from 2", 5, 2, {0, 1, 0, 0, 1, kUntouched}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GdiObject<HBITMAP> source(RowNumbered(c.srcHeight));
        // The white background cannot be mistaken for a source row, whose colours here go up to
        // 29. The 40 rows leave room below the tallest case, where drawing past the end would
        // show.
        PixelCanvas canvas(1, 40, 0x00FFFFFF);
        EXPECT_TRUE(TileBitmap(canvas.Hdc(), source.Get(), 0, 0, 1, c.destHeight, 0, 0, 1, c.srcHeight));
        std::vector<int> rows;
        for (size_t y = 0; y < c.sourceRows.size(); ++y) {
            const DWORD p = canvas.Pixel(0, int(y));
            rows.push_back(p == 0x00FFFFFF ? kUntouched : int(p));
        }
        EXPECT_EQ(rows, c.sourceRows);
    }
}

TEST(TileBitmap, ZeroSizesDrawNothing)
{
    GdiObject<HBITMAP> source(RowNumbered(4));
    PixelCanvas canvas(4, 4, 0x00FFFFFF);
    // Each row sets one of the four sizes to zero, in the order destination width and height,
    // source width and height.
    const int sizes[][4] = {{0, 4, 1, 4}, {1, 0, 1, 4}, {1, 4, 0, 4}, {1, 4, 1, 0}};
    for (const auto& s : sizes)
        EXPECT_FALSE(TileBitmap(canvas.Hdc(), source.Get(), 0, 0, s[0], s[1], 0, 0, s[2], s[3]));
    // The canvas is 4 wide, so a left bound of 4 means that no column holds a changed pixel.
    EXPECT_EQ(canvas.BoundsOfOthers(0x00FFFFFF).left, 4);
}

// --- The tips window --------------------------------------------------------------------------

// Zuriz_Res.dll as the resource module, the stand-in browser registered, a control log.
class TipsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registered = RegisterStandInBrowser(); }
    void SetUp() override
    {
        ASSERT_TRUE(registered);
        resources = ::LoadLibraryA("Zuriz_Res.dll");
        ASSERT_NE(resources, nullptr);
        previous = AfxGetResourceHandle();
        AfxSetResourceHandle(resources);
        log = std::make_unique<ControlLog>();
    }
    void TearDown() override
    {
        // The order matters. The dialog goes first, while the log still takes what its browser
        // does and the module with its images is loaded; the library is freed last.
        tips.reset();
        log.reset();
        AfxSetResourceHandle(previous);
        if (resources)
            ::FreeLibrary(resources);
    }

    // Makes the dialog object at the first call, without a window; ShowTips creates that. A test
    // must call this once before it uses tips or the helpers below, which go through tips
    // directly.
    CKOTipsDlg& Tips()
    {
        if (!tips)
            tips = std::make_unique<CKOTipsDlg>(nullptr);
        return *tips;
    }
    // The window's corner in screen coordinates plus (x, y), as a hit-test message carries it.
    LRESULT HitTest(int x, int y)
    {
        CRect window;
        tips->GetWindowRect(&window);
        return tips->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(window.left + x, window.top + y));
    }
    // Reads the window's present position, so it must be called while the window exists. A test
    // that closes the window works out its point beforehand.
    LPARAM ScreenPoint(int x, int y)
    {
        CRect window;
        tips->GetWindowRect(&window);
        return MAKELPARAM(window.left + x, window.top + y);
    }
    // The window DC starts at the window's corner and covers the frame, while a client DC would
    // leave out the parts that these tests look at.
    COLORREF WindowPixel(int x, int y)
    {
        HDC dc = ::GetWindowDC(*tips);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(*tips, dc);
        return c;
    }
    // Takes the calls out of the log and keeps those that begin with the Navigate prefix. Because
    // they are taken, each call of this helper sees only what came after the one before.
    std::vector<std::string> NavigateLines()
    {
        std::vector<std::string> lines;
        for (const std::string& line : log->TakeCalls())
            if (line.rfind("browser 1 104", 0) == 0)
                lines.push_back(line);
        return lines;
    }

    // Static because the test framework makes a new fixture object for each test, while the
    // registration is done once for the suite.
    static inline bool registered = false;
    HMODULE resources = nullptr, previous = nullptr;
    std::unique_ptr<ControlLog> log;
    std::unique_ptr<CKOTipsDlg> tips;
};

TEST_F(TipsTest, BuildsTheFrameAroundTheBrowser)
{
    ASSERT_TRUE(Tips().ShowTips(300, 200));
    CRect window, client;
    tips->GetWindowRect(&window);
    EXPECT_EQ(window.Width(), 300);
    EXPECT_EQ(window.Height(), 200);
    const SIZE left = tips->SkinImageSize(CRoundSkinDlg::LeftEdge),
               right = tips->SkinImageSize(CRoundSkinDlg::RightEdge);
    const SIZE top = tips->SkinImageSize(CRoundSkinDlg::TopEdge),
               bottom = tips->SkinImageSize(CRoundSkinDlg::BottomEdge);
    ASSERT_NE(left.cx, right.cx);  // the fixture's point: unequal edges
    tips->GetClientRect(&client);
    EXPECT_EQ(client.Width(), 300 - left.cx - right.cx);
    EXPECT_EQ(client.Height(), 200 - top.cy - bottom.cy);
    // GetBrowserRect counts from the window's corner and not from the screen. The control's own
    // screen rectangle is therefore compared below after subtracting the window's position.
    EXPECT_EQ(tips->GetBrowserRect(), CRect(left.cx, top.cy, 300 - right.cx, 200 - bottom.cy));
    CRect browser;
    ::GetWindowRect(tips->Browser().GetSafeHwnd(), &browser);
    EXPECT_EQ(browser.left - window.left, left.cx);
    EXPECT_EQ(browser.top - window.top, top.cy);
    EXPECT_EQ(browser.Width(), client.Width());
    EXPECT_EQ(browser.Height(), client.Height());
    EXPECT_EQ(tips->GetTitle(), CString("温馨提示"));
    EXPECT_FALSE(tips->IsWindowVisible());  // until a page is shown

    // The outline: the corner pictures' magenta is cut away, the rest of the frame kept.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    // GetWindowRgn copies into a region that must already exist, which is why an empty one is made
    // first. The copy belongs to the test, which deletes it.
    ASSERT_NE(::GetWindowRgn(*tips, region), ERROR);
    struct Point {
        int x, y;
        bool inside;
    };
    // The four corner pixels must be outside. The middle of each side and points 11 pixels in from
    // the upper corners must be inside, so that cutting too much shows as well as cutting too
    // little.
    const Point points[] = {{0, 0, false},  {299, 0, false}, {0, 199, false},  {299, 199, false},
                            {150, 0, true}, {0, 100, true},  {299, 100, true}, {150, 199, true},
                            {11, 11, true}, {288, 11, true}, {150, 100, true}};
    for (const Point& p : points) EXPECT_EQ(::PtInRegion(region, p.x, p.y) != 0, p.inside) << p.x << "," << p.y;
    ::DeleteObject(region);
}

TEST_F(TipsTest, SizesAreKeptWithinTheWorkAreaAndAboveTheFrame)
{
    RECT work;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // One size is too large and the other too small. The width is cut to the work area, and the
    // height is raised to the top and bottom edges together, which leaves the browser a height of
    // 0.
    ASSERT_TRUE(Tips().ShowTips(100000, 1));
    CRect window;
    tips->GetWindowRect(&window);
    EXPECT_EQ(window.Width(), work.right - work.left);
    EXPECT_EQ(window.Height(),
              tips->SkinImageSize(CRoundSkinDlg::TopEdge).cy + tips->SkinImageSize(CRoundSkinDlg::BottomEdge).cy);
    EXPECT_GE(tips->GetBrowserRect().Width(), 0);
    EXPECT_EQ(tips->GetBrowserRect().Height(), 0);
}

TEST_F(TipsTest, HitZonesAndTheCloseBoxInsetByTheRightEdge)
{
    ASSERT_TRUE(Tips().ShowTips(300, 200));
    // Shown without being activated: the pixels read below come from the window itself, so it has
    // to be visible.
    tips->ShowWindow(SW_SHOWNA);
    const int rightEdge = tips->SkinImageSize(CRoundSkinDlg::RightEdge).cx;
    const SIZE strip = tips->SkinImageSize(CRoundSkinDlg::CloseBox);
    // The strip holds four frames side by side, so the box is a quarter of the picture wide.
    const int frame = strip.cx / 4;
    const CRect box = tips->CloseBoxRect();
    // The box keeps 4 pixels from the inner side of the right edge. With a right edge of 10
    // pixels, for example, it would end at 286. Using the left edge's width instead would show
    // here, since the two differ.
    EXPECT_EQ(box.right, 300 - 4 - rightEdge);
    EXPECT_EQ(box.Width(), frame);
    // The box is centred on half the height of the top left picture. Each half is rounded down by
    // itself, so joining the two divisions could move the box by a pixel.
    EXPECT_EQ(box.top, tips->SkinImageSize(CRoundSkinDlg::TopLeft).cy / 2 - strip.cy / 2);

    struct Case {
        int x, y;
        LRESULT code;
    };
    // A rectangle's right and bottom are exclusive: box.right - 1 is the last column that hits the
    // box, and box.right already belongs to the caption. Likewise row 2 is still in the dead strip
    // at the top, and row 4 is the first caption row.
    const Case cases[] = {
        {150, 100, HTCLIENT},
        {box.left + 1, box.top + 1, HTSYSMENU},
        {box.right - 1, box.bottom - 1, HTSYSMENU},
        {box.right, box.top + 2, HTCAPTION},  // between the box and the right edge
        {150, 2, HTNOWHERE},                  // the first 4 rows
        {150, 4, HTCAPTION},
        {1, 100, HTNOWHERE},  // the frame does not resize
        {299, 100, HTNOWHERE},
        {150, 199, HTNOWHERE},
    };
    for (const Case& c : cases) EXPECT_EQ(HitTest(c.x, c.y), c.code) << c.x << "," << c.y;

    // The close box is drawn where it is hit: normal, hot, pressed (frames 0, 1, 2).
    const int px = box.left + 2, py = box.top + 2;
    // Reads the strip 2 pixels into the chosen frame, which matches the window point 2 pixels into
    // the box. The old bitmap is selected back before the DC is deleted, so the dialog's picture
    // is free again.
    auto frameColourAt = [&](int frameIndex) {
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, tips->SkinImage(CRoundSkinDlg::CloseBox));
        const COLORREF c = GetPixel(dc, frameIndex * frame + 2, 2);
        SelectObject(dc, old);
        DeleteDC(dc);
        return c;
    };
    // Hit-testing away from the box first gives a known state that is not hot, wherever the real
    // mouse happens to be.
    HitTest(150, 100);
    tips->DrawFrame();
    EXPECT_FALSE(tips->IsCloseHot());
    EXPECT_TRUE(PixelCanvas::Near(WindowPixel(px, py), frameColourAt(0)));
    // The hit-test message alone makes the box hot and redraws it; no separate mouse message is
    // sent.
    HitTest(px, py);
    EXPECT_TRUE(tips->IsCloseHot());
    EXPECT_TRUE(PixelCanvas::Near(WindowPixel(px, py), frameColourAt(1)));
    tips->SendMessage(WM_NCLBUTTONDOWN, HTSYSMENU, ScreenPoint(px, py));
    EXPECT_TRUE(tips->IsClosePressed());
    EXPECT_TRUE(PixelCanvas::Near(WindowPixel(px, py), frameColourAt(2)));
    // Released elsewhere: not pressed, the window stays.
    tips->SendMessage(WM_NCLBUTTONUP, HTCAPTION, ScreenPoint(150, 10));
    EXPECT_FALSE(tips->IsClosePressed());
    EXPECT_TRUE(::IsWindow(*tips));
}

TEST_F(TipsTest, TheCloseBoxEndsTheWindowAndTheNextShowReloads)
{
    ASSERT_TRUE(Tips().ShowTips(300, 200));
    const CRect box = tips->CloseBoxRect();
    // The point and the handle are taken while the window lives, because after the release there
    // is no window left to ask.
    const LPARAM at = ScreenPoint(box.left + 3, box.top + 3);
    HWND first = *tips;
    tips->SendMessage(WM_NCLBUTTONDOWN, HTSYSMENU, at);
    tips->SendMessage(WM_NCLBUTTONUP, HTSYSMENU, at);
    EXPECT_FALSE(::IsWindow(first));
    // Closing also lets go of the pictures. The dialog object itself survives, and its next
    // ShowTips loads them again.
    for (int i = 0; i < CRoundSkinDlg::kImageCount; ++i) EXPECT_EQ(tips->SkinImage(i), nullptr) << i;
    ASSERT_TRUE(tips->ShowTips(320, 220));
    for (int i = 0; i < CRoundSkinDlg::kImageCount; ++i) EXPECT_NE(tips->SkinImage(i), nullptr) << i;
}

TEST_F(TipsTest, RoundRegionNeedsBothEllipseSizes)
{
    ASSERT_TRUE(Tips().ShowTips(300, 200));
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    tips->SetRoundRegion(40, 40);
    ASSERT_NE(::GetWindowRgn(*tips, region), ERROR);
    // The corner ellipse is 40 by 40, so its radius is 20 and its centre lies at (20, 20). Point
    // (2, 2) is about 25 away from that and falls outside.
    EXPECT_FALSE(::PtInRegion(region, 2, 2));
    EXPECT_TRUE(::PtInRegion(region, 299, 100));  // the rectangle reaches one past the window
    EXPECT_TRUE(::PtInRegion(region, 150, 100));
    // One zero is enough to take the whole region away, rather than leave the earlier one in
    // place.
    tips->SetRoundRegion(40, 0);
    EXPECT_EQ(::GetWindowRgn(*tips, region), ERROR);  // removed
    ::DeleteObject(region);
}

TEST_F(TipsTest, TitlesKeepThePreviousWhenEmpty)
{
    // Titles work before any window exists. A given title is put after the fixed one with " - "
    // between, and an empty one changes nothing, whether or not a title was set before.
    Tips().SetTitle("");
    EXPECT_EQ(tips->GetTitle(), CString("温馨提示"));
    tips->SetTitle("新版本");
    EXPECT_EQ(tips->GetTitle(), CString("温馨提示 - 新版本"));
    tips->SetTitle("");
    EXPECT_EQ(tips->GetTitle(), CString("温馨提示 - 新版本"));
}

TEST_F(TipsTest, NavigateSendsTheAddressAndFourEmptyOptionals)
{
    EXPECT_FALSE(Tips().Navigate("http://tips.test/a"));  // no window yet
    ASSERT_TRUE(tips->ShowTips(300, 200));
    // Drops what creating the browser has logged, so that the first case sees its own call only.
    log->Take();
    struct Case {
        const char* url;
        bool shown;
        const char* sent;
    };
    const Case cases[] = {
        {"http://tips.test/a", true, "http://tips.test/a"},
        {"www.tips.test", true, "http://www.tips.test"},
        {"javascript:alert(1)", false, nullptr},
        {"file:///c:/windows/win.ini", false, nullptr},
        {"C:\\windows\\win.ini", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(tips->Navigate(c.url) != FALSE, c.shown);
        std::vector<std::string> expected;
        if (c.sent)
            expected.push_back(std::string("browser 1 104 BSTR:\"") + c.sent +
                               "\" VARIANT*:EMPTY VARIANT*:EMPTY VARIANT*:EMPTY VARIANT*:EMPTY");
        EXPECT_EQ(NavigateLines(), expected);
    }
    // The three refused addresses came after this one, so a refusal must leave the stored address
    // as it was.
    EXPECT_EQ(tips->GetURL(), CString("http://www.tips.test"));
    EXPECT_TRUE(tips->IsWindowVisible());
}

TEST_F(TipsTest, ThePageClosingItsWindowEndsItAfterTheEvent)
{
    ASSERT_TRUE(Tips().ShowTips(300, 200));
    ASSERT_TRUE(tips->Navigate("http://tips.test/close"));
    // Kept because the dialog drops its handle when the window ends, and the checks below need the
    // old one.
    HWND window = *tips;
    log->Take();
    ::SendMessageA(tips->Browser().GetSafeHwnd(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(::IsWindow(window));  // not inside the event
    // The window ends through a message that is handled later, so messages must be pumped before
    // it can be seen gone.
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(window); }));
    const std::vector<std::string> lines = log->Take();
    // The order is the point: the event has returned before the browser is released. Releasing it
    // first would free the control while its own call is still running.
    const std::vector<std::string> expected = {"browser 263 returned", "browser released"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(tips->SkinImage(0), nullptr);
}

// --- Browser events at the owner --------------------------------------------------------------

// A dialog that hosts the browser and records what its events carried.
class BrowserOwner : public CDialog {
public:
    std::vector<std::string> seen;
    // Lets a test end the control from inside its closing event.
    bool destroyInside = false;
    CWebBrowser2 browser;

    void OnBeforeNavigate(DISPPARAMS* p)
    {
        // Automation passes arguments in reverse order. Of seven arguments the second, the
        // address, is at index 7 - 2 = 5.
        seen.push_back("250 " + std::to_string(p->cArgs) + " " + Url(p->rgvarg[5]));
    }
    void OnDocumentComplete(DISPPARAMS* p)
    {
        // The address is again the second argument, here of two, so the reversed order puts it at
        // index 2 - 2 = 0.
        seen.push_back("259 " + std::to_string(p->cArgs) + " " + Url(p->rgvarg[0]));
    }
    void OnWindowClosing(DISPPARAMS* p)
    {
        const CWebBrowser2::WindowClosing closing = CWebBrowser2::ReadWindowClosing(p);
        seen.push_back(std::string("263 child ") + (closing.childWindow ? "1" : "0") + " cancel " +
                       (closing.cancel ? "given" : "missing"));
        if (destroyInside)
            browser.DestroyWindow();
    }

private:
    // Accepts just a reference to a variant that holds a string and gives "?" for any other form,
    // so a wrongly passed argument shows in the record instead of being read as a string.
    static std::string Url(const VARIANT& v)
    {
        if (V_VT(&v) != (VT_BYREF | VT_VARIANT) || V_VT(V_VARIANTREF(&v)) != VT_BSTR)
            return "?";
        // The conversion is told one byte less than the buffer has, so the last zero stays and the
        // text is always ended.
        char text[256] = {};
        ::WideCharToMultiByte(CP_ACP, 0, V_BSTR(V_VARIANTREF(&v)), -1, text, sizeof text - 1, nullptr, nullptr);
        return text;
    }
    DECLARE_EVENTSINK_MAP()
};

// The number 7 must be the control id given to browser.Create; with another id the events would
// not reach these handlers.
BEGIN_EVENTSINK_MAP(BrowserOwner)
    ON_CONTROL_EVENT(7, DISPID_BEFORENAVIGATE2, OnBeforeNavigate)
    ON_CONTROL_EVENT(7, DISPID_DOCUMENTCOMPLETE, OnDocumentComplete)
    ON_CONTROL_EVENT(7, DISPID_WINDOWCLOSING, OnWindowClosing)
END_EVENTSINK_MAP()

std::vector<WORD> PlainTemplate()
{
    // The template takes 18 bytes, which is 9 words, and the 3 zero words after it stand for no
    // menu, the default class and an empty title. Without them the dialog manager would read past
    // the end. The item count stays 0, so no controls follow.
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD) + 3, 0);
    auto* t = reinterpret_cast<DLGTEMPLATE*>(words.data());
    t->style = WS_POPUP;
    t->cx = 100;
    t->cy = 60;
    return words;
}

TEST_F(TipsTest, BrowserEventsReachTheOwner)
{
    BrowserOwner owner;
    const std::vector<WORD> dialog = PlainTemplate();
    ASSERT_TRUE(owner.CreateIndirect(dialog.data()));
    ASSERT_TRUE(owner.browser.Create(CRect(0, 0, 80, 60), &owner, 7));
    owner.browser.Navigate("http://tips.test/events");
    ::SendMessageA(owner.browser.GetSafeHwnd(), WM_CLOSE, 0, 0);
    // Nothing is pumped before this check: all three events arrive while Navigate and the sent
    // message are still running.
    EXPECT_EQ(owner.seen, (std::vector<std::string>{"250 7 http://tips.test/events", "259 2 http://tips.test/events",
                                                    "263 child 0 cancel given"}));
    owner.DestroyWindow();
}

// --- The round-skinned button ----------------------------------------------------------------

// A 40 x 20 face of four one-colour frames: normal, hot, pressed, disabled.
constexpr COLORREF kFaceFrames[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(0, 0, 0)};

HBITMAP FourFrameFace()
{
    DWORD* bits = nullptr;
    HBITMAP face = CreateTopDownDIBSection(40, 20, 32, reinterpret_cast<void**>(&bits));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) {
            // Each frame is 10 pixels wide, so column 25, for example, lies in frame 2, the
            // pressed one.
            const COLORREF c = kFaceFrames[x / 10];
            // A COLORREF has red in its low byte, and a 32-bit DIB pixel has blue there, so the
            // channels are swapped: RGB(255, 0, 0) is 0x000000FF and is stored as 0x00FF0000.
            bits[y * 40 + x] = (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | GetBValue(c);
        }
    return face;
}

TEST(RoundSkinButton, FaceFrameAndCaptureFollowTheMouse)
{
    CDialog parent;
    const std::vector<WORD> dialog = PlainTemplate();
    ASSERT_TRUE(parent.CreateIndirect(dialog.data()));
    parent.ShowWindow(SW_SHOWNA);
    CRoundSkinButton button;
    // Asks for 60 by 12 without the owner-draw style. The button adds the style itself, and
    // SetBitmap later raises the height to 20 while the width stays 60.
    ASSERT_TRUE(button.Create("OK", WS_CHILD | WS_VISIBLE, CRect(5, 5, 65, 17), &parent, 9));
    EXPECT_EQ(button.GetButtonStyle() & BS_TYPEMASK, UINT(BS_OWNERDRAW));
    GdiObject<HBITMAP> face(FourFrameFace());
    ASSERT_TRUE(button.SetBitmap(face.Get()));
    CRect r;
    button.GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 60);
    EXPECT_EQ(r.Height(), 20);  // the face's height

    // UpdateWindow carries out the pending paint first; otherwise the pixel would still show the
    // state before the message.
    auto drawn = [&] {
        button.UpdateWindow();
        HDC dc = ::GetDC(button);
        const COLORREF c = ::GetPixel(dc, 1, 1);
        ::ReleaseDC(button, dc);
        return c;
    };
    // Client coordinates: 100 lies beyond the button's width of 60. A real mouse message from
    // there reaches the button only while it holds the capture.
    const LPARAM inside = MAKELPARAM(3, 3), outside = MAKELPARAM(100, 3);
    struct Step {
        const char* what;
        UINT message;
        WPARAM flags;
        LPARAM at;
        int frame;
        bool captured;
    };
    // The steps build on each other, so their order counts. Hovering takes the capture to notice
    // the mouse leaving. Dragging off with the button down keeps it, though the face goes back to
    // normal, and it is given up on a release outside or when the mouse leaves with no button
    // down.
    const Step steps[] = {
        {"over it", WM_MOUSEMOVE, 0, inside, 1, true},
        {"pressed", WM_LBUTTONDOWN, MK_LBUTTON, inside, 2, true},
        {"dragged off", WM_MOUSEMOVE, MK_LBUTTON, outside, 0, true},
        {"released off", WM_LBUTTONUP, 0, outside, 0, false},
        {"back over it", WM_MOUSEMOVE, 0, inside, 1, true},
        {"left", WM_MOUSEMOVE, 0, outside, 0, false},
    };
    EXPECT_EQ(button.FaceFrame(), 0);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        button.SendMessage(s.message, s.flags, s.at);
        EXPECT_EQ(button.FaceFrame(), s.frame);
        EXPECT_TRUE(PixelCanvas::Near(drawn(), kFaceFrames[s.frame]));
        // Asks the system who holds the capture rather than the button, so a capture that was
        // never given back shows.
        EXPECT_EQ(::GetCapture() == button.GetSafeHwnd(), s.captured);
    }
    button.EnableWindow(FALSE);
    // The disabled face is the last of the four frames, whatever the mouse did before.
    EXPECT_EQ(button.FaceFrame(), 3);
    EXPECT_TRUE(PixelCanvas::Near(drawn(), kFaceFrames[3]));
    button.DestroyWindow();
    parent.DestroyWindow();
}

// The stand-in catches an owner that frees the control inside the closing event.
TEST_F(TipsTest, TheStandInCatchesAControlFreedInsideItsEvent)
{
    BrowserOwner owner;
    owner.destroyInside = true;
    const std::vector<WORD> dialog = PlainTemplate();
    ASSERT_TRUE(owner.CreateIndirect(dialog.data()));
    ASSERT_TRUE(owner.browser.Create(CRect(0, 0, 80, 60), &owner, 7));
    // Drops the lines of the creation, so that the two expected ones come from the closing alone.
    log->Take();
    ::SendMessageA(owner.browser.GetSafeHwnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(log->Take(),
              (std::vector<std::string>{"browser released", "browser 263 returned !freed inside the event"}));
    owner.DestroyWindow();
}

}  // namespace
