// The list control as a tree: inserting at each place, deleting with the focus kept, expanding,
// the item walk, sorting both kinds of list, the plus and minus boxes and dotted lines read back
// as pixels, and the rows as text on the clipboard.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "CODEdit.h"
#include "ListCtrlFixture.h"
#include "PixelCanvas.h"

namespace {

// Drives the list control as a tree and as a flat list, and checks what it displays, notifies,
// draws and copies. Items are added by text and remembered in a map under that text, so tests name
// nodes and expected rows with the same strings; the entry of a deleted node must not be used
// again. Rows number the items as stored, while the display order follows the tree, sorting and
// collapsing, and many checks set one against the other. The drawing tests reuse the map but build
// their own list with known colours and row height, so that single pixels can be predicted.
struct TreeFixture : ListFixture {
    std::map<std::string, ODListTreeNode*> items;

    void SetUp() override
    {
        ListFixture::SetUp();
        Make(ODLS_TREE);
        Columns({100, 100});
    }
    ODListTreeNode* Add(const char* text, ODListTreeNode* parent = ODLTI_ROOT, ODListTreeNode* after = ODLTI_LAST,
                        int ownColumn = -1)
    {
        ODListTreeNode* item = list.InsertTreeItem(text, -1, -1, -1, parent, after, ownColumn);
        EXPECT_NE(item, nullptr) << text;
        // A second item with the same text would replace the first in the map, so texts have to be
        // unique within a test.
        items[text] = item;
        return item;
    }
    // A{A1{A11}, A2}, B, with A and A1 expanded.
    void Family()
    {
        // Parents go in before their children because each lookup must find an existing node; a
        // missing name would quietly add a null entry. The rows come out as A 0, A1 1, A11 2, A2
        // 3, B 4, which the deletion tests rely on.
        Add("A");
        Add("A1", items["A"]);
        Add("A11", items["A1"]);
        Add("A2", items["A"]);
        Add("B");
        ASSERT_TRUE(list.Expand(items["A"], ODLE_EXPAND));
        ASSERT_TRUE(list.Expand(items["A1"], ODLE_EXPAND));
    }
    std::string NameOf(const ODListTreeNode* item) const
    {
        for (const auto& [name, node] : items)
            if (node == item)
                return name;
        // ODLTI_ROOT is not in the map, so it reads as "<unknown>" in failure messages.
        return item ? "<unknown>" : "<none>";
    }
    std::string Focused() { return NameOf(list.GetNextItem(nullptr, ODLGN_FOCUSED)); }
    std::vector<std::string> Displayed() { return Shown(0); }
    // Looks the state up by row and not by display position, so it also works for items hidden by
    // a collapse. The name must be in the map, as the node is dereferenced at once.
    BOOL Selected(const char* name) { return (list.GetItemState(items[name]->row) & ODLIS_SELECTED) != 0; }
};

using Names = std::vector<std::string>;

TEST_F(TreeFixture, SortedInsertsDisplayInOrderWhileRowsKeepTheirs)
{
    Add("C", ODLTI_ROOT, ODLTI_SORT);
    Add("A", ODLTI_ROOT, ODLTI_SORT);
    Add("B", ODLTI_ROOT, ODLTI_SORT);
    EXPECT_EQ(Displayed(), (Names{"A", "B", "C"}));
    // C, A and B were inserted in this order and take rows 0, 1 and 2, wherever sorting displays
    // them.
    EXPECT_EQ(list.GetItemText(0, 0), "C");
    EXPECT_EQ(list.GetItemText(1, 0), "A");
    EXPECT_EQ(list.GetItemText(2, 0), "B");
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(list.GetItemRow(list.GetRowItem(row)), row);
        // Top-level items are level 1, their children level 2.
        EXPECT_EQ(list.GetRowItem(row)->level, 1);
    }
}

