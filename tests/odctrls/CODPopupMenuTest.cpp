// The popup menu alone: its size from the columns, LoadMenu's checked, grayed and sub-menu
// items, the hover delay of a sub-menu, keys, clicks on sub-menu items, placement at the work
// area's edges, closing when the focus leaves the tree, and the animation timers of band and
// border images; on top-level windows under the Xvfb with the stand-in skin.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include "CMenu.h"
#include "CODPopupMenu.h"
#include "CountedFrees.h"
#include "EditTestRes.h"
#include "GdiObjects.h"
#include "MenuTestSupport.h"
#include "PixelCanvas.h"
#include "SkinTestSupport.h"
#include "TempFolder.h"

#include <string>

namespace {

// Starts from the whole screen and cuts off the strip of the taskbar on the edge where it is
// docked. On a 1024 x 768 screen with a taskbar whose top is at 740, the bottom becomes 740.
// Without a taskbar the whole screen stays.
RECT WorkArea()
{
    RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    APPBARDATA bar = {};
    bar.cbSize = sizeof bar;
    if (SHAppBarMessage(ABM_GETTASKBARPOS, &bar)) {
        if (bar.uEdge == ABE_LEFT)
            work.left = bar.rc.right;
        if (bar.uEdge == ABE_RIGHT)
            work.right = bar.rc.left;
        if (bar.uEdge == ABE_TOP)
            work.top = bar.rc.bottom;
        if (bar.uEdge == ABE_BOTTOM)
            work.bottom = bar.rc.top;
    }
    return work;
}

RECT WindowRect(CWnd& wnd)
{
    RECT r;
    wnd.GetWindowRect(&r);
    return r;
}

// The client point at the middle of entry `index` of column 0 in a menu with a 1-pixel frame
// and no bands; separators among the entries before it are given.
POINT EntryCentre(CODPopupMenu& menu, int index, int separatorsBefore)
{
    // The first 1 + 2 are the frame and the spacing above the first entry. Each item then takes
    // its height plus 2, each separator 5 plus 2. With items 20 high, entry 2 after one separator
    // starts at 3 + 22 + 7 = 32 and its middle is at 42.
    const int top = 1 + 2 + (menu.GetItemHeight() + 2) * (index - separatorsBefore) + (5 + 2) * separatorsBefore;
    return {1 + menu.GetColumnWidth() / 2, top + menu.GetItemHeight() / 2};
}

class PopupMenuTest : public StandInSkinTest {
protected:
    void SetUp() override
    {
        // A fatal failure in the base only returns from the base's SetUp. The wrapper passes it
        // on, so no owner window is made without a working skin.
        ASSERT_NO_FATAL_FAILURE(StandInSkinTest::SetUp());
        ASSERT_TRUE(owner.Make());
        ParkPointer();
    }
    // A menu of the given item texts in column 0 (empty: a separator), ids 100, 101, ...
    void Fill(CODPopupMenu& menu, std::initializer_list<const char*> texts)
    {
        // Create also starts a menu afresh, so Fill may be called again on the same object. A
        // failed assertion here leaves only Fill; the calling test runs on.
        ASSERT_TRUE(menu.Create(&owner, 1, TRUE));
        UINT id = 100;
        // Separators use up an id as well: with {"A", "", "B"} the last item has 102, not 101.
        for (const char* t : texts) menu.AppendItem(t, id++, "", FALSE, 0);
    }
    // "One" and "More", whose sub-menu child holds "Inner"; tracked at (100, 100).
    void FillWithChild(CODPopupMenu& menu, CODPopupMenu& child)
    {
        Fill(menu, {"One", "More"});
        ASSERT_TRUE(child.Create(&menu, 1, FALSE));
        child.AppendItem("Inner", 200, "", FALSE, 0);
        // Entry 1 is "More". The child is linked before TrackPopup, so the tree is complete when
        // the menu appears, and the child stays hidden until it is opened.
        ASSERT_TRUE(menu.SetSubMenu(1, &child, 0));
        menu.TrackPopup(0, 100, 100, &owner);
    }
    // As a member of the fixture, the owner outlives the menus that the test bodies keep on their
    // stacks. It records the command ids that the menus send.
    CommandOwner owner;
};

TEST_F(PopupMenuTest, ThreeColumnsAreThreeWidthsAndTwoGapsWideAtTheScreenPoint)
{
    CODPopupMenu menu;
    ASSERT_TRUE(menu.Create(&owner, 3, TRUE));
    for (int c = 0; c < 3; ++c) menu.AppendItem("Item", UINT(100 + c), "", FALSE, c);
    menu.TrackPopup(0, 120, 110, &owner);
    const RECT r = WindowRect(menu);
    const int w = menu.GetColumnWidth();
    // With columns 60 wide this is 180, plus 2 for the gaps and 2 for the frame: 184.
    EXPECT_EQ(r.right - r.left, 3 * w + 2 + 2) << "columns, two gaps of 1 and the frame";
    EXPECT_EQ(r.left, 120) << "a top-level window at the screen point";
    EXPECT_EQ(r.top, 110);
    // Forces the pending paint, since the pixels below are read straight from the window.
    menu.UpdateWindow();
    CClientDC dc(&menu);
    const int y = (r.bottom - r.top) / 2;
    // The frame is at x 0 and the first column covers 1 to w. The gap is therefore at 1 + w, and
    // the second column begins at 2 + w.
    EXPECT_TRUE(PixelCanvas::Near(dc.GetPixel(1 + w, y), RGB(48, 96, 176))) << "the gap strip in ColumnColor";
    EXPECT_TRUE(PixelCanvas::Near(dc.GetPixel(2 + w, y), RGB(216, 226, 242))) << "the next column's image part";
    EXPECT_TRUE(PixelCanvas::Near(dc.GetPixel(0, y), GetSysColor(COLOR_BTNSHADOW))) << "the frame";
    // Hits follow the painted columns: the last painted pixel of the middle column is in it.
    PostMouse(menu, WM_MOUSEMOVE, 1 + w + 1 + w - 1, 1 + 2 + menu.GetItemHeight() / 2);
    // The pointer was put at 2w + 1, the last pixel of the middle column, which begins at w + 2
    // and is w wide.
    EXPECT_EQ(menu.GetHotColumn(), 1);
    // 2w + 3 is the first pixel of the third column, just past the second gap at 2w + 2.
    PostMouse(menu, WM_MOUSEMOVE, 1 + 2 * (w + 1), 1 + 2 + menu.GetItemHeight() / 2);
    EXPECT_EQ(menu.GetHotColumn(), 2);
}

TEST_F(PopupMenuTest, HotItemInTheSkinsColours)
{
    CODPopupMenu menu;
    Fill(menu, {"One", "Two"});
    menu.TrackPopup(0, 100, 100, &owner);
    const POINT over = EntryCentre(menu, 0, 0);
    PostMouse(menu, WM_MOUSEMOVE, over.x, over.y);
    menu.UpdateWindow();
    CClientDC dc(&menu);
    const int top = 1 + 2, left = 1 + 2;  // frame and spacing; frame and left margin
    EXPECT_TRUE(PixelCanvas::Near(dc.GetPixel(left, top), RGB(48, 96, 176))) << "the hot frame: ItemBkMoveColor";
    // Two pixels further in, the point is clear of the hot frame and lies on the background.
    EXPECT_TRUE(PixelCanvas::Near(dc.GetPixel(left + 2, over.y), RGB(196, 212, 240)))
        << "the hot background: ItemEdgeMoveColor";
    const POINT other = EntryCentre(menu, 1, 0);
    // The same x in the second entry, which the pointer is not over, must still show the normal
    // background.
    EXPECT_TRUE(PixelCanvas::Near(dc.GetPixel(left + 2, other.y), RGB(236, 240, 248))) << "ItemBkNormalColor";
}

TEST_F(PopupMenuTest, ASubMenuPastTheRightEdgeOpensOnTheParentsLeft)
{
    const RECT work = WorkArea();
    CODPopupMenu menu, child;
    Fill(menu, {"One", "More"});
    ASSERT_TRUE(child.Create(&menu, 1, FALSE));
    child.AppendItem("Inner item", 200, "", FALSE, 0);
    ASSERT_TRUE(menu.SetSubMenu(1, &child, 0));
    // Asking for the right edge itself with this flag pushes the menu back until it touches the
    // edge, which leaves no room for a sub-menu on that side.
    menu.TrackPopup(CODPopupMenu::kKeepOnScreen, work.right, 100, &owner);
    // End makes the last entry, "More", hot, and Right then opens its sub-menu without waiting for
    // the hover delay.
    PostKey(menu, VK_END);
    PostKey(menu, VK_RIGHT);
    ASSERT_TRUE(child.IsWindowVisible());
    const RECT m = WindowRect(menu), c = WindowRect(child);
    EXPECT_EQ(c.right, m.left + 1) << "overlapping the parent by the sub-menu's right border";
    menu.DestroyWindow();
}

TEST_F(PopupMenuTest, BorderImagesOfTheSkinSetTheFrameWidths)
{
    TempFolder folder;
    const std::string skin = folder / "menu_frame.ini";
    std::string text = "[Resource]\r\nResFile=" + StandInFolder() + "\\ODCtrlRes.dll\r\n[ODMenu]\r\n";
    const char* keys[] = {"EdgeLeftImg",    "EdgeRightImg",    "EdgeTopImg",        "EdgeBottomImg",
                          "EdgeLeftTopImg", "EdgeRightTopImg", "EdgeLeftBottomImg", "EdgeRightBottomImg"};
    // The keys get the resource numbers 210 to 217 in the order of the array, so EdgeTopImg for
    // instance reads 212.
    for (int i = 0; i < 8; ++i) text += std::string(keys[i]) + "=0," + std::to_string(210 + i) + "\r\n";
    ASSERT_TRUE(WriteFileText(skin, text));
    const CODPopupMenuSkin saved = CODPopupMenu::classSkin;  // empty keys of the stand-in keep values
    ODExitCtrlLib();
    ASSERT_TRUE(ODInitCtrlLib(skin.c_str(), 1));
    // Constructed only after the library is open on the new skin, so that the menu starts with
    // that skin's border images.
    CODPopupMenu menu;
    Fill(menu, {"One"});
    const CODImage& left = menu.CODBorder::images[CODBorder::kLeft];
    const CODImage& top = menu.CODBorder::images[CODBorder::kTop];
    ASSERT_FALSE(left.IsEmpty()) << "the skin's edge image";
    menu.TrackPopup(0, 100, 100, &owner);
    const RECT widths = menu.GetBorderWidth();
    // A side border is as wide as its image, and the top border as high as its own. The window's
    // full width must then be the column plus both side borders, in place of the fixed 1-pixel
    // frame.
    EXPECT_EQ(widths.left, left.GetSize().cx);
    EXPECT_EQ(widths.top, top.GetSize().cy);
    const RECT r = WindowRect(menu);
    EXPECT_EQ(r.right - r.left, menu.GetColumnWidth() + widths.left + widths.right)
        << widths.left << " " << widths.right << " " << menu.GetColumnWidth() << " " << r.left;
    menu.DestroyWindow();
    CODPopupMenu::classSkin = saved;
}

TEST_F(PopupMenuTest, LoadMenuTakesCheckedItemsAndSubMenusButNotGraying)
{
    CMenu source;
    ASSERT_TRUE(source.LoadMenu(IDM_MENU));
    // Made with new because a menu constructed with TRUE deletes itself when its window ends.
    // After the Escape below the pointer is dead, so the last check looks only at the owner.
    auto menu = new CODPopupMenu(TRUE);
    ASSERT_TRUE(menu->Create(&owner, 1, TRUE));
    menu->LoadMenu(&source, 0);
    // Separators count as entries, although GetItem gives null for them. The five are indexes 0 to
    // 4, with the separator at 2 and the sub-menu item at 4.
    ASSERT_EQ(menu->GetEntryCount(0), 5);
    EXPECT_EQ(menu->GetItem(1, 0)->GetLook(), CODMenuItemStyle::kLookChecked);
    EXPECT_TRUE(menu->GetItem(1, 0)->IsChecked());
    EXPECT_EQ(menu->GetItem(2, 0), nullptr) << "the separator";
    EXPECT_TRUE(menu->GetItem(3, 0)->IsEnabled()) << "graying is not carried over";
    CODPopupMenu* child = menu->GetSubMenu(4, 0);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->GetItem(0, 0)->GetCommandId(), UINT(IDM_CHILD));
    EXPECT_EQ(child->GetParentMenu(), menu);
    menu->TrackPopup(0, 100, 100, &owner);
    PostKey(*menu, VK_ESCAPE);  // the window and, with it, the auto-deleting tree go
    EXPECT_TRUE(owner.commands.empty());
}

