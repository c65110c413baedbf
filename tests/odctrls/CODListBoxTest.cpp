// The list box in a recording dialog: its operations as tables, item geometry, keys, clicks
// and their notifications (Shift and Ctrl held through SendInput), the plain painting read
// back as pixels, an owner-drawn subclass, and scrolling inside a scroll container.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "CImageList.h"
#include "CODListBox.h"
#include "CSBContainerWnd.h"
#include "ListTestSupport.h"
#include "MenuTestSupport.h"
#include "ODCtrlLib.h"
#include "PixelCanvas.h"
#include "SkinTestSupport.h"

namespace {

// Make passes this id to Create and Codes picks WM_COMMAND messages by it, so both must use the
// same value.
constexpr UINT kListId = 7;
// Exact in RGB565, so a 16-bit desktop shows them unchanged.
constexpr COLORREF kNormalBk = RGB(248, 248, 248), kHotBk = RGB(0, 0, 248), kImageColour = RGB(0, 248, 0),
                   kText = RGB(0, 0, 0);

// The list object exists from the start but has no window until a test calls Make, which lets a
// test first choose the style or put its own CODListBox in place. Fill, Click, Texts and Selected
// work on the member list only, so a test with its own target drives that object directly.
struct ListBoxFixture : StandInSkinTest {
    void SetUp() override
    {
        // A fatal failure in the base SetUp returns only from that function; the macro ends this
        // one too, before the dialog is made.
        ASSERT_NO_FATAL_FAILURE(StandInSkinTest::SetUp());
        ASSERT_TRUE(dialog.Make(60, 60, 320, 240));
        ParkPointer();
    }
    // A list 200 x 120 at (10, 10): ten items of 12 pixels show at once.
    void Make(DWORD style = 0, CODListBox* target = nullptr)
    {
        CODListBox* l = target ? target : &list;
        ASSERT_TRUE(l->Create(WS_VISIBLE | style, {10, 10, 210, 130}, &dialog, kListId));
    }
    // Text and data both carry the number the item was added under, so either one identifies it
    // after a change: "item 2" holds 102.
    void Fill(int count)
    {
        for (int i = 0; i < count; ++i) list.AddString(("item " + std::to_string(i)).c_str(), DWORD(100 + i));
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < list.GetCount(); ++i) {
            CString t;
            list.GetText(i, t);
            texts.push_back(std::string(t));
        }
        return texts;
    }
    // Notification codes of the list's WM_COMMAND messages, in order.
    std::vector<UINT> Codes() const { return dialog.CommandCodes(kListId); }
    // Sends the button press alone, with y in client pixels: row r is hit by r * 12 plus 0 to 11.
    // SendMessage returns after the handler has run, so a test can check the result on the next
    // line. The message carries no Shift or Ctrl flag; tests that need those hold the real keys
    // down.
    void Click(int y) { list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, y)); }
    std::vector<int> Selected() const
    {
        // The buffer starts one longer than the item count, so it is not empty even for an empty
        // list, and is then cut to the number GetSelItems returns. With items 1 and 2 of four
        // selected, five slots shrink to {1, 2}.
        std::vector<int> out(size_t(list.GetCount()) + 1, -1);
        out.resize(size_t(list.GetSelItems(list.GetCount(), out.data())));
        return out;
    }

    // Declared before list and so destroyed after it; the dialog is the parent that Make gives the
    // list's window.
    RecordingDialog dialog;
    CODListBox list;
};