TEST_F(TreeFixture, EachInsertPlace)
{
    Add("A");
    Add("B");
    Add("C", ODLTI_ROOT, ODLTI_FIRST);
    // An item given as the place means directly behind it: D lands between A and B.
    Add("D", ODLTI_ROOT, items["A"]);
    EXPECT_EQ(Displayed(), (Names{"C", "A", "D", "B"}));
    Add("A-last", items["A"]);
    Add("A-first", items["A"], ODLTI_FIRST);
    Add("A-foreign", items["A"], items["B"]);  // not a child of A: the end of A's children
    // An item that gets children starts collapsed, so none of the three is displayed before this
    // call.
    ASSERT_TRUE(list.Expand(items["A"], ODLE_EXPAND));
    EXPECT_EQ(Displayed(), (Names{"C", "A", "A-first", "A-last", "A-foreign", "D", "B"}));
    EXPECT_EQ(items["A-first"]->level, 2);
    ODListItem indent = {};
    indent.mask = ODLIF_INDENT;
    indent.row = items["A-first"]->row;
    ASSERT_TRUE(list.GetItem(&indent));
    // The indent of a tree row equals its level, here 2 for a child of a top-level item.
    EXPECT_EQ(indent.indent, 2);
    EXPECT_TRUE(list.GetItemState(items["A"]->row) & ODLIS_EXPANDED);
    EXPECT_FALSE(list.GetItemState(items["C"]->row) & (ODLIS_EXPANDED | ODLIS_COLLAPSED)) << "no children";
    ASSERT_TRUE(list.Expand(items["A"], ODLE_TOGGLE));
    EXPECT_TRUE(list.GetItemState(items["A"]->row) & ODLIS_COLLAPSED);
    EXPECT_EQ(Displayed(), (Names{"C", "A", "D", "B"}));
}

TEST_F(TreeFixture, RefusalsOutsideTheTreeAndForNullItems)
{
    Add("A");
    ODListItem plain = {};
    plain.mask = ODLIF_TEXT;
    plain.text = const_cast<LPSTR>("x");
    // Rows of a tree come and go only through the tree calls; the flat insert and delete answer -2
    // and change nothing that the calls below depend on.
    EXPECT_EQ(list.InsertItem(&plain), -2);
    EXPECT_EQ(list.DeleteItem(0), -2);
    EXPECT_EQ(list.InsertTreeItem(nullptr, ODLTI_ROOT, ODLTI_LAST), nullptr);
    EXPECT_FALSE(list.DeleteTreeItem(nullptr));
    EXPECT_FALSE(list.DeleteTreeItem(ODLTI_ROOT));
    EXPECT_FALSE(list.Expand(nullptr, ODLE_EXPAND));
    // A code that is not one of the expand actions is refused even for a valid item.
    EXPECT_FALSE(list.Expand(items["A"], 3));
    EXPECT_FALSE(list.ExpandAll(nullptr, ODLE_EXPAND));
    EXPECT_FALSE(list.EnsureItemVisible(nullptr, TRUE));
    EXPECT_EQ(list.CountChildren(nullptr, TRUE), 0);
    EXPECT_EQ(list.GetItemRow(nullptr), -1);
    EXPECT_EQ(list.GetRowItem(-1), nullptr);

    CODListCtrl flat;
    ASSERT_TRUE(flat.Create(WS_CHILD, {0, 0, 100, 100}, &dialog, kListId + 1));
    EXPECT_EQ(flat.InsertTreeItem("x", -1, -1, -1, ODLTI_ROOT, ODLTI_LAST), nullptr);
    EXPECT_EQ(flat.GetItemCount(), 0);
    // With both styles set, owner data wins over the tree and the insert is refused.
    CODListCtrl ownerData;
    ASSERT_TRUE(ownerData.Create(WS_CHILD | ODLS_TREE | ODLS_OWNERDATA, {0, 0, 100, 100}, &dialog, kListId + 2));
    EXPECT_EQ(ownerData.InsertTreeItem("x", -1, -1, -1, ODLTI_ROOT, ODLTI_LAST), nullptr);
}

