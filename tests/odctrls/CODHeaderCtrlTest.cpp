// The header control in a recording dialog, driven by the messages the system sends it (the
// hit test first, then the button and move messages): its background image, the sort arrow,
// fixed-width dividers, divider drags clipped to the width range, fitting the columns to the
// parent, column drags with their marker and reorder, and the tooltip texts.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "CODHeaderCtrl.h"
#include "ListTestSupport.h"
#include "ODCtrlLib.h"
#include "SkinTestSupport.h"

namespace {

constexpr UINT kHeaderId = 11;
constexpr int kColumn = 60;

// Whether ClipCursor holds the pointer here, tried with a small clip that is read back and then
// lifted, the pointer put back where it was: 32-bit Wine answers TRUE yet keeps the whole screen
// as the clip.
bool ClipCursorClips()
{
    RECT small = {100, 100, 200, 150};
    RECT before, after;
    POINT pointer;
    ::GetClipCursor(&before);
    ::GetCursorPos(&pointer);
    ::ClipCursor(&small);
    ::GetClipCursor(&after);
    ::ClipCursor(&before);
    ::SetCursorPos(pointer.x, pointer.y);
    return EqualRect(&small, &after) != FALSE;
}
constexpr char kNoClip[] = "ClipCursor does not clip here: GetClipCursor does not read back the clip just set";

struct HeaderFixture : StandInSkinTest {
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StandInSkinTest::SetUp());
        ASSERT_TRUE(dialog.Make(60, 60, 320, 240));
        ::SetCursorPos(1020, 400);  // no real pointer over the test windows
    }
    void TearDown() override { ::ClipCursor(nullptr); }
    // A header 300 x 40 at (0, 0) of the dialog with columns of 60 pixels.
    void Make(int columns, DWORD style = HDS_DRAGDROP)
    {
        ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE | HDS_HORZ | style, {0, 0, 300, 40}, &dialog, kHeaderId));
        for (int i = 0; i < columns; ++i) {
            char text[8];
            wsprintfA(text, "c%d", i);
            HDITEMA item = {};
            item.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
            item.cxy = kColumn;
            item.fmt = HDF_LEFT | HDF_STRING;
            item.pszText = text;
            ASSERT_EQ(header.InsertItem(i, &item), i);
        }
    }
    POINT Screen(int x, int y)
    {
        POINT p = {x, y};
        header.ClientToScreen(&p);
        return p;
    }
    // The system's order: the hit test at the point, then the message.
    LRESULT Mouse(UINT message, int x, int y, WPARAM keys = MK_LBUTTON)
    {
        const POINT s = Screen(x, y);
        header.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y));
        return header.SendMessage(message, keys, MAKELPARAM(x, y));
    }
    // A press on column `from`'s middle, a move past the drag distance, then one to (x, y).
    void Drag(int from, int x, int y = 20)
    {
        const int start = from * kColumn + kColumn / 2;
        Mouse(WM_LBUTTONDOWN, start, 20);
        header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start + (x > start ? 10 : -10), 20));
        header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
    }
    // The release of a drag: the header holds the capture, so no hit test comes first.
    void Release(int x, int y = 20) { header.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
    size_t Count(UINT code)
    {
        size_t n = 0;
        for (UINT c : Notifications()) n += c == code;
        return n;
    }
    std::vector<int> Order()
    {
        std::vector<int> order(size_t(header.GetItemCount()));
        header.GetOrderArray(order.data(), int(order.size()));
        return order;
    }
    int Width(int item)
    {
        HDITEMA query = {};
        query.mask = HDI_WIDTH;
        header.GetItem(item, &query);
        return query.cxy;
    }
    std::vector<UINT> Notifications()
    {
        std::vector<UINT> codes;
        for (const RecordedMessage& m : dialog.Of(WM_NOTIFY))
            codes.push_back(reinterpret_cast<const NMHDR*>(m.record.data())->code);
        return codes;
    }

    RecordingDialog dialog;
    CODHeaderCtrl header;
};