TEST_F(ListBoxFixture, InsertionReturnsTheIndexWhereTheItemWent)
{
    Make();
    EXPECT_EQ(list.GetTopIndex(), -1) << "an empty list shows no item";
    EXPECT_EQ(list.GetCurSel(), -1);
    list.AddString("b");
    list.AddString("d");
    // The cases run in order on one list, so each result depends on those before it. From b, d:
    // "a" at 0 gives a b d, "c" at 2 gives a b c d, 99 is cut to the end at 4, -5 is raised to 0,
    // and "mid" at 3 lands between b and c.
    struct {
        int index;
        const char* text;
        int result;
    } cases[] = {{0, "a", 0}, {2, "c", 2}, {99, "e", 4}, {-5, "first", 0}, {3, "mid", 3}};
    for (const auto& c : cases) EXPECT_EQ(list.InsertString(c.index, c.text), c.result) << c.text;
    EXPECT_EQ(Texts(), (std::vector<std::string>{"first", "a", "b", "mid", "c", "d", "e"}));
    SCROLLINFO info = {};
    ASSERT_TRUE(list.GetScrollInfo(SB_VERT, &info, SIF_RANGE));
    // The total counts the items and not the window: 7 * 12 is 84, less than the window's 120.
    EXPECT_EQ(list.GetTotalSize().cy, 7 * 12);
}

TEST_F(ListBoxFixture, AnIndexOutsideTheListChangesNothing)
{
    Make();
    Fill(3);
    list.SetCurSel(1);
    // Cleared after the valid SetCurSel, so a code found at the end could come only from the calls
    // with bad indices.
    dialog.Clear();
    // With three items these are one before the first, one past the last and one far outside.
    for (int bad : {-1, 3, 1000}) {
        // The text is filled beforehand to show that GetText empties the string for a bad index
        // and does not leave it alone.
        CString text = "untouched";
        list.GetText(bad, text);
        EXPECT_TRUE(text.IsEmpty()) << bad;
        ODListBoxItem item = {};
        EXPECT_FALSE(list.GetItem(bad, &item)) << bad;
        EXPECT_EQ(list.GetItemData(bad), 0u) << bad;
        EXPECT_FALSE(list.SetItemData(bad, 5)) << bad;
        EXPECT_EQ(list.DeleteString(bad), -1) << bad;
        // Even -1 is refused here and does not clear the selection, as it would in a standard list
        // box; item 1 is still current after the loop.
        EXPECT_EQ(list.SetCurSel(bad), -1) << bad;
        EXPECT_FALSE(list.SetSel(bad, TRUE)) << bad;
        list.SetItemText(bad, "changed");
        list.SetItemHeight(bad, 40);
    }
    EXPECT_EQ(Texts(), (std::vector<std::string>{"item 0", "item 1", "item 2"}));
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(list.GetItemData(2), 102u);
    EXPECT_TRUE(Codes().empty()) << "nothing was selected";
    EXPECT_EQ(list.GetItemHeight(0), 12);
    list.SetItemHeight(0, 16);
    EXPECT_EQ(list.GetItemHeight(2), 16) << "a fixed list's items share one height";
}

TEST_F(ListBoxFixture, FindSortAndSelection)
{
    Make();
    for (const char* t : {"pear", "apple", "Pear", "fig"}) list.AddString(t);
    // The search begins after the start index, does not wrap, minds case and compares whole
    // strings. Starting at 0 misses "pear" at 0, starting at 2 misses "apple" at 1, and "fi" does
    // not match "fig". The standard LB_FINDSTRINGEXACT wraps and ignores case, so its habits do
    // not carry over.
    struct {
        int start;
        const char* text;
        int found;
    } finds[] = {{-1, "pear", 0}, {0, "pear", -1}, {-1, "Pear", 2}, {2, "apple", -1}, {-1, "PEAR", -1}, {-1, "fi", -1}};
    for (const auto& f : finds) EXPECT_EQ(list.FindStringExact(f.start, f.text), f.found) << f.start << " " << f.text;

    // The list has no multiple-selection style, yet SetSel sets the bit of one item and leaves the
    // others, so both stay selected.
    list.SetSel(0, TRUE);  // "pear"
    list.SetSel(3, TRUE);  // "fig"
    list.Sort(nullptr);
    // lstrcmpA's order: words first, a small letter before its capital.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"apple", "fig", "pear", "Pear"}));
    // "pear" went from 0 to 2 and "fig" from 3 to 1, so the same two items are now found at 1 and
    // 2.
    EXPECT_EQ(Selected(), (std::vector<int>{1, 2})) << "the bits move with their items";

    EXPECT_EQ(list.SelectString(-1, "apple"), 0);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2})) << "the others keep theirs";
}