TEST_F(TreeFixture, NextItemByCode)
{
    Family();
    ODListTreeNode* a = items["A"];
    ODListTreeNode* a1 = items["A1"];
    ODListTreeNode* a11 = items["A11"];
    ODListTreeNode* a2 = items["A2"];
    ODListTreeNode* b = items["B"];
    // NEXT and PREVIOUS stay within one sibling list: A2 has no next item although B follows it on
    // the screen. Top-level items report no parent instead of the root, and the root answers only
    // for its first child. Codes 6 and -1 stand for unknown ones and give null.
    struct Case {
        ODListTreeNode* item;
        int code;
        ODListTreeNode* expected;
    } cases[] = {
        {a11, ODLGN_TOP, a},
        {a, ODLGN_TOP, a},
        {a1, ODLGN_NEXT, a2},
        {a2, ODLGN_NEXT, nullptr},
        {a2, ODLGN_PREVIOUS, a1},
        {a1, ODLGN_PREVIOUS, nullptr},  // a first child
        {a11, ODLGN_PARENT, a1},
        {a, ODLGN_PARENT, nullptr},  // a top-level item
        {a, ODLGN_CHILD, a1},
        {a11, ODLGN_CHILD, nullptr},
        {ODLTI_ROOT, ODLGN_CHILD, a},
        {ODLTI_ROOT, ODLGN_NEXT, nullptr},
        {ODLTI_ROOT, ODLGN_PARENT, nullptr},
        {ODLTI_ROOT, ODLGN_TOP, nullptr},
        {b, 6, nullptr},
        {b, -1, nullptr},
        {nullptr, ODLGN_NEXT, nullptr},
        {nullptr, ODLGN_FOCUSED, nullptr},  // nothing focused yet
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.GetNextItem(c.item, c.code), c.expected) << NameOf(c.item) << " code " << c.code;

    list.SelectTreeItem(a2, FALSE);
    // The focus query ignores the item passed in: B goes in and A2 comes out.
    EXPECT_EQ(list.GetNextItem(b, ODLGN_FOCUSED), a2);
    EXPECT_TRUE(list.ItemHasChildren(a1));
    EXPECT_FALSE(list.ItemHasChildren(a11));
    EXPECT_FALSE(list.ItemHasChildren(nullptr));
    // IsParentOf looks at one level only, IsAncestorOf at any depth, so A is an ancestor of A11
    // but not its parent.
    EXPECT_TRUE(list.IsParentOf(a, a1));
    EXPECT_FALSE(list.IsParentOf(a, a11));
    EXPECT_TRUE(list.IsParentOf(ODLTI_ROOT, b));
    EXPECT_TRUE(list.IsAncestorOf(a, a11));
    EXPECT_FALSE(list.IsAncestorOf(a11, a));
    EXPECT_FALSE(list.IsAncestorOf(b, a11));
    // FALSE counts direct children, A1 and A2; TRUE adds A11 for 3, and from the root it reaches
    // all five items.
    EXPECT_EQ(list.CountChildren(a, FALSE), 2);
    EXPECT_EQ(list.CountChildren(a, TRUE), 3);
    EXPECT_EQ(list.CountChildren(ODLTI_ROOT, TRUE), 5);
}

TEST_F(TreeFixture, CollapsingOverTheFocusMovesItUpAndDeselectsTheDescendants)
{
    Family();
    // TRUE as the second argument keeps the earlier selection, so A1, B and A11 end up selected
    // with the focus on the last one, A11.
    list.SelectTreeItem(items["A1"], FALSE);
    list.SelectTreeItem(items["B"], TRUE);
    list.SelectTreeItem(items["A11"], TRUE);
    ASSERT_EQ(Focused(), "A11");
    ASSERT_TRUE(Selected("A1") && Selected("A11"));

    ASSERT_TRUE(list.Expand(items["A"], ODLE_COLLAPSE));
    EXPECT_EQ(Displayed(), (Names{"A", "B"}));
    EXPECT_EQ(Focused(), "A");
    EXPECT_EQ(list.GetFocus(nullptr), 0);
    EXPECT_TRUE(list.GetItemState(items["A"]->row) & ODLIS_FOCUSED);
    EXPECT_FALSE(list.GetItemState(items["A11"]->row) & ODLIS_FOCUSED);
    EXPECT_FALSE(Selected("A1"));
    EXPECT_FALSE(Selected("A11"));
    EXPECT_TRUE(Selected("B")) << "not below the collapsed item";

    // Expanding again shows the rows; the focus stays on its item at its new place.
    list.SelectTreeItem(items["B"], FALSE);
    ASSERT_TRUE(list.Expand(items["A"], ODLE_EXPAND));
    EXPECT_EQ(Displayed(), (Names{"A", "A1", "A11", "A2", "B"}));
    EXPECT_EQ(Focused(), "B");
    // GetFocus answers a display position: B stood at 1 while A was collapsed and is at 4 once the
    // three rows above it are back.
    EXPECT_EQ(list.GetFocus(nullptr), 4);
}