TEST_F(HeaderFixture, TheImageIsTiledAtCreationAndStretchedAfterATheme)
{
    // The stand-in's header image is a vertical gradient 20 pixels high: tiled in a header
    // of 40 its top colour comes back at row 20; stretched, row 20 is the gradient's middle.
    Make(0);
    const COLORREF top = RGB(250, 250, 252);
    auto rowColour = [&](int y) {
        header.RedrawWindow();
        return WindowPixels(header.m_hWnd).At(150, y);
    };
    EXPECT_TRUE(PixelCanvas::Near(rowColour(0), top));
    EXPECT_TRUE(PixelCanvas::Near(rowColour(20), top)) << "tiled";
    EXPECT_EQ(UINT_PTR(GetPropA(header.m_hWnd, "ODHeaderCtrl")), UINT_PTR(0x100C));
    header.SendMessage(ODRegisterThemeMsg());
    EXPECT_FALSE(PixelCanvas::Near(rowColour(20), top)) << "stretched";
    EXPECT_TRUE(PixelCanvas::Near(rowColour(0), top));
}

TEST_F(HeaderFixture, TheSortArrowOnlyWhereItFits)
{
    // Columns without text: the arrow has the column less its two margins.
    ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE | HDS_HORZ, {0, 0, 300, 40}, &dialog, kHeaderId));
    struct {
        int width;
        bool arrow;
    } cases[] = {{19, false}, {20, true}, {60, true}};
    for (const auto& c : cases) {
        while (header.GetItemCount()) header.DeleteItem(0);
        HDITEMA item = {};
        item.mask = HDI_WIDTH | HDI_FORMAT;
        item.cxy = c.width;
        item.fmt = HDF_LEFT;
        header.InsertItem(0, &item);
        for (BOOL shown : {TRUE, FALSE}) {
            header.ShowSortArrow(shown, FALSE);
            header.SetSortArrow(0, TRUE);
            header.RedrawWindow();
            const WindowPixels px(header.m_hWnd);
            int dark = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < c.width - 2; ++x) dark += PixelCanvas::Near(px.At(x, y), RGB(0x0A, 0x02, 0x00));
            EXPECT_EQ(dark > 0, c.arrow && shown) << c.width << (shown ? " shown" : " hidden");
        }
    }
}

TEST_F(HeaderFixture, TheSortArrowSitsByTheAlignment)
{
    // A column of 60 without text: margins of 6 leave 6 to 54; the arrow is 8 wide.
    ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE | HDS_HORZ, {0, 0, 300, 40}, &dialog, kHeaderId));
    HDITEMA item = {};
    item.mask = HDI_WIDTH | HDI_FORMAT;
    item.cxy = kColumn;
    header.InsertItem(0, &item);
    header.SetSortArrow(0, FALSE);
    struct {
        int format;
        int left, right;  // the columns the arrow's dark lines fall in
    } cases[] = {{HDF_LEFT, 6, 14}, {HDF_RIGHT, 46, 54}, {HDF_CENTER, 46, 54}};
    for (const auto& c : cases) {
        item.mask = HDI_FORMAT;
        item.fmt = c.format;
        header.SetItem(0, &item);
        header.RedrawWindow();
        const WindowPixels px(header.m_hWnd);
        int first = -1, last = -1;
        for (int x = 0; x < kColumn - 2; ++x)
            for (int y = 0; y < 40; ++y)
                if (PixelCanvas::Near(px.At(x, y), RGB(0x0A, 0x02, 0x00))) {
                    first = first < 0 ? x : first;
                    last = x;
                }
        EXPECT_GE(first, c.left) << c.format;
        EXPECT_LE(last, c.right) << c.format;
        EXPECT_GE(first, 0) << c.format << ": drawn";
    }
}

