// The list control's hit testing and selection with a recording parent that may veto changes.
#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <vector>

#include "ListCtrlFixture.h"

namespace {

// Runs a list of five rows and two columns through hit tests and selection calls, and compares the
// selected rows, the focus and the notifications the parent dialog recorded. SetUp makes the
// window first, then the columns, then the rows, so each test starts from the same list. Selected
// walks the list's own iteration, and StatesAgree holds that walk against the state bit of every
// row, so that the two ways of reading a selection cannot drift apart unnoticed. Tests that look
// at notifications clear the dialog's record just before the calls they judge.
struct SelectionFixture : ListFixture {
    void SetUp() override
    {
        ListFixture::SetUp();
        Make(0);
        Columns({100, 100});
        Rows({"apple", "banana", "avocado", "cherry", "date"});
    }
    std::set<int> Selected()
    {
        std::set<int> out;
        // The walk ends at -2, and each step starts from the row just returned. Collecting into a
        // set makes the comparisons independent of the order in which rows come.
        for (int row = list.GetFirstSelectedRow(); row != -2; row = list.GetNextSelectedRow(row)) out.insert(row);
        return out;
    }
    // Every row whose state bit agrees with the selected rows read back.
    bool StatesAgree()
    {
        const std::set<int> selected = Selected();
        // Compared in both directions: a bit on a row the walk misses fails, and so does a walked
        // row without its bit.
        for (int row = 0; row < list.GetItemCount(); ++row)
            if (((list.GetItemState(row) & ODLIS_SELECTED) != 0) != (selected.count(row) != 0))
                return false;
        return true;
    }
};

TEST_F(SelectionFixture, HitTestNamesRowColumnAndPart)
{
    EXPECT_EQ(list.HitTest(nullptr), -1);
    ASSERT_TRUE(list.SetItemCheck(2, 0, 1));
    ODListItem extra = {};
    extra.mask = ODLIF_EXTRAHEIGHT;
    extra.row = 3;
    extra.extraHeight = 10;
    ASSERT_TRUE(list.SetItem(&extra));
    ODListItem indent = {};
    indent.mask = ODLIF_INDENT;
    indent.row = 4;
    indent.indent = 1;
    ASSERT_TRUE(list.SetItem(&indent));
    // This list is not made as a tree; the indent and the collapsed state alone give row 4 a tree
    // box to hit.
    ASSERT_TRUE(list.SetItemState(4, ODLIS_COLLAPSED, ODLIS_COLLAPSED));

    const int margin = list.GetCellMargin(), height = list.GetRowHeight();
    RECT c01, c20, c30, c40;
    ASSERT_TRUE(list.GetCellRect(0, 1, &c01, 0));
    ASSERT_TRUE(list.GetCellRect(2, 0, &c20, 0));
    ASSERT_TRUE(list.GetCellRect(3, 0, &c30, 0));
    ASSERT_TRUE(list.GetCellRect(4, 0, &c40, 0));
    RECT textAfterCheck, checkBox;  // where the drawing puts them
    ASSERT_TRUE(list.GetSubItemRect(2, 0, &textAfterCheck, 3));
    ASSERT_TRUE(list.GetSubItemRect(2, 0, &checkBox, 2));
    const RECT rows = list.GetRowsRect();
    // A miss gives -2 for row and position but -1 for the column, while a point right of the
    // columns still names its row. Position equals row throughout because the display order is
    // untouched.
    struct Case {
        const char* name;
        int x, y;
        int result, column, position;
        UINT flags;
    } cases[] = {
        {"text", c01.left + margin + 3, c01.top + 2, 0, 1, 0, 0x008},
        {"inside the margin", c01.left + 2, c01.top + 2, 0, 1, 0, 0x001},
        {"right of the columns", 250, c01.top + 2, 0, -1, 0, 0x001},
        {"check box", checkBox.left + 1, c20.top + 2, 2, 0, 2, 0x004},
        {"between check box and text", checkBox.right + 1, c20.top + 2, 2, 0, 2, 0x001},
        {"text after the check box", textAfterCheck.left + 1, c20.top + 2, 2, 0, 2, 0x008},
        {"extra band", c30.left + 20, c30.top + height + 3, 3, -1, 3, 0x010},
        {"tree box", c40.left + 2, c40.top + 2, 4, 0, 4, 0x020},
        {"text after the indent", c40.left + height + margin + 2, c40.top + 2, 4, 0, 4, 0x008},
        {"below the last row", 20, rows.bottom - 2, -2, -1, -2, 0x001},
        {"on the header", 20, rows.top - 2, -2, -1, -2, 0x100},
        {"left of the list", -3, rows.top + 2, -2, -1, -2, 0x800},
        {"below and right", 320, 250, -2, -1, -2, 0x600},
    };
    for (const Case& c : cases) {
        ODListHitTest t = {};
        t.x = c.x;
        t.y = c.y;
        EXPECT_EQ(list.HitTest(&t), c.result) << c.name;
        EXPECT_EQ(t.row, c.result) << c.name;
        EXPECT_EQ(t.column, c.column) << c.name;
        EXPECT_EQ(t.position, c.position) << c.name;
        EXPECT_EQ(t.flags, c.flags) << c.name;
    }
}

TEST_F(SelectionFixture, RangesTogglesAndTheNotifications)
{
    dialog.Clear();
    // Judging by the results below, the first argument becomes the focus row and the second is the
    // anchor; the flags then select, keep the other rows, toggle, and notify.
    list.SelectRange(1, 1, TRUE, FALSE, FALSE, TRUE);
    EXPECT_EQ(Selected(), (std::set<int>{1}));
    ASSERT_EQ(dialog.Notes(ODLN_SELCHANGING).size(), 1u);
    const std::vector<ODListNotify> changed = dialog.Notes(ODLN_SELCHANGED);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].row, 1);
    EXPECT_EQ(changed[0].column, -1);
    // The reported state carries the focus bit too, since the call moves the focus together with
    // the selection.
    EXPECT_EQ(changed[0].state, UINT(ODLIS_SELECTED | ODLIS_FOCUSED));

    list.SelectRange(3, 1, TRUE, FALSE, FALSE, TRUE);  // Shift from the anchor
    EXPECT_EQ(Selected(), (std::set<int>{1, 2, 3}));
    int column = 0;
    EXPECT_EQ(list.GetFocus(&column), 3);
    // Row 1 stays selected but gives up the focus bit, so a focus move has to update two rows.
    EXPECT_EQ(list.GetItemState(1) & ODLIS_FOCUSED, 0u);
    EXPECT_NE(list.GetItemState(3) & ODLIS_FOCUSED, 0u);

    list.SelectRange(2, 2, TRUE, TRUE, TRUE, TRUE);  // Ctrl on a selected row
    EXPECT_EQ(Selected(), (std::set<int>{1, 3}));
    list.SelectRange(0, 0, TRUE, FALSE, FALSE, TRUE);  // a new single selection
    EXPECT_EQ(Selected(), (std::set<int>{0}));
    EXPECT_TRUE(StatesAgree());

    dialog.Clear();
    list.SelectRange(4, 4, FALSE, FALSE, FALSE, TRUE);  // the focus only
    EXPECT_EQ(Selected(), (std::set<int>{0}));
    EXPECT_EQ(list.GetFocus(nullptr), 4);
    EXPECT_TRUE(dialog.Notes(ODLN_SELCHANGING).empty());
}

