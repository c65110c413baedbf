// The list control: its cell strings, rows and cells with a recording parent, owner data,
// finding, columns and the header (clicks by real input), the saved layout, geometry and
// scrolling (also with a scroll container's bars), drawing read back from a pixel canvas, the
// skin and the list-view messages.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CODListCtrl.h"
#include "CSBContainerWnd.h"
#include "CWinApp.h"
#include "ListCtrlFixture.h"
#include "ListTestSupport.h"
#include "ODCtrlLib.h"
#include "PixelCanvas.h"
#include "SkinTestSupport.h"
#include "TempFolder.h"

namespace {

// ---- cell strings ----

struct CellRead {
    // `size` goes in as the size of the buffer and comes back as the length of the stored text, or
    // -1 when the cell has no text.
    int result, image, overlay, check, colour, size;
    std::string text;
};

CellRead Read(const CODListCellString& s, int n, int bufferSize = 300)
{
    CellRead r{};
    // Filled with 'x', so a terminator found in the text was written by ParseCell. At least one
    // byte is allocated, even for a buffer size of 0.
    std::vector<char> buffer(size_t(std::max(bufferSize, 1)), 'x');
    r.size = bufferSize;
    r.result = s.ParseCell(n, &r.image, &r.overlay, &r.check, &r.colour, buffer.data(), &r.size);
    r.text = bufferSize > 0 ? buffer.data() : "";
    return r;
}

TEST(CODListCellString, CellsWriteAndReadBack)
{
    const std::string long255(255, 'w');
    // A cell is stored as its four numbers and the text length in brackets, then the text, then
    // the separator. The length makes separators inside the text harmless: "a|b||" is stored with
    // 5 and ends after five characters, not at its first bar. A text that is absent has length -1,
    // an empty one 0.
    struct Case {
        const char* name;
        int image, overlay, check, colour;
        const char* text;
        int bufferSize;
        const char* stored;  // nullptr: not checked
        int size;
        std::string readText;
    } cases[] = {
        {"image and text", 2, -1, -1, -1, "abc", 300, "(2,-1,-1,-1,3)abc|", 3, "abc"},
        {"three-byte buffer", 2, -1, -1, -1, "abc", 3, nullptr, 3, "ab"},
        {"no text", -1, -1, 5, -1, nullptr, 300, "(-1,-1,5,-1,-1)|", -1, ""},
        {"empty text", -1, -1, -1, 1, "", 300, "(-1,-1,-1,1,0)|", 0, ""},
        {"text holding the separator", 1, -1, -1, -1, "a|b||", 300, "(1,-1,-1,-1,5)a|b|||", 5, "a|b||"},
        {"255 bytes with large numbers", 2147483647, -2147483647, 7, 1000000, long255.c_str(), 300, nullptr, 255,
         long255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CODListCellString s;
        // The second cell stays empty and serves as a probe: if the first cell's length were read
        // wrongly, the second would not be found.
        s.ResetCells(2);
        ASSERT_TRUE(s.ReplaceCell(0, c.image, c.overlay, c.check, c.colour, c.text));
        if (c.stored) {
            EXPECT_EQ(s.Str().substr(0, strlen(c.stored)), c.stored);
        }
        const CellRead r = Read(s, 0, c.bufferSize);
        EXPECT_EQ(r.result, 1);
        EXPECT_EQ(r.image, c.image);
        EXPECT_EQ(r.overlay, c.overlay);
        EXPECT_EQ(r.check, c.check);
        EXPECT_EQ(r.colour, c.colour);
        // The length reported is that of the whole text even when the buffer is smaller: with
        // three bytes "abc" reads as "ab" and a terminator, but the size is 3.
        EXPECT_EQ(r.size, c.size);
        EXPECT_EQ(r.text, c.readText);
        // The cell after it is still found whole.
        EXPECT_EQ(Read(s, 1).result, 0);
        EXPECT_EQ(s.CellCount(), 2);
    }
}

TEST(CODListCellString, EmptyCellsMissingCellsAndTheSeparatorOption)
{
    CODListCellString s;
    s.ResetCells(3);
    EXPECT_EQ(s.Str(), "(-1,-1,-1,-1,-1)|(-1,-1,-1,-1,-1)|(-1,-1,-1,-1,-1)|");
    // ParseCell tells three results apart: 1 for a cell with content, 0 for an empty one, -1 for a
    // cell that does not exist.
    const CellRead empty = Read(s, 1);
    EXPECT_EQ(empty.result, 0);
    EXPECT_EQ(empty.size, -1);
    EXPECT_EQ(Read(s, 3).result, -1) << "a cell beyond the last is refused, not wrapped to cell 0";
    EXPECT_FALSE(s.ReplaceCell(3, 1, 1, 1, 1, "x"));
    EXPECT_TRUE(s.DeleteCell(1));
    EXPECT_EQ(s.CellCount(), 2);
    // One of three cells is gone, so only 0 and 1 are left and 2 is refused.
    EXPECT_FALSE(s.DeleteCell(2));

    // The separator is shared by all cell strings, so it has to be set back to '|' below, or every
    // later test would read and write with '#'.
    CODListCellString::SetSeparator('#');
    CODListCellString t;
    t.ResetCells(1);
    EXPECT_EQ(t.Str(), "(-1,-1,-1,-1,-1)#");
    CODListCellString::SetSeparator('|');
    EXPECT_EQ(CODListCellString::EmptyCell(), "(-1,-1,-1,-1,-1)|");
}

// ---- windows ----

TEST_F(ListFixture, InsertingAtTheTopMovesRowsSelectionAndFocus)
{
    Make(0);
    Columns({100, 100});
    Rows({"r0", "r1"});
    EXPECT_EQ(list.GetItemCount(), 2);
    // Row 1 gets both the selection and the focus; the insert above it has to carry both to row 2
    // and leave row 1, which is now "r0", unselected.
    ASSERT_TRUE(list.SetItemState(1, ODLIS_SELECTED, ODLIS_SELECTED));
    ASSERT_TRUE(list.SetFocusCell(1, -1));
    EXPECT_EQ(list.InsertItem(0, "new"), 0);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"new", "r0", "r1"}));
    EXPECT_TRUE(list.GetItemState(2) & ODLIS_SELECTED);
    EXPECT_FALSE(list.GetItemState(1) & ODLIS_SELECTED);
    EXPECT_EQ(list.GetFocus(nullptr), 2);

    // The caller's state cannot select; the state setter can.
    ODListItem item = {};
    // Sent through SetItem, the bold bit is taken and the selected bit dropped, so a caller
    // filling in an item cannot change the selection by accident.
    item.mask = ODLIF_STATE;
    item.row = 0;
    item.state = ODLIS_SELECTED | ODLIS_BOLD;
    ASSERT_TRUE(list.SetItem(&item));
    EXPECT_EQ(list.GetItemState(0), ODLIS_BOLD);
    ASSERT_TRUE(list.SetItemState(0, ODLIS_SELECTED, ODLIS_SELECTED));
    EXPECT_EQ(list.GetItemState(0), ODLIS_BOLD | ODLIS_SELECTED);

    // Accessors refuse what is not there.
    EXPECT_EQ(list.GetItemImage(0, 2), -1);
    // Row 7 and columns 2 and 5 do not exist here; the getters answer -1 and the setter FALSE.
    EXPECT_EQ(list.GetItemCheck(7, 0), -1);
    EXPECT_FALSE(list.SetItemText(0, 5, "x"));
    EXPECT_EQ(list.GetTableColor(0), COLORREF(-1));

    // Deleting tells the parent with the row's data.
    ASSERT_TRUE(list.SetItemData(1, 77));
    dialog.Clear();
    EXPECT_EQ(list.DeleteItem(1), 1);
    const auto deleted = dialog.Notes(ODLN_ROWDELETED);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].row, 1);
    EXPECT_EQ(deleted[0].data, 77u);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"new", "r1"}));
    // "r1" moved up from row 2 to row 1 and took its selection along.
    EXPECT_TRUE(list.GetItemState(1) & ODLIS_SELECTED);
    EXPECT_EQ(list.DeleteItem(-1), 0);
    dialog.Clear();
    EXPECT_TRUE(list.DeleteAllItems());
    // Emptying the list sends one notice per row, not a single one for all, so a parent that frees
    // row data needs no second path.
    EXPECT_EQ(dialog.Notes(ODLN_ROWDELETED).size(), 2u);
    EXPECT_EQ(list.GetItemCount(), 0);
}