TEST_F(HeaderFixture, AFixedWidthDividerStaysPut)
{
    Make(3);
    ODHeaderItemEx fixed;
    fixed.flags = CODHeaderCtrl::kFixedWidth;
    fixed.minWidth = 10;
    ASSERT_TRUE(header.SetItemEx(0, &fixed));
    ODHeaderItemEx read;
    ASSERT_TRUE(header.GetItemEx(0, &read));
    EXPECT_EQ(read.minWidth, kColumn) << "the limits of a fixed item are its width";
    EXPECT_EQ(read.maxWidth, kColumn);

    const int divider = kColumn - 1;
    const POINT s = Screen(divider, 20);
    header.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y));
    ::SetCursor(nullptr);
    EXPECT_TRUE(header.SendMessage(WM_SETCURSOR, WPARAM(header.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW)) << "no sizing cursor";

    dialog.Clear();
    Mouse(WM_LBUTTONDOWN, divider, 20);
    EXPECT_NE(::GetCapture(), header.m_hWnd) << "the press is swallowed";
    header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(divider + 30, 20));
    Mouse(WM_LBUTTONUP, divider + 30, 20, 0);
    EXPECT_EQ(Width(0), kColumn);
    Mouse(WM_LBUTTONDBLCLK, divider, 20);
    EXPECT_EQ(Width(0), kColumn);
    EXPECT_EQ(Count(UINT(HDN_DIVIDERDBLCLICKA)) + Count(UINT(HDN_DIVIDERDBLCLICKW)), 0u)
        << "the double click is ignored";
}

TEST_F(HeaderFixture, ADividerDragClipsTheCursorToTheWidthRange)
{
    if (!ClipCursorClips())
        GTEST_SKIP() << kNoClip;
    Make(3);
    RECT screen;
    ::ClipCursor(nullptr);
    ::GetClipCursor(&screen);
    struct {
        const char* name;
        BOOL autoFit;
        int minimum, maximum;  // of column 1
        int low, high;         // widths the clip allows
    } cases[] = {
        {"own limits", FALSE, 30, 100, 30, 100},
        // Auto fit in a parent 320 wide: column 2 (minimum 50) must still fit right of it.
        {"narrowed by auto fit", TRUE, 30, 0, 30, 300 - 50 + 1 - kColumn},
    };
    for (const auto& c : cases) {
        ODHeaderItemEx limits;
        limits.minWidth = c.minimum;
        limits.maxWidth = c.maximum;
        header.SetItemEx(1, &limits);
        ODHeaderItemEx right;
        right.minWidth = 50;
        header.SetItemEx(2, &right);
        header.SetOption(CODHeaderCtrl::kOptionAutoFit, c.autoFit ? 2 : 0);
        RECT item;
        header.GetItemRect(1, &item);
        const int pressX = item.right - 1;
        Mouse(WM_LBUTTONDOWN, pressX, 20);
        RECT clip;
        ::GetClipCursor(&clip);
        const int offset = pressX - item.right;
        EXPECT_EQ(clip.left, Screen(item.left + c.low + offset, 0).x) << c.name;
        EXPECT_EQ(clip.right, Screen(item.left + c.high + offset, 0).x + 1) << c.name;
        EXPECT_EQ(clip.top, screen.top) << c.name << ": the vertical clip stays";
        Mouse(WM_LBUTTONUP, pressX, 20, 0);
        ::GetClipCursor(&clip);
        EXPECT_TRUE(EqualRect(&clip, &screen)) << c.name << ": freed at the release";
        ::ReleaseCapture();
    }
}

// However a divider drag ends, the pointer is free again: a release wherever the last hit test
// was, WM_CANCELMODE, or another window that takes the capture.
TEST_F(HeaderFixture, EveryEndOfADividerDragFreesThePointer)
{
    if (!ClipCursorClips())
        GTEST_SKIP() << kNoClip;
    Make(3);
    RECT screen;
    ::ClipCursor(nullptr);
    ::GetClipCursor(&screen);
    ODHeaderItemEx limits;
    limits.minWidth = 30;
    limits.maxWidth = 100;
    header.SetItemEx(1, &limits);
    struct {
        const char* name;
        void (*end)(HeaderFixture& f);
    } cases[] = {
        {"a release off the items", [](HeaderFixture& f) { f.Mouse(WM_LBUTTONUP, 250, 20, 0); }},
        {"a release over a column's body", [](HeaderFixture& f) { f.Mouse(WM_LBUTTONUP, 10, 20, 0); }},
        {"WM_CANCELMODE", [](HeaderFixture& f) { f.header.SendMessage(WM_CANCELMODE); }},
        {"another window takes the capture", [](HeaderFixture& f) { ::SetCapture(f.dialog.m_hWnd); }},
    };
    for (const auto& c : cases) {
        HDITEMA width = {};
        width.mask = HDI_WIDTH;
        width.cxy = kColumn;
        header.SetItem(1, &width);  // a release may have left the width where it was let go
        RECT item;
        header.GetItemRect(1, &item);
        Mouse(WM_LBUTTONDOWN, item.right - 1, 20);
        RECT clip;
        ::GetClipCursor(&clip);
        ASSERT_FALSE(EqualRect(&clip, &screen)) << c.name << ": the press clips the pointer";
        ASSERT_EQ(::GetCapture(), header.m_hWnd) << c.name << ": the divider is tracked";
        c.end(*this);
        ::GetClipCursor(&clip);
        EXPECT_TRUE(EqualRect(&clip, &screen)) << c.name;
        ::ReleaseCapture();
        ::ClipCursor(nullptr);
    }
}