TEST_F(SelectionFixture, AVetoedRowKeepsItsStateInsideAndOutsideTheRange)
{
    list.SelectRange(2, 2, TRUE, FALSE, FALSE, FALSE);
    dialog.onNotify = [](NMHDR* hdr) -> LRESULT {
        const auto* n = reinterpret_cast<ODListNotify*>(hdr);
        // A nonzero answer refuses the change for that row alone. The row is read only once the
        // code has matched, because other notifications need not carry an ODListNotify.
        return int(hdr->code) == ODLN_SELCHANGING && (n->row == 2 || n->row == 4) ? 1 : 0;
    };
    list.SelectRange(3, 4, TRUE, FALSE, FALSE, TRUE);  // 4 is vetoed, 2 lies outside and is vetoed
    EXPECT_EQ(Selected(), (std::set<int>{2, 3}));
    list.SelectRange(0, 1, TRUE, FALSE, FALSE, TRUE);
    // Rows 0 and 1 are selected and 3 is dropped, but row 2 refuses to be deselected and stays.
    EXPECT_EQ(Selected(), (std::set<int>{0, 1, 2}));
    EXPECT_TRUE(StatesAgree());
    dialog.Clear();
    list.SelectRange(1, 1, TRUE, FALSE, FALSE, FALSE);  // without notifications nothing is asked
    EXPECT_EQ(Selected(), (std::set<int>{1}));
    EXPECT_TRUE(dialog.Notes(ODLN_SELCHANGING).empty());
}