TEST_F(ListFixture, AListPlacedOnADialogIsSubclassedAndInitialised)
{
    // Made by its class name, as a dialog template would do it, so no CODListCtrl::Create runs.
    // SubclassWindow has to do the set-up, the header included.
    HWND hwnd = ::CreateWindowExA(0, "ODListCtrl", "", WS_CHILD | WS_VISIBLE | ODLS_NOSORTHEADER, 0, 0, 200, 100,
                                  dialog.m_hWnd, HMENU(UINT_PTR(kListId)), ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(hwnd);
    ASSERT_TRUE(list.SubclassWindow(hwnd));
    ASSERT_NE(list.GetHeaderCtrl(), nullptr);
    // The window carries a property under its class name whose value is a fixed code, so a window
    // can be recognised as this control from its handle alone.
    EXPECT_EQ(UINT_PTR(::GetPropA(hwnd, "ODListCtrl")), UINT_PTR(kODListCtrlCode));
    EXPECT_EQ(list.GetStyle() & 0xFFFF, ODLS_NOSORTHEADER);
    Columns({100});
    Rows({"b", "a"});
    // The header's click notice is sent by hand; the zeroed structure means header item 0. The
    // style stops the sorting only: the parent is still told once.
    NMHEADERA click = {};
    click.hdr.hwndFrom = list.GetHeaderCtrl()->m_hWnd;
    click.hdr.code = UINT(HDN_ITEMCLICKA);
    list.SendMessage(WM_NOTIFY, 0, LPARAM(&click));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"b", "a"})) << "no sorting header";
    EXPECT_EQ(dialog.Notes(ODLN_HEADERCLICK).size(), 1u);
}

TEST_F(ListFixture, FindingRowsBothWaysWithWrapAndPrefix)
{
    Make(0);
    Columns({100});
    Rows({"apple", "banana", "apricot", "cherry"});
    // The search begins at the row next to `start`, so "ap" from row 0 finds row 2 and not row 0.
    // A start of -2 means the first row, or the last one when searching backwards. -2 is also the
    // answer for nothing found.
    struct Case {
        UINT flags;
        const char* text;
        int start, found;
    } cases[] = {
        {ODLFI_TEXT, "banana", -2, 1},
        {ODLFI_TEXT | ODLFI_PARTIAL, "ap", -2, 0},
        {ODLFI_TEXT | ODLFI_PARTIAL, "ap", 0, 2},
        {ODLFI_TEXT | ODLFI_PARTIAL | ODLFI_BACKWARDS, "ap", 3, 2},
        {ODLFI_TEXT, "apple", 3, -2},
        {ODLFI_TEXT | ODLFI_WRAP, "apple", 3, 0},
        {ODLFI_TEXT | ODLFI_WRAP, "apple", 0, -2},
        {ODLFI_TEXT | ODLFI_WRAP, "zzz", -2, -2},
        {ODLFI_TEXT | ODLFI_WRAP | ODLFI_BACKWARDS, "cherry", -2, 3},
        {ODLFI_TEXT | ODLFI_BACKWARDS, "cherry", 0, -2},
    };
    for (const Case& c : cases) {
        ODListFindInfo info = {c.flags, c.text, 0, 0, 0};
        EXPECT_EQ(list.FindItem(&info, 0, c.start), c.found) << c.text << " from " << c.start;
    }
    // A missing search structure gives -1, a different answer from the -2 for no match.
    EXPECT_EQ(list.FindItem(nullptr, 0, -2), -1);

    // The list-view messages follow the common control's rules: a start of -1 searches from the
    // beginning, and -1 means not found.
    struct LvCase {
        UINT flags;
        const char* text;
        int found;
    } lv[] = {{LVFI_STRING, "banana", 1}, {LVFI_STRING | LVFI_PARTIAL, "apr", 2}, {LVFI_STRING | LVFI_WRAP, "zzz", -1}};
    for (const LvCase& c : lv) {
        LVFINDINFOA info = {};
        info.flags = c.flags;
        info.psz = c.text;
        EXPECT_EQ(list.SendMessage(LVM_FINDITEMA, WPARAM(-1), LPARAM(&info)), c.found) << c.text;
    }
    EXPECT_EQ(list.SendMessage(LVM_FINDITEMA, WPARAM(-1), 0), -1);

    ASSERT_TRUE(list.SetItemText(0, 0, "abcdef"));
    char text[16] = "";
    LVITEMA item = {};
    item.pszText = text;
    // Room for four characters counts the terminator, so "abcdef" is cut to "abc" and the answer
    // is the 3 characters copied.
    item.cchTextMax = 4;
    EXPECT_EQ(list.SendMessage(LVM_GETITEMTEXTA, 0, LPARAM(&item)), 3);
    EXPECT_STREQ(text, "abc");
    item.iSubItem = -1;
    EXPECT_EQ(list.SendMessage(LVM_GETITEMTEXTA, 0, LPARAM(&item)), 0);
    item.iSubItem = 0;
    item.pszText = const_cast<LPSTR>("set");
    EXPECT_EQ(list.SendMessage(LVM_SETITEMTEXTA, 1, LPARAM(&item)), 1);
    EXPECT_EQ(std::string(list.GetItemText(1, 0)), "set");
}

TEST_F(ListFixture, ARowAsTextAndTheOptionsRefused)
{
    Make(0);
    Columns({60, 60, 60});
    // The tab inside the text has to be turned into a space, or the row would seem to have one
    // column more. A cell with only an image is written as its number, an empty one as nothing,
    // and the row ends with a line break.
    ASSERT_EQ(list.InsertItem(0, "a\tb"), 0);
    ASSERT_TRUE(list.SetItemImage(0, 1, 3));
    EXPECT_EQ(std::string(list.GetRowText(0, '\t')), "a b\t3\t\n");
    // Option 4 is refused with 3 but accepted with 0, so the value is checked as well as the
    // option's number; 0 and 16 are refused as numbers.
    struct Case {
        int option;
        DWORD_PTR value;
        BOOL accepted;
    } cases[] = {{4, 3, FALSE}, {11, 5, FALSE}, {16, 0, FALSE}, {0, 0, FALSE}, {4, 0, TRUE}, {13, 7, TRUE}};
    for (const Case& c : cases) EXPECT_EQ(list.SetOption(c.option, c.value), c.accepted) << c.option << " " << c.value;
    // With the selection-changing bit cleared nothing of that code reaches the parent.
    ASSERT_TRUE(list.SetOption(6, ~(1u << 3)));
    ODListNotify n = {};
    n.hdr.code = UINT(ODLN_SELCHANGING);
    // The parent would answer 1 if it were asked, so the 0 from SendNotify shows that the notice
    // was held back.
    dialog.notifyAnswers[UINT(ODLN_SELCHANGING)] = 1;
    EXPECT_EQ(list.SendNotify(&n.hdr), 0);
    EXPECT_TRUE(dialog.Notes(ODLN_SELCHANGING).empty());
}

TEST_F(ListFixture, OwnerDataRowsComeFromTheParentThroughTheCache)
{
    Make(ODLS_OWNERDATA, {0, 0, 300, 200}, 0);
    Columns({100});
    // Plays the owner of the rows: it writes the text into the buffer given, if there is one, and
    // sets the mask to say which fields it has answered.
    dialog.onNotify = [](NMHDR* hdr) -> LRESULT {
        if (int(hdr->code) != ODLN_GETROWDATA)
            return 0;
        auto* request = reinterpret_cast<ODListDataNotify*>(hdr);
        if (request->item.text)
            wsprintfA(request->item.text, "row%d", request->item.row);
        request->item.mask = ODLIF_TEXT;
        return 0;
    };
    list.SetItemCount(3);
    EXPECT_EQ(list.GetItemCount(), 3);
    // With owner data the list has no rows to insert or delete, and answers -2 for both.
    EXPECT_EQ(list.InsertItem(0, "x"), -2);
    EXPECT_EQ(list.DeleteItem(0), -2);
    ODListFindInfo find = {ODLFI_TEXT, "row1", 0, 0, 0};
    EXPECT_EQ(list.FindItem(&find, 0, -2), -2) << "no search in owner data, and not row 0";

    // Two reads of the same cell cost one request while rows are kept, and one request each when
    // they are not.
    struct Case {
        BOOL keep;
        int requests;
    } cases[] = {{TRUE, 1}, {FALSE, 2}};
    for (const Case& c : cases) {
        ASSERT_TRUE(list.SetOption(7, c.keep));
        // Empties the cache before each count, since a row left over from earlier calls would make
        // the number of requests too low.
        list.UncacheRow(-2);
        dialog.dataRequests = 0;
        EXPECT_EQ(std::string(list.GetItemText(1, 0)), "row1");
        EXPECT_EQ(std::string(list.GetItemText(1, 0)), "row1");
        EXPECT_EQ(dialog.dataRequests, c.requests) << "keep " << c.keep;
    }
}

