// The list control's mouse and keyboard: presses that focus, select and start editing, each
// offered to the parent afterwards; the key table with the parent's say first; typing that
// starts an edit; the focus cell; the wheel by the system's "WheelScrollLines".
#include "CODListCtrl.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "StringHelpers.h"

namespace {

// Turns mouse, wheel and key messages into focus, selection and editing. A press outside a tree
// box is hit-tested and mapped to a selection change, and NotifyMouse then tells the parent, whose
// nonzero reply lets Default run. SelectRange moves focusPos, while the handlers here keep
// anchorPos, the fixed end of a Shift range, and focusColumn, the focused cell or -1 for none.
// OnKeyDown must see a key before OnChar sees its character, because typeToEdit carries the
// decision from one to the other. Positions count displayed rows, with -1 for the entry row and -2
// for no row.
constexpr UINT kHitText = 0x008, kHitTreeBox = 0x020;
constexpr UINT kMouseButtons = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;
// The system writes the page setting as -1, or as its unsigned form.
constexpr int64_t kPageScrollUnsigned = 0xFFFFFFFFLL;

// The return value of HitTest can be dropped because hit.row ends up holding the same number.
ODListHitTest HitOf(CODListCtrl* list, CPoint point)
{
    ODListHitTest hit = {};
    hit.x = point.x;
    hit.y = point.y;
    list->HitTest(&hit);
    return hit;
}

}  // namespace

// ---- mouse ----

LRESULT CODListCtrl::NotifyMouse(int code, UINT keyFlags, const ODListHitTest& hit)
{
    ODListNotify n = {};
    FillNotify(&n.hdr, code);
    n.key = keyFlags;
    n.x = hit.x;
    n.y = hit.y;
    n.flags = hit.flags;
    n.row = hit.row;
    n.column = hit.column;
    // The row is checked again because the hit was taken before the selection changed, and the
    // parent's handlers may have removed rows since. The entry row (-1) and a miss (-2) go out
    // with no item data.
    if (hit.row >= 0 && !(style & ODLS_OWNERDATA) && hit.row < CountRows()) {
        if (style & (ODLS_TREE | ODLS_TREEROWS))
            n.treeItem = rows[size_t(hit.row)].treeItem;
        n.data = rows[size_t(hit.row)].itemData;
    }
    return SendNotify(&n.hdr);
}

BOOL CODListCtrl::MayTakeFocus(int columnPosition)
{
    // Takes a position among the shown columns, while the flag belongs to the column's definition,
    // so the position is mapped first. A miss (-1) is refused here, which lets callers pass a
    // hit's column unchecked.
    if (columnPosition < 0 || columnPosition >= GetShownColumnCount())
        return FALSE;
    const int definition = DefOfPosition(columnPosition);
    return definition >= 0 && size_t(definition) < columns.size() &&
           !(columns[size_t(definition)].flags & ODLCF_NOCELLFOCUS);
}

void CODListCtrl::ToggleByMouse(const ODListHitTest& hit)
{
    Expand(hit.treeItem, ODLE_TOGGLE);
    NotifyRow(ODLN_ITEMEXPANDED, hit.row, hit.column, 0, 0);
}

