// The column chooser beside a list: it offers the hidden definitions, a drag from it onto the
// header shows the column at the divider under the pointer, the cursor by place, locked columns
// etched and kept, and a column dragged off the header onto it hidden with ODLS_DRAGOFFHIDES.
// The drag steps come as the common controls send them (to the chooser's parent), and once from
// the real pointer.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <vector>

#include "CODListColumnChooser.h"
#include "ListCtrlFixture.h"

namespace {

// Columns lie side by side from x = 0, so position p spans p * 60 to (p + 1) * 60. The tests
// derive their drop points from this: 72 is in the left half of the second column, 108 in its
// right half.
constexpr int kColumn = 60;

// A chooser that keeps one definition locked and may leave one out.
class TestChooser : public CODListColumnChooser {
public:
    // -1 equals no definition index, so both overrides restrict nothing until a test sets a
    // number.
    int locked = -1;
    int refused = -1;
    BOOL IsColumnLocked(int definition) override { return definition == locked; }
    BOOL CanShowColumn(int definition) override { return definition != refused; }
};

// SetUp leaves a list without columns; a test then calls Build once. What the chooser locks or
// refuses has to be set before Build, because Build fills the box.
struct ChooserFixture : ListFixture {
    TestChooser chooser;
    void SetUp() override
    {
        ListFixture::SetUp();
        Make(0);
    }
    // Three definitions c0, c1, c2 with the given ones shown in that order, and the chooser
    // beside the list.
    void Build(std::vector<int> shown, DWORD chooserStyle = 0)
    {
        // The definitions have to exist before Show can place them, and the chooser is linked
        // last, so its first filling already sees the final set of hidden definitions.
        for (int i = 0; i < 3; ++i) {
            ODListColumn c;
            c.flags = HDF_STRING;
            c.width = kColumn;
            char name[8];
            wsprintfA(name, "c%d", i);
            c.text = name;
            ASSERT_EQ(list.InsertColumnDef(i, &c), i);
        }
        Show(shown);
        ASSERT_TRUE(
            chooser.Create(WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | chooserStyle,
                           {310, 10, 390, 200}, &dialog, 31));
        ASSERT_TRUE(list.SetColumnChooser(&chooser));
        ASSERT_TRUE(chooser.Refresh());
    }
    // Hiding everything first makes the result independent of what was shown before: the given
    // definitions then take positions 0, 1, 2 in turn. An empty vector leaves no column shown.
    void Show(std::vector<int> shown)
    {
        list.HideAllColumns();
        for (size_t p = 0; p < shown.size(); ++p) ASSERT_GE(list.ShowColumn(shown[p], int(p)), 0);
    }
    // The item data of each entry is its definition index, so the result names definitions in the
    // order of the box, not item positions.
    std::vector<int> Offered()
    {
        std::vector<int> out;
        for (int i = 0; i < chooser.GetCount(); ++i) out.push_back(int(chooser.GetItemData(i)));
        return out;
    }
    std::vector<int> ShownDefs()
    {
        std::vector<int> out;
        for (int p = 0; p < list.GetShownColumnCount(); ++p) out.push_back(list.DefOfPosition(p));
        return out;
    }
    // Looks the item up by its definition, since its place in the box changes with each refill,
    // and returns the middle of the item in screen coordinates. A definition that is not offered
    // is recorded as a failure and gives (0, 0), because a function with a return value cannot use
    // ASSERT.
    CPoint ItemPoint(int definition)
    {
        for (int i = 0; i < chooser.GetCount(); ++i)
            if (int(chooser.GetItemData(i)) == definition) {
                RECT r;
                chooser.GetItemRect(i, &r);
                CPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                chooser.ClientToScreen(&p);
                return p;
            }
        ADD_FAILURE() << "definition " << definition << " is not offered";
        return CPoint(0, 0);
    }
    // x counts from the header's left edge and the height is half the header's; the result is in
    // screen coordinates, as the drag steps need.
    CPoint HeaderPoint(int x)
    {
        CPoint p(x, list.GetHeaderCtrl()->GetHeaderHeight() / 2);
        list.GetHeaderCtrl()->ClientToScreen(&p);
        return p;
    }
    CPoint ListPoint(int x, int y)
    {
        CPoint p(x, y);
        list.ClientToScreen(&p);
        return p;
    }
    // Sends one drag-list message to the parent with the chooser's id and window, as the common
    // controls would. The answer comes back: TRUE or FALSE for DL_BEGINDRAG, a cursor code for
    // DL_DRAGGING.
    LRESULT Step(UINT what, CPoint point)
    {
        DRAGLISTINFO info = {what, chooser.m_hWnd, point};
        return dialog.SendMessage(DragListMessage(), WPARAM(chooser.GetDlgCtrlID()), LPARAM(&info));
    }
    // A whole drag from `from` to `to`, the drop there.
    void DragAndDrop(CPoint from, CPoint to)
    {
        // The answer to the first step is not looked at, so the later steps are sent even when the
        // drag was refused. The locked column's test relies on that.
        Step(DL_BEGINDRAG, from);
        Step(DL_DRAGGING, to);
        Step(DL_DROPPED, to);
    }
};

TEST_F(ChooserFixture, OffersTheHiddenDefinitionsItAccepts)
{
    chooser.refused = 1;
    Build({0});
    EXPECT_EQ(Offered(), (std::vector<int>{2}));
    CString text;
    chooser.GetText(0, text);
    EXPECT_STREQ(text, "c2");
    // Each change of the shown columns or of the definitions refills it.
    list.HideColumn(0);
    // Definitions 0, 1 and 2 are all hidden now, but 1 is still refused and stays out.
    EXPECT_EQ(Offered(), (std::vector<int>{0, 2}));
    list.ShowColumn(2, 0);
    EXPECT_EQ(Offered(), (std::vector<int>{0}));
    ODListColumn extra;
    extra.text = "c3";
    list.InsertColumnDef(3, &extra);
    EXPECT_EQ(Offered(), (std::vector<int>{0, 3}));
    list.DeleteColumnDef(0);  // c1 c2 c3 now, c2 (refused as 1) shown
    // The refusal belongs to the number, not the column: c1, left out until now as 1, is offered
    // as 0 after the deletion, and c3 has moved from 3 to 2.
    EXPECT_EQ(Offered(), (std::vector<int>{0, 2}));

    // Its items are two pixels taller than a plain owner-drawn box's, made or bound.
    HWND plain = ::CreateWindowExA(0, "LISTBOX", "", WS_CHILD | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 0, 210, 80, 80,
                                   dialog.m_hWnd, HMENU(34), nullptr, nullptr);
    ASSERT_TRUE(plain);
    // Read before `bound` takes over this same window, since subclassing is what raises the
    // height.
    const int plainHeight = int(::SendMessageA(plain, LB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(chooser.GetItemHeight(0), plainHeight + 2);
    TestChooser bound;
    ASSERT_TRUE(bound.SubclassWindow(plain));
    EXPECT_EQ(bound.GetItemHeight(0), plainHeight + 2);
}

TEST_F(ChooserFixture, ADropOnTheHeaderShowsTheColumnAtTheDivider)
{
    Build({0, 1});
    // Divider p lies before position p, and the nearer edge of the column under the pointer
    // decides. x = 72 is left of the second column's middle at 90, so c2 goes to position 1; x =
    // 108 is right of it and gives position 2. The two columns end at 120, so 250 meets no
    // divider.
    struct Case {
        const char* name;
        std::vector<int> shown;
        int x, y;  // list client coordinates; y < 0: on the header
        std::vector<int> after;
        std::vector<int> offered;
    } cases[] = {
        {"left half of the second column", {0, 1}, kColumn + 12, -1, {0, 2, 1}, {}},
        {"right half of the second column", {0, 1}, 2 * kColumn - 12, -1, {0, 1, 2}, {}},
        {"left half of the first column", {0, 1}, 12, -1, {2, 0, 1}, {}},
        {"no divider below the header", {0, 1}, kColumn + 12, 150, {0, 1}, {2}},
        {"no divider right of the columns", {0, 1}, 250, -1, {0, 1}, {2}},
        {"no column shown: position 0 wherever it drops", {}, 250, 150, {2}, {0, 1}},
    };
    for (const Case& c : cases) {
        // Every case starts from its own columns, because the drop before it may have shown c2 and
        // taken it out of the box.
        Show(c.shown);
        const CPoint to = c.y < 0 ? HeaderPoint(c.x) : ListPoint(c.x, c.y);
        // The item's point is worked out after Show: c2 is the only item while c0 and c1 are
        // shown, but the third when nothing is.
        DragAndDrop(ItemPoint(2), to);
        EXPECT_EQ(ShownDefs(), c.after) << c.name;
        EXPECT_EQ(Offered(), c.offered) << c.name;
        EXPECT_EQ(chooser.GetDraggedColumn(), -1) << c.name;
        // CLR_INVALID as the marker colour stands for no marker on the header.
        EXPECT_EQ(list.GetHeaderCtrl()->GetDropMarkerColor(), CLR_INVALID) << c.name << ": the marker goes";
    }
}

TEST_F(ChooserFixture, TheCursorSaysWhereADropWouldLand)
{
    Build({0, 1});
    RECT box;
    chooser.GetWindowRect(&box);
    struct Case {
        const char* name;
        CPoint at;
        UINT cursor;
        bool marker;
    } cases[] = {
        {"over the chooser", CPoint(box.left + 5, box.bottom - 5), DL_MOVECURSOR, false},
        {"over the header", HeaderPoint(kColumn + 12), DL_MOVECURSOR, true},
        {"over the rows", ListPoint(kColumn + 12, 150), DL_STOPCURSOR, false},
        {"far away", CPoint(1000, 700), DL_STOPCURSOR, false},
    };
    // One drag stays open through all the cases, so the row after the header also checks that the
    // marker is taken away when the pointer leaves it.
    ASSERT_EQ(Step(DL_BEGINDRAG, ItemPoint(2)), TRUE);
    for (const Case& c : cases) {
        EXPECT_EQ(Step(DL_DRAGGING, c.at), LRESULT(c.cursor)) << c.name;
        EXPECT_EQ(list.GetHeaderCtrl()->GetDropMarkerColor() != CLR_INVALID, c.marker) << c.name;
    }
    // Cancelling has to clear the dragged column and the marker as a drop does, but leave the
    // shown columns alone.
    Step(DL_CANCELDRAG, CPoint(1000, 700));
    EXPECT_EQ(chooser.GetDraggedColumn(), -1);
    EXPECT_EQ(list.GetHeaderCtrl()->GetDropMarkerColor(), CLR_INVALID);
    EXPECT_EQ(ShownDefs(), (std::vector<int>{0, 1}));
}

TEST_F(ChooserFixture, ADragFromEmptySpaceOrAnEmptyBoxMovesNothing)
{
    Build({0, 1});
    RECT box;
    chooser.GetWindowRect(&box);
    // With items in the box a press below them is still answered TRUE, but no column is picked up,
    // so the moves and the drop that follow change nothing.
    EXPECT_EQ(Step(DL_BEGINDRAG, CPoint(box.left + 5, box.bottom - 5)), TRUE);
    EXPECT_EQ(chooser.GetDraggedColumn(), -1);
    Step(DL_DRAGGING, HeaderPoint(kColumn + 12));
    Step(DL_DROPPED, HeaderPoint(kColumn + 12));
    EXPECT_EQ(ShownDefs(), (std::vector<int>{0, 1}));

    Show({0, 1, 2});
    ASSERT_EQ(chooser.GetCount(), 0);
    // With no item in the box at all the drag is refused outright.
    EXPECT_EQ(Step(DL_BEGINDRAG, CPoint(box.left + 5, box.top + 5)), FALSE);

    // An empty box shows only the window colour; a disabled one the button face.
    for (const bool enabled : {true, false}) {
        // The repaint is forced before the pixels are read, so each round sees the colour of its
        // own enabled state.
        chooser.EnableWindow(enabled);
        chooser.Invalidate();
        chooser.UpdateWindow();
        WindowPixels pixels(chooser.m_hWnd);
        const COLORREF expected = ::GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
        EXPECT_TRUE(PixelCanvas::Near(pixels.At(pixels.width / 2, 10), expected)) << enabled;
        EXPECT_TRUE(PixelCanvas::Near(pixels.At(pixels.width / 2, pixels.height / 2), expected)) << enabled;
    }
}

// Within the rounding of a 16-bit desktop, and apart from the button face next to white.
bool Close(COLORREF a, COLORREF b)
{
    // The channels are compared as int, so the differences can be negative without wrapping. All
    // three have to be within 4: 240 and 255 differ by 15 and count as different.
    auto within = [](int p, int q) { return p - q <= 4 && q - p <= 4; };
    return within(GetRValue(a), GetRValue(b)) && within(GetGValue(a), GetGValue(b)) &&
           within(GetBValue(a), GetBValue(b));
}

// The pixels of an item's text area: whether any is near each colour.
struct InkFound {
    bool hilight = false, shadow = false, text = false;
};

// Repaints the chooser, captures its window and scans one item's inner area. The flags only gather
// up, so one near pixel is enough to set a flag.
InkFound InkOf(CODListColumnChooser& chooser, int index)
{
    chooser.Invalidate();
    chooser.UpdateWindow();
    RECT r;
    chooser.GetItemRect(index, &r);
    WindowPixels pixels(chooser.m_hWnd);
    POINT origin = {0, 0};
    chooser.ClientToScreen(&origin);
    RECT window;
    chooser.GetWindowRect(&window);
    // The item's rectangle is in client coordinates while the captured pixels start at the
    // window's corner, so the border's width and height have to be added.
    const int dx = origin.x - window.left, dy = origin.y - window.top;
    InkFound found;
    // Four pixels are left out on every side, so that the item's edges do not count as ink.
    for (int y = r.top + 4; y < r.bottom - 4; ++y)
        for (int x = r.left + 4; x < r.right - 4; ++x) {
            const COLORREF c = pixels.At(x + dx, y + dy);
            found.hilight |= Close(c, ::GetSysColor(COLOR_3DHILIGHT));
            found.shadow |= Close(c, ::GetSysColor(COLOR_3DSHADOW));
            found.text |= Close(c, ::GetSysColor(COLOR_WINDOWTEXT));
        }
    return found;
}

TEST_F(ChooserFixture, ALockedColumnIsEtchedAndStays)
{
    // A precondition for the colours: were the button face close to the highlight colour, the
    // highlight flag could not tell the light copy from the face.
    ASSERT_FALSE(Close(::GetSysColor(COLOR_BTNFACE), ::GetSysColor(COLOR_3DHILIGHT)));
    chooser.locked = 1;
    Build({0});
    ASSERT_EQ(Offered(), (std::vector<int>{1, 2}));
    // Item 0 is definition 1, the locked one, and item 1 is definition 2, as the assertion before
    // this has fixed.
    const InkFound locked = InkOf(chooser, 0), free = InkOf(chooser, 1);
    EXPECT_TRUE(locked.hilight && locked.shadow) << "etched: a light copy under the grey text";
    EXPECT_FALSE(locked.text);
    EXPECT_TRUE(free.text);
    EXPECT_FALSE(free.hilight);

    EXPECT_EQ(Step(DL_BEGINDRAG, ItemPoint(1)), FALSE);
    EXPECT_EQ(chooser.GetDraggedColumn(), -1);
    // The drag and the drop are sent although the press was refused, so a drop without a picked-up
    // column must show nothing.
    DragAndDrop(ItemPoint(1), HeaderPoint(12));
    EXPECT_EQ(ShownDefs(), (std::vector<int>{0}));
}

TEST_F(ChooserFixture, AColumnDraggedOffTheHeaderOntoTheChooser)
{
    struct Case {
        const char* name;
        DWORD style;
        bool linked;
        int action;
        std::vector<int> after;
    } cases[] = {
        {"hides with ODLS_DRAGOFFHIDES", ODLS_DRAGOFFHIDES, true, CODHeaderCtrl::kDroppedOnTarget, {1}},
        {"stays without it", 0, true, CODHeaderCtrl::kDroppedOnTarget, {0, 1}},
        {"no drop target once the link is cleared", 0, false, CODHeaderCtrl::kDroppedOff, {0, 1}},
    };
    Build({0, 1});
    for (const Case& c : cases) {
        // The flag is removed and then put back only if the case has it, so no case inherits the
        // style of the one before.
        list.ModifyStyle(ODLS_DRAGOFFHIDES, c.style);
        list.SetColumnChooser(c.linked ? &chooser : nullptr);
        Show({0, 1});
        CODListHeaderCtrl* header = list.GetHeaderCtrl();
        const int y = header->GetHeaderHeight() / 2;
        const CPoint press = HeaderPoint(kColumn / 2);
        // The hit test takes screen coordinates, the button and move messages after it client
        // coordinates of the header.
        header->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(press.x, press.y));
        header->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kColumn / 2, y));
        // A short move inside the header comes first, with the button held, so the drag is under
        // way before the pointer jumps to the chooser.
        header->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(kColumn / 2 + 10, y));
        RECT box;
        chooser.GetWindowRect(&box);
        POINT onto = {box.left + 20, box.top + 40};
        header->ScreenToClient(&onto);
        header->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(onto.x, onto.y));
        header->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(onto.x, onto.y));
        EXPECT_EQ(header->GetDropAction(), c.action) << c.name;
        EXPECT_EQ(ShownDefs(), c.after) << c.name;
        if (c.linked) {
            // What is not shown is offered: 3 - 1 = 2 after hiding, 3 - 2 = 1 otherwise. Without
            // the link the box is not checked.
            EXPECT_EQ(Offered().size(), 3 - c.after.size()) << c.name;
        }
    }
}