TEST_F(ListFixture, OwnerDataStateChangesAreToldNotKept)
{
    Make(ODLS_OWNERDATA, {0, 0, 300, 200}, 0);
    Columns({100});
    // The owner answers every row as unselected, whatever it was told.
    dialog.onNotify = [](NMHDR* hdr) -> LRESULT {
        if (int(hdr->code) == ODLN_GETROWDATA)
            reinterpret_cast<ODListDataNotify*>(hdr)->item.mask = ODLIF_STATE;
        return 0;
    };
    list.SetItemCount(4);
    ASSERT_TRUE(list.SetOption(7, TRUE));
    struct Case {
        const char* name;
        std::function<void()> change;
        // When false, only the check for the notice is skipped; the checks of state, requests and
        // selected rows hold for both ways.
        bool told;
    } cases[] = {
        {"a selection by range", [&] { list.SelectRange(1, 1, TRUE, FALSE, FALSE, TRUE); }, true},
        {"a set state", [&] { list.SetItemState(1, ODLIS_SELECTED, ODLIS_SELECTED); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.DeselectAll();
        // Brings row 1 into the cache. Without this read, the request counted later would prove
        // nothing about the change having thrown the row out.
        list.GetItemState(1);
        dialog.Clear();
        dialog.dataRequests = 0;
        c.change();
        if (c.told) {
            const auto changed = dialog.Notes(ODLN_SELCHANGED);
            ASSERT_EQ(changed.size(), 1u);
            EXPECT_EQ(changed[0].row, 1);
            EXPECT_TRUE(changed[0].state & ODLIS_SELECTED);
        }
        EXPECT_FALSE(list.GetItemState(1) & ODLIS_SELECTED) << "the owner's word, not a cached one";
        EXPECT_GT(dialog.dataRequests, 0) << "the changed row left the cache and was asked for again";
        int selected = -1;
        // Two records are kept apart here: GetItemState reports the owner's answer, while
        // GetSelectedRows reports the selection the list itself keeps.
        EXPECT_EQ(list.GetSelectedRows(&selected, 1), 1);
        EXPECT_EQ(selected, 1) << "the list still knows which rows it selected";
    }
}

// The owner's count goes with owner data: the list's own rows are then all it scrolls over,
// focuses and sorts.
TEST_F(ListFixture, TurningOwnerDataOffLeavesOnlyTheListsOwnRows)
{
    Make(ODLS_OWNERDATA, {0, 0, 300, 200}, 0);
    Columns({100});
    list.SetItemCount(100);
    // Row 50 exists only by the owner's count, so this focus has to be given up once that count is
    // gone.
    ASSERT_TRUE(list.SetFocusCell(50, -1));
    ASSERT_TRUE(list.ModifyStyle(ODLS_OWNERDATA, 0));
    Rows({"b", "a"});

    EXPECT_EQ(list.GetVisibleCount(FALSE), 2);
    // The range of the vertical bar is read, not its position; an old range would still let the
    // user scroll over the owner's 100 rows.
    SCROLLINFO bar = {sizeof bar, SIF_RANGE, 0, 0, 0, 0, 0};
    ASSERT_TRUE(list.GetScrollInfo(SB_VERT, &bar));
    EXPECT_EQ(bar.nMax, 0) << "nothing to scroll to below the two rows";
    EXPECT_EQ(list.GetFocus(nullptr), -2) << "the owner's focused row went with its count";
    // Two rows are left, 0 and 1, so 2 is already past the end.
    EXPECT_FALSE(list.SetFocusCell(2, -1));
    ASSERT_TRUE(list.SortByColumn(0, TRUE));
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a", "b"}));
}

// The owner's selection goes with owner data too: what the list reports selected afterwards is
// its own rows with the selected bit, and an insert renumbers no row the owner once selected.
// Turning owner data on, the list's own selection does not pass to the owner's rows.
TEST_F(ListFixture, EachSideOfOwnerDataKeepsItsOwnSelection)
{
    // In the second case own row 0 is selected, then the owner's rows 1 and 60. Afterwards row 0
    // alone is selected, and an insert at the top moves it to 1. Had the owner's row 1 leaked
    // through, it would turn up as 1 before the insert and 2 after it.
    struct Case {
        const char* name;
        std::vector<const char*> ownRows;
        int ownSelected;  // selected before owner data came on, -1 none
        std::vector<int> ownerSelected;
        std::vector<int> selectedAfter, selectedAfterInsert;
    } cases[] = {
        {"no rows of its own", {}, -1, {3, 50}, {}, {}},
        {"own rows, the owner's beyond and among them", {"a", "b", "c"}, 0, {1, 60}, {0}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a list of its own, so no selection kept from the case before can be
        // mistaken for a leak.
        CODListCtrl fresh;
        ASSERT_TRUE(fresh.Create(WS_CHILD | WS_VISIBLE, {0, 0, 300, 200}, &dialog, kListId + 1));
        ODListColumn column;
        column.width = 100;
        ASSERT_EQ(fresh.InsertColumnDef(0, &column), 0);
        ASSERT_GE(fresh.ShowColumn(0, 0), 0);
        for (const char* text : c.ownRows) ASSERT_GE(fresh.AddItem(text), 0);
        if (c.ownSelected >= 0)
            fresh.SelectItem(c.ownSelected, FALSE);
        ASSERT_TRUE(fresh.ModifyStyle(0, ODLS_OWNERDATA));
        fresh.SetItemCount(100);
        EXPECT_EQ(fresh.GetSelectedRows(nullptr, 0), 0) << "the own rows' selection is none of the owner's";
        for (int row : c.ownerSelected) fresh.SelectItem(row, TRUE);
        ASSERT_TRUE(fresh.ModifyStyle(ODLS_OWNERDATA, 0));

        auto selected = [&] {
            // Eight places more than there are rows, so selected rows beyond the list's own would
            // show up in the result instead of being cut off.
            std::vector<int> rows(size_t(fresh.GetItemCount()) + 8);
            // The count returned is limited to the size of the buffer before it becomes the size
            // of the vector, so no row number is made up.
            rows.resize(size_t(std::min(fresh.GetSelectedRows(rows.data(), int(rows.size())), int(rows.size()))));
            for (int row : rows) EXPECT_TRUE(fresh.GetItemState(row) & ODLIS_SELECTED) << "row " << row;
            return rows;
        };
        EXPECT_EQ(selected(), c.selectedAfter) << "the own rows' selection is back";
        ASSERT_GE(fresh.InsertItem(0, "new"), 0);
        EXPECT_EQ(selected(), c.selectedAfterInsert) << "no owner's row comes back renumbered";
        fresh.DestroyWindow();
    }
}

TEST_F(ListFixture, ColumnsShowHideWidthsAndTheSortArrow)
{
    Make(0);
    ODListColumn c;
    c.flags = HDF_STRING;
    c.width = 60;
    c.minWidth = 50;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(list.InsertColumnDef(i, &c), i);
    // Positions and definitions differ from here on: definition 2 stands at position 0 while 0 and
    // 1 are hidden.
    ASSERT_EQ(list.ShowColumn(2, 0), 0);
    EXPECT_EQ(list.GetShownColumnCount(), 1);
    Rows({"a"});
    EXPECT_EQ(list.SetItemText(0, 0, "zero"), TRUE) << "every row has a cell per definition";
    EXPECT_EQ(std::string(list.GetItemText(0, 0)), "zero");
    EXPECT_EQ(list.ShowColumn(2, 0), -1) << "already shown";
    // The call succeeds although 10 is below the minimum: the width is raised to 50, not refused.
    // The column is hidden at this point, so a width can be set without showing it.
    EXPECT_TRUE(list.SetColumnWidth(1, 10));
    EXPECT_EQ(list.GetColumnWidth(1), 50) << "raised to the minimum";

    ASSERT_GE(list.ShowColumn(0, 1), 0);
    ASSERT_GE(list.ShowColumn(1, 2), 0);
    // The columns now stand in the order 2, 0, 1, and the sort column is named by its definition,
    // not its position.
    ASSERT_TRUE(list.SortByColumn(1, TRUE));
    int def = -1;
    BOOL up = FALSE;
    ASSERT_TRUE(list.GetSortColumn(&def, &up));
    EXPECT_EQ(def, 1);
    // A reorder by the header, then another column hidden: the arrow stays on its column.
    const int order[3] = {2, 1, 0};
    ASSERT_TRUE(list.GetHeaderCtrl()->SetOrderArray(3, order));
    // SetOrderArray changes only the header; this call makes the list take over its order, after
    // which DefOfPosition gives the new places.
    list.UpdateHeaderOrder();
    EXPECT_EQ(list.DefOfPosition(0), 1);
    EXPECT_EQ(list.DefOfPosition(2), 2);
    ASSERT_TRUE(list.HideColumn(2));
    ASSERT_TRUE(list.GetSortColumn(&def, &up));
    EXPECT_EQ(def, 1);
    ASSERT_TRUE(list.HideColumn(1));
    EXPECT_FALSE(list.GetSortColumn(&def, &up)) << "hiding the sort column drops the arrow";
    EXPECT_FALSE(list.HideColumn(1));
}

TEST_F(ListFixture, TheFirstColumnExtraWidthSitsOnTheLeftmostColumn)
{
    Make(0);
    Columns({100, 80});
    ASSERT_TRUE(list.SetFirstColumnExtraWidth(16));
    CODListHeaderCtrl* header = list.GetHeaderCtrl();
    // Reads the width from the header item at a position from the left, which includes the extra
    // width; GetColumnWidth gives the definition's own width without it.
    auto width = [&](int position) {
        HDITEMA item = {};
        item.mask = HDI_WIDTH;
        header->GetItem(header->OrderToIndex(position), &item);
        return item.cxy;
    };
    EXPECT_EQ(width(0), 116);
    EXPECT_EQ(list.GetColumnWidth(0), 100);
    // The extra counts in the total: 100 + 16 + 80 = 196.
    EXPECT_EQ(list.GetTotalWidth(), 196);
    // Hiding definition 0 and showing it again at position 1 swaps the two columns, so the extra
    // has to pass to definition 1: 80 + 16 = 96, while definition 0 is back to 100.
    ASSERT_TRUE(list.HideColumn(0));
    ASSERT_GE(list.ShowColumn(0, 1), 0);
    EXPECT_EQ(list.DefOfPosition(0), 1);
    EXPECT_EQ(width(0), 96);
    EXPECT_EQ(width(1), 100);
    EXPECT_EQ(list.GetColumnWidth(1), 80);
    // The state string keeps the plain widths, so the extra is not added again each time a saved
    // layout is loaded.
    EXPECT_EQ(std::string(list.ColumnStateString()), "(2,2) 100 80 1 0");
}

TEST_F(ListFixture, HeaderClicksSortUpThenDownUnlessVetoed)
{
    Make(0);
    Columns({120, 120});
    Rows({"b", "c", "a"});
    list.UpdateWindow();
    // In the list's client coordinates: inside the first column, which is 120 wide, and at a
    // height within the header.
    const POINT onFirst = {40, 8};
    auto click = [&] {
        PumpFor(::GetDoubleClickTime() + 50);  // two clicks, not a double click
        MoveCursorTo(list.m_hWnd, onFirst);
        LeftDown();
        LeftUp();
    };
    click();
    EXPECT_TRUE(PumpUntil([&] { return Shown() == std::vector<std::string>{"a", "b", "c"}; }, 3000));
    click();
    EXPECT_TRUE(PumpUntil([&] { return Shown() == std::vector<std::string>{"c", "b", "a"}; }, 3000));
    // An answer of 1 from the parent vetoes the sorting that a click on the header would start.
    dialog.notifyAnswers[UINT(ODLN_HEADERCLICK)] = 1;
    dialog.Clear();
    click();
    EXPECT_TRUE(PumpUntil([&] { return !dialog.Notes(ODLN_HEADERCLICK).empty(); }, 3000));
    // Leaves time for a sort that would come after the notice, so the unchanged order below means
    // something.
    PumpFor(50);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(dialog.Notes(ODLN_HEADERCLICK)[0].key, 0u);

    // The right button on the header is told with the column.
    dialog.Clear();
    // The columns are 120 wide, so x = 160 lies in the second one, and the notice names column 1.
    list.GetHeaderCtrl()->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(160, 8));
    const auto right = dialog.Notes(ODLN_HEADERRCLICK);
    ASSERT_EQ(right.size(), 1u);
    EXPECT_EQ(right[0].key, 1u);
}

TEST_F(ListFixture, ADividerDoubleClickFitsUnlessFixedOrVetoed)
{
    struct Case {
        const char* name;
        DWORD flags;
        LRESULT veto;
        bool fits;
        // -1 sets no indent. With 3, the double click is expected to fit the cell's own width,
        // without the indent.
        int indent;
    } cases[] = {{"fits", 0, 0, true, -1},
                 {"fixed width", ODLCF_FIXEDWIDTH, 0, false, -1},
                 {"vetoed", 0, 1, false, -1},
                 {"the measured cell alone, not its indent", 0, 0, true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CODListCtrl one;
        ASSERT_TRUE(one.Create(WS_CHILD | WS_VISIBLE, {0, 0, 300, 200}, &dialog, kListId));
        ODListColumn column;
        column.flags = HDF_STRING | c.flags;
        column.width = 30;
        ASSERT_EQ(one.InsertColumnDef(0, &column), 0);
        ASSERT_GE(one.ShowColumn(0, 0), 0);
        ASSERT_GE(one.AddItem("a rather long cell text"), 0);
        if (c.indent >= 0) {
            ODListItem indent = {};
            indent.mask = ODLIF_INDENT;
            indent.indent = c.indent;
            ASSERT_TRUE(one.SetItem(&indent));
        }
        dialog.notifyAnswers[UINT(ODLN_DIVIDERDBLCLK)] = c.veto;
        CODListHeaderCtrl* header = one.GetHeaderCtrl();
        // x = 30 is the right edge of the only column, and so its divider. The hit test gets the
        // point in screen coordinates, the double click in the header's own.
        POINT screen = {30, 8};
        header->ClientToScreen(&screen);
        header->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
        header->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(30, 8));
        RECT measured;
        // The measuring gives the cell a rectangle starting at 0, so its right side is the width
        // the column should take. It has to exceed 30, or a fit could not be told from no change.
        one.MeasureCell(0, 0, &measured, FALSE);
        EXPECT_GT(measured.right, 30);
        EXPECT_EQ(one.GetColumnWidth(0), c.fits ? int(measured.right) : 30);
        if (c.indent > 0) {
            // FitColumn takes the index of the header item, hence the conversion from the
            // position. Each step of the indent is as wide as a row is high, so 3 steps add three
            // row heights to the measured width.
            one.FitColumn(one.GetHeaderCtrl()->OrderToIndex(0));
            EXPECT_EQ(one.GetColumnWidth(0), c.indent * one.GetRowHeight() + int(measured.right))
                << "fitting the leftmost column counts the indent";
        }
        // The answers belong to the dialog, which all the cases share, so a veto left in place
        // would also stop the next case.
        dialog.notifyAnswers.clear();
    }
}

TEST_F(ListFixture, TheLayoutSurvivesTheProfileAndBadTextsChangeNothing)
{
    // The profile calls need an application object. One is made only if the process has none, and
    // it lives to the end of the test.
    std::unique_ptr<CWinApp> ownApp;
    if (!AfxGetApp())
        ownApp = std::make_unique<CWinApp>("ListCtrlTest");
    char key[64];
    // The process id keeps test programs that run at the same time out of each other's keys.
    wsprintfA(key, "ZurizTests\\ListCtrl%lu", GetCurrentProcessId());
    AfxGetApp()->SetRegistryKey(key);
    Make(0);
    Columns({100, 80, 120});
    ASSERT_TRUE(list.HideColumn(1));
    const int order[2] = {1, 0};
    ASSERT_TRUE(list.GetHeaderCtrl()->SetOrderArray(2, order));
    list.UpdateHeaderOrder();
    // Reads as three definitions, two of them shown; then the widths of all three, the hidden 80
    // among them; then the shown definitions from left to right, 2 before 0.
    ASSERT_EQ(std::string(list.ColumnStateString()), "(3,2) 100 80 120 2 0");
    ASSERT_TRUE(list.SaveColumnState("Columns", "Main"));

    CODListCtrl other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, {0, 0, 300, 200}, &dialog, kListId + 1));
    ODListColumn c;
    c.flags = HDF_STRING;
    // A width that differs from all the saved ones, so 100, 80 and 120 can only have come from the
    // profile.
    c.width = 50;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(other.InsertColumnDef(i, &c), i);
    ASSERT_TRUE(other.LoadColumnState("Columns", "Main"));
    EXPECT_EQ(std::string(other.ColumnStateString()), "(3,2) 100 80 120 2 0");
    EXPECT_FALSE(other.LoadColumnState("Columns", "Missing"));

    // For three definitions with two shown, exactly five numbers have to follow the brackets:
    // three widths and two different definitions from 0 to 2.
    const char* bad[] = {
        "(2,1) 10 10 0",         // another number of definitions
        "(3,0) 10 10 10",        // nothing shown
        "(3,2) 10 10 10 2",      // fewer numbers than announced
        "(3,2) 10 10 10 2 0 1",  // more
        "(3,2) 10 10 10 2 2",    // a repeated definition
        "(3,2) 10 10 10 2 7",    // a definition that does not exist
        "(3,2) 10 x 10 2 0",     // not a number
        "3,2) 10 10 10 2 0",     // no bracket
        "",
    };
    // A refused text must leave nothing half done. In several of these the widths are valid and
    // only the end is wrong, so widths taken over early would show in this comparison.
    const std::string before = static_cast<LPCSTR>(list.ColumnStateString());
    for (const char* text : bad) {
        EXPECT_FALSE(list.ApplyColumnState(text)) << text;
        EXPECT_EQ(std::string(list.ColumnStateString()), before) << text;
    }
    char path[96];
    // Takes this run's key out of the user's registry again, with everything below it.
    wsprintfA(path, "Software\\%s", key);
    ::RegDeleteTreeA(HKEY_CURRENT_USER, path);
}

