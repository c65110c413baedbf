// The list control's hit testing and selection: rows selected singly, by range or toggled, with
// the parent's veto on every change; the selection read back in row or display order.
#include "CODListCtrl.h"

#include <algorithm>

#include "ODMatchWildcard.h"

namespace {

// Finds what lies under a point and keeps track of which rows are selected. HitTest settles the
// row, then HitCellPart the column and the part of the cell. SelectRange moves the focus and sends
// each row through ChangeSelection, which asks the parent if told to, then updates selectedRows
// and the row's state bit together. Those two must stay in step, because the read-back methods
// look only at the list. Rows index the data and positions the display; in both, -1 is the entry
// row and -2 is none.
constexpr UINT kHitNowhere = 0x001, kHitImage = 0x002, kHitCheck = 0x004, kHitText = 0x008, kHitExtra = 0x010,
               kHitTreeBox = 0x020, kHitEntryRow = 0x040, kHitAbove = 0x100, kHitBelow = 0x200, kHitRight = 0x400,
               kHitLeft = 0x800;

}  // namespace

// ---- hit testing ----

int CODListCtrl::HitTest(ODListHitTest* test)
{
    if (!test)
        return -1;
    test->flags = 0;
    test->treeItem = nullptr;
    test->row = test->position = -2;
    test->column = test->columnPosition = -1;
    test->cell = RECT{};
    const POINT p = {test->x, test->y};
    RECT entryBand = entryRect;
    // Trims a copy, so the strip at the foot of entryRect does not count as the entry row while
    // the member keeps its full height.
    entryBand.bottom -= 2 * ::GetSystemMetrics(SM_CYFIXEDFRAME);
    const BOOL inEntry = (style & ODLS_ENTRYROW) && ::PtInRect(&entryBand, p);
    if (!inEntry && !::PtInRect(&rowsRect, p)) {
        // Flags combine, so a point above and to the left gives 0x100 + 0x800 = 0x900. The right
        // and bottom edges count as outside, matching PtInRect.
        if (p.y < rowsRect.top)
            test->flags |= kHitAbove;
        if (p.y >= rowsRect.bottom)
            test->flags |= kHitBelow;
        if (p.x < rowsRect.left)
            test->flags |= kHitLeft;
        if (p.x >= rowsRect.right)
            test->flags |= kHitRight;
        return -2;
    }
    const int h = GetScrollPos(SB_HORZ);
    if (inEntry) {
        // Converts x to a distance along the scrolled content: with left 0, scroll 50 and
        // totalWidth 300, x = 250 gives 300, just past the last column.
        if (p.x + h - rowsRect.left >= totalWidth) {
            test->flags = kHitNowhere;
            return -2;
        }
        test->row = test->position = -1;
        test->flags = kHitEntryRow;
    } else {
        int top = rowsRect.top;
        // Drawn heights can differ from row to row, so the row is found by adding them up from the
        // top position rather than by division.
        for (int position = GetTopPosition(); position < displayCount && top < rowsRect.bottom; ++position) {
            const int height = RowDrawnHeightAt(position);
            if (p.y >= top && p.y < top + height) {
                test->position = position;
                test->row = RowAtPosition(position);
                if ((style & ODLS_TREE) && test->row >= 0 && test->row < CountRows())
                    test->treeItem = rows[size_t(test->row)].treeItem;
                // The part of a row below its normal height belongs to no column. With rowHeight
                // 20 and a row drawn from y = 100 to 150, y = 125 returns the row with column
                // still -1.
                if (extraHeightsOn && p.y >= top + rowHeight) {
                    test->flags |= kHitExtra;
                    return test->row;
                }
                break;
            }
            top += height;
        }
        // The walk ran past the last displayed row, so the point is in empty space.
        if (test->position == -2) {
            test->flags = kHitNowhere;
            return -2;
        }
    }
    HitCellPart(test);
    return test->row;
}