TEST_F(HeaderFixture, FitColumnsSpreadsOverTheParentWithinTheLimits)
{
    // The parent's client area is 320 wide.
    struct Column {
        int width, minimum, maximum;
    };
    struct {
        const char* name;
        std::vector<Column> columns;
        int fixed;
        std::vector<int> widths;
    } cases[] = {
        {"spread by share", {{60, 0, 0}, {60, 0, 0}, {120, 0, 0}}, -1, {80, 80, 160}},
        {"remainder one by one", {{10, 0, 0}, {10, 0, 0}, {10, 0, 0}}, -1, {107, 107, 106}},
        {"a maximum passes the rest on", {{60, 0, 50}, {60, 0, 0}}, -1, {50, 270}},
        {"minimums larger than the parent", {{60, 200, 0}, {60, 200, 0}}, -1, {200, 200}},
        {"a fixed item keeps its place", {{100, 0, 0}, {60, 0, 0}, {60, 0, 0}}, 0, {100, 110, 110}},
        {"a fixed last item is none", {{60, 0, 0}, {60, 0, 0}}, 1, {160, 160}},
    };
    for (const auto& c : cases) {
        CODHeaderCtrl h;
        ASSERT_TRUE(h.Create(WS_CHILD | WS_VISIBLE | HDS_HORZ, {0, 0, 300, 30}, &dialog, kHeaderId));
        for (size_t i = 0; i < c.columns.size(); ++i) {
            HDITEMA item = {};
            item.mask = HDI_WIDTH;
            item.cxy = c.columns[i].width;
            h.InsertItem(int(i), &item);
            h.SetItemMinMax(int(i), c.columns[i].minimum, c.columns[i].maximum);
        }
        h.FitColumns(c.fixed);
        std::vector<int> widths;
        for (size_t i = 0; i < c.columns.size(); ++i) {
            HDITEMA query = {};
            query.mask = HDI_WIDTH;
            h.GetItem(int(i), &query);
            widths.push_back(query.cxy);
        }
        EXPECT_EQ(widths, c.widths) << c.name;
        EXPECT_FALSE(h.IsFitting());
        h.DestroyWindow();
    }
}

TEST_F(HeaderFixture, DroppingAColumnReordersByTheMarker)
{
    // (D, P): column D dropped at marker position P of four columns.
    struct {
        int from, position;
        std::vector<int> order;
        bool marker;
    } cases[] = {
        {0, 2, {1, 0, 2, 3}, true}, {0, 4, {1, 2, 3, 0}, true},  {3, 0, {3, 0, 1, 2}, true},
        {2, 1, {0, 2, 1, 3}, true}, {1, 1, {0, 1, 2, 3}, false}, {1, 2, {0, 1, 2, 3}, false},
    };
    Make(4);
    for (const auto& c : cases) {
        header.SetOrderArray(4, std::vector<int>{0, 1, 2, 3}.data());
        // A point inside the left half of the item at the position (the right half of the
        // last item for the end), clear of the dividers.
        const int x = c.position < 4 ? c.position * kColumn + 12 : 4 * kColumn - 12;
        Drag(c.from, x);
        EXPECT_EQ(header.GetDropMarkerColor() != CLR_INVALID, c.marker) << c.from << " to " << c.position;
        dialog.Clear();
        Release(x);
        EXPECT_EQ(Order(), c.order) << c.from << " to " << c.position;
        EXPECT_EQ(header.GetDropMarkerColor(), CLR_INVALID) << "the marker goes at the release";
        EXPECT_EQ(header.GetDropAction(), CODHeaderCtrl::kDroppedOnHeader);
        EXPECT_EQ(Count(UINT(HDN_ENDDRAG)), 1u);
    }

    // A parent that answers HDN_ENDDRAG keeps the order.
    header.SetOrderArray(4, std::vector<int>{0, 1, 2, 3}.data());
    dialog.notifyAnswers[UINT(HDN_ENDDRAG)] = 1;
    Drag(0, 3 * kColumn + 12);
    Release(3 * kColumn + 12);
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3}));
}