TEST_F(ListBoxFixture, APointOnABoundaryBelongsToTheLowerItem)
{
    // Two items fill 24 of the 120 pixels, so the point below the last is still inside the window.
    // Ten fill it exactly, and y = 120 is the first row outside.
    for (int count : {2, 10}) {
        CODListBox l;
        Make(0, &l);
        for (int i = 0; i < count; ++i) l.AddString("x");
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(l.ItemFromPoint(5, 12 * i), i) << count << " items, top of " << i;
            EXPECT_EQ(l.ItemFromPoint(5, 12 * i + 11), i) << count << " items, bottom of " << i;
        }
        EXPECT_EQ(l.ItemFromPoint(5, 12 * count), -1) << count << " items: below the last";
        EXPECT_EQ(l.ItemFromPoint(-1, 0), -1) << "left of the items";
        l.DestroyWindow();
    }
}

TEST_F(ListBoxFixture, UpOnTheFirstAndDownOnTheLastWrapAndScroll)
{
    Make();
    // Thirty items are 360 pixels high and 120 show, so wrapping to the far end has to scroll as
    // well as select.
    Fill(30);
    list.SetCurSel(0);
    dialog.Clear();
    list.SendMessage(WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(list.GetCurSel(), 29);
    EXPECT_EQ(list.hotItem, 29);
    EXPECT_TRUE(list.IsItemVisible(29, nullptr, FALSE)) << "scrolled to the last item";
    list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(list.GetCurSel(), 0);
    EXPECT_EQ(list.GetScrollPos(SB_VERT), 0);
    EXPECT_EQ(list.GetTopIndex(), 0);
    list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(Codes(), (std::vector<UINT>{LBN_SELCHANGE, LBN_SELCHANGE, LBN_SELCHANGE}));
    // A dialog's keyboard handling uses the arrow keys to move the focus unless the control asks
    // for them. The keys above are sent straight to the window and would work without this answer,
    // so it is checked separately.
    EXPECT_TRUE(list.SendMessage(WM_GETDLGCODE) & DLGC_WANTARROWS);
}

TEST_F(ListBoxFixture, EveryClickOnAnItemNotifiesUnlessNotifyingIsOff)
{
    Make();
    Fill(5);
    Click(2 * 12 + 3);
    Click(2 * 12 + 3);
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(Codes(),
              (std::vector<UINT>{CODListBox::kClickCode, LBN_SELCHANGE, CODListBox::kClickCode, LBN_SELCHANGE}))
        << "the second click on the selected item notifies again";
    dialog.Clear();
    // y = 100 would be row 8, but there are only five items. This click must send nothing, which
    // leaves the double click's code as the only one.
    Click(100);  // below the items
    list.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(20, 3));
    EXPECT_EQ(Codes(), (std::vector<UINT>{LBN_DBLCLK}));

    dialog.Clear();
    // Only the messages stop; the selection still moves. The click selects 0, the key 1 and
    // SetCurSel 4, and the double click on item 0 leaves 4 selected.
    list.notifyParent = FALSE;
    Click(3);
    list.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    list.SetCurSel(4);
    list.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(20, 3));
    EXPECT_EQ(list.GetCurSel(), 4);
    EXPECT_TRUE(dialog.Of(WM_COMMAND).empty());
}

