// CODListCtrl in tree mode: tree items and their links, inserting, deleting, expanding, the
// display order rebuilt from the tree, the focus kept on its item across changes, sorting the
// sibling lists, and the tree's drawing (plus and minus boxes, dotted lines). Rests on the row
// storage of CODListCtrl.cpp.
#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "CODListCtrl.h"
#include "GdiHandles.h"

namespace {

// Dotted horizontal and vertical lines in one colour: every point toggles the phase and is set
// when the phase was 1, the phase running on from line to line. Points outside the clip only
// toggle, so lines far outside the rows cost nothing.
class DottedLines {
public:
    DottedLines(HDC dc, COLORREF colour, const RECT& clip) : dc(dc), colour(colour), clip(clip) {}

    // From (x0, y0) towards (x1, y1), the end point excluded; one of the two coordinates is fixed.
    void Line(int x0, int y0, int x1, int y1)
    {
        // The phase at point i is the stored phase plus i. Starting at phase 0, a line of 5 points
        // sets points 1 and 3 and leaves phase 1, so the next line begins with a set point.
        const BOOL vertical = x0 == x1;
        const int from = vertical ? y0 : x0, to = vertical ? y1 : x1;
        const int fixed = vertical ? x0 : y0;
        const int count = std::abs(to - from), step = to > from ? 1 : -1;
        const BOOL fixedInside =
            vertical ? fixed >= clip.left && fixed < clip.right : fixed >= clip.top && fixed < clip.bottom;
        const int low = vertical ? clip.top : clip.left, high = vertical ? clip.bottom : clip.right;
        // A line whose fixed coordinate lies outside the clip skips the loop altogether, yet its
        // length still moves the phase below, so the dots of later lines stay where they would be.
        for (int i = 0; fixedInside && i < count; ++i) {
            const int at = from + i * step;
            if (at < low || at >= high)
                continue;
            if (((phase + i) & 1) == 1)
                ::SetPixel(dc, vertical ? fixed : at, vertical ? at : fixed, colour);
        }
        phase = (phase + count) & 1;
    }

private:
    HDC dc;
    COLORREF colour;
    RECT clip;
    int phase = 0;
};

}  // namespace

// ---- items ----

BOOL CODListCtrl::IsOwnItem(const ODListTreeNode* item) const
{
    // The hidden root passes under both its spellings, so callers that need a real row rule it out
    // themselves.
    if (item == &treeRoot || item == ODLTI_ROOT)
        return TRUE;
    // Row and item must name each other. item->row is read first, so the pointer must still lead
    // to a living node.
    return item && item->row >= 0 && item->row < CountRows() && rows[size_t(item->row)].treeItem == item;
}

ODListTreeNode* CODListCtrl::GetRowItem(int row) const
{
    return row >= 0 && row < CountRows() ? rows[size_t(row)].treeItem : nullptr;
}

BOOL CODListCtrl::IsParentOf(const ODListTreeNode* a, const ODListTreeNode* b) const
{
    // Top-level items hold the address of treeRoot as their parent, so ODLTI_ROOT is translated
    // before the comparison.
    const ODListTreeNode* parent = a == ODLTI_ROOT ? &treeRoot : a;
    return a && b && b != ODLTI_ROOT && b->parent == parent;
}

BOOL CODListCtrl::IsAncestorOf(const ODListTreeNode* a, const ODListTreeNode* b) const
{
    if (!a || !b || b == ODLTI_ROOT)
        return FALSE;
    const ODListTreeNode* wanted = a == ODLTI_ROOT ? &treeRoot : a;
    for (const ODListTreeNode* p = b->parent; p; p = p->parent)
        if (p == wanted)
            return TRUE;
    return FALSE;
}

void CODListCtrl::SetItemOwnColumn(ODListTreeNode* item, int column)
{
    if (!item || item == ODLTI_ROOT || !IsOwnItem(item))
        return;
    // A column below zero means none of its own: ComesBefore then takes the column being sorted.
    // The siblings are not sorted again here.
    item->ownColumn = column;
    InvalidateRow(item->row);
}

int CODListCtrl::CountChildren(ODListTreeNode* item, BOOL recursive)
{
    if (!item)
        return 0;
    int count = 0;
    // Children hidden by a collapse count too. An item with 2 children, one of which has 3 of its
    // own, gives 2, or 5 when recursive.
    for (ODListTreeNode* child = TreeNode(item)->firstChild; child; child = child->nextSibling)
        count += 1 + (recursive ? CountChildren(child, TRUE) : 0);
    return count;
}