void CODListCtrl::HitCellPart(ODListHitTest* test)
{
    const POINT p = {test->x, test->y};
    RECT cell;
    // An item with its own column answers for every x in the row, always as column position 0.
    if (test->treeItem && test->treeItem->ownColumn >= 0) {
        test->column = test->treeItem->ownColumn;
        test->columnPosition = 0;
        if (!GetCellRect(test->position, 0, &cell, 4)) {
            test->flags |= kHitNowhere;
            return;
        }
    } else {
        const int count = GetShownColumnCount();
        // Cells include their left edge but not their right, so a shared border belongs to the
        // column on the right.
        for (int c = 0; c < count; ++c)
            if (GetCellRect(test->position, c, &cell, 0) && p.x >= cell.left && p.x < cell.right) {
                test->columnPosition = c;
                test->column = DefOfPosition(c);
                break;
            }
        if (test->columnPosition < 0) {
            test->flags |= kHitNowhere;
            return;
        }
    }
    test->cell = cell;
    ODListItem item;
    // No text buffer is passed because only the mask is needed, to learn which parts the cell has.
    ReadCell(test->row, std::max(test->column, 0), &item, nullptr, 0);
    int left = cell.left;
    if (test->columnPosition == 0) {
        const ODListRow* rec = GetRowRecord(test->row, -1, 0);
        if (rec && rec->indent > 0) {
            // The tree box fills the last rowHeight of the indent. With cell.left 0, rowHeight 20
            // and indent 2, content starts at 40 and the box covers 20 to 39, but only if the row
            // is marked collapsed or expanded.
            left += rec->indent * rowHeight;
            if ((rec->state & (ODLIS_COLLAPSED | ODLIS_EXPANDED)) && p.x >= left - rowHeight && p.x < left) {
                test->flags |= kHitTreeBox;
                return;
            }
        }
    }
    // From here left steps over each part the cell has, so the order image, check, text matters.
    // With cell.left 0, margin 2 and a 16-wide image, the image covers 2 to 17 and the next part
    // starts at 20. Points in the margins hit nothing.
    left += cellMargin;
    if (item.mask & ODLIF_IMAGE) {
        if (p.x >= left && p.x < left + imageWidth) {
            test->flags |= kHitImage;
            return;
        }
        left += imageWidth + cellMargin;
    }
    if (item.mask & ODLIF_CHECK) {
        if (p.x >= left && p.x < left + checkWidth) {
            test->flags |= kHitCheck;
            return;
        }
        left += checkWidth + cellMargin;
    }
    if (p.x >= left && p.x < cell.right - cellMargin)
        test->flags |= kHitText;
    else
        test->flags |= kHitNowhere;
}

// ---- selecting ----

DWORD CODListCtrl::RowState(int row)
{
    // A row without a record reads as 0, that is, neither selected nor focused.
    const ODListRow* rec = GetRowRecord(row, -1, 0);
    return rec ? rec->state : 0;
}

// An owner-data row's state is its owner's: the change is told, not kept, and the row is asked
// for again the next time it is read.
void CODListCtrl::StoreRowState(int row, DWORD state)
{
    if (style & ODLS_OWNERDATA) {
        DropCachedRow(row);
        return;
    }
    if (ODListRow* rec = GetRowRecord(row, -1, 0))
        rec->state = state;
}