TEST_F(ChooserFixture, TheLinkIsLetGoFromEitherSide)
{
    Build({0});
    // The chooser's side refuses to drop the link while the list holds it; both ends must still
    // name each other afterwards.
    EXPECT_FALSE(chooser.SetList(nullptr));
    EXPECT_EQ(chooser.GetList(), &list);
    EXPECT_EQ(list.GetColumnChooser(), &chooser);

    TestChooser other;
    ASSERT_TRUE(other.Create(WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, {310, 210, 390, 290}, &dialog, 32));
    // Linking another chooser has to release the first one, which loses its list and is emptied.
    list.SetColumnChooser(&other);
    EXPECT_EQ(chooser.GetList(), nullptr);
    EXPECT_EQ(chooser.GetCount(), 0);
    list.HideColumn(0);
    EXPECT_EQ(other.GetCount(), 3);

    {
        TestChooser shortLived;
        ASSERT_TRUE(shortLived.Create(LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, {0, 0, 10, 10}, &dialog, 33));
        // The chooser is destroyed at the end of this block while still linked, so its destruction
        // has to clear the list's pointer; the ShowColumn below would otherwise refresh a dead
        // object.
        list.SetColumnChooser(&shortLived);
    }
    EXPECT_EQ(list.GetColumnChooser(), nullptr);
    list.ShowColumn(0, 0);  // no chooser left to refresh

    // Allocated so that it can be destroyed while `other` lives on. `other` is free to be linked,
    // since `shortLived` replaced it on the first list.
    auto* second = new CODListCtrl;
    ASSERT_TRUE(second->Create(WS_CHILD, {0, 210, 300, 290}, &dialog, kListId + 1));
    second->SetColumnChooser(&other);
    EXPECT_EQ(other.GetList(), second);
    delete second;
    EXPECT_EQ(other.GetList(), nullptr);
}