TEST_F(SelectionFixture, SingleSelectionTakesOnlyTheFocusRow)
{
    ASSERT_TRUE(list.ModifyStyle(0, ODLS_SINGLESEL));
    list.SelectRange(1, 1, TRUE, FALSE, FALSE, TRUE);
    // With several rows allowed, anchor 1 and focus 3 would give {1, 2, 3}; the single style cuts
    // the range to the focus row and drops row 1 despite the keep flag.
    list.SelectRange(3, 1, TRUE, TRUE, FALSE, TRUE);
    EXPECT_EQ(Selected(), (std::set<int>{3}));
    EXPECT_TRUE(StatesAgree());
}

TEST_F(SelectionFixture, WholeListOperationsAndReadingBack)
{
    list.SelectRange(1, 1, TRUE, FALSE, FALSE, FALSE);
    list.SelectAll();
    EXPECT_EQ(Selected(), (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(list.GetFocus(nullptr), 1);
    // Toggling 0 and 1 out of the full selection leaves {2, 3, 4}, which the inversion turns into
    // {0, 1}. The focus moves to row 0 here and the inversion leaves it there.
    list.SelectRange(0, 1, TRUE, TRUE, TRUE, FALSE);
    list.InvertSelection();
    EXPECT_EQ(Selected(), (std::set<int>{0, 1}));
    EXPECT_EQ(list.GetFocus(nullptr), 0);

    int out[1] = {-9};
    // The result counts the selected rows, not the stored ones: two rows with room for one still
    // give 2.
    EXPECT_EQ(list.GetSelectedRows(out, 1), 2);
    EXPECT_EQ(out[0], 0);
    ASSERT_TRUE(list.SetDisplayOrder({4, 3, 2, 1, 0}));
    // In the reversed order row 0 stands at position 4 and row 1 at position 3, and positions come
    // back ascending.
    EXPECT_EQ(list.GetSelectedPositions(), (std::vector<int>{3, 4}));
    list.DeselectAll();
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(StatesAgree());
    ASSERT_TRUE(list.SetDisplayOrder({0, 1, 2, 3, 4}));

    // Patterns ignore case, so "A*" finds "apple" and "avocado". Further down, "?a*" finds
    // "banana" and "date" by their second letter.
    list.SelectMatching(0, "A*", FALSE);
    EXPECT_EQ(Selected(), (std::set<int>{0, 2}));
    list.SelectMatching(0, "?a*", TRUE);  // added to what is there
    EXPECT_EQ(Selected(), (std::set<int>{0, 1, 2, 4}));
    list.SelectMatching(0, "*rr?", FALSE);
    EXPECT_EQ(Selected(), (std::set<int>{3}));

    const INT_PTR data[] = {5, -3, 10, 6, 0};
    for (int row = 0; row < 5; ++row) ASSERT_TRUE(list.SetItemData(row, DWORD_PTR(data[row])));
    list.SelectByData(0, 5, FALSE);  // signed: -3 is below 5
    // The bound itself counts: 5, -3 and 0 match, while 10 and 6 do not.
    EXPECT_EQ(Selected(), (std::set<int>{0, 1, 4}));
    EXPECT_TRUE(StatesAgree());
}

}  // namespace