ODListTreeNode* CODListCtrl::GetNextItem(ODListTreeNode* item, int code)
{
    // The focused item does not depend on the item passed in, so it is answered ahead of the null
    // check.
    if (code == ODLGN_FOCUSED)
        return GetRowItem(RowAtPosition(focusPos));
    if (!item)
        return nullptr;
    ODListTreeNode* node = TreeNode(item);
    if (code == ODLGN_CHILD)
        return node->firstChild;
    // The hidden root has no siblings and no parent to report; ODLGN_CHILD above is the one
    // relation it answers.
    if (node == &treeRoot)
        return nullptr;
    switch (code) {
    case ODLGN_TOP:
        while (node->parent && node->parent != &treeRoot) node = node->parent;
        return node;
    case ODLGN_NEXT: return node->nextSibling;
    case ODLGN_PREVIOUS: {
        // Siblings are linked forwards only, so the one before is found by walking from the
        // parent's first child, which takes longer the further back the item stands.
        ODListTreeNode* before = node->parent ? node->parent->firstChild : nullptr;
        if (before == node)
            return nullptr;
        while (before && before->nextSibling != node) before = before->nextSibling;
        return before;
    }
    // A top-level item reports no parent, which keeps the hidden root from reaching the caller.
    case ODLGN_PARENT: return node->parent == &treeRoot ? nullptr : node->parent;
    default: return nullptr;
    }
}

// ---- linking ----

BOOL CODListCtrl::ComesBefore(int column, ODListTreeNode* item, ODListTreeNode* sibling, BOOL ascending)
{
    // Each side is read from its own column when it has one, so two siblings may be compared
    // across different columns. A tie answers TRUE in both directions, which puts an item in front
    // of its equals.
    const int c = CompareRows(item->row, item->ownColumn >= 0 ? item->ownColumn : column, sibling->row,
                              sibling->ownColumn >= 0 ? sibling->ownColumn : column);
    return ascending ? c <= 0 : c >= 0;
}

// after: ODLTI_FIRST, ODLTI_LAST, ODLTI_SORT or a child of parent; anything else counts as last.
void CODListCtrl::LinkChild(int column, ODListTreeNode* parent, ODListTreeNode* after, ODListTreeNode* item,
                            BOOL ascending)
{
    // The item must be in no list at this point: its links are overwritten, not unhooked.
    item->parent = parent;
    item->nextSibling = nullptr;
    ODListTreeNode* first = parent->firstChild;
    if (!first || after == ODLTI_FIRST || (after == ODLTI_SORT && ComesBefore(column, item, first, ascending))) {
        item->nextSibling = first;
        parent->firstChild = item;
        return;
    }
    // The walk ends at the sibling to follow. Sorting 20 into 10, 20, 30 ascending stops at 10,
    // because the new item already comes before the old 20, and gives 10, new 20, old 20, 30.
    ODListTreeNode* before = first;
    if (after == ODLTI_SORT) {
        while (before->nextSibling && !ComesBefore(column, item, before->nextSibling, ascending))
            before = before->nextSibling;
    } else {
        while (before != after && before->nextSibling) before = before->nextSibling;
    }
    item->nextSibling = before->nextSibling;
    before->nextSibling = item;
}

// ---- the display order and the focus ----

void CODListCtrl::AppendDisplayed(ODListTreeNode* parent)
{
    // Walks depth first, each item ahead of its children. With A expanded over A1 and A2 and
    // followed by B, the order is A, A1, A2, B; with A collapsed it is A, B.
    for (ODListTreeNode* child = parent->firstChild; child; child = child->nextSibling) {
        if (child->row < 0 || child->row >= CountRows())
            continue;
        ODListRow& rec = rows[size_t(child->row)];
        // Both bits are cleared first because an item may have lost its last child since the
        // previous walk; a row without children carries neither.
        rec.state &= ~(ODLIS_COLLAPSED | ODLIS_EXPANDED);
        if (child->firstChild)
            rec.state |= child->expanded ? ODLIS_EXPANDED : ODLIS_COLLAPSED;
        rec.indent = child->level;
        displayOrder.push_back(child->row);
        // The expanded flag lives in the node, so the flags below a collapsed item survive and
        // apply again once it opens.
        if (child->expanded)
            AppendDisplayed(child);
    }
}