TEST_F(ListBoxFixture, MultipleAndExtendedSelection)
{
    {
        CODListBox multiple;
        Make(LBS_MULTIPLESEL, &multiple);
        for (int i = 0; i < 4; ++i) multiple.AddString("m");
        // y = 1 is item 0 and y = 25 is item 2. The third press turns item 0 off again, so item 2
        // alone remains.
        multiple.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 1));
        multiple.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 25));
        multiple.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 1));
        EXPECT_EQ(multiple.GetSelCount(), 1) << "each press toggles its item";
        EXPECT_EQ(multiple.GetCurSel(), 2);
        EXPECT_EQ(multiple.SetCurSel(0), -1) << "no single selection here";
        multiple.DestroyWindow();
    }
    Make(LBS_EXTENDEDSEL);
    Fill(8);
    list.SetFocus();
    Click(1 * 12 + 2);  // anchor 1
    InjectHeldKeys({VK_SHIFT}, false);
    // The injected key may not show in GetAsyncKeyState. The state is read while the key is down,
    // and what depends on it is checked only if it was seen. The key is let go straight after the
    // click, as a key left down would change the later ones.
    const bool shiftHeld = GetAsyncKeyState(VK_SHIFT) < 0;
    Click(4 * 12 + 2);
    InjectHeldKeys({VK_SHIFT}, true);
    if (shiftHeld) {
        EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3, 4})) << "Shift selects from the anchor";
    }
    InjectHeldKeys({VK_CONTROL}, false);
    const bool ctrlHeld = GetAsyncKeyState(VK_CONTROL) < 0;
    Click(6 * 12 + 2);
    InjectHeldKeys({VK_CONTROL}, true);
    // The expected set builds on the Shift range above, so both keys must have been seen.
    if (shiftHeld && ctrlHeld) {
        EXPECT_EQ(Selected(), (std::vector<int>{1, 2, 3, 4, 6})) << "Ctrl toggles one and moves the anchor";
    }

    // Deleting the anchor item: a Shift range starts at the first item.
    Click(2 * 12 + 2);
    // A successful delete returns the number of items left, 8 - 1 = 7. The plain click just before
    // made item 2 both the only selection and the anchor.
    EXPECT_EQ(list.DeleteString(2), 7);
    InjectHeldKeys({VK_SHIFT}, false);
    const bool heldAgain = GetAsyncKeyState(VK_SHIFT) < 0;
    Click(3 * 12 + 2);
    InjectHeldKeys({VK_SHIFT}, true);
    if (heldAgain) {
        EXPECT_EQ(Selected(), (std::vector<int>{0, 1, 2, 3}));
    }
    // The skip comes last, so the checks that did not need a missing key have already run.
    if (!shiftHeld || !ctrlHeld || !heldAgain)
        GTEST_SKIP() << "this Wine did not report the injected Shift or Ctrl to GetAsyncKeyState";
}

// A one-colour image list of 8 x 12 cells.
void MakeImageList(CImageList& images, COLORREF colour)
{
    ASSERT_TRUE(images.Create(8, 12, ILC_COLOR24, 1, 1));
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    // Made compatible with the screen and not with mem: a new memory DC holds a 1 x 1 monochrome
    // bitmap, and a bitmap compatible with it would lose the colour.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 12);
    HGDIOBJ old = SelectObject(mem, bitmap);
    RECT r = {0, 0, 8, 12};
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(mem, &r, brush);
    DeleteObject(brush);
    // The bitmap must be out of the DC before ImageList_Add reads it. The image list takes a copy,
    // so the bitmap is deleted afterwards.
    SelectObject(mem, old);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    ASSERT_EQ(ImageList_Add(images.m_hImageList, bitmap, nullptr), 0);
    DeleteObject(bitmap);
}