// ---- geometry and scrolling ----

TEST_F(ListFixture, WholeAndVisibleRowsAndTheTopsOfTheRows)
{
    Make(ODLS_NOHEADER, {0, 0, 200, 100});
    Columns({100});
    list.SetRowHeight(20);
    Rows({"0", "1", "2", "3", "4", "5"});
    EXPECT_EQ(list.GetRowsRect().top, 0);
    EXPECT_EQ(list.GetVisibleCount(TRUE), 4);
    EXPECT_EQ(list.GetVisibleCount(FALSE), 5);

    CODListCtrl entry;
    ASSERT_TRUE(entry.Create(WS_CHILD | WS_VISIBLE | ODLS_ENTRYROW, {0, 100, 200, 200}, &dialog, kListId + 1));
    const RECT header = entry.GetHeaderRect();
    EXPECT_GT(header.bottom, 0);
    // The entry row sits between the header and the first row: it takes one row height and a fixed
    // frame's height above and below it.
    EXPECT_EQ(entry.GetRowsRect().top, header.bottom + entry.GetRowHeight() + 2 * ::GetSystemMetrics(SM_CYFIXEDFRAME));

    list.SetRowHeight(16);
    ASSERT_TRUE(list.ModifyStyle(0, ODLS_HGRID));
    // The grid line takes one pixel of its own, so 16 becomes 17, and removing the style gives the
    // pixel back.
    EXPECT_EQ(list.GetRowHeight(), 17);
    ASSERT_TRUE(list.ModifyStyle(ODLS_HGRID, 0));
    EXPECT_EQ(list.GetRowHeight(), 16);
}