void CODListCtrl::OnLButtonDown(UINT flags, CPoint point)
{
    // SetFocus delivers its focus messages before it returns, so their handlers have run by the
    // time the hit test reads the layout.
    SetFocus();
    const ODListHitTest hit = HitOf(this, point);
    // A press on the tree box only opens or closes the item: selection, focus cell and anchor stay
    // as they were. A nonzero reply to ODLN_ITEMEXPANDING stops the toggle, but the click is still
    // reported.
    if ((style & ODLS_TREE) && (hit.flags & kHitTreeBox) && hit.treeItem) {
        if (!NotifyRow(ODLN_ITEMEXPANDING, hit.row, hit.column, 0, 0))
            ToggleByMouse(hit);
        if (NotifyMouse(ODLN_CLICK, flags, hit))
            Default();
        return;
    }
    // Saved before SelectRange overwrites focusPos, to tell a second press on the focused cell
    // from a first one.
    const int oldFocus = focusPos, oldColumn = focusColumn;
    // The entry row keeps a focus cell in every list; other rows only with cell focus.
    const BOOL cells = (style & ODLS_CELLFOCUS) || hit.position == -1;
    focusColumn = cells && MayTakeFocus(hit.columnPosition) ? hit.columnPosition : -1;
    const int p = hit.position;
    const BOOL shift = (flags & MK_SHIFT) != 0, ctrl = (flags & MK_CONTROL) != 0;
    // A press on no row clears the selection but leaves focusPos and anchorPos alone.
    if (p == -2) {
        DeselectAll();
    } else if (!shift && !ctrl) {
        SelectRange(p, p, TRUE, FALSE, FALSE, TRUE);
        anchorPos = p;
        // Pressing position 3, column 1 for the first time only focuses it. The next press finds
        // both values unchanged and opens the editor.
        if (focusPos == oldFocus && focusColumn == oldColumn && focusColumn >= 0 && cells)
            BeginEdit(focusPos, focusColumn, 1);
    } else if (shift && !ctrl) {
        // The anchor stays put, so later Shift presses pivot on it: with anchor 2 in a
        // multiple-selection list, pressing 5 selects 2 to 5, and then pressing 1 selects 1 to 2
        // and drops the rest.
        SelectRange(p, anchorPos, TRUE, FALSE, FALSE, TRUE);
    } else if (ctrl && !shift) {
        SelectRange(p, p, TRUE, TRUE, TRUE, TRUE);
        anchorPos = p;
    } else {
        // Ctrl with Shift adds the range to what is already selected and, unlike Shift alone,
        // moves the anchor to the pressed row.
        SelectRange(p, anchorPos, TRUE, TRUE, FALSE, TRUE);
        anchorPos = p;
    }
    if (NotifyMouse(ODLN_CLICK, flags, hit))
        Default();
}

void CODListCtrl::OnLButtonDblClk(UINT flags, CPoint point)
{
    const ODListHitTest hit = HitOf(this, point);
    // The tree toggles only when the parent answers zero; a nonzero reply hands the message to
    // Default instead.
    if (NotifyMouse(ODLN_DBLCLK, flags, hit))
        Default();
    else if ((style & ODLS_TREE) && ItemHasChildren(hit.treeItem))
        ToggleByMouse(hit);
}

void CODListCtrl::OnRButtonDown(UINT flags, CPoint point)
{
    SetFocus();
    const ODListHitTest hit = HitOf(this, point);
    const int p = hit.position;
    // A right press on a row that is already selected changes nothing, so a selection of several
    // rows stays whole. A press on no row, or with Shift or Ctrl held, leaves it alone too.
    if (p != -2 && !(flags & (MK_SHIFT | MK_CONTROL)) && !(RowState(hit.row) & ODLIS_SELECTED)) {
        SelectRange(p, p, TRUE, FALSE, FALSE, TRUE);
        anchorPos = p;
    }
    if (NotifyMouse(ODLN_RCLICK, flags, hit))
        Default();
}

void CODListCtrl::OnMouseMove(UINT flags, CPoint point)
{
    if (!(flags & kMouseButtons) && hasFocus && (style & ODLS_HOVERCELL) && !editWindow) {
        const ODListHitTest hit = HitOf(this, point);
        char text[kMaxText + 1];
        ODListItem cell;
        // The order of the tests matters: text is uninitialised until ReadCell has filled it, so
        // text[0] is looked at last.
        if ((hit.flags & kHitText) && ReadCell(hit.row, hit.column, &cell, text, int(sizeof text)) &&
            (cell.mask & ODLIF_TEXT) && text[0])
            OnHoverCell(cell);
    }
    Default();
}

BOOL CODListCtrl::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
    return CWnd::OnSetCursor(wnd, hitTest, message);
}

// ---- the wheel ----

int CODListCtrl::GetWheelScrollLines()
{
    char text[32] = "";
    DWORD size = sizeof text;
    // The flag accepts string data only and guarantees a terminated result. A missing value,
    // another type or a string too long for the buffer fails, and the setting falls back to 3.
    if (::RegGetValueA(HKEY_CURRENT_USER, "Control Panel\\Desktop", "WheelScrollLines", RRF_RT_REG_SZ, nullptr, text,
                       &size) != ERROR_SUCCESS)
        return 3;
    const DecimalValue lines = ParseDecimal(text);
    if (!lines.hasDigits)
        return 3;
    // Compared before the value is narrowed to int, so the text "4294967295" becomes -1, the value
    // OnMouseWheel tests for page scrolling.
    return lines.value == kPageScrollUnsigned ? -1 : SaturateToInt(lines.value);
}

LRESULT CODListCtrl::OnSettingChange(WPARAM, LPARAM)
{
    // The setting is cached here, so wheel messages need not read the registry.
    wheelScrollLines = GetWheelScrollLines();
    return Default();
}