BOOL CODListCtrl::ChangeSelection(int row, DWORD newState, BOOL notify)
{
    const ODListRow* rec = GetRowRecord(row, -1, 0);
    // A row already in the wanted state sends no notices.
    if (!rec || rec->state == newState)
        return FALSE;
    // Copied now because the parent's handler may change the rows, after which rec could point at
    // nothing valid. It is not used again below.
    const DWORD_PTR data = rec->itemData;
    if (notify && NotifyRow(ODLN_SELCHANGING, row, -1, newState, data))
        return FALSE;
    // Searched only after the parent has replied, since a handler that changes the selection would
    // invalidate the iterator. The search also keeps a row from being listed twice.
    auto at = std::find(selectedRows.begin(), selectedRows.end(), row);
    if ((newState & ODLIS_SELECTED) && at == selectedRows.end())
        selectedRows.push_back(row);
    else if (!(newState & ODLIS_SELECTED) && at != selectedRows.end())
        selectedRows.erase(at);
    StoreRowState(row, newState);
    // Sent last, so a parent that reads the selection back from its handler sees the new one.
    if (notify)
        NotifyRow(ODLN_SELCHANGED, row, -1, newState, data);
    return TRUE;
}

void CODListCtrl::SelectRange(int a, int b, BOOL select, BOOL add, BOOL toggle, BOOL notify)
{
    // The first position becomes the focus and the second is the far end of the range, in either
    // order. A bad first position changes nothing at all.
    if (a < -1 || a >= displayCount)
        return;
    // A single-selection list ignores the far end and empties the old selection directly, without
    // asking the parent about those rows.
    if (style & ODLS_SINGLESEL) {
        b = a;
        add = FALSE;
        if (select) {
            for (int row : selectedRows) StoreRowState(row, RowState(row) & ~ODLIS_SELECTED);
            selectedRows.clear();
            if (m_hWnd)
                Invalidate(FALSE);
        }
    }
    // The far end is often the anchor, which may be out of date: 9 in a list now showing 5 rows
    // becomes 4, and -2 becomes -1.
    b = std::max(-1, std::min(b, displayCount - 1));
    if (focusPos > -2 && focusPos != a) {
        const int old = RowAtPosition(focusPos);
        StoreRowState(old, RowState(old) & ~ODLIS_FOCUSED);
        InvalidateRow(old);
    }
    focusPos = a;
    // The focused bit moves before any selecting, so the states computed below already include it
    // and ChangeSelection does not write it away.
    StoreRowState(RowAtPosition(a), RowState(RowAtPosition(a)) | ODLIS_FOCUSED);
    const int low = std::min(a, b), high = std::max(a, b);
    if (select) {
        for (int position = low; position <= high; ++position) {
            const int row = RowAtPosition(position);
            const DWORD old = RowState(row);
            ChangeSelection(row, toggle ? old ^ ODLIS_SELECTED : old | ODLIS_SELECTED, notify);
        }
        for (int position = low; position <= high; ++position) InvalidateRow(RowAtPosition(position));
        // The others are dropped only after the range is selected. Rows inside it are skipped, so
        // they are not switched off and on again with needless notices.
        if (!add) {
            // A copy: a vetoed row stays listed where it was, the others go.
            const std::vector<int> listed = selectedRows;
            for (int row : listed) {
                const int position = PositionOfRow(row);
                if (position >= low && position <= high)
                    continue;
                if (ChangeSelection(row, RowState(row) & ~ODLIS_SELECTED, notify))
                    InvalidateRow(row);
            }
        }
    } else {
        InvalidateRow(RowAtPosition(a));
    }
    // Paints at once instead of waiting for the message queue to empty.
    if (m_hWnd)
        UpdateWindow();
}

void CODListCtrl::SelectItem(int row, BOOL add)
{
    const int position = PositionOfRow(row);
    // Selecting from code passes notify as FALSE, so the parent is neither asked nor told. The
    // focus moves to the row as well.
    SelectRange(position, position, TRUE, add, FALSE, FALSE);
}

void CODListCtrl::SelectItems(const int* rowList, int count, BOOL add)
{
    // Only the first row uses the caller's add; the rest must add or each would drop the one
    // before. For rows 4 and 7 with add FALSE, 4 replaces the old selection and 7 joins it.
    for (int i = 0; rowList && i < count; ++i) SelectItem(rowList[i], i == 0 ? add : TRUE);
}