void CODListCtrl::RebuildDisplay()
{
    displayOrder.clear();
    try {
        displayOrder.reserve(rows.size());  // so that the walk itself never allocates
    } catch (const std::bad_alloc&) {
        // The tree itself is untouched; only the display is empty until a later rebuild gets its
        // memory.
        displayCount = 0;
        orderDirty = TRUE;
        return;
    }
    AppendDisplayed(&treeRoot);
    displayCount = int(displayOrder.size());
    orderDirty = TRUE;
    // Before the window exists there is nothing to scroll or paint, but the order is built all the
    // same.
    if (m_hWnd) {
        ApplyVScroll();
        Invalidate();
    }
}

CODListCtrl::TreeFocus CODListCtrl::TakeTreeFocus()
{
    // The focus is remembered by item, since positions change under inserting, deleting, expanding
    // and sorting. Without an item only -1 is kept as it is; every other position becomes -2. Each
    // call is paired with RestoreTreeFocus once the order has been rebuilt.
    TreeFocus focus = {nullptr, focusPos == -1 ? -1 : -2};
    const int row = RowAtPosition(focusPos);
    if (row >= 0 && row < CountRows()) {
        focus.item = rows[size_t(row)].treeItem;
        // The bit must leave the old row here, because the focus may come back on another item and
        // two rows would then look focused.
        rows[size_t(row)].state &= ~ODLIS_FOCUSED;
        InvalidateRow(row);
    }
    focusPos = -2;
    return focus;
}

void CODListCtrl::RestoreTreeFocus(TreeFocus focus)
{
    if (!focus.item) {
        focusPos = focus.position;
        KeepPageFull(focusPos);
        return;
    }
    // The position is looked up in the new order, so RebuildDisplay has to run before this. An
    // item that is not displayed loses the focus, and the list scrolls to its start.
    const int position = PositionOfRow(focus.item->row);
    if (position < 0) {
        focusPos = -2;
        if (m_hWnd)
            ScrollTo(SB_VERT, 0);
        return;
    }
    focusPos = position;
    rows[size_t(focus.item->row)].state |= ODLIS_FOCUSED;
    InvalidateRow(focus.item->row);
    KeepPageFull(position);
}

// ---- inserting and deleting ----

ODListTreeNode* CODListCtrl::InsertTreeItem(const ODListItem* item, ODListTreeNode* parent, ODListTreeNode* after,
                                            int ownColumn)
{
    // Owner-data rows are the parent's, so they cannot belong to items.
    if (!item || !(style & ODLS_TREE) || (style & ODLS_OWNERDATA) || treeDeleting || (parent && !IsOwnItem(parent)))
        return nullptr;
    // A null parent stands for the root, so the item becomes a top-level one.
    ODListTreeNode* under = TreeNode(parent ? parent : ODLTI_ROOT);
    // The special values are tested first because they are not nodes and must not be read through.
    // A sibling under another parent falls back to the end of the list.
    if (after != ODLTI_FIRST && after != ODLTI_LAST && after != ODLTI_SORT &&
        (!after || !IsOwnItem(after) || after->parent != under))
        after = ODLTI_LAST;
    // Taken before anything changes; every exit from here on has to give the focus back.
    const TreeFocus focus = TakeTreeFocus();
    auto* node = new (std::nothrow) ODListTreeNode;
    if (!node) {
        RestoreTreeFocus(focus);
        return nullptr;
    }
    node->ownColumn = ownColumn;
    // The caller's record is copied so that its row and column can be replaced. The row goes to
    // the end of the storage, whatever the item's place in the tree: only the sibling links and
    // displayOrder decide where it is shown.
    ODListItem record = *item;
    record.row = CountRows();
    record.column = 0;
    const int row = InsertRow(&record);
    if (row < 0) {
        delete node;
        RestoreTreeFocus(focus);
        return nullptr;
    }
    // Row and node are tied together before linking, since a sorted insertion compares by
    // item->row.
    node->row = row;
    node->level = under == &treeRoot ? 1 : under->level + 1;
    rows[size_t(row)].treeItem = node;
    rows[size_t(row)].indent = node->level;
    // With ODLTI_SORT the place is found by column 0 in ascending order, unless an item has its
    // own column.
    LinkChild(0, under, after, node, TRUE);
    RebuildDisplay();
    RestoreTreeFocus(focus);
    return node;
}