TEST_F(ListFixture, CellPartsAndTheFocusedColumnAcrossAReorder)
{
    Make(ODLS_NOHEADER | ODLS_CELLFOCUS, {0, 0, 200, 100});
    Columns({100, 60});
    list.SetRowHeight(20);
    Rows({"text"});
    RECT r;
    // The last argument chooses the part of the cell: 0 for all of it, 1 for the image, 2 for the
    // check box, 3 for the text. A part the cell does not have is refused.
    EXPECT_FALSE(list.GetSubItemRect(0, 0, &r, 1)) << "no image";
    EXPECT_FALSE(list.GetSubItemRect(0, 0, &r, 2)) << "no check box";
    ASSERT_TRUE(list.GetSubItemRect(0, 1, &r, 0));
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right, 160);
    EXPECT_EQ(r.bottom - r.top, 20);
    ASSERT_TRUE(list.GetSubItemRect(0, 0, &r, 3));
    // The text part leaves 6 pixels free on either side of the 100-pixel column, so it runs from 6
    // to 94.
    EXPECT_EQ(r.left, 6);
    EXPECT_EQ(r.right, 94);
    EXPECT_FALSE(list.GetSubItemRect(5, 0, &r, 0)) << "no such row";

    ASSERT_TRUE(list.SetFocusCell(0, 0));
    const int order[2] = {1, 0};
    ASSERT_TRUE(list.GetHeaderCtrl()->SetOrderArray(2, order));
    list.UpdateHeaderOrder();
    int column = -1;
    EXPECT_EQ(list.GetFocus(&column), 0);
    // GetFocus gives the position, not the definition: definition 0 moved from place 0 to 1, and
    // the focus went with it.
    EXPECT_EQ(column, 1) << "the focus stays on definition 0";
    ASSERT_TRUE(list.ModifyStyle(ODLS_CELLFOCUS, 0));
    list.GetFocus(&column);
    // Without cell focus the row alone has the focus, and the column reads -1.
    EXPECT_EQ(column, -1);
}

TEST_F(ListFixture, VerticalScrollCodesMoveTheTopRow)
{
    Make(ODLS_NOHEADER, {0, 0, 200, 100});
    Columns({100});
    list.SetRowHeight(20);
    for (int i = 0; i < 10; ++i) ASSERT_GE(list.AddItem(std::to_string(i).c_str()), 0);
    // A page is four rows here, so with ten rows the last possible top row is 10 - 4 = 6. Paging
    // down from 0 gives 4, paging up from 6 gives 2, and a line down at 6 stays.
    struct Case {
        int from;
        UINT code;
        int top;
    } cases[] = {
        {0, SB_LINEDOWN, 1}, {0, SB_LINEUP, 0}, {3, SB_LINEUP, 2},   {0, SB_PAGEDOWN, 4},  {6, SB_PAGEUP, 2},
        {0, SB_BOTTOM, 6},   {6, SB_TOP, 0},    {6, SB_LINEDOWN, 6}, {0, SB_ENDSCROLL, 0},
    };
    for (const Case& c : cases) {
        list.ScrollTo(SB_VERT, c.from);
        ASSERT_EQ(list.GetTopPosition(), c.from);
        list.SendMessage(WM_VSCROLL, c.code, 0);
        EXPECT_EQ(list.GetTopPosition(), c.top) << "from " << c.from << " code " << c.code;
    }
    // The thumb's position travels in the high word of the message.
    list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 5), 0);
    EXPECT_EQ(list.GetTopPosition(), 5);
}

TEST_F(ListFixture, HorizontalScrollingStopsAtTheEndAndTheHeaderFollows)
{
    Make(0, {0, 0, 100, 150});
    Columns({100, 100, 100});
    Rows({"a"});
    RECT client;
    list.GetClientRect(&client);
    // All expected places follow from the real client width. The columns are 300 wide together, so
    // the scrolling ends at 300 - w; a page is w and a line an eighth of it.
    const int w = client.right;
    struct Case {
        int from;
        UINT code;
        int to;
    } cases[] = {{0, SB_PAGERIGHT, w}, {0, SB_RIGHT, 300 - w},   {300 - w, SB_PAGERIGHT, 300 - w},
                 {50, SB_PAGELEFT, 0}, {0, SB_LINERIGHT, w / 8}, {50, SB_LEFT, 0}};
    for (const Case& c : cases) {
        list.ScrollTo(SB_HORZ, c.from);
        list.SendMessage(WM_HSCROLL, c.code, 0);
        EXPECT_EQ(list.GetScrollPos(SB_HORZ), c.to) << "code " << c.code;
        RECT header;
        list.GetHeaderCtrl()->GetWindowRect(&header);
        list.ScreenToClient(&header);
        // The header window is moved left by the scrolled distance, so its left edge stands at
        // minus the position in the list's coordinates.
        EXPECT_EQ(header.left, -c.to);
    }
}