// The same drop with the real pointer: the common controls turn the press, the moves and the
// release on the chooser into its drag steps.
TEST_F(ChooserFixture, ARealDragFromTheChooserOntoTheHeader)
{
    Build({0, 1});
    const CPoint from = ItemPoint(2), to = HeaderPoint(kColumn + 12);
    MoveCursor(from.x, from.y);
    SendMouse(MOUSEEVENTF_MOVE);
    LeftDown();
    // The press alone already picks the column up, before any move.
    EXPECT_EQ(chooser.GetDraggedColumn(), 2);
    MoveCursor(to.x - 4, to.y);
    SendMouse(MOUSEEVENTF_MOVE);
    MoveCursor(to.x, to.y);
    SendMouse(MOUSEEVENTF_MOVE);
    // Divider 1 lies between the two shown columns, so the drop puts c2 at position 1.
    EXPECT_EQ(chooser.GetHotDivider(), 1);
    LeftUp();
    // The release is real input and reaches the chooser through the message queue, so the test
    // pumps messages until the third column appears, for two seconds at most.
    PumpUntil([&] { return list.GetShownColumnCount() == 3; }, 2000);
    EXPECT_EQ(ShownDefs(), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(chooser.GetCount(), 0);
    ::SetCursorPos(1020, 700);
}

}  // namespace