ODListTreeNode* CODListCtrl::InsertTreeItem(LPCSTR text, int image, int check, int textColor, ODListTreeNode* parent,
                                            ODListTreeNode* after, int ownColumn)
{
    ODListItem item = {};
    // A negative colour, image or check leaves its bit out of the mask, which marks the field as
    // not given.
    item.mask = ODLIF_TEXT | (textColor >= 0 ? ODLIF_COLOR : 0) | (image >= 0 ? ODLIF_IMAGE : 0) |
                (check >= 0 ? ODLIF_CHECK : 0);
    item.text = const_cast<LPSTR>(text);
    item.textColor = textColor;
    item.image = image;
    item.check = check;
    return InsertTreeItem(&item, parent, after, ownColumn);
}

// Children first, depth first; the parent hears of every row as it goes. Children are taken off
// the live list one by one, so a sort the parent asks for meanwhile leaves none behind.
void CODListCtrl::DeleteSubtree(ODListTreeNode* item)
{
    while (ODListTreeNode* child = item->firstChild) {
        item->firstChild = child->nextSibling;
        DeleteSubtree(child);
    }
    // The node is freed last, as its row number is still needed to find and remove the row.
    if (IsOwnItem(item))
        RemoveRow(item->row);
    delete item;
}

BOOL CODListCtrl::DeleteTreeItem(ODListTreeNode* item)
{
    if (!item || item == ODLTI_ROOT || item == &treeRoot || !(style & ODLS_TREE) || treeDeleting || !IsOwnItem(item))
        return FALSE;
    TreeFocus focus = TakeTreeFocus();
    // A focus inside the doomed subtree moves to the next sibling, else to the parent, else
    // nowhere. This is settled now, while the links can still be followed and the nodes exist.
    if (focus.item && (focus.item == item || IsAncestorOf(item, focus.item))) {
        focus.item = item->nextSibling ? item->nextSibling : (item->parent != &treeRoot ? item->parent : nullptr);
        focus.position = -2;
    }
    // Unlinked first, so that whatever the parent does while it hears of the rows meets a
    // whole tree.
    ODListTreeNode* parent = item->parent;
    if (parent->firstChild == item) {
        parent->firstChild = item->nextSibling;
    } else {
        ODListTreeNode* before = parent->firstChild;
        while (before && before->nextSibling != item) before = before->nextSibling;
        if (before)
            before->nextSibling = item->nextSibling;
    }
    // While this is set, InsertTreeItem and DeleteTreeItem refuse, so a parent that reacts to a
    // removed row cannot add or delete items halfway through.
    treeDeleting = TRUE;
    DeleteSubtree(item);
    treeDeleting = FALSE;
    // The old order still lists the removed rows, so it is rebuilt before the focus looks up its
    // position.
    RebuildDisplay();
    RestoreTreeFocus(focus);
    return TRUE;
}

// Frees the nodes alone, without reporting anything. The rows' treeItem pointers are not cleared,
// so the rows must be dropped or reset along with them.
void CODListCtrl::FreeTreeItems(ODListTreeNode* parent)
{
    for (ODListTreeNode* child = parent->firstChild; child;) {
        // Read before the child is deleted, as the link lives inside it.
        ODListTreeNode* next = child->nextSibling;
        FreeTreeItems(child);
        delete child;
        child = next;
    }
    parent->firstChild = nullptr;
}

// ---- expanding ----

void CODListCtrl::DeselectBelow(ODListTreeNode* item)
{
    // Goes through every level, collapsed or not, and repaints just the rows whose selection
    // ChangeSelection reports as changed.
    for (ODListTreeNode* child = item->firstChild; child; child = child->nextSibling) {
        if (ChangeSelection(child->row, RowState(child->row) & ~ODLIS_SELECTED, FALSE))
            InvalidateRow(child->row);
        DeselectBelow(child);
    }
}