TEST_F(ListFixture, AContainersBarsAreUsed)
{
    CSBContainerWnd container;
    ASSERT_TRUE(container.Create({10, 10, 210, 130}, &dialog, 0, WS_CHILD | WS_VISIBLE));
    RECT inside;
    container.GetClientRect(&inside);
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, inside, &container, kListId));
    // The container learns of the list before any column or row is added, so what is added later
    // sets the container's bars.
    container.hostedChild = &list;
    Columns({300});
    for (int i = 0; i < 30; ++i) ASSERT_GE(list.AddItem(std::to_string(i).c_str()), 0);
    EXPECT_TRUE(container.IsVertBarVisible());
    EXPECT_TRUE(container.IsHorzBarVisible());
    EXPECT_FALSE(list.GetStyle() & WS_VSCROLL);
    list.ScrollTo(SB_VERT, 5);
    EXPECT_EQ(container.GetScrollPos(SB_VERT), 5);
    EXPECT_EQ(list.GetTopPosition(), 5);

    // By their usual names the bar operations reach the container's bars, not the window's own.
    SCROLLINFO info = {};
    ASSERT_TRUE(list.GetScrollInfo(SB_VERT, &info));
    EXPECT_EQ(info.nPos, 5);
    // The bar counts rows from 0, so 30 rows end at 29.
    EXPECT_EQ(info.nMax, 29);
    // Only the position is set. The list has to scroll along with it, or the bar and the rows
    // would no longer agree.
    info.fMask = SIF_POS;
    info.nPos = 7;
    list.SetScrollInfo(SB_VERT, &info);
    EXPECT_EQ(container.GetScrollPos(SB_VERT), 7);
    EXPECT_EQ(list.GetTopPosition(), 7);
    // Clears any repaint still waiting on the header, so an update region found below comes from
    // hiding the bar.
    list.GetHeaderCtrl()->ValidateRect(nullptr);
    list.ShowScrollBar(SB_VERT, FALSE);
    RECT dirty;
    EXPECT_TRUE(::GetUpdateRect(list.GetHeaderCtrl()->m_hWnd, &dirty, FALSE)) << "the header covers the freed room";
    list.ShowScrollBar(SB_BOTH, TRUE);
    EXPECT_FALSE(list.GetStyle() & (WS_HSCROLL | WS_VSCROLL)) << "the window's own bars stay off";
}

// A thumb dragged in a list longer or wider than a scroll code's 16-bit position can tell takes
// the list to the place under the thumb: 200,000 owner-data rows and a column 200,000 pixels
// wide, dragged to the middle of each of a container's bars.
TEST_F(ListFixture, AThumbDragPastTheSixteenBitPositionsReachesThePlaceUnderTheThumb)
{
    CSBContainerWnd container;
    ASSERT_TRUE(container.Create({10, 10, 210, 130}, &dialog, 0, WS_CHILD | WS_VISIBLE));
    RECT inside;
    container.GetClientRect(&inside);
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | ODLS_OWNERDATA, inside, &container, kListId));
    container.hostedChild = &list;
    Columns({200000});
    list.SetItemCount(200000);
    for (int which : {SB_VERT, SB_HORZ}) {
        CODScrollBarCtrl* bar = container.GetScrollBarCtrl(which);
        ASSERT_TRUE(bar && bar->IsWindowVisible()) << which;
        // The layout is measured anew for each bar, because the thumb is gripped in its middle and
        // the places differ between the two.
        const ScrollBarLayout l = bar->Measure(FALSE);
        MoveCursorTo(bar->m_hWnd, {(l.thumb.left + l.thumb.right) / 2, (l.thumb.top + l.thumb.bottom) / 2});
        LeftDown();
        // The press is real input, so messages are pumped until the bar itself says that it is
        // dragging; a move sent earlier would not count as a drag.
        ASSERT_TRUE(PumpUntil([&] { return bar->IsDragging() != FALSE; }, 5000)) << which;
        // The drag step reads the message's point, so the move is sent as the system would.
        const int middle = (l.trackStart * 2 + l.trackLength) / 2;
        const POINT to = which == SB_VERT ? POINT{(l.track.left + l.track.right) / 2, middle}
                                          : POINT{middle, (l.track.top + l.track.bottom) / 2};
        bar->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        const int track = bar->GetTrackPos();
        // Without this the test could pass for the wrong reason, since a position up to 65535
        // still fits into a scroll code's 16 bits.
        EXPECT_GT(track, 65535) << which;
        if (which == SB_VERT)
            EXPECT_NEAR(list.GetTopPosition(), track, list.GetVisibleCount(FALSE)) << "the top row";
        else
            EXPECT_EQ(container.GetScrollPos(SB_HORZ), track) << "the left edge";
        // Ends the drag before the next bar takes its turn with the same mouse button.
        LeftUp();
        EXPECT_TRUE(PumpUntil([&] { return bar->IsDragging() == FALSE; }, 5000)) << which;
    }
}

// ---- drawing ----

struct DrawFixture : ListFixture {
    // The drawing tests all start from one column of 200 and rows of 20 without a header, so row n
    // covers y from 20 * n to 20 * n + 19.
    void SetUp() override
    {
        ListFixture::SetUp();
        Make(ODLS_NOHEADER, {0, 0, 200, 100});
        Columns({200});
        list.SetRowHeight(20);
        list.SetDecorationImages(FALSE, nullptr, nullptr, nullptr);
    }
    COLORREF Background() const { return list.GetColor(CODListCtrl::kColorBackground); }
    // Draws into a canvas first filled with a colour of its own, so a place the list left
    // unpainted does not pass for its background.
    std::unique_ptr<PixelCanvas> Draw()
    {
        auto canvas = std::make_unique<PixelCanvas>(200, 100, 0x123456);
        list.DrawRows(canvas->Dc());
        return canvas;
    }
};

TEST_F(DrawFixture, BackgroundsOfDisabledEmptyAndSelectedLists)
{
    EXPECT_TRUE(PixelCanvas::Near(Draw()->At(150, 50), Background()));
    list.EnableWindow(FALSE);
    EXPECT_TRUE(PixelCanvas::Near(Draw()->At(150, 50), CODListCtrl::classColors[7]));
    list.EnableWindow(TRUE);

    ASSERT_TRUE(list.SetOption(3, DWORD_PTR("Nothing here")));
    {
        auto canvas = Draw();
        // BoundsOfOthers takes the colour with red in the high byte, while a COLORREF has red in
        // the low one, so the outer bytes change places: 0x302010 becomes 0x102030.
        const RECT text =
            canvas->BoundsOfOthers(Background() == 0 ? 0
                                                     : (GetRValue(Background()) << 16) |
                                                           (GetGValue(Background()) << 8) | GetBValue(Background()));
        EXPECT_GE(text.top, 2);
        EXPECT_LE(text.bottom, 22);
        EXPECT_NEAR((text.left + text.right) / 2, 100, 4) << "centred";
    }

    // The rows have no text, so the points tested show only background.
    Rows({nullptr, nullptr});
    ASSERT_TRUE(list.SetItemState(0, ODLIS_SELECTED, ODLIS_SELECTED));
    struct Case {
        const char* name;
        DWORD style;
        BOOL focus;
        int colourId;
    } cases[] = {{"no focus", 0, FALSE, CODListCtrl::kColorBackground},
                 {"no focus, shown always", ODLS_SHOWSELALWAYS, FALSE, CODListCtrl::kColorBkSelectedNoFocus},
                 {"focus", 0, TRUE, CODListCtrl::kColorBkSelected}};
    for (const Case& c : cases) {
        list.ModifyStyle(ODLS_SHOWSELALWAYS, c.style);
        // The focus messages are sent straight to the list, so the result does not depend on
        // whether the test's window is in front.
        list.SendMessage(c.focus ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0);
        auto canvas = Draw();
        EXPECT_TRUE(PixelCanvas::Near(canvas->At(150, 10), list.GetColor(c.colourId))) << c.name;
        // The second row is not selected and has to keep the plain background in each case.
        EXPECT_TRUE(PixelCanvas::Near(canvas->At(150, 30), Background())) << c.name;
    }
    dialog.Clear();
    list.SendMessage(WM_KILLFOCUS, 0, 0);
    // The last case left the list with the focus, so this one loss of it gives exactly one notice.
    EXPECT_EQ(dialog.Notes(ODLN_KILLFOCUS).size(), 1u);
}