// A column drag that loses the capture ends as WM_CANCELMODE ends it: the marker goes, the order
// stays, and neither the later release nor a move starts anything.
TEST_F(HeaderFixture, LosingTheCaptureEndsAColumnDrag)
{
    Make(4);
    const int x = 3 * kColumn + 12;
    Drag(0, x);
    ASSERT_NE(header.GetDropMarkerColor(), CLR_INVALID);
    ASSERT_EQ(::GetCapture(), header.m_hWnd);
    dialog.Clear();
    ::SetCapture(dialog.m_hWnd);
    EXPECT_EQ(header.GetDropMarkerColor(), CLR_INVALID) << "the marker goes with the capture";
    ::ReleaseCapture();
    header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 20, 20));
    EXPECT_NE(::GetCapture(), header.m_hWnd) << "no drag starts again";
    Release(x);
    EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Count(UINT(HDN_ENDDRAG)), 0u);
}

TEST_F(HeaderFixture, DraggingOffTheHeader)
{
    Make(3);
    CWnd target;
    ASSERT_TRUE(target.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, {20, 150, 120, 200}, &dialog, 30));
    header.SetOption(CODHeaderCtrl::kOptionDropTarget, DWORD(UINT_PTR(target.m_hWnd)));
    struct {
        const char* name;
        UINT flags;
        int y;  // header client coordinates
        int action;
        LPCSTR cursor;
    } cases[] = {
        {"a column that may not leave", CODHeaderCtrl::kNoDragOff, 170, CODHeaderCtrl::kNotDraggedOff, IDC_NO},
        {"onto the drop target", 0, 170, CODHeaderCtrl::kDroppedOnTarget, IDC_ARROW},
        {"off into nowhere", 0, 120, CODHeaderCtrl::kDroppedOff, IDC_NO},
    };
    for (const auto& c : cases) {
        header.SetItemFlags(0, c.flags);
        Drag(0, 40, c.y);
        EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, c.cursor)) << c.name;
        Release(40, c.y);
        EXPECT_EQ(header.GetDropAction(), c.action) << c.name;
        EXPECT_EQ(Order(), (std::vector<int>{0, 1, 2})) << c.name;
    }
    target.DestroyWindow();
}

TEST_F(HeaderFixture, TooltipTextsComeFromTheRecords)
{
    Make(2);
    ODHeaderItemEx record;
    record.text = "the second column";
    header.SetItemExRecord(1, &record);
    TOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    EXPECT_EQ(header.OnToolHitTest(CPoint(kColumn + 20, 10), &tool), 1);
    EXPECT_EQ(tool.uId, CODHeaderCtrl::kToolId);
    EXPECT_EQ(tool.hwnd, header.m_hWnd);
    EXPECT_EQ(tool.rect.left, kColumn);
    EXPECT_EQ(header.OnToolHitTest(CPoint(250, 10), &tool), -1) << "right of the items";

    auto ask = [&](int x) {
        const POINT s = Screen(x, 10);
        header.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(s.x, s.y));
        NMTTDISPINFOA info = {};
        info.hdr = {nullptr, CODHeaderCtrl::kToolId, UINT(TTN_NEEDTEXTA)};
        const LRESULT answer = header.SendMessage(WM_NOTIFY, 0, LPARAM(&info));
        return std::make_pair(answer, std::string(info.lpszText ? info.lpszText : ""));
    };
    EXPECT_EQ(ask(kColumn + 20), std::make_pair(LRESULT(TRUE), std::string("the second column")));
    EXPECT_EQ(ask(20).first, FALSE) << "an empty record text gives none";
    EXPECT_TRUE(header.SetOption(CODHeaderCtrl::kOptionToolTips, TRUE));
    EXPECT_TRUE(header.GetToolTipWindow());
    EXPECT_FALSE(header.SetOption(99, 0));
}

}  // namespace