TEST_F(ListFixture, CollapsingNearTheEndFillsThePageAgain)
{
    Make(ODLS_TREE | ODLS_NOHEADER, {0, 0, 300, 200});
    Columns({100});
    list.SetRowHeight(20);
    ODListTreeNode* last = nullptr;
    for (int i = 0; i < 10; ++i)
        last = list.InsertTreeItem(std::to_string(i).c_str(), -1, -1, -1, ODLTI_ROOT, ODLTI_LAST);
    for (int i = 0; i < 10; ++i) ASSERT_NE(list.InsertTreeItem("child", -1, -1, -1, last, ODLTI_LAST), nullptr);
    ASSERT_TRUE(list.Expand(last, ODLE_EXPAND));
    // Ten top-level rows and ten children of the last one make 20 positions, so position 10 is the
    // first child.
    list.ScrollTo(SB_VERT, 10);
    ASSERT_EQ(list.GetTopPosition(), 10);
    ASSERT_TRUE(list.Expand(last, ODLE_COLLAPSE));
    const int whole = list.GetVisibleCount(TRUE);
    ASSERT_GT(whole, 5);
    // Only positions 0 to 9 are left after the collapse, so a top of 10 would show an empty page.
    // With nine whole rows visible, for example, the top has to go back to 1.
    EXPECT_EQ(list.GetTopPosition(), 10 - whole) << "the page ends at the last row";
}

TEST_F(TreeFixture, ExpandAllByLevelAndEnsureItemVisible)
{
    Family();
    // A level of -1 means no limit, so A1 is collapsed too, although it is hidden beneath A.
    ASSERT_TRUE(list.ExpandAll(ODLTI_ROOT, ODLE_COLLAPSE, -1));
    EXPECT_EQ(Displayed(), (Names{"A", "B"}));
    // One level opens A but not its child A1, so A11 stays hidden.
    ASSERT_TRUE(list.ExpandAll(ODLTI_ROOT, ODLE_EXPAND, 1));
    EXPECT_EQ(Displayed(), (Names{"A", "A1", "A2", "B"})) << "A1 stays collapsed below the limit";
    ASSERT_TRUE(list.ExpandAll(items["A"], ODLE_EXPAND, -1));
    EXPECT_EQ(Displayed(), (Names{"A", "A1", "A11", "A2", "B"}));

    ASSERT_TRUE(list.ExpandAll(ODLTI_ROOT, ODLE_COLLAPSE, -1));
    // A11 lies beneath two collapsed items, and both A and A1 have to open before it has a display
    // position.
    EXPECT_TRUE(list.EnsureItemVisible(items["A11"], TRUE));
    EXPECT_EQ(Displayed(), (Names{"A", "A1", "A11", "A2", "B"}));
}