TEST_F(DrawFixture, AlternateRowsAndGrids)
{
    Rows({nullptr, nullptr, nullptr});
    // Entry 0 of the colour table is the colour of the alternate rows: the second row, from y =
    // 20, is painted red while the first keeps the background.
    ASSERT_EQ(list.InsertColor(0, RGB(255, 0, 0)), 0);
    ASSERT_TRUE(list.ModifyStyle(0, ODLS_ALTROWCOLOR | ODLS_HGRID | ODLS_VGRID));
    // Set after the grid style, which takes a pixel of its own, so that a row is 20 high with its
    // line included and the first line lies at y = 19.
    list.SetRowHeight(20);
    auto canvas = Draw();
    EXPECT_TRUE(PixelCanvas::Near(canvas->At(100, 10), Background()));
    EXPECT_TRUE(PixelCanvas::Near(canvas->At(100, 30), RGB(255, 0, 0)));
    const COLORREF grid = list.GetColor(CODListCtrl::kColorGrid);
    EXPECT_TRUE(PixelCanvas::Near(canvas->At(100, 19), grid));
    EXPECT_TRUE(PixelCanvas::Near(canvas->At(199, 10), grid));
    EXPECT_TRUE(PixelCanvas::Near(canvas->At(100, 70), Background())) << "no rows there";
}

TEST_F(DrawFixture, CheckStatesWithTheirRedCross)
{
    struct Case {
        int check;
        bool cross;
    } cases[] = {{1, false}, {2, true}, {3, true}, {6, true}};
    // Indexed by the check state itself, so the positions of states 2 and 6 can be compared after
    // the loop.
    LONG crossLeft[8] = {};
    for (const Case& c : cases) {
        ASSERT_TRUE(list.DeleteAllItems());
        ASSERT_EQ(list.InsertItem(0, nullptr, -1, c.check), 0);
        auto canvas = Draw();
        // Starts inside out, left at 200 and right at 0, so that without a single red pixel the
        // right side stays below the left and no cross is reported.
        RECT red = {200, 20, 0, 0};
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x)
                if (canvas->At(x, y) == RGB(255, 0, 0))
                    red = {std::min<LONG>(red.left, x), 0, std::max<LONG>(red.right, x + 1), 0};
        EXPECT_EQ(red.right > red.left, c.cross) << "state " << c.check;
        crossLeft[c.check] = red.left;
    }
    EXPECT_EQ(crossLeft[6], crossLeft[2] + 1) << "round buttons move the cross one pixel right";
}

TEST_F(DrawFixture, TilesStayOnVerticalScrollAndMoveOnHorizontal)
{
    list.SetOption(10, FALSE);
    // An 8 x 8 tile, red in its top-left 4 x 4 quarter and blue elsewhere.
    PixelCanvas tile(8, 8, 0x0000FF);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) ::SetPixel(tile.Hdc(), x, y, RGB(255, 0, 0));
    HDC screen = ::GetDC(nullptr);
    // The list is given a bitmap in the screen's format, copied from the canvas. It has to be
    // selected out of the memory context before it is handed over.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 8, 8);
    HDC mem = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    ::BitBlt(mem, 0, 0, 8, 8, tile.Hdc(), 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    list.SetBkImage(bitmap);
    for (int i = 0; i < 20; ++i) ASSERT_GE(list.InsertItem(i, nullptr), 0);
    ODListColumn wide;
    wide.width = 400;
    // Twice the width of the list, so there is something to scroll to sideways.
    ASSERT_TRUE(list.SetColumnDef(0, &wide));
    const COLORREF red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    // 17 is 2 * 8 + 1, so the point lies one pixel into the third tile in both directions, within
    // the red quarter.
    EXPECT_TRUE(PixelCanvas::Near(Draw()->At(17, 17), red));
    list.ScrollTo(SB_VERT, 3);
    ASSERT_EQ(list.GetTopPosition(), 3);
    // Three rows are 60 pixels. Had the tiles moved along, the point would show 17 + 60 = 77,
    // which is 5 into a tile and blue.
    EXPECT_TRUE(PixelCanvas::Near(Draw()->At(17, 17), red)) << "tiles do not move with the rows";
    list.ScrollTo(SB_HORZ, 4);
    ASSERT_EQ(list.GetScrollPos(SB_HORZ), 4);
    // Moved by 4 the point shows x = 21, which is 5 into the tile and past the red quarter.
    EXPECT_TRUE(PixelCanvas::Near(Draw()->At(17, 17), blue)) << "tiles move with the columns";
}

TEST_F(DrawFixture, TheParentDrawsCustomCellsAndExtraBands)
{
    dialog.onNotify = [](NMHDR* hdr) -> LRESULT {
        if (int(hdr->code) == ODLN_CUSTOMDRAW) {
            auto* n = reinterpret_cast<ODListCustomDraw*>(hdr);
            HBRUSH green = ::CreateSolidBrush(RGB(0, 255, 0));
            ::FillRect(n->dc, &n->rect, green);
            ::DeleteObject(green);
            // Answering 1 tells the list that the parent has drawn the cell, so the list does not
            // paint over the green.
            return 1;
        }
        if (int(hdr->code) == ODLN_PAINTEXTRA) {
            auto* n = reinterpret_cast<ODListPaintNotify*>(hdr);
            HBRUSH blue = ::CreateSolidBrush(RGB(0, 0, 255));
            ::FillRect(n->dc, &n->rect, blue);
            ::DeleteObject(blue);
        }
        return 0;
    };
    Rows({"custom", "plain"});
    ASSERT_TRUE(list.SetItemState(0, ODLIS_CUSTOMDRAW, ODLIS_CUSTOMDRAW));
    ODListItem extra = {};
    extra.mask = ODLIF_EXTRAHEIGHT;
    extra.row = 1;
    // The extra height is added below the row: row 1 covers 20 to 39 and its band 40 to 49, so y =
    // 45 is in the band and y = 55 below it.
    extra.extraHeight = 10;
    ASSERT_TRUE(list.SetItem(&extra));
    auto canvas = Draw();
    EXPECT_EQ(canvas->At(100, 10), RGB(0, 255, 0));
    EXPECT_EQ(canvas->At(100, 45), RGB(0, 0, 255)) << "the band below the second row";
    EXPECT_TRUE(PixelCanvas::Near(canvas->At(100, 55), Background()));
}

TEST_F(DrawFixture, PrintingDrawsTheRowsStraightIntoTheGivenContext)
{
    HDC drawnInto = nullptr;
    DWORD drawnIntoType = 0;
    dialog.onNotify = [&](NMHDR* hdr) -> LRESULT {
        if (int(hdr->code) != ODLN_CUSTOMDRAW)
            return 0;
        drawnInto = reinterpret_cast<ODListCustomDraw*>(hdr)->dc;
        // The kind of context is asked for inside the handler, while the context surely exists; an
        // off-screen one may be gone once the painting is over.
        drawnIntoType = ::GetObjectType(drawnInto);
        return 1;
    };
    Rows({"custom", "plain"});
    ASSERT_TRUE(list.SetItemState(0, ODLIS_CUSTOMDRAW | ODLIS_SELECTED, ODLIS_CUSTOMDRAW | ODLIS_SELECTED));
    // The list does not have the focus, so without this style the selected row would print with
    // the plain background.
    ASSERT_TRUE(list.ModifyStyle(0, ODLS_SHOWSELALWAYS));
    // Gets any waiting paint over with first, so the handler's records below belong to the message
    // being tested.
    list.UpdateWindow();
    const UINT messages[] = {WM_PRINTCLIENT, WM_PRINT};
    for (UINT message : messages) {
        SCOPED_TRACE(message);
        PixelCanvas canvas(200, 100, 0x123456);
        drawnInto = nullptr;
        list.SendMessage(message, WPARAM(canvas.Hdc()), PRF_CLIENT);
        EXPECT_EQ(drawnInto, canvas.Hdc()) << "no off-screen step";
        EXPECT_TRUE(PixelCanvas::Near(canvas.At(150, 10), list.GetColor(CODListCtrl::kColorBkSelectedNoFocus)));
        EXPECT_TRUE(PixelCanvas::Near(canvas.At(150, 30), Background()));
        HRGN clip = ::CreateRectRgn(0, 0, 0, 0);
        // GetClipRgn answers 0 when the context has no clipping region. The region passed in only
        // has to be a valid one to receive the result.
        EXPECT_EQ(::GetClipRgn(canvas.Hdc(), clip), 0) << "the caller's context keeps no clipping of ours";
        ::DeleteObject(clip);
    }
    // The screen is painted off screen, never into the window's own context.
    drawnInto = nullptr;
    list.Invalidate();
    list.UpdateWindow();
    ASSERT_NE(drawnInto, nullptr);
    // The same handler now sees a memory context, which shows that painting the screen takes the
    // other way from printing.
    EXPECT_EQ(drawnIntoType, DWORD(OBJ_MEMDC));
}