TEST_F(ListBoxFixture, PlainPaintingHotItemAndImages)
{
    Make();
    list.SetNormalBkColor(kNormalBk, FALSE);
    list.SetHighlightBkColor(kHotBk, FALSE);
    list.SetNormalTextColor(kText, FALSE);
    list.SetHighlightTextColor(RGB(248, 248, 0), FALSE);
    CImageList images;
    MakeImageList(images, kImageColour);
    list.SetImageList(&images);
    ODListBoxItem item = {0, const_cast<LPSTR>("WWWW"), 0, 0, CODListBox::kMaskText | CODListBox::kMaskImage, 0, 0};
    list.InsertItem(0, &item);  // image left of the text
    item.imagePosition = 1;
    list.InsertItem(1, &item);  // text over the image
    list.AddString("plain");
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(50, 2 * 12 + 5));
    EXPECT_EQ(list.hotItem, 2);
    EXPECT_EQ(list.GetCurSel(), 2) << "the mouse moves the selection with the hot item";
    // Forces the pending paint now; otherwise the pixels read next could be from before the
    // changes.
    list.UpdateWindow();
    const WindowPixels px(list.m_hWnd);

    // x = 190 lies to the right of the short texts, so the samples see background and not glyphs.
    EXPECT_TRUE(PixelCanvas::Near(px.At(190, 2 * 12 + 6), kHotBk)) << "the hot item in the highlight colour";
    EXPECT_TRUE(PixelCanvas::Near(px.At(190, 6), kNormalBk));
    EXPECT_TRUE(PixelCanvas::Near(px.At(190, 5 * 12), kNormalBk)) << "below the items";
    // Sorts the 96 pixels of a row's left 8 x 12 cell into image-coloured and others. A whole
    // image gives no others; text drawn over it gives some of both.
    auto imageCells = [&](int row) {
        int image = 0, other = 0;
        for (int y = row * 12; y < row * 12 + 12; ++y)
            for (int x = 0; x < 8; ++x) (PixelCanvas::Near(px.At(x, y), kImageColour) ? image : other)++;
        return std::make_pair(image, other);
    };
    auto textPixels = [&](int row, int from, int to) {
        int n = 0;
        for (int y = row * 12; y < row * 12 + 12; ++y)
            for (int x = from; x < to; ++x) n += PixelCanvas::Near(px.At(x, y), kText);
        return n;
    };
    EXPECT_EQ(imageCells(0).second, 0) << "left of the text: the image stays whole";
    EXPECT_GT(textPixels(0, 10, 80), 0);
    EXPECT_GT(imageCells(1).first, 0);
    EXPECT_GT(imageCells(1).second, 0) << "under the text: glyphs cover part of the image";
    EXPECT_TRUE(PixelCanvas::Near(px.At(8, 1 * 12 + 1), kNormalBk)) << "the fill starts after the image";

    // Moving off the items removes the highlight but keeps the selection.
    list.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(50, 100));
    EXPECT_EQ(list.hotItem, -1);
    EXPECT_EQ(list.GetCurSel(), 2);
    list.UpdateWindow();
    EXPECT_TRUE(PixelCanvas::Near(WindowPixels(list.m_hWnd).At(190, 2 * 12 + 6), kNormalBk));
}

// A list box that paints into a device context of the test's choosing.
class DrawnListBox : public CODListBox {
public:
    using CODListBox::OnDraw;
};