TEST_F(TreeFixture, DeletingMovesAFocusBelowToTheNextSiblingOrTheParent)
{
    // The focus goes to the deleted item's next sibling, failing that to its parent, and failing
    // that nowhere. A previous sibling is not tried: deleting A2 moves the focus to A although A1
    // is still there, and deleting B leaves none although A remains.
    struct Case {
        const char* name;
        const char* deletedFirst;  // or null
        const char* focus;
        const char* deleted;
        const char* focusAfter;
        Names shownAfter;
    } cases[] = {
        {"grandchild under a top-level item", nullptr, "A11", "A", "B", {"B"}},
        {"grandchild under a child", nullptr, "A11", "A1", "A2", {"A", "A2", "B"}},
        {"no next sibling: the parent", "A2", "A11", "A1", "A", {"A", "B"}},
        {"the item itself", nullptr, "A2", "A2", "A", {"A", "A1", "A11", "B"}},
        {"last top-level item: no focus", nullptr, "B", "B", "<none>", {"A", "A1", "A11", "A2"}},
        {"elsewhere: kept", nullptr, "A11", "B", "A11", {"A", "A1", "A11", "A2"}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(list.DeleteAllItems());
        // The nodes went with the rows, so the map has to be emptied before Family fills it again.
        items.clear();
        Family();
        if (c.deletedFirst) {
            ASSERT_TRUE(list.DeleteTreeItem(items[c.deletedFirst]));
            items.erase(c.deletedFirst);
        }
        list.SelectTreeItem(items[c.focus], FALSE);
        ASSERT_EQ(Focused(), c.focus) << c.name;
        // The pointer is taken out before the entry is erased, and the entry goes before the node
        // does, so NameOf cannot match a name to a deleted node.
        ODListTreeNode* gone = items[c.deleted];
        items.erase(c.deleted);
        ASSERT_TRUE(list.DeleteTreeItem(gone)) << c.name;
        EXPECT_EQ(Focused(), c.focusAfter) << c.name;
        EXPECT_EQ(Displayed(), c.shownAfter) << c.name;
        // Deleting moves later rows up, so every remaining node must have its stored row number
        // corrected, hidden or not.
        for (int row = 0; row < list.GetItemCount(); ++row) EXPECT_EQ(list.GetRowItem(row)->row, row) << c.name;
    }
}

TEST_F(TreeFixture, DeletingTellsTheParentOfEveryRowChildrenFirst)
{
    Family();
    dialog.Clear();
    ODListTreeNode* a = items["A"];
    const std::vector<ODListTreeNode*> expected = {items["A11"], items["A1"], items["A2"], a};
    ASSERT_TRUE(list.DeleteTreeItem(a));
    const std::vector<ODListNotify> notes = dialog.Notes(ODLN_ROWDELETED);
    ASSERT_EQ(notes.size(), expected.size());
    // Row numbers as they stand when each row goes: A11 is row 2; A1 is row 1; by then A2 has
    // moved from 3 to 1; A is last at 0.
    const int rowsAtTheTime[] = {2, 1, 1, 0};
    for (size_t i = 0; i < notes.size(); ++i) {
        // The nodes are gone by now, so the pointers are only compared and never followed.
        EXPECT_EQ(notes[i].treeItem, expected[i]) << i;
        EXPECT_EQ(notes[i].row, rowsAtTheTime[i]) << i;
    }
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(items["B"]->row, 0);
    EXPECT_EQ(list.GetItemText(0, 0), "B");

    dialog.Clear();
    ASSERT_TRUE(list.DeleteAllItems());
    // Clearing the whole list tells the parent as well, here about B, the one row left.
    EXPECT_EQ(dialog.Notes(ODLN_ROWDELETED).size(), 1u);
    EXPECT_EQ(list.GetNextItem(ODLTI_ROOT, ODLGN_CHILD), nullptr);
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(TreeFixture, SortingDescendingThenAscendingReordersEverySiblingList)
{
    Add("C");
    Add("A");
    Add("B");
    Add("y", items["A"]);
    Add("z", items["A"]);
    Add("x", items["A"]);
    ASSERT_TRUE(list.Expand(items["A"], ODLE_EXPAND));
    list.SelectTreeItem(items["z"], FALSE);

    ASSERT_TRUE(list.SortByColumn(0, FALSE));
    // Each sibling list is sorted by itself, so x, y and z turn round but stay beneath A.
    EXPECT_EQ(Displayed(), (Names{"C", "B", "A", "z", "y", "x"}));
    EXPECT_EQ(Focused(), "z");
    // Position 3 comes out for both directions, behind C, B, A here and behind A, x, y below, so
    // it is the name check that shows the focus kept its item.
    EXPECT_EQ(list.GetFocus(nullptr), 3);
    ASSERT_TRUE(list.SortByColumn(0, TRUE));
    EXPECT_EQ(Displayed(), (Names{"A", "x", "y", "z", "B", "C"}));
    EXPECT_EQ(Focused(), "z");
    EXPECT_EQ(list.GetFocus(nullptr), 3);
    EXPECT_EQ(list.GetItemText(0, 0), "C") << "rows keep their places";
}

TEST_F(TreeFixture, AnItemWithItsOwnColumnSortsByThatColumnsText)
{
    Add("a-own", ODLTI_ROOT, ODLTI_LAST, 1);  // sorts by column 1: "z"
    Add("m");
    ASSERT_TRUE(list.SetItemText(items["a-own"]->row, 1, "z"));
    ASSERT_TRUE(list.SortByColumn(0, TRUE));
    EXPECT_EQ(Displayed(), (Names{"m", "a-own"}));
    // With -1 the item has no column of its own, so the next sort compares "a-own" with "m" in
    // column 0 and the two change places.
    list.SetItemOwnColumn(items["a-own"], -1);
    ASSERT_TRUE(list.SortByColumn(0, TRUE));
    EXPECT_EQ(Displayed(), (Names{"a-own", "m"}));
}

TEST_F(ListFixture, ListSortDescendingThenAscendingKeepsRowsAndCells)
{
    Make(0);
    Columns({100, 100});
    Rows({"b", "c", "a"});
    // Column 1 holds each row's own number, so after a sort it shows which row stands where and
    // that its cells moved with it.
    for (int row = 0; row < 3; ++row) ASSERT_TRUE(list.SetItemText(row, 1, std::to_string(row).c_str()));
    list.SelectItem(0, FALSE);  // "b"
    ASSERT_TRUE(list.SortByColumn(0, FALSE));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"c", "b", "a"}));
    ASSERT_TRUE(list.SortByColumn(0, TRUE));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Shown(1), (std::vector<std::string>{"2", "0", "1"}));
    EXPECT_EQ(list.GetItemText(0, 0), "b");
    EXPECT_EQ(list.GetFocus(nullptr), 1) << "the focus follows its row";
}