TEST_F(DrawFixture, PaletteChangesRepaintUnlessTheListMadeThem)
{
    struct Case {
        UINT message;
        bool fromTheList;
        bool repaints;
    } cases[] = {{WM_QUERYNEWPALETTE, false, true}, {WM_PALETTECHANGED, false, true}, {WM_PALETTECHANGED, true, false}};
    for (const Case& c : cases) {
        // Nothing may be waiting for a repaint before the message is sent, or the update region
        // would not tell who caused it.
        list.UpdateWindow();
        list.ValidateRect(nullptr);
        // The message carries the window that changed the palette. Repainting on its own change
        // would let the list realise its palette again and so go round without end.
        list.SendMessage(c.message, c.fromTheList ? WPARAM(list.m_hWnd) : WPARAM(dialog.m_hWnd), 0);
        RECT dirty;
        EXPECT_EQ(::GetUpdateRect(list.m_hWnd, &dirty, FALSE) != FALSE, c.repaints)
            << c.message << " from the list " << c.fromTheList;
    }
}

// A DIB section of 4 x 4 pixels with a colour table of 1 << bits entries, these colours first.
HBITMAP TableBitmap(WORD bits, const std::vector<COLORREF>& colours)
{
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD table[256];
    } info = {};
    // With zero as the number of colours used, the table has its full size for the bit depth: 2
    // entries for 1 bit, 16 for 4 bits. Entries not given stay black and still count.
    info.header = {sizeof(BITMAPINFOHEADER), 4, 4, 1, bits, BI_RGB, 0, 0, 0, 0, 0};
    for (size_t i = 0; i < colours.size(); ++i)
        info.table[i] = {GetBValue(colours[i]), GetGValue(colours[i]), GetRValue(colours[i]), 0};
    void* pixels = nullptr;
    return ::CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &pixels, nullptr, 0);
}

std::vector<COLORREF> PaletteColours(HPALETTE palette)
{
    std::vector<COLORREF> colours;
    if (!palette)
        return colours;
    // The first call, without a buffer, only gives the number of entries, which sizes the vector
    // for the second.
    std::vector<PALETTEENTRY> entries(::GetPaletteEntries(palette, 0, 0, nullptr));
    ::GetPaletteEntries(palette, 0, UINT(entries.size()), entries.data());
    for (const PALETTEENTRY& e : entries) colours.push_back(RGB(e.peRed, e.peGreen, e.peBlue));
    return colours;
}

TEST_F(DrawFixture, ThePaletteHoldsTheTableThenTheBackgroundBitmapsColours)
{
    const COLORREF a = RGB(10, 20, 30), b = RGB(40, 50, 60), table = RGB(70, 80, 90);
    EXPECT_TRUE(list.SetBkImage(TableBitmap(1, {a, b}))) << "the bitmap's colours alone make a palette";
    EXPECT_EQ(PaletteColours(list.GetPalette()), (std::vector<COLORREF>{a, b}));
    ASSERT_EQ(list.InsertColor(0, table), 0);
    // The list's table comes first and the bitmap's colours follow it, so table index 0 is also
    // palette index 0. Adding a colour has to rebuild the palette without losing those of the
    // bitmap.
    EXPECT_EQ(PaletteColours(list.GetPalette()), (std::vector<COLORREF>{table, a, b})) << "kept past the bitmap";

    HDC screen = ::GetDC(nullptr);
    HBITMAP deep = ::CreateCompatibleBitmap(screen, 4, 4);
    ::ReleaseDC(nullptr, screen);
    EXPECT_TRUE(list.SetBkImage(deep));
    EXPECT_EQ(PaletteColours(list.GetPalette()), (std::vector<COLORREF>{table}))
        << "a bitmap without a table adds none";
    list.RemoveAllColors();
    // Neither the table nor the bitmap has a colour to give any more, so no palette is left.
    EXPECT_EQ(list.GetPalette(), nullptr);

    // Together past 256 entries: the halftone palette instead.
    for (int i = 0; i < 250; ++i) ASSERT_EQ(list.InsertColor(i, table), i);
    // A 4-bit bitmap brings 16 entries although only one was named, and 250 + 16 = 266 no longer
    // fits into a palette of 256.
    EXPECT_TRUE(list.SetBkImage(TableBitmap(4, {a})));
    const std::vector<COLORREF> halftone = PaletteColours(list.GetPalette());
    EXPECT_FALSE(halftone.empty());
    EXPECT_NE(halftone.size(), 266u);
    EXPECT_NE(halftone.front(), table);
    list.RemoveAllColors();
    list.SetBkImage(HBITMAP(nullptr));
}

// ---- skin ----

TEST(CODListCtrlSkin, ASkinWithOnlyTheTextColourChangesOnlyThat)
{
    // The test loads the control library and reloads it with another skin; the guard is made first
    // and so is destroyed last, after the windows and the folder.
    LibraryGuard guard;
    TempFolder skin;
    // The skin is copied to a temporary folder because the test rewrites its ini file.
    ASSERT_TRUE(CopyStandIn("zuriz_skn.ini", skin));
    ASSERT_TRUE(CopyStandIn("ODCtrlRes.dll", skin));
    ASSERT_TRUE(ODInitCtrlLib((skin / "zuriz_skn.ini").c_str(), 1));
    ListParent dialog;
    ASSERT_TRUE(dialog.Make(40, 40, 300, 200));
    CODListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, {0, 0, 200, 100}, &dialog, kListId));
    const COLORREF background = list.GetColor(CODListCtrl::kColorBackground);
    EXPECT_EQ(list.GetColor(CODListCtrl::kColorTreeLines), 0u);
    EXPECT_EQ(list.GetColor(9), COLORREF(-1));
    // Both colours are changed by hand, so the values expected after the reload cannot just be
    // left over from before it.
    list.SetColor(CODListCtrl::kColorText, RGB(1, 2, 3), TRUE);
    list.SetColor(CODListCtrl::kColorTreeLines, RGB(9, 9, 9), FALSE);

    std::string ini = ReadFileText(skin / "zuriz_skn.ini");
    const size_t start = ini.find("[ODListCtrl]");
    ASSERT_NE(start, std::string::npos);
    // The section reaches up to the line break before the next bracket. That break is kept, so the
    // following section still starts on a line of its own.
    const size_t end = ini.find("\n[", start + 1);
    ini.replace(start, end - start, "[ODListCtrl]\r\nColorText=#10#20#30\r\n");
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the library reads it again.
    std::ofstream(skin / "zuriz_skn.ini", std::ios::binary) << ini;
    ODExitCtrlLib();
    ASSERT_TRUE(ODInitCtrlLib((skin / "zuriz_skn.ini").c_str(), 1));
    // Loading the new skin does not reach a living list by itself; this message makes it take its
    // colours anew.
    list.SendMessage(ODRegisterThemeMsg(), 0, 0);
    EXPECT_EQ(list.GetColor(CODListCtrl::kColorText), RGB(10, 20, 30));
    // The rewritten section has no key for the background, so it has to come out the same as
    // before the reload.
    EXPECT_EQ(list.GetColor(CODListCtrl::kColorBackground), background);
    EXPECT_EQ(list.GetColor(CODListCtrl::kColorTreeLines), 0u) << "the tree lines have no skin key";
}

}  // namespace