TEST_F(PopupMenuTest, HoveringOpensTheSubMenuAfterTheDelayAndLeavingFirstCancels)
{
    for (bool leaveFirst : {false, true}) {
        CODPopupMenu menu, child;
        FillWithChild(menu, child);
        const POINT over = EntryCentre(menu, 1, 0);
        PostMouse(menu, WM_MOUSEMOVE, over.x, over.y);
        EXPECT_EQ(menu.GetHotItem(), 1);
        if (leaveFirst) {
            const POINT away = EntryCentre(menu, 0, 0);
            PostMouse(menu, WM_MOUSEMOVE, away.x, away.y);
            // Waits on purpose although nothing should happen: a delay timer left running by the
            // first hover would open the child in this time.
            PumpFor(800);
            EXPECT_FALSE(child.IsWindowVisible()) << "moving away before the delay cancels";
        } else {
            // Polls for up to two seconds instead of sleeping a fixed time, so a slow machine does
            // not fail the test.
            ASSERT_TRUE(PumpUntil([&] { return child.IsWindowVisible() != FALSE; }, 2000));
            const RECT m = WindowRect(menu), c = WindowRect(child);
            // The column covers pixels 1 to w of the parent, so a child starting at w lays its
            // left border over the column's last pixel.
            EXPECT_EQ(c.left, m.left + menu.GetColumnWidth()) << "at the column's right edge";
            // Frame, spacing and then the first item with its own spacing: for items 20 high the
            // child opens 1 + 2 + 20 + 2 = 25 below the parent's top.
            EXPECT_EQ(c.top, m.top + 1 + 2 + menu.GetItemHeight() + 2) << "at the item's top";
        }
        menu.DestroyWindow();
    }
}