// ---- drawing ----

struct TreeDrawFixture : TreeFixture {
    // The four colours differ from each other, so a pixel read back tells which part of the
    // drawing set it.
    static constexpr COLORREF kShadow = RGB(0, 128, 0), kText = RGB(0, 0, 255), kBack = RGB(255, 255, 255),
                              kLines = RGB(255, 0, 0);
    COLORREF savedShadow = 0;
    void SetUp() override
    {
        // The base of TreeFixture is called directly because TreeFixture's own SetUp would already
        // make the list, before the class colour is changed and with a header.
        ListFixture::SetUp();
        savedShadow = CODListCtrl::classColors[9];
        CODListCtrl::classColors[9] = kShadow;  // the 3D shadow, taken by a new list
        Make(ODLS_TREE | ODLS_NOHEADER, {0, 0, 200, 100});
        Columns({200});
        list.SetRowHeight(20);
        // Without images the boxes are drawn from lines in the colours set here, which is what the
        // pixel checks expect.
        list.SetDecorationImages(FALSE, nullptr, nullptr, nullptr);
        list.SetColor(CODListCtrl::kColorText, kText, FALSE);
        list.SetColor(CODListCtrl::kColorBackground, kBack, FALSE);
        list.SetColor(CODListCtrl::kColorTreeLines, kLines, FALSE);
    }
    // The class colours are shared by all lists, so a changed entry would carry over into later
    // tests.
    void TearDown() override { CODListCtrl::classColors[9] = savedShadow; }
    std::unique_ptr<PixelCanvas> Draw()
    {
        // The starting fill is none of the four colours, so a pixel that was never drawn cannot
        // pass for background.
        auto canvas = std::make_unique<PixelCanvas>(200, 100, 0x123456);
        list.DrawRows(canvas->Dc());
        return canvas;
    }
};