// A focus that a collapse hid goes up to the highest collapsed ancestor, whose descendants lose
// their selection.
void CODListCtrl::AfterExpand(TreeFocus focus)
{
    RebuildDisplay();
    if (focus.item) {
        ODListTreeNode* shown = focus.item;
        // The climb does not stop at the first collapsed ancestor. With C focused under collapsed
        // B under collapsed A, shown becomes B and then A, the only one of the three on display.
        for (ODListTreeNode* p = focus.item->parent; p && p != &treeRoot; p = p->parent)
            if (!p->expanded)
                shown = p;
        // Selections are dropped only when the focus itself was hidden; a collapse elsewhere
        // leaves the selected rows below it as they are.
        if (shown != focus.item) {
            DeselectBelow(shown);
            focus.item = shown;
        }
    }
    RestoreTreeFocus(focus);
}

BOOL CODListCtrl::Expand(ODListTreeNode* item, int code)
{
    if (!item || item == ODLTI_ROOT || !(style & ODLS_TREE) || code < ODLE_COLLAPSE || code > ODLE_TOGGLE ||
        !IsOwnItem(item))
        return FALSE;
    item->expanded = code == ODLE_TOGGLE ? !item->expanded : code == ODLE_EXPAND;
    // The argument is evaluated before the body runs, so the focused item is read from the old
    // order before AfterExpand replaces it.
    AfterExpand(TakeTreeFocus());
    return TRUE;
}

// Children before grandchildren, level by level below each child.
void CODListCtrl::ExpandBelow(ODListTreeNode* item, int code, int depth)
{
    // Depth 1 reaches the children, 2 the grandchildren as well. A negative depth is passed down
    // unchanged and so never reaches 0, which opens the whole subtree.
    if (depth == 0)
        return;
    for (ODListTreeNode* child = item->firstChild; child; child = child->nextSibling)
        child->expanded = code == ODLE_TOGGLE ? !child->expanded : code == ODLE_EXPAND;
    for (ODListTreeNode* child = item->firstChild; child; child = child->nextSibling)
        ExpandBelow(child, code, depth < 0 ? depth : depth - 1);
}

BOOL CODListCtrl::ExpandAll(ODListTreeNode* item, int code, int depth)
{
    if (!item || !(style & ODLS_TREE) || code < ODLE_COLLAPSE || code > ODLE_TOGGLE || !IsOwnItem(item))
        return FALSE;
    ODListTreeNode* node = TreeNode(item);
    // The item itself is outside the depth count: with depth 0 it alone changes. The hidden root
    // is skipped, as its children are displayed regardless of its flag.
    if (node != &treeRoot)
        node->expanded = code == ODLE_TOGGLE ? !node->expanded : code == ODLE_EXPAND;
    ExpandBelow(node, code, depth);
    AfterExpand(TakeTreeFocus());
    return TRUE;
}

BOOL CODListCtrl::EnsureItemVisible(ODListTreeNode* item, BOOL wholeRows)
{
    if (!item || item == ODLTI_ROOT || !IsOwnItem(item))
        return FALSE;
    BOOL changed = FALSE;
    // Every ancestor has to be open for the row to have a position; the item's own state is left
    // alone. The display is rebuilt once at the end, and only if something opened.
    for (ODListTreeNode* p = item->parent; p && p != &treeRoot; p = p->parent)
        if (!p->expanded) {
            p->expanded = TRUE;
            changed = TRUE;
        }
    if (changed)
        AfterExpand(TakeTreeFocus());
    return EnsureVisible(item->row, wholeRows);
}

// ---- sorting ----

void CODListCtrl::SortChildren(int column, ODListTreeNode* parent, BOOL ascending, BOOL recursive)
{
    if (!parent)
        return;
    parent = TreeNode(parent);
    // The list is detached and its children are linked back one at a time in sorted order. Equal
    // children each go in front of the earlier ones, so they come out in reverse order. The time
    // grows with the square of the number of siblings.
    ODListTreeNode* pending = parent->firstChild;
    parent->firstChild = nullptr;
    while (pending) {
        ODListTreeNode* child = pending;
        // Read before LinkChild overwrites the child's nextSibling.
        pending = child->nextSibling;
        if (recursive && child->firstChild)
            SortChildren(column, child, ascending, TRUE);
        LinkChild(column, parent, ODLTI_SORT, child, ascending);
    }
}