TEST_F(PopupMenuTest, DigitsUpAndLeft)
{
    CODPopupMenu digits;
    // Eleven items, so that the tenth, index 9, is not the last one and a jump to the end cannot
    // pass for the digit.
    Fill(digits, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"});
    digits.TrackPopup(0, 100, 100, &owner);
    PostKey(digits, '0');
    EXPECT_EQ(digits.GetHotItem(), 9) << "'0' is the tenth item";
    EXPECT_EQ(digits.GetItem(9, 0)->GetLook(), CODMenuItemStyle::kLookHot);
    digits.DestroyWindow();

    CODPopupMenu trailing;
    // The empty text makes entry 2 a separator. Up from no hot item starts at the end and has to
    // step over it to entry 1.
    Fill(trailing, {"A", "B", ""});
    trailing.TrackPopup(0, 100, 100, &owner);
    PostKey(trailing, VK_UP);
    EXPECT_EQ(trailing.GetHotItem(), 1) << "Up with no hot item: the last entry, off the separator";
    trailing.DestroyWindow();

    CODPopupMenu menu, child;
    FillWithChild(menu, child);
    PostKey(menu, VK_LEFT);
    EXPECT_TRUE(menu.IsWindowVisible()) << "Left in a top-level menu does nothing";
    PostKey(menu, VK_END);
    PostKey(menu, VK_RIGHT);
    ASSERT_TRUE(child.IsWindowVisible());
    EXPECT_EQ(GetFocus(), child.GetSafeHwnd());
    // Left is sent to the child, which now has the focus. It closes just that level, and "More"
    // stays hot in the parent, which is why Return can open the child again.
    PostKey(child, VK_LEFT);
    EXPECT_FALSE(child.IsWindowVisible());
    EXPECT_EQ(GetFocus(), menu.GetSafeHwnd()) << "the focus back with the parent, the tree open";
    EXPECT_TRUE(menu.IsWindowVisible());
    PostKey(menu, VK_RETURN);
    EXPECT_TRUE(child.IsWindowVisible()) << "Return on a sub-menu item opens it";
    menu.DestroyWindow();
}

TEST_F(PopupMenuTest, ClickOnASubMenuItemSendsOnlyWhenAlwaysCommand)
{
    for (BOOL always : {FALSE, TRUE}) {
        // The owner is shared by both rounds, so a command recorded in one must not be counted in
        // the other.
        owner.commands.clear();
        CODPopupMenu menu, child;
        ASSERT_TRUE(menu.Create(&owner, 1, TRUE));
        // Both rounds build the same menu; only this flag differs. Without it a click on an item
        // that has a sub-menu sends nothing and leaves the tree open.
        menu.AppendItem("More", 300, "", always, 0);
        ASSERT_TRUE(child.Create(&menu, 1, FALSE));
        child.AppendItem("Inner", 200, "", FALSE, 0);
        menu.SetSubMenu(0, &child, 0);
        menu.TrackPopup(0, 100, 100, &owner);
        const POINT at = EntryCentre(menu, 0, 0);
        PostMouse(menu, WM_LBUTTONUP, at.x, at.y);
        // Gives the messages set off by the click time to be handled before the commands and the
        // window are checked.
        PumpFor(50);
        if (always) {
            EXPECT_EQ(owner.commands, std::vector<UINT>{300});
            EXPECT_EQ(menu.GetSafeHwnd(), nullptr) << "choosing destroys the tree";
        } else {
            EXPECT_TRUE(owner.commands.empty());
            EXPECT_NE(menu.GetSafeHwnd(), nullptr);
            menu.DestroyWindow();
        }
    }
}

TEST_F(PopupMenuTest, PlacementAtTheWorkAreaEdges)
{
    const RECT work = WorkArea();
    struct Case {
        UINT flags;
        bool right;  // near the right edge, else near the bottom
        const char* what;
    } cases[] = {
        {0, true, "flips left of x"},
        {CODPopupMenu::kKeepOnScreen, true, "pushed back to the right edge"},
        {0, false, "moves above y"},
        {CODPopupMenu::kKeepOnScreenToo, false, "pushed up to the bottom edge"},
    };
    for (const Case& c : cases) {
        CODPopupMenu menu;
        Fill(menu, {"A somewhat wider item", "Two", "Three"});
        // Five pixels before the edge, so the menu cannot fit there; the other coordinate is 200,
        // where it has room and must stay unmoved.
        const int x = c.right ? work.right - 5 : 200, y = c.right ? 200 : work.bottom - 5;
        menu.TrackPopup(c.flags, x, y, &owner);
        const RECT r = WindowRect(menu);
        const int w = r.right - r.left, h = r.bottom - r.top;
        const bool keep = c.flags != 0;
        if (c.right) {
            // With the edge at 1024 and a menu 150 wide, x is 1019. Without the flag the menu ends
            // at x, so its left is 869; with it the menu ends at the edge, so its left is 874.
            EXPECT_EQ(r.left, keep ? work.right - w : x - w) << c.what;
            EXPECT_EQ(r.top, y) << c.what;
        } else {
            // The same rule for the height: the menu's bottom lies at y without the flag and at
            // the edge of the work area with it.
            EXPECT_EQ(r.top, keep ? work.bottom - h : y - h) << c.what;
            EXPECT_EQ(r.left, x) << c.what;
        }
        menu.DestroyWindow();
    }
}

TEST_F(PopupMenuTest, FocusElsewhereClosesTheTree)
{
    CODPopupMenu menu, child;
    FillWithChild(menu, child);
    PostKey(menu, VK_END);
    PostKey(menu, VK_RIGHT);
    ASSERT_TRUE(child.IsWindowVisible());
    // Opening the child moved the focus into it without closing the parent, because the child
    // counts as part of the menu's own tree. The owner's window does not.
    EXPECT_TRUE(menu.IsMenuWindow(&child));
    owner.SetFocus();
    PumpFor(50);
    EXPECT_EQ(menu.GetSafeHwnd(), nullptr);
    EXPECT_EQ(child.GetSafeHwnd(), nullptr) << "the sub-menu goes with it";
    EXPECT_EQ(menu.GetMargins(), 4) << "back at the built-in defaults, not the constructor's 2";

    // The same two objects are filled and linked again, so a closed tree must be fit for a new
    // Create.
    FillWithChild(menu, child);
    // Sent, not posted: the tree must be gone when the call returns, with no messages pumped in
    // between.
    menu.SendMessage(WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_EQ(menu.GetSafeHwnd(), nullptr) << "another application's activation closes the menu";
}

TEST_F(PopupMenuTest, BandAndBorderImagesAnimateOnTheirOwnTimers)
{
    // Two 8 x 8 frames side by side.
    CClientDC screen(nullptr);
    CBitmap frames;
    // Nothing is drawn into the bitmap, as the test compares frame numbers and never pixels.
    frames.Attach(CreateCompatibleBitmap(screen, 16, 8));
    CODPopupMenu menu;
    Fill(menu, {"One"});
    CODImage& band = menu.GetBand(CODPopupMenu::kBandBottom)->GetImage();
    CODImage& edge = menu.CODBorder::images[CODBorder::kLeft];
    // Set before TrackPopup, because the image sizes feed into the layout: the edge image widens
    // the left border and the band image decides the band's height.
    for (CODImage* image : {&band, &edge}) ASSERT_TRUE(image->SetBitmap(&frames, -1, 2, 1, 2, 30, FALSE));
    menu.EnableBand(TRUE, CODPopupMenu::kBandBottom);
    ASSERT_TRUE(menu.SetItemBitmap(0, CODMenuItemStyle::kSlotLeft, &frames, -1, 2, 1, 2, 30, 0));
    CODImage* itemImage = menu.GetItem(0, 0)->GetImage(CODMenuItemStyle::kSlotLeft);
    menu.TrackPopup(0, 100, 100, &owner);
    const RECT r = WindowRect(menu);
    EXPECT_EQ(menu.GetBorderWidth().left, 8) << "the edge image sets its border width";
    // For an item 20 high this is 20 + 4 + 8 + 2 = 34. The 4 is the spacing above and below the
    // item, the 2 the top and bottom frame.
    EXPECT_EQ(r.bottom - r.top, menu.GetItemHeight() + 4 + 8 + 2) << "content, the band of the image's height, frame";
    ASSERT_TRUE(band.StartAnimation());
    ASSERT_TRUE(edge.StartAnimation());
    // The starting frames are noted after both animations have begun. The wait then needs both
    // images off their starting frame at the same poll, so one timer stepping only one of them is
    // not enough.
    const int bandFrame = band.GetFrame(), edgeFrame = edge.GetFrame();
    EXPECT_TRUE(PumpUntil([&] { return band.GetFrame() != bandFrame && edge.GetFrame() != edgeFrame; }, 2000))
        << "both step";
    // Hovering the item starts its own image, whose timer is the first of the owned images.
    const int itemFrame = itemImage->GetFrame();
    // The left border is now 8 wide, so x has to begin after it, while the top frame is still 1.
    const POINT over = {menu.GetBorderWidth().left + 4, 1 + 2 + menu.GetItemHeight() / 2};
    PostMouse(menu, WM_MOUSEMOVE, over.x, over.y);
    EXPECT_TRUE(itemImage->IsAnimating());
    EXPECT_TRUE(PumpUntil([&] { return itemImage->GetFrame() != itemFrame; }, 2000)) << "the item's image steps";
    menu.DestroyWindow();
}

// A self-deleting top-level menu whose window lives: Create starts a fresh menu in the same
// object, and its destructor ends it once; neither deletes it under the running code.
TEST_F(PopupMenuTest, ALiveSelfDeletingMenuIsFreedOnlyWhenItEnds)
{
    auto* menu = new CODPopupMenu(TRUE);
    {
        // Counts how often the object's memory is freed. The inner block ends this counter before
        // the pointer is given a new object.
        CountedFrees frees({menu});
        Fill(*menu, {"One", "Two"});
        // Create ends the window of the first menu, which would normally make a self-deleting menu
        // free itself. Here the object must survive and hold only the one new entry.
        Fill(*menu, {"Fresh"});
        EXPECT_EQ(frees.Of(menu), 0) << "Create goes on with the object";
        ASSERT_NE(menu->GetSafeHwnd(), nullptr);
        EXPECT_EQ(menu->GetEntryCount(0), 1);
        menu->TrackPopup(0, 100, 100, &owner);
        PostKey(*menu, VK_ESCAPE);
        // The object is gone by now; the pointer serves only as the address to look up.
        EXPECT_EQ(frees.Of(menu), 1) << "dismissed, the fresh menu deletes itself";
    }
    menu = new CODPopupMenu(TRUE);
    CountedFrees frees({menu});
    Fill(*menu, {"One"});
    // The destructor has to end a window that is still alive. The end of that window must not lead
    // to a second delete of the same object.
    delete menu;
    EXPECT_EQ(frees.Of(menu), 1) << "deleted once, not again inside its own destructor";
}

// A sub-menu deleted before its parent leaves the parent's list, so the parent neither opens
// nor destroys it afterwards, nor deletes it again when it deletes its own sub-menus.
TEST_F(PopupMenuTest, ASubMenuDeletedFirstLeavesItsParent)
{
    // Both kinds of child are tried, since the parent deletes a self-deleting sub-menu itself and
    // leaves the other to its holder. An explicit delete first must be safe with either.
    for (BOOL autoDelete : {FALSE, TRUE}) {
        CODPopupMenu menu;
        auto* child = new CODPopupMenu(autoDelete);
        CountedFrees frees({child});
        FillWithChild(menu, *child);
        ASSERT_EQ(menu.GetSubMenu(1, 0), child);
        delete child;
        EXPECT_EQ(menu.GetSubMenu(1, 0), nullptr) << "auto-delete " << autoDelete;
        // "More" is still an entry but has no sub-menu any more, so Right finds nothing to open
        // and the menu stays up.
        PostKey(menu, VK_END);
        PostKey(menu, VK_RIGHT);
        EXPECT_NE(menu.GetSafeHwnd(), nullptr) << "auto-delete " << autoDelete;
        menu.DestroyWindow();
        // Checked after the parent's end, so that a second delete by the parent would show as 2.
        EXPECT_EQ(frees.Of(child), 1) << "auto-delete " << autoDelete;
    }
}

// A sub-menu that Create started afresh while its parent still lists it is top-level again:
// the parent's end deletes the self-deleting one once, where its window's end deleted it first.
TEST_F(PopupMenuTest, ASubMenuStartedAfreshIsDeletedOnceWithItsParent)
{
    CODPopupMenu menu;
    auto* child = new CODPopupMenu(TRUE);
    CountedFrees frees({child});
    FillWithChild(menu, *child);
    // Makes the child top-level again without taking it off the parent's list, as the check below
    // shows. The parent's end therefore still reaches it and must free it exactly once.
    ASSERT_TRUE(child->Create(&menu, 1, FALSE));
    child->AppendItem("Fresh", 201, "", FALSE, 0);
    ASSERT_EQ(menu.GetSubMenu(1, 0), child);
    menu.DestroyWindow();
    EXPECT_EQ(frees.Of(child), 1);
}

// A sub-menu that outlives its parent keeps no link to it: one without a window, which the
// parent's end does not reset, and one linked past the parent's last entry, which the parent
// does not list. Either would walk up to the dead parent when it opens or closes.
TEST_F(PopupMenuTest, ASubMenuThatOutlivesItsParentForgetsIt)
{
    // Declared before the parent is made and never given a window, unlike the second menu, so the
    // end of the parent's window has nothing to reset in it.
    CODPopupMenu windowless, pastTheEnd;
    ASSERT_TRUE(pastTheEnd.Create(&owner, 1, FALSE));
    auto* menu = new CODPopupMenu;
    Fill(*menu, {"One", "More"});
    ASSERT_TRUE(menu->SetSubMenu(1, &windowless, 0));
    // The parent has entries 0 and 1, so 2 is one past the last. The call still succeeds and sets
    // the child's parent link, though no entry of the parent leads back to the child.
    ASSERT_TRUE(menu->SetSubMenu(2, &pastTheEnd, 0));
    ASSERT_EQ(pastTheEnd.GetParentMenu(), menu);
    // Both links must be cleared by the parent's destructor, since the two sub-menus are destroyed
    // only when the test returns.
    delete menu;
    EXPECT_EQ(windowless.GetParentMenu(), nullptr);
    EXPECT_EQ(pastTheEnd.GetParentMenu(), nullptr);
}

}  // namespace