BOOL CODListCtrl::OnMouseWheel(UINT, short delta, CPoint)
{
    if (wheelScrollLines == -1) {
        // A positive delta means the wheel turned away from the user: 240 gives two notches and
        // two pages up.
        const int notches = delta / WHEEL_DELTA;
        for (int i = 0; i < std::abs(notches); ++i) SendMessage(WM_VSCROLL, notches > 0 ? SB_PAGEUP : SB_PAGEDOWN);
        return TRUE;
    }
    // A huge setting scrolls no further than the rows go.
    const int64_t lines = int64_t(delta) * wheelScrollLines / WHEEL_DELTA;
    // The product is taken in 64 bits so it cannot overflow, and before the division so part
    // notches count: a delta of 40 at 3 lines gives 120 / 120, one line. With 10 rows displayed,
    // at most 11 steps are sent.
    const int64_t steps = std::min<int64_t>(lines < 0 ? -lines : lines, int64_t(displayCount) + 1);
    for (int64_t i = 0; i < steps; ++i) SendMessage(WM_VSCROLL, lines > 0 ? SB_LINEUP : SB_LINEDOWN);
    return TRUE;
}

// ---- keys ----

void CODListCtrl::MoveFocusByKey(int target, BOOL ctrl, BOOL shift)
{
    // Ctrl wins over Shift and moves the focus without selecting. The target must be a valid
    // position, since SelectRange ignores a bad one but anchorPos would still take it.
    if (ctrl) {
        SelectRange(target, target, FALSE, FALSE, FALSE, TRUE);
        anchorPos = target;
    } else if (shift) {
        SelectRange(target, anchorPos, TRUE, FALSE, FALSE, TRUE);
    } else {
        SelectRange(target, target, TRUE, FALSE, FALSE, TRUE);
        anchorPos = target;
    }
}

void CODListCtrl::StepFocusColumn(int step)
{
    const int count = GetShownColumnCount();
    int c = focusColumn;
    if (step < 0) {
        // Going left skips columns that refuse focus and ends at -1, where the whole row has the
        // focus. Starting from -1 it stays there.
        do --c;
        while (c >= 0 && !MayTakeFocus(c));
        c = std::max(c, -1);
    } else {
        // Going right tries candidates in next, so focusColumn keeps its value when no later
        // column accepts focus. From -1 the search begins at column 0.
        int next = c + 1;
        while (next < count && !MayTakeFocus(next)) ++next;
        if (next < count)
            c = next;
    }
    focusColumn = c;
    if (c >= 0)
        EnsureColumnVisible(c);
    InvalidateRow(RowAtPosition(focusPos));
}

void CODListCtrl::FocusTreeItem(ODListTreeNode* item)
{
    const int position = PositionOfRow(GetItemRow(item));
    if (position < 0)
        return;
    SelectRange(position, position, TRUE, FALSE, FALSE, TRUE);
    anchorPos = position;
    EnsureVisible(GetItemRow(item), TRUE);
}

// Left and Right on a focused tree row: collapse or go to the parent, expand or go to the first
// child. FALSE when the key acts as in a plain list.
BOOL CODListCtrl::TreeKey(UINT key)
{
    // With a cell focused, Left and Right belong to StepFocusColumn, so the tree acts only while
    // the whole row has the focus.
    if (!(style & ODLS_TREE) || focusColumn != -1)
        return FALSE;
    ODListTreeNode* item = GetRowItem(RowAtPosition(focusPos));
    if (!item)
        return FALSE;
    const BOOL children = ItemHasChildren(item);
    if (key == VK_RIGHT) {
        if (!children)
            return FALSE;
        if (item->expanded)
            FocusTreeItem(item->firstChild);
        else
            Expand(item, ODLE_EXPAND);
        return TRUE;
    }
    if (children && item->expanded) {
        Expand(item, ODLE_COLLAPSE);
    } else if (ODListTreeNode* parent = GetNextItem(item, ODLGN_PARENT)) {
        FocusTreeItem(parent);
    } else if (style & ODLS_ENTRYROW) {
        // From a closed top-level item, Left moves the focus to the entry row without selecting
        // it.
        SelectRange(-1, -1, FALSE, FALSE, FALSE, TRUE);
    } else {
        return FALSE;
    }
    return TRUE;
}