void CODListCtrl::SortTree(int column, BOOL ascending)
{
    // Outside tree mode only the links are sorted; the display order and the focus are not the
    // tree's to change.
    if (!(style & ODLS_TREE)) {
        SortChildren(column, &treeRoot, ascending, TRUE);
        return;
    }
    const TreeFocus focus = TakeTreeFocus();
    SortChildren(column, &treeRoot, ascending, TRUE);
    RebuildDisplay();
    RestoreTreeFocus(focus);
}

// ---- drawing ----

int CODListCtrl::DrawTreeBox(CDC* dc, int left, int top, int right, int bottom, BOOL expanded)
{
    // The box takes a square as wide as the row is high, and that width is returned even when
    // there is no room to draw, so that the text keeps its place.
    if (right < left)
        return left + (bottom - top);
    // With left 10, top 0 and bottom 20 the centre is (20, 10): a frame of 9 by 9 pixels from 16
    // to 24, a background of 7 by 7, and a minus from 18 to 22, as LineTo leaves out its end
    // point. The result is 30.
    const int x = left + (bottom - top) / 2, y = (top + bottom) / 2;
    const RECT box = {x - 4, y - 4, x + 5, y + 5};
    const RECT inside = {x - 3, y - 3, x + 4, y + 4};
    dc->FillSolidRect(&box, colors[c3DShadow]);
    dc->FillSolidRect(&inside, colors[cBackground]);
    HDC hdc = dc->m_hDC;
    // Declared before the selection and therefore destroyed after it, since a pen must not be
    // deleted while a device context holds it.
    const GdiObject<HPEN> pen(::CreatePen(PS_SOLID, 1, colors[cText]));
    const SelectedObject selection(hdc, pen.Get());
    ::MoveToEx(hdc, x - 2, y, nullptr);
    ::LineTo(hdc, x + 3, y);
    if (!expanded) {
        ::MoveToEx(hdc, x, y - 2, nullptr);
        ::LineTo(hdc, x, y + 3);
    }
    return left + (bottom - top);
}

// Each row's line runs from its box to its text; a row with a following sibling has a line
// down to that sibling. Rows above the first visible one are placed too, so that their lines
// cross the page.
void CODListCtrl::DrawTreeLines(CDC* dc)
{
    if (!(style & ODLS_TREE) || !treeLinesOn || displayCount <= 0 || rowHeight <= 0)
        return;
    RECT clip;
    dc->GetClipBox(&clip);
    if (!::IntersectRect(&clip, &clip, &rowsRect))
        return;
    // One entry more than there are rows, so that the last one holds the bottom of the last row.
    std::vector<int> tops(size_t(displayCount) + 1);
    const int first = GetTopPosition();
    tops[0] = rowsRect.top;
    // Starts at the page top and goes back over the rows scrolled away. With rows 20 high, a page
    // top of 30 and 3 rows above, tops[0] is -30 and tops[3] is 30 again.
    for (int p = 0; p < first && p < displayCount; ++p) tops[0] -= RowDrawnHeightAt(p);
    for (int p = 0; p < displayCount; ++p) tops[size_t(p) + 1] = tops[size_t(p)] + RowDrawnHeightAt(p);
    RECT client;
    GetClientRect(&client);
    const int h = GetScrollPos(SB_HORZ), half = rowHeight / 2;
    // One object draws all lines, always from the first row on, so the dots do not depend on which
    // part is being repainted.
    DottedLines lines(dc->m_hDC, colors[cTreeLines], clip);
    for (int p = 0; p < displayCount; ++p) {
        const ODListRow* rec = GetRowRecord(RowAtPosition(p), -1, 0);
        if (!rec || !rec->treeItem)
            continue;
        const int top = tops[size_t(p)];
        // Each level is one row height wide. At indent 2, height 20 and no scrolling, x is 40: the
        // horizontal line runs left from 48 towards 30, where the vertical line of that level
        // stands.
        const int x = rowsRect.left - h + std::max(rec->indent, 0) * rowHeight;
        lines.Line(x + half - 2, top + half, x - half, top + half);
        if (const ODListTreeNode* sibling = rec->treeItem->nextSibling) {
            const int at = PositionOfRow(sibling->row);
            // The line stops 10 pixels into the sibling's row; a sibling without a position sends
            // it to the bottom of the client area.
            const int end = at >= 0 ? tops[size_t(at)] + 10 : int(client.bottom);
            lines.Line(x - rowHeight + half, top, x - rowHeight + half, end);
        }
    }
}