TEST_F(ListBoxFixture, PaintingPutsBackTheFontItFound)
{
    DrawnListBox drawn;
    Make(0, &drawn);
    drawn.AddString("item 0");
    LOGFONTA font;
    drawn.GetLogFont(&font);
    EXPECT_EQ(font.lfOutPrecision, OUT_STROKE_PRECIS);
    EXPECT_EQ(font.lfClipPrecision, CLIP_STROKE_PRECIS);
    EXPECT_EQ(font.lfQuality, DRAFT_QUALITY);
    EXPECT_EQ(font.lfCharSet, GB2312_CHARSET);

    PixelCanvas canvas(200, 120);
    HFONT callers = ::CreateFontA(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ original = ::SelectObject(canvas.Hdc(), callers);
    drawn.OnDraw(canvas.Dc());
    EXPECT_EQ(::GetCurrentObject(canvas.Hdc(), OBJ_FONT), HGDIOBJ(callers));
    // Guards the font check above, which would also pass if OnDraw had painted nothing.
    EXPECT_TRUE(canvas.BoundsOfOthers(0xFFFFFF).right > 0) << "the item was drawn";
    ::SelectObject(canvas.Hdc(), original);
    ::DeleteObject(callers);
}

// Items as tall as 20 plus the index they are measured at; every draw recorded.
class RecordingOwnerDraw : public CODListBox {
public:
    std::vector<UINT> measured;
    std::vector<ULONG_PTR> measuredData;
    std::vector<DRAWITEMSTRUCT> draws;
    // The height is fixed by the index at measuring time. "c" is measured at 1, gets 21 and keeps
    // it when "b" is inserted before it.
    void MeasureItem(MEASUREITEMSTRUCT* item) override
    {
        measured.push_back(item->itemID);
        measuredData.push_back(item->itemData);
        item->itemHeight = 20 + item->itemID;
    }
    void DrawItem(DRAWITEMSTRUCT* item) override { draws.push_back(*item); }
};

TEST_F(ListBoxFixture, AnOwnerDrawnSubclassMeasuresAndDraws)
{
    RecordingOwnerDraw owner;
    Make(LBS_OWNERDRAWVARIABLE, &owner);
    owner.AddString("a");
    owner.AddString("c");
    EXPECT_EQ(owner.InsertString(1, "b"), 1);
    EXPECT_EQ(owner.measured, (std::vector<UINT>{0, 1, 1})) << "measured at the index it went to";
    EXPECT_EQ(owner.GetItemHeight(0), 20);
    EXPECT_EQ(owner.GetItemHeight(1), 21);
    RECT r;
    owner.GetItemRect(2, &r);
    // Items 0 and 1 are 20 and 21 high, so item 2 starts at 41 and y = 40 is still item 1.
    EXPECT_EQ(r.top, 41);
    EXPECT_EQ(owner.ItemFromPoint(5, 41), 2);
    EXPECT_EQ(owner.ItemFromPoint(5, 40), 1);

    owner.SetCurSel(1);
    // Set directly, without the mouse, so that the hot item and the selected item differ and each
    // state can be seen alone.
    owner.hotItem = 2;
    owner.draws.clear();
    owner.Invalidate(FALSE);
    owner.UpdateWindow();
    // One paint makes four calls: first ODA_DRAWENTIRE, then one ODA_SELECT for each of the three
    // items. Hence the i + 1 below.
    ASSERT_EQ(owner.draws.size(), 4u);
    EXPECT_EQ(owner.draws[0].itemAction, UINT(ODA_DRAWENTIRE));
    EXPECT_EQ(owner.draws[0].CtlType, UINT(ODT_LISTBOX));
    for (UINT i = 0; i < 3; ++i) {
        const DRAWITEMSTRUCT& d = owner.draws[i + 1];
        EXPECT_EQ(d.itemAction, UINT(ODA_SELECT));
        EXPECT_EQ(d.itemID, i);
        EXPECT_EQ(d.itemState, (i == 1 ? UINT(ODS_SELECTED) : 0u) | (i == 2 ? UINT(ODS_HOTLIGHT) : 0u));
    }
    EXPECT_EQ(owner.draws[3].rcItem.top, 41);
    owner.DestroyWindow();
}

// Item data is wide enough for a pointer: a value of the pointer's whole width comes back whole
// from every way in and out, and reaches an owner-drawn subclass's measuring and drawing.
TEST_F(ListBoxFixture, ItemDataKeepsAWholePointer)
{
    // Both values need more than 32 bits where pointers are 64 bits wide; a DWORD on the way would
    // turn 0x180000010 into 0x80000010.
    const DWORD_PTR wide = kWideItemData, other = DWORD_PTR(0x0000000180000010ull);
    RecordingOwnerDraw owner;
    Make(LBS_OWNERDRAWVARIABLE, &owner);
    owner.AddString("added", wide);
    ODListBoxItem record = {0, const_cast<LPSTR>("inserted"), other, 0, CODListBox::kMaskText, -1, 0};
    ASSERT_EQ(owner.InsertItem(1, &record), 1);
    // MeasureItem already sees the data, so an item's data must be stored before it is measured.
    EXPECT_EQ(owner.measuredData, (std::vector<ULONG_PTR>{wide, other}));
    EXPECT_EQ(owner.GetItemData(0), wide);
    ODListBoxItem back = {};
    ASSERT_TRUE(owner.GetItem(1, &back));
    EXPECT_EQ(back.itemData, other);
    ASSERT_TRUE(owner.SetItemData(1, wide + 1));
    EXPECT_EQ(owner.GetItemData(1), wide + 1);

    owner.draws.clear();
    owner.Invalidate(FALSE);
    owner.UpdateWindow();
    ASSERT_EQ(owner.draws.size(), 3u);
    EXPECT_EQ(owner.draws[1].itemData, wide);
    EXPECT_EQ(owner.draws[2].itemData, wide + 1);
    owner.DestroyWindow();
}

TEST_F(ListBoxFixture, TheBarsOfAContainerAndTheWheelScrollIt)
{
    CSBContainerWnd container;
    ASSERT_TRUE(container.Create({10, 10, 210, 130}, &dialog, 0, WS_CHILD | WS_VISIBLE));
    RECT inside;
    container.GetClientRect(&inside);
    ASSERT_TRUE(list.Create(WS_VISIBLE, inside, &container, kListId));
    container.hostedChild = &list;
    Fill(50);
    // Sent by hand after the list is filled: 50 items are 600 pixels against 120 visible, so the
    // vertical bar is expected to show.
    container.SendMessage(WM_SIZE, 0, MAKELPARAM(200, 120));
    ASSERT_TRUE(container.IsVertBarVisible());
    container.GetScrollBarCtrl(SB_VERT)->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    // The line step is not the item height, so one step leaves item 1 partly scrolled off: 14 is 2
    // pixels past its top at 12. SetTopIndex below lands exactly on an item, 20 * 12 = 240.
    EXPECT_EQ(list.GetScrollPos(SB_VERT), 14) << "a line is 14 pixels";
    EXPECT_EQ(list.GetTopIndex(), 1);
    list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_GT(list.GetScrollPos(SB_VERT), 14);
    list.SetTopIndex(20);
    EXPECT_EQ(list.GetScrollPos(SB_VERT), 240);
    EXPECT_EQ(list.GetTopIndex(), 20);

    // The container passes the list's notifications on to its own parent.
    dialog.Clear();
    Click(3);
    EXPECT_EQ(Codes(), (std::vector<UINT>{CODListBox::kClickCode, LBN_SELCHANGE}));
    // The container is local and goes before the fixture's list does, so the child window is
    // destroyed first.
    list.DestroyWindow();
}

TEST_F(ListBoxFixture, TheThemeMessageTakesTheSkinColoursAgain)
{
    Make();
    // The setter returns the colour it replaces. This call reads the skin's white and puts
    // kNormalBk in its place; getting white again after the message shows that the message
    // overwrote kNormalBk.
    EXPECT_EQ(list.SetNormalBkColor(kNormalBk, FALSE), RGB(255, 255, 255)) << "the skin's ColorNormalBk";
    list.SendMessage(ODRegisterThemeMsg());
    EXPECT_EQ(list.SetNormalBkColor(kNormalBk, FALSE), RGB(255, 255, 255));
    EXPECT_EQ(CODListBox::colorSelBk, RGB(48, 96, 176));
    EXPECT_EQ(UINT_PTR(GetPropA(list.m_hWnd, "ODListBox")), UINT_PTR(0x1006));
    EXPECT_EQ(UINT_PTR(GetPropA(list.m_hWnd, "ODCtrl")), UINT_PTR(0x1000));
    LOGFONTA font;
    list.GetLogFont(&font);
    EXPECT_EQ(font.lfHeight, -12);
    // The list is empty, yet index 0 gives 12: a fixed list's height does not depend on having
    // items.
    EXPECT_EQ(list.GetItemHeight(0), 12);
}

}  // namespace