void CODListCtrl::OnKeyDown(UINT key, UINT, UINT flags)
{
    ODListNotify n = {};
    FillNotify(&n.hdr, ODLN_KEYDOWN);
    n.key = key;
    n.flags = flags;
    n.row = RowAtPosition(focusPos);
    n.column = DefOfPosition(focusColumn);
    if (n.row >= 0 && n.row < CountRows() && !(style & ODLS_OWNERDATA))
        n.data = rows[size_t(n.row)].itemData;
    // Cleared before the parent is asked, so a key the parent takes cannot start an edit through
    // OnChar.
    typeToEdit = FALSE;
    if (SendNotify(&n.hdr)) {
        Default();
        return;
    }
    const BOOL ctrl = ::GetKeyState(VK_CONTROL) < 0, shift = ::GetKeyState(VK_SHIFT) < 0;
    // Read after the parent has replied, since its handler may have changed the rows or the focus.
    const int f = focusPos, count = displayCount;
    const BOOL entryRow = (style & ODLS_ENTRYROW) != 0;
    int first = -1, last = -1;
    auto visible = [&] {
        first = -1;
        GetVisibleRange(TRUE, &first, &last, FALSE);
    };
    switch (key) {
    // Space selects the focused row and Ctrl+Space toggles it; other selected rows stay in a
    // multiple-selection list.
    case VK_SPACE: SelectRange(f, f, TRUE, TRUE, ctrl, TRUE); break;
    case VK_DOWN: {
        if (f >= count - 1)
            break;
        // With nothing focused (-2), Down goes to the entry row at -1 if there is one. Otherwise
        // from becomes -1, so that from + 1 is row position 0.
        int from = f;
        if (from == -2 && !entryRow) {
            if (count <= 0)
                break;
            from = -1;
        }
        MoveFocusByKey(from + 1, ctrl, shift);
        EnsureVisible(RowAtPosition(from + 1), TRUE);
        break;
    }
    case VK_UP:
        if (f > 0 || (f > -1 && entryRow)) {
            MoveFocusByKey(f - 1, ctrl, shift);
            EnsureVisible(RowAtPosition(f - 1), TRUE);
        }
        break;
    case VK_NEXT:
        visible();
        // The first press goes to the last visible row; only when the focus is already there does
        // the list scroll, and the range is then read again. With 0 to 9 visible, focus 4 goes to
        // 9 before any scrolling.
        if (f == last && count > 0) {
            SendMessage(WM_VSCROLL, SB_PAGEDOWN);
            visible();
        }
        if (last >= 0 && last < count)
            MoveFocusByKey(last, ctrl, shift);
        break;
    case VK_PRIOR: {
        visible();
        if (f == first && count > 0) {
            SendMessage(WM_VSCROLL, SB_PAGEUP);
            visible();
        }
        const int target = std::min(first, last);
        if (target >= 0 && target < count)
            MoveFocusByKey(target, ctrl, shift);
        break;
    }
    case VK_HOME:
        if (count > 0) {
            if (f > 0)
                SendMessage(WM_VSCROLL, SB_TOP);
            // Without Shift the range shrinks to the first row. With Shift and anchor 4 it covers
            // 0 to 4, and with Ctrl only the focus moves.
            if (!shift)
                anchorPos = 0;
            SelectRange(0, anchorPos, !ctrl, FALSE, FALSE, TRUE);
        }
        Default();
        break;
    case VK_END:
        if (count > 0) {
            if (f < count)
                SendMessage(WM_VSCROLL, SB_BOTTOM);
            if (!shift)
                anchorPos = count - 1;
            SelectRange(count - 1, anchorPos, !ctrl, FALSE, FALSE, TRUE);
        }
        Default();
        break;
    case VK_LEFT:
    case VK_RIGHT:
        if (TreeKey(key))
            Default();
        else if (style & ODLS_CELLFOCUS)
            StepFocusColumn(key == VK_LEFT ? -1 : 1);
        else
            SendMessage(WM_HSCROLL, key == VK_LEFT ? SB_LINELEFT : SB_LINERIGHT);
        break;
    // Kept out of the default branch so that the character Escape also produces finds typeToEdit
    // off.
    case VK_ESCAPE: Default(); break;
    default:
        typeToEdit = !ctrl;
        Default();
        break;
    }
}

void CODListCtrl::OnChar(UINT ch, UINT, UINT)
{
    // The entry row can be edited in every list, other rows only with cell focus. The typed
    // character is passed to BeginEdit, and Default gets it only if no edit starts.
    const BOOL cellEditing = focusPos == -1 || (style & ODLS_CELLFOCUS);
    if (typeToEdit && focusColumn >= 0 && cellEditing && BeginEdit(focusPos, focusColumn, int(ch)))
        return;
    Default();
}