void CODListCtrl::SelectTreeItem(const ODListTreeNode* item, BOOL add)
{
    if (item)
        SelectItem(item->row, add);
}

void CODListCtrl::SelectTreeItems(ODListTreeNode* const* items, int count, BOOL add)
{
    for (int i = 0; items && i < count; ++i) SelectTreeItem(items[i], i == 0 ? add : TRUE);
}

void CODListCtrl::DeselectAll()
{
    // The list is emptied before the states are cleared, and clear makes that certain after the
    // move. The parent gets no notice, and the focus and anchor stay.
    const std::vector<int> listed = std::move(selectedRows);
    selectedRows.clear();
    for (int row : listed) {
        StoreRowState(row, RowState(row) & ~ODLIS_SELECTED);
        InvalidateRow(row);
    }
}

void CODListCtrl::InvertSelection()
{
    const int focus = focusPos;
    // Starts at position 0, so the entry row is left out. The parent is not notified, and one
    // repaint at the end covers all rows.
    for (int position = 0; position < displayCount; ++position) {
        const int row = RowAtPosition(position);
        ChangeSelection(row, RowState(row) ^ ODLIS_SELECTED, FALSE);
    }
    focusPos = focus;
    if (m_hWnd)
        Invalidate(FALSE);
}

void CODListCtrl::SelectAll()
{
    // Inverting an empty selection selects every displayed row; selected rows that are not
    // displayed lose their mark in the first step.
    DeselectAll();
    InvertSelection();
}

void CODListCtrl::SelectMatching(int column, LPCSTR pattern, BOOL add)
{
    if (!add)
        DeselectAll();
    char text[kMaxText + 1];
    for (int position = 0; position < displayCount; ++position) {
        const int row = RowAtPosition(position);
        ODListItem cell;
        // Earlier selections were dealt with above, so each match is added. The focus follows
        // along and ends on the last match.
        if (ReadCell(row, column, &cell, text, int(sizeof text)) && ODMatchWildcard(text, pattern))
            SelectRange(position, position, TRUE, TRUE, FALSE, FALSE);
    }
}

void CODListCtrl::SelectByData(int, DWORD_PTR value, BOOL add)
{
    if (!add)
        DeselectAll();
    for (int position = 0; position < displayCount; ++position) {
        const ODListRow* rec = GetRowRecord(RowAtPosition(position), -1, 0);
        if (rec && INT_PTR(rec->itemData) <= INT_PTR(value))
            SelectRange(position, position, TRUE, TRUE, FALSE, FALSE);
    }
}

// Starts from -2, not -1, so that a selected entry row is found too.
int CODListCtrl::GetFirstSelectedRow() { return GetNextSelectedRow(-2); }

int CODListCtrl::GetNextSelectedRow(int after)
{
    // The listed rows are exactly those with the selected bit.
    int next = -2;
    // The list is in order of selection, so all of it is scanned for the smallest row above the
    // given one. With 7, 2, 5 listed, asking after 2 gives 5 and asking after 7 gives -2.
    for (int row : selectedRows)
        if (row > after && (next == -2 || row < next))
            next = row;
    return next;
}

int CODListCtrl::GetSelectedRows(int* out, int capacity)
{
    int count = 0;
    for (int row = GetFirstSelectedRow(); row != -2; row = GetNextSelectedRow(row)) {
        // Counting goes on past the capacity, so 5 selected rows with room for 3 write 3 and
        // return 5. A null out just counts.
        if (out && count < capacity)
            out[count] = row;
        ++count;
    }
    return count;
}

std::vector<int> CODListCtrl::GetSelectedPositions()
{
    std::vector<int> positions;
    for (int row : selectedRows) positions.push_back(PositionOfRow(row));
    // Sorting turns the order of selection into display order, with a selected entry row ahead of
    // position 0.
    std::sort(positions.begin(), positions.end());
    return positions;
}