// A top-level row's box sits in the first row height: centre (10, 10), 9 pixels square.
TEST_F(TreeDrawFixture, PlusAndMinusBoxes)
{
    Add("P");
    Add("C", items["P"]);
    // Texts are blanked so that no letter can cover a checked pixel; the map still finds the items
    // by their old names.
    for (auto& [name, item] : items) ASSERT_TRUE(list.SetItemText(item->row, 0, ""));
    // Four pixels each way from the centre put the frame at 6 and 14, and the bar and the upright
    // run from 8 to 12. The point (30, 30) is where the child's box would have its centre, one row
    // height further right and down.
    struct Case {
        int code;
        int x, y;
        COLORREF colour;
        const char* what;
    } cases[] = {
        {ODLE_COLLAPSE, 6, 6, kShadow, "frame top left"},
        {ODLE_COLLAPSE, 14, 14, kShadow, "frame bottom right"},
        {ODLE_COLLAPSE, 15, 10, kBack, "right of the frame"},
        {ODLE_COLLAPSE, 7, 7, kBack, "inside"},
        {ODLE_COLLAPSE, 8, 10, kText, "bar's left end"},
        {ODLE_COLLAPSE, 12, 10, kText, "bar's right end"},
        {ODLE_COLLAPSE, 13, 10, kBack, "after the bar"},
        {ODLE_COLLAPSE, 10, 8, kText, "plus: upright"},
        {ODLE_COLLAPSE, 10, 12, kText, "plus: upright's foot"},
        {ODLE_EXPAND, 10, 8, kBack, "minus: no upright"},
        {ODLE_EXPAND, 10, 10, kText, "minus: the bar"},
        {ODLE_EXPAND, 30, 30, kBack, "no box for a row without children"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(list.Expand(items["P"], c.code));
        EXPECT_EQ(Draw()->At(c.x, c.y), c.colour) << c.what;
    }
    // The box call answers the left edge plus the row height, drawn or not.
    PixelCanvas canvas(40, 40);
    // Left edge 5 and row height 20 give 25, even though a right edge of 2 leaves no room to draw.
    EXPECT_EQ(list.DrawTreeBox(canvas.Dc(), 5, 0, 2, 20, FALSE), 25);
    // When no pixel differs from white, the left bound comes back as the canvas width, 40.
    EXPECT_EQ(canvas.BoundsOfOthers(0xFFFFFF).left, 40) << "nothing drawn when right < left";
}

// Rows A (expanded: A1, A2) and B, 20 pixels each: A's line down at x = 10 to B's top + 10, A1's
// at x = 30 to A2's top + 10; every second point set, the first one not.
TEST_F(TreeDrawFixture, DottedLinesAcrossSiblings)
{
    Add("A");
    Add("A1", items["A"]);
    Add("A2", items["A"]);
    Add("B");
    ASSERT_TRUE(list.Expand(items["A"], ODLE_EXPAND));
    for (auto& [name, item] : items) ASSERT_TRUE(list.SetItemText(item->row, 0, ""));
    // The point has an odd y on the way from A down to B, so it would be set if lines were drawn.
    EXPECT_NE(Draw()->At(10, 31), kLines) << "lines are off by default";
    list.SetTreeLines(TRUE);
    auto canvas = Draw();
    auto dotted = [&](int x, int y) { return canvas->At(x, y) == kLines; };
    for (int x = 16; x <= 25; ++x) EXPECT_EQ(dotted(x, 10), x % 2 == 1) << "A's line, x " << x;
    for (int y = 16; y < 70; ++y) EXPECT_EQ(dotted(10, y), y % 2 == 1) << "A down to B, y " << y;
    // 71 is odd and would be set if the line ran on, whereas an even point would prove nothing.
    EXPECT_FALSE(dotted(10, 71)) << "ends at B's top + 10";
    for (int y = 20; y < 50; ++y) EXPECT_EQ(dotted(30, y), y % 2 == 1) << "A1 down to A2, y " << y;
    EXPECT_FALSE(dotted(30, 51) || dotted(30, 53)) << "A2 has no next sibling";
    for (int x = 31; x <= 49; ++x) {
        // The row's line stops short of 48, so 47 is its last dot and 49 stays clear although it
        // is odd.
        EXPECT_EQ(dotted(x, 30), x % 2 == 1 && x < 48) << "A1's line, x " << x;
        EXPECT_EQ(dotted(x, 50), dotted(x, 30)) << "A2's line, x " << x;
    }
}

// ---- rows as text and the clipboard ----

std::string ClipboardNow()
{
    CString text;
    // A failed read gives a marker of its own, so an empty clipboard can be told from an empty
    // text.
    return CODEdit::GetClipboardText(text) ? std::string(static_cast<LPCSTR>(text)) : std::string("<empty>");
}

TEST_F(ListFixture, RowTextsOnTheClipboard)
{
    Make(0);
    Columns({60, 60, 60});
    Rows({"ab", "a\tb", "", "last"});
    ASSERT_TRUE(list.SetItemImage(0, 1, 3));
    ASSERT_TRUE(list.SetItemCheck(2, 0, 1));
    // Once its text is taken away, the cell is written as its check state, 1.
    ASSERT_TRUE(list.SetItemText(2, 0, nullptr));
    ASSERT_TRUE(list.SetItemText(3, 2, "end"));
    // The separator stands between columns and a line feed ends the row, so three columns always
    // give two separators, even around empty cells. A cell without text can still yield its image
    // number, like the 3 in row 0.
    struct Case {
        const char* what;
        std::vector<int> rows;
        std::string expected;
    } cases[] = {
        {"text, image, empty cell", {0}, "ab\t3\t\n"},
        {"the separator in a text becomes a blank", {1}, "a b\t\t\n"},
        {"a check state", {2}, "1\t\t\n"},
        {"rows in display order", {3, 0}, "ab\t3\t\nlast\t\tend\n"},
        {"nothing selected: the clipboard empty", {}, "<empty>"},
    };
    for (const Case& c : cases) {
        list.DeselectAll();
        for (int row : c.rows) list.SelectItem(row, TRUE);
        // With nothing selected the copy must also remove the text the case before left on the
        // clipboard.
        list.CopyToClipboard();
        EXPECT_EQ(ClipboardNow(), c.expected) << c.what;
    }
    ASSERT_TRUE(list.SetOption(14, ';'));
    EXPECT_EQ(std::string(list.GetRowText(0, CODListCtrl::exportSeparator)), "ab;3;\n");
    // The separator belongs to the class and not to this list, so the tab is put back for later
    // tests.
    ASSERT_TRUE(list.SetOption(14, '\t'));
    ASSERT_TRUE(list.HideAllColumns());
    // Without a visible column the row gives no text at all, not even the line feed.
    EXPECT_EQ(std::string(list.GetRowText(0, '\t')), "");
}

TEST_F(TreeFixture, TreeRowsAsTextWithMarksAndIndents)
{
    Family();
    Add("B1", items["B"]);  // B collapsed with a child
    // Each level below the first adds two blanks, followed by one character for the mark: minus,
    // plus, or a blank for a leaf. A2 at level 2 thus has 2 + 1 = 3 blanks before its text.
    struct Case {
        const char* name;
        std::string expected;
    } cases[] = {
        {"A", "-A\t\n"},                               // expanded with children, no indent text
        {"A1", "  -A1\t\n"}, {"A11", "     A11\t\n"},  // a leaf at level 3: the indent text twice and a blank
        {"A2", "   A2\t\n"}, {"B", "+B\t\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(std::string(list.GetRowText(items[c.name]->row, '\t')), c.expected) << c.name;

    list.SelectTreeItem(items["B"], FALSE);
    list.SelectTreeItem(items["A1"], TRUE);
    list.CopyToClipboard();
    // Lines follow the display and not the order of selecting: B was picked first but comes after
    // A1.
    EXPECT_EQ(ClipboardNow(), "  -A1\t\n+B\t\n");

    // A selected row hidden by a collapse elsewhere has no line.
    list.SelectTreeItem(items["A11"], TRUE);
    // B is selected last to take the focus away from A11. Collapsing over the focus would deselect
    // A11, and the case of a selected but hidden row would be lost.
    list.SelectTreeItem(items["B"], TRUE);
    ASSERT_TRUE(list.Expand(items["A1"], ODLE_COLLAPSE));
    ASSERT_TRUE(Selected("A11"));
    list.CopyToClipboard();
    // A1 now carries a plus because its mark follows the state at the time of the copy.
    EXPECT_EQ(ClipboardNow(), "  +A1\t\n+B\t\n");
}

}  // namespace
