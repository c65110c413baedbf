// CODListCtrl: column definitions and their header items, widths and the first-column extra
// width, the header's notifications, fitting and measuring, sorting and the text of a row.
#include "CODListCtrl.h"
#include "GdiHandles.h"

#include <mbstring.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

int Sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

}  // namespace

const ODListColumn* CODListCtrl::GetColumnDef(int index) const
{
    return index >= 0 && size_t(index) < columns.size() ? &columns[size_t(index)] : nullptr;
}

// A header item carries its definition index in the ownerValue of its extended record, written by
// ShowColumn and renumbered by ShiftDefsInHeader. The result is -1 when the item or its record
// can't be read.
int CODListCtrl::DefOfItem(int headerItem) const
{
    ODHeaderItemEx record;
    if (headerItem < 0 || !header.m_hWnd || !header.GetItemEx(headerItem, &record))
        return -1;
    return record.ownerValue;
}

// Three numberings meet in this class: the definition index into columns, the header item index,
// and the position from left to right. A drag changes positions but not item indices, so a
// position has to go through the header's order before it can name an item.
int CODListCtrl::HeaderItemOfPosition(int position)
{
    if (position < 0 || position >= GetShownColumnCount())
        return -1;
    return header.OrderToIndex(position);
}

int CODListCtrl::HeaderItemWidth(int headerItem) const
{
    HDITEMA item = {};
    item.mask = HDI_WIDTH;
    if (headerItem < 0 || !header.GetItem(headerItem, &item))
        return -1;
    return item.cxy;
}

// SetItem sends its change notification before it returns, and ownHeaderChange makes
// HeaderItemChanged ignore it. The flag is a plain BOOL cleared at the end, not a counter, so a
// caller can't keep it raised across this call.
void CODListCtrl::SetHeaderItemWidth(int headerItem, int width)
{
    HDITEMA item = {};
    item.mask = HDI_WIDTH;
    item.cxy = width;
    ownHeaderChange = TRUE;
    header.SetItem(headerItem, &item);
    ownHeaderChange = FALSE;
}

// An item whose width can't be read (-1) counts as 0, so it doesn't shorten the sum.
void CODListCtrl::RecalcTotalWidth()
{
    totalWidth = 0;
    for (int i = 0; i < GetShownColumnCount(); ++i) totalWidth += std::max(HeaderItemWidth(i), 0);
}

int CODListCtrl::GetShownColumnCount() const { return header.m_hWnd ? header.GetItemCount() : 0; }

int CODListCtrl::DefOfPosition(int position)
{
    if (position < 0)
        return -1;
    return DefOfItem(HeaderItemOfPosition(position));
}

// Searches the shown columns from the left; -1 means that the definition is hidden, which is how
// IsColumnShown and ShowColumn tell.
int CODListCtrl::PositionOfDef(int definition)
{
    for (int p = 0; p < GetShownColumnCount(); ++p)
        if (DefOfPosition(p) == definition)
            return p;
    return -1;
}

BOOL CODListCtrl::IsColumnShown(int definition) { return PositionOfDef(definition) >= 0; }

// Keeps the definition indices stored in the header in step with columns. After an insert at 1
// (from 1, delta 1), items that held 0, 1, 2 hold 0, 2, 3; after a delete of 1 (from 2, delta -1),
// 0, 2, 3 become 0, 1, 2.
void CODListCtrl::ShiftDefsInHeader(int from, int delta)
{
    for (int i = 0; i < GetShownColumnCount(); ++i) {
        ODHeaderItemEx record;
        if (header.GetItemEx(i, &record) && record.ownerValue >= from) {
            record.ownerValue += delta;
            header.SetItemExRecord(i, &record);
        }
    }
}

// Adds a definition only; the column stays out of the header until ShowColumn. An index outside 0
// to columns.size() appends, a negative width takes the default, and -1 comes back for a null
// column or when memory runs out.
int CODListCtrl::InsertColumnDef(int index, const ODListColumn* column, BOOL refreshChooser)
{
    if (!column)
        return -1;
    ODListColumn def = *column;
    if (def.width < 0)
        def.width = defaultColumnWidth;
    if (!(def.flags & HDF_IMAGE))
        def.image = 0;
    if (index < 0 || size_t(index) > columns.size())
        index = int(columns.size());
    try {
        columns.insert(columns.begin() + index, def);
    } catch (const std::bad_alloc&) {
        return -1;
    }
    // The shift must cover the new index itself, because the definition that stood there has just
    // moved up by one.
    ShiftDefsInHeader(index, 1);
    // Cells are addressed by definition index, so a change to the definitions is carried to the
    // entry row and the stored rows as well. With ODLS_OWNERDATA the stored rows are passed over.
    entryRow.cells.WriteCell(index, -1, -1, -1, -1, nullptr);
    if (!(style & ODLS_OWNERDATA))
        for (ODListRow& row : rows) row.cells.WriteCell(index, -1, -1, -1, -1, nullptr);
    UncacheRow(-2);
    if (refreshChooser)
        RefreshChooser();
    return index;
}

// Replaces the definition in place, so its index and the cells of the rows stay. The width goes
// last, through SetColumnWidth, because that clamps it to the limits stored just before.
BOOL CODListCtrl::SetColumnDef(int index, const ODListColumn* column, BOOL refreshChooser)
{
    if (!column || index < 0 || size_t(index) >= columns.size())
        return FALSE;
    ODListColumn& def = columns[size_t(index)];
    def.flags = column->flags;
    def.minWidth = column->minWidth;
    def.maxWidth = column->maxWidth;
    def.image = (column->flags & HDF_IMAGE) ? column->image : 0;
    def.text = column->text;
    if (refreshChooser)
        RefreshChooser();
    return SetColumnWidth(index, column->width);
}

BOOL CODListCtrl::DeleteColumnDef(int index)
{
    if (index < 0 || size_t(index) >= columns.size())
        return FALSE;
    // Hiding comes first: HideColumn finds the header item by this definition index, which would
    // mean another column once the entry is erased. Its FALSE for a column already hidden is no
    // obstacle here.
    HideColumn(index);
    columns.erase(columns.begin() + index);
    // Definitions behind the erased one moved down by one, so the stored indices from index + 1
    // upwards follow. With 1 deleted, 2 and 3 become 1 and 2.
    ShiftDefsInHeader(index + 1, -1);
    entryRow.cells.DeleteCell(index);
    if (!(style & ODLS_OWNERDATA))
        for (ODListRow& row : rows) row.cells.DeleteCell(index);
    UncacheRow(-2);
    RefreshChooser();
    return TRUE;
}

BOOL CODListCtrl::DeleteAllColumnDefs()
{
    while (!columns.empty()) DeleteColumnDef(0);
    return FALSE;
}

// Puts a defined column into the header and returns its header item index, or -1 for a bad
// definition, a missing header or a column already shown. The position is clamped: with three
// columns shown, -1 gives 0 and 9 gives 3.
int CODListCtrl::ShowColumn(int definition, int position)
{
    if (definition < 0 || size_t(definition) >= columns.size() || !header.m_hWnd || IsColumnShown(definition))
        return -1;
    // The new column may become the leftmost, so the extra width comes off its present holder here
    // and EndColumnUpdate gives it to whichever column is first afterwards.
    BeginColumnUpdate();
    ODListColumn& def = columns[size_t(definition)];
    const int count = GetShownColumnCount();
    HDITEMA item = {};
    item.mask = HDI_WIDTH | HDI_FORMAT | HDI_ORDER;
    item.cxy = def.width;
    // The flags word is split: the low 16 bits are the header's own format, and bits 16 to 23 go
    // to the extended record below. For example 0x00024000 gives fmt 0x4000 and record flags 2.
    item.fmt = int(def.flags & 0xFFFF);
    item.iOrder = std::clamp(position, 0, count);
    if (item.fmt & HDF_IMAGE) {
        item.mask |= HDI_IMAGE;
        item.iImage = def.image;
    }
    if (item.fmt & HDF_STRING) {
        item.mask |= HDI_TEXT;
        item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(def.text));
    }
    ownHeaderChange = TRUE;
    // The item is appended at index count while iOrder decides where it appears. Existing item
    // indices therefore don't move, and the sort arrow and extraHeaderItem need no correction as
    // they do in HideColumn.
    const int index = header.InsertItem(count, &item);
    ownHeaderChange = FALSE;
    if (index >= 0) {
        ODHeaderItemEx record;
        record.flags = (def.flags >> 16) & 0xFF;
        record.minWidth = def.minWidth;
        record.maxWidth = def.maxWidth;
        if (def.flags & ODLCF_SORTCAPTION) {
            char caption[512];
            // sortCaption is used as a printf format with the column text as its argument; the
            // result is cut to 511 bytes plus the zero.
            snprintf(caption, sizeof caption, sortCaption, static_cast<LPCSTR>(def.text));
            record.text = caption;
        }
        // This is the link that DefOfItem reads; without it the shown column couldn't be traced
        // back to its definition.
        record.ownerValue = definition;
        ownHeaderChange = TRUE;
        header.SetItemEx(index, &record);
        ownHeaderChange = FALSE;
        // The header has the last word on the width, so the definition takes over what was really
        // set.
        const int width = HeaderItemWidth(index);
        if (width >= 0)
            def.width = width;
        RecalcTotalWidth();
        UpdateHeaderOrder();
        if (redrawOn)
            ApplyHScroll();
    }
    EndColumnUpdate();
    return index;
}

// Removes the header item but keeps the definition and its width, so ShowColumn can bring the
// column back. FALSE means it wasn't shown or the header refused.
BOOL CODListCtrl::HideColumn(int definition)
{
    const int position = PositionOfDef(definition);
    if (position < 0)
        return FALSE;
    BeginColumnUpdate();
    // Deleting an item lowers the index of those behind it, so remembered indices are corrected.
    // When item 1 goes, an arrow on item 3 moves to 2, and an arrow on item 1 is removed;
    // extraHeaderItem is treated the same way.
    const int item = HeaderItemOfPosition(position);
    BOOL ascending = TRUE;
    const int arrow = header.GetSortArrow(&ascending);
    if (arrow == item)
        header.SetSortArrow(-1, TRUE);
    else if (arrow > item)
        header.SetSortArrow(arrow - 1, ascending);
    if (extraHeaderItem > item)
        --extraHeaderItem;
    else if (extraHeaderItem == item)
        extraHeaderItem = -1;
    ownHeaderChange = TRUE;
    const BOOL result = header.DeleteItem(item);
    ownHeaderChange = FALSE;
    RecalcTotalWidth();
    UpdateHeaderOrder();
    if (redrawOn)
        ApplyHScroll();
    EndColumnUpdate();
    return result;
}

// Stops at the first column that can't be hidden; otherwise the loop would run forever on an
// unchanged count.
BOOL CODListCtrl::HideAllColumns()
{
    while (GetShownColumnCount() > 0)
        if (!HideColumn(DefOfPosition(0)))
            return FALSE;
    return TRUE;
}

// Gives the width without the extra: a first column stored as 116 with an extra of 16 reports 100.
// A bad index gives 0.
int CODListCtrl::GetColumnWidth(int definition) const
{
    if (definition < 0 || size_t(definition) >= columns.size())
        return 0;
    const int width = columns[size_t(definition)].width;
    return extraApplied && DefOfItem(extraHeaderItem) == definition ? width - firstColumnExtra : width;
}

// Works for hidden columns too, where just the definition takes the width. FALSE means a bad index
// or a header item whose width can't be read.
BOOL CODListCtrl::SetColumnWidth(int definition, int width)
{
    if (definition < 0 || size_t(definition) >= columns.size())
        return FALSE;
    BeginColumnUpdate();
    ODListColumn& def = columns[size_t(definition)];
    if (width < 0)
        width = defaultColumnWidth;
    // With limits 30 and 200, a width of 10 becomes 30 and 500 becomes 200. A maximum of 0 or less
    // means no upper limit; the maximum is applied last, so it wins over a larger minimum. The
    // limits are free of the extra here because of BeginColumnUpdate.
    width = std::max(width, def.minWidth);
    if (def.maxWidth > 0)
        width = std::min(width, def.maxWidth);
    def.width = width;
    BOOL result = TRUE;
    const int position = PositionOfDef(definition);
    if (position >= 0) {
        const int item = HeaderItemOfPosition(position);
        if (HeaderItemWidth(item) < 0) {
            result = FALSE;
        } else {
            SetHeaderItemWidth(item, width);
            RecalcTotalWidth();
        }
    }
    EndColumnUpdate();
    return result;
}

// Takes the first-column extra out of the definition and the header, so that code up to
// EndColumnUpdate works with plain widths and limits. The pairs don't nest: an inner
// EndColumnUpdate would put the extra back before the outer change is finished.
void CODListCtrl::BeginColumnUpdate()
{
    if (!extraApplied || firstColumnExtra < 0)
        return;
    // The extra must come off the item that received it, which extraHeaderItem remembers; the
    // leftmost item is asked for only when none is recorded.
    const int item = extraHeaderItem >= 0 ? extraHeaderItem : HeaderItemOfPosition(0);
    const int definition = DefOfItem(item);
    extraApplied = FALSE;
    if (definition < 0 || size_t(definition) >= columns.size())
        return;
    ODListColumn& def = columns[size_t(definition)];
    const int e = firstColumnExtra;
    if (def.maxWidth > 0)
        def.maxWidth -= e;
    def.minWidth -= e;
    def.width -= e;
    // Keeps a column without a real minimum from becoming too narrow. With an extra of 16, minimum
    // 16 and width 28 become 0 and 12, and the width is then raised to 20.
    if (def.minWidth < 1 && def.width < 20)
        def.width = 20;
    ownHeaderChange = TRUE;
    header.SetItemMinMax(item, def.minWidth, def.maxWidth);
    ownHeaderChange = FALSE;
    SetHeaderItemWidth(item, def.width);
    RecalcTotalWidth();
}

// Adds the extra to the leftmost column. Width and limits move together, so the range stays as
// wide: with an extra of 16, width 100 and limits 20 and 200 become 116, 36 and 216. Nothing
// happens if the extra is already on, is below 1, or no column is shown.
void CODListCtrl::EndColumnUpdate()
{
    if (extraApplied || firstColumnExtra < 1 || GetShownColumnCount() == 0)
        return;
    const int item = HeaderItemOfPosition(0);
    const int definition = DefOfItem(item);
    if (definition < 0 || size_t(definition) >= columns.size())
        return;
    ODListColumn& def = columns[size_t(definition)];
    const int e = firstColumnExtra;
    def.minWidth += e;
    if (def.maxWidth > 0)
        def.maxWidth += e;
    def.width += e;
    ownHeaderChange = TRUE;
    header.SetItemMinMax(item, def.minWidth, def.maxWidth);
    ownHeaderChange = FALSE;
    SetHeaderItemWidth(item, def.width);
    extraApplied = TRUE;
    extraHeaderItem = item;
    RecalcTotalWidth();
}

BOOL CODListCtrl::SetFirstColumnExtraWidth(int pixels)
{
    // The old extra must come off before the field changes, because BeginColumnUpdate subtracts
    // the present value. From 16 to 24, a width of 116 goes to 100 and then to 124.
    BeginColumnUpdate();
    firstColumnExtra = pixels;
    EndColumnUpdate();
    return TRUE;
}

// Rereads the order from the header and keeps the focus on the same column. As focusColumn is a
// position, the focused definition is looked up through the old order and then searched for in the
// new one; if it isn't found, focusColumn is -1.
void CODListCtrl::UpdateHeaderOrder()
{
    const int count = GetShownColumnCount();
    if (count == 0) {
        headerOrder.clear();
        focusColumn = -1;
        headerOrderDirty = FALSE;
        RefreshChooser();
        return;
    }
    focusColumn = std::min(focusColumn, count - 1);
    const int focusedDef =
        focusColumn >= 0 && size_t(focusColumn) < headerOrder.size() ? DefOfItem(headerOrder[size_t(focusColumn)]) : -1;
    std::vector<int> order(static_cast<size_t>(count));
    // On failure the old order stays and headerOrderDirty isn't cleared.
    if (!header.GetOrderArray(order.data(), count))
        return;
    headerOrder = order;
    focusColumn = -1;
    if (focusedDef >= 0)
        for (int p = 0; p < count; ++p)
            if (DefOfItem(headerOrder[size_t(p)]) == focusedDef)
                focusColumn = p;
    RefreshChooser();
    headerOrderDirty = FALSE;
}

// The sort state lives in the header's arrow, not in a field of its own. Both out pointers may be
// null; without an arrow the definition is -1 and the result FALSE.
BOOL CODListCtrl::GetSortColumn(int* definition, BOOL* ascending) const
{
    BOOL up = TRUE;
    const int item = header.m_hWnd ? header.GetSortArrow(&up) : -1;
    if (definition)
        *definition = item >= 0 ? DefOfItem(item) : -1;
    if (ascending)
        *ascending = up;
    return item >= 0;
}

// Repeats the sort that the arrow shows, in the same direction; without an arrow the rows keep
// their order.
void CODListCtrl::ColumnChanged()
{
    int definition = -1;
    BOOL ascending = TRUE;
    if (GetSortColumn(&definition, &ascending))
        SortByColumn(definition, ascending);
}

void CODListCtrl::EnableHeaderDragDrop(BOOL enable)
{
    if (header.m_hWnd)
        header.ModifyStyle(enable ? 0 : HDS_DRAGDROP, enable ? HDS_DRAGDROP : 0);
}

// ---- header notifications ----

BOOL CODListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (!hdr || !header.m_hWnd || hdr->hwndFrom != header.m_hWnd)
        return CWnd::OnNotify(wParam, lParam, result);
    // The A and W notifications share this layout, and the handlers read only numbers from it, no
    // text, so one cast serves both.
    const auto* info = reinterpret_cast<const NMHEADERA*>(lParam);
    switch (hdr->code) {
    case HDN_ITEMCLICKA:
    case HDN_ITEMCLICKW: HeaderItemClicked(info->iItem); break;
    case HDN_ITEMCHANGEDA:
    case HDN_ITEMCHANGEDW: HeaderItemChanged(info); break;
    case HDN_BEGINDRAG: EndEdit(TRUE, nullptr); break;
    // The header acts on this answer: nonzero keeps it from moving the dragged item, so the result
    // must not be reset to 0 as for the other codes.
    case HDN_ENDDRAG: *result = HeaderEndDrag(info); return TRUE;
    case HDN_DIVIDERDBLCLICKA:
    case HDN_DIVIDERDBLCLICKW: HeaderDividerDblClk(info->iItem); break;
    default: return CWnd::OnNotify(wParam, lParam, result);
    }
    *result = 0;
    return TRUE;
}

void CODListCtrl::HeaderItemClicked(int item)
{
    EndEdit(TRUE, nullptr);
    const int definition = DefOfItem(item);
    ODListNotify n = {};
    FillNotify(&n.hdr, ODLN_HEADERCLICK);
    n.key = UINT(definition);
    // The parent is asked first, and a nonzero answer suppresses the sort. A header item without a
    // definition arrives there as key UINT(-1).
    if (SendNotify(&n.hdr))
        return;
    if (style & (ODLS_OWNERDATA | ODLS_NOSORTHEADER))
        return;
    BOOL ascending = TRUE;
    const int arrow = header.GetSortArrow(&ascending);
    // A click on the column that has the arrow reverses its direction; another column starts
    // ascending.
    SortByColumn(definition, arrow == item ? !ascending : TRUE);
}

// Takes changes that didn't come from the class's guarded calls, such as a dragged divider or
// FitHeaderItem, into the definition and tells the parent.
void CODListCtrl::HeaderItemChanged(const NMHEADERA* info)
{
    if (ownHeaderChange)
        return;
    EndEdit(TRUE, nullptr);
    const int definition = DefOfItem(info->iItem);
    if (definition < 0 || size_t(definition) >= columns.size())
        return;
    HDITEMA item = {};
    item.mask = HDI_WIDTH | HDI_FORMAT;
    if (!header.GetItem(info->iItem, &item))
        return;
    // Without an item in the notification, both width and format are taken as changed.
    const UINT changed = info->pitem ? info->pitem->mask : (HDI_WIDTH | HDI_FORMAT);
    ODListColumn& def = columns[size_t(definition)];
    // Only the two alignment bits are copied; the other flags of the definition stay. Flags 0x4002
    // with a header format of 0x4001 become 0x4001.
    if (changed & HDI_FORMAT)
        def.flags = (def.flags & ~3u) | (DWORD(item.fmt) & 3u);
    if (changed & HDI_WIDTH) {
        // While the extra is applied, the header's width includes it and so must def.width, since
        // BeginColumnUpdate subtracts it from there.
        def.width = item.cxy;
        RecalcTotalWidth();
    }
    if (!header.IsFitting())
        ApplyHScroll();
    NotifyRow(ODLN_COLUMNCHANGED, -2, definition, 0, 0);
}

LRESULT CODListCtrl::HeaderEndDrag(const NMHEADERA* info)
{
    const int action = header.GetDropAction();
    if (action == CODHeaderCtrl::kDroppedOff || action == CODHeaderCtrl::kDroppedOnTarget) {
        if (style & ODLS_DRAGOFFHIDES)
            HideColumn(DefOfItem(info->iItem));
        // A column dropped off the header or on a target isn't reordered, whether or not
        // ODLS_DRAGOFFHIDES hid it.
        return 1;
    }
    // The header moves the item only after this handler has returned 0, so the order is marked
    // stale here instead of being read.
    headerOrderDirty = TRUE;
    if (extraApplied)
        extraHeaderItem = HeaderItemOfPosition(0);
    Invalidate();
    return 0;
}

void CODListCtrl::HeaderDividerDblClk(int item)
{
    EndEdit(TRUE, nullptr);
    const int definition = DefOfItem(item);
    ODListNotify n = {};
    FillNotify(&n.hdr, ODLN_DIVIDERDBLCLK);
    n.key = UINT(definition);
    if (SendNotify(&n.hdr) || (style & ODLS_OWNERDATA))
        return;
    // The test for a negative definition must stand before the index into columns.
    if (definition < 0 || (columns[size_t(definition)].flags & ODLCF_FIXEDWIDTH))
        return;
    FitHeaderItem(item, FALSE);
}

// ---- measuring ----

int CODListCtrl::TextWidthIn(HFONT font, LPCSTR text)
{
    if (!text || !m_hWnd)
        return 0;
    const ClientDC dc(m_hWnd);
    if (!dc)
        return 0;
    const SelectedObject fontIn(dc, font ? font : normalFont.Get());
    SIZE size = {};
    ::GetTextExtentPoint32A(dc, text, int(strlen(text)), &size);
    return size.cx;
}

int CODListCtrl::GetTextWidth(LPCSTR text) { return TextWidthIn(normalFont.Get(), text); }

// Line height is the font's height plus its external leading: 16 and 1 give 51 for three lines. -1
// means no window or no device context.
int CODListCtrl::GetLinesHeight(CFont* font, int lines)
{
    if (!m_hWnd)
        return -1;
    const ClientDC dc(m_hWnd);
    if (!dc)
        return -1;
    const SelectedObject fontIn(dc, font ? HFONT(*font) : normalFont.Get());
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(dc, &tm);
    return (tm.tmHeight + tm.tmExternalLeading) * lines;
}

int CODListCtrl::MeasureTextHeight(CFont* font, LPCSTR text, const RECT* rect)
{
    if (!m_hWnd)
        return -1;
    const ClientDC dc(m_hWnd);
    if (!dc)
        return -1;
    const SelectedObject fontIn(dc, font ? HFONT(*font) : normalFont.Get());
    // DrawTextA gets a copy, so the caller's rectangle stays as it was; without one, the total
    // width of the shown columns is the limit.
    RECT r = rect ? *rect : RECT{0, 0, totalWidth, 0};
    return ::DrawTextA(dc, text ? text : "", -1, &r, 0x550);
}

// Returns the room a cell wants as a rectangle from 0, 0, always one row high. A definition of -1
// or a cell that can't be read gives the default column width.
BOOL CODListCtrl::MeasureCell(int row, int definition, RECT* out, BOOL withoutDecorations)
{
    RECT r = {0, 0, defaultColumnWidth, rowHeight};
    if (definition != -1) {
        char text[kMaxText + 1];
        ODListItem cell;
        if (ReadCell(row, definition, &cell, text, int(sizeof text))) {
            // One margin leads and another follows each part: margin 4, image 16 and text 50 give
            // 4 + 20 + 54 = 78.
            int width = cellMargin;
            if (!withoutDecorations && (cell.mask & ODLIF_IMAGE))
                width += imageWidth + cellMargin;
            if (!withoutDecorations && (cell.mask & ODLIF_CHECK))
                width += checkWidth + cellMargin;
            if (cell.mask & ODLIF_TEXT)
                width += TextWidthIn((cell.state & ODLIS_BOLD) ? boldFont.Get() : normalFont.Get(), text) + cellMargin;
            r.right = width;
        }
    }
    if (out)
        *out = r;
    return TRUE;
}

void CODListCtrl::FitColumn(int headerItem) { FitHeaderItem(headerItem, TRUE); }

void CODListCtrl::FitHeaderItem(int headerItem, BOOL countIndent)
{
    const int definition = DefOfItem(headerItem);
    if (definition < 0 || CountRows() == 0)
        return;
    const BOOL leftmost = countIndent && HeaderItemOfPosition(0) == headerItem;
    int widest = 0;
    for (int row = 0; row < CountRows(); ++row) {
        RECT r;
        MeasureCell(row, definition, &r, FALSE);
        const int indent = rows[size_t(row)].indent;
        // Only the leftmost column makes room for the indent, one row height a level: indent 2 at
        // row height 18 adds 36.
        const int left = leftmost && indent > 0 ? indent * rowHeight : 0;
        widest = std::max(widest, left + int(r.right));
    }
    HDITEMA item = {};
    item.mask = HDI_WIDTH;
    item.cxy = widest;
    // Sent without ownHeaderChange on purpose of effect: the notification reaches
    // HeaderItemChanged, which stores the width, renews the total and informs the parent.
    header.SetItem(headerItem, &item);
}

// ---- sorting ----

BOOL CODListCtrl::SetCompareFunction(ODListCompareFunc function, DWORD_PTR data)
{
    compareFunc = function;
    compareData = data;
    return TRUE;
}

int CODListCtrl::CompareRows(int rowA, int columnA, int rowB, int columnB)
{
    // An installed function replaces the built-in comparison entirely; SortRange uses only the
    // sign of its result.
    if (compareFunc)
        return compareFunc(rowA, columnA, rowB, columnB, compareData);
    char textA[kMaxText + 1], textB[kMaxText + 1];
    ODListItem a, b;
    ReadCell(rowA, columnA, &a, textA, int(sizeof textA));
    ReadCell(rowB, columnB, &b, textB, int(sizeof textB));
    return CompareItems(&a, &b);
}

// Text decides as soon as one cell has it, a missing text counting as empty and so sorting first.
// Otherwise check states decide, then image numbers, with -1 for a missing one: check 0 against no
// check gives 1.
int CODListCtrl::CompareItems(const ODListItem* a, const ODListItem* b)
{
    const BOOL textA = (a->mask & ODLIF_TEXT) && a->text;
    const BOOL textB = (b->mask & ODLIF_TEXT) && b->text;
    if (!textA && !textB) {
        const int checkA = (a->mask & ODLIF_CHECK) ? a->check : -1;
        const int checkB = (b->mask & ODLIF_CHECK) ? b->check : -1;
        if (checkA >= 0 || checkB >= 0)
            return Sign(checkA - checkB);
        const int imageA = (a->mask & ODLIF_IMAGE) ? a->image : -1;
        const int imageB = (b->mask & ODLIF_IMAGE) ? b->image : -1;
        return Sign(imageA - imageB);
    }
    const auto* sa = reinterpret_cast<const unsigned char*>(textA ? a->text : "");
    const auto* sb = reinterpret_cast<const unsigned char*>(textB ? b->text : "");
    return Sign(_mbscmp(sa, sb));
}

// Quicksort on displayOrder between two inclusive positions; equal rows may change places. Rows 0,
// 1, 2 with texts C, A, B have row 1 as pivot: the first pass gives 1, 0, 2, and the call for the
// right part gives 1, 2, 0.
void CODListCtrl::SortRange(int column, int first, int last, BOOL ascending)
{
    if (first >= last || first < 0 || last >= int(displayOrder.size()))
        return;
    // The pivot is kept as a row number, because swaps may move it to another position.
    const int pivot = displayOrder[size_t((first + last) / 2)];
    auto before = [&](int row) {
        const int c = CompareRows(row, column, pivot, column);
        return ascending ? c < 0 : c > 0;
    };
    auto after = [&](int row) {
        const int c = CompareRows(row, column, pivot, column);
        return ascending ? c > 0 : c < 0;
    };
    int i = first, j = last;
    while (i <= j) {
        while (i < last && before(displayOrder[size_t(i)])) ++i;
        while (j > first && after(displayOrder[size_t(j)])) --j;
        if (i <= j) {
            std::swap(displayOrder[size_t(i)], displayOrder[size_t(j)]);
            ++i;
            --j;
        }
    }
    if (first < j)
        SortRange(column, first, j, ascending);
    if (i < last)
        SortRange(column, i, last, ascending);
}

BOOL CODListCtrl::SortByColumn(int definition, BOOL ascending)
{
    if (style & ODLS_OWNERDATA)
        return FALSE;
    const int position = PositionOfDef(definition);
    if (position < 0)
        return FALSE;
    header.SetSortArrow(HeaderItemOfPosition(position), ascending);
    // Trees are sorted by SortTree, as a flat sort of displayOrder could part children from their
    // parents.
    if (style & (ODLS_TREE | ODLS_TREEROWS)) {
        SortTree(definition, ascending);
    } else {
        if (displayCount == 0)
            return FALSE;
        // The focus is a position, so its row is noted before the sort and looked up again
        // afterwards, letting the focus follow the row.
        const int focusedRow = RowAtPosition(focusPos);
        SortRange(definition, 0, displayCount - 1, ascending);
        orderDirty = TRUE;
        if (focusedRow >= 0)
            focusPos = PositionOfRow(focusedRow);
    }
    if (m_hWnd)
        Invalidate();
    return TRUE;
}

// ---- a row as text ----

CString CODListCtrl::GetRowText(int row, char separator)
{
    // Cells are taken in the order shown on screen. One that can't be read still gets its
    // separator, so the fields stay aligned; with no column shown the text is empty, without a
    // line end.
    const int shown = GetShownColumnCount();
    std::string line;
    for (int p = 0; p < shown; ++p) {
        char text[kMaxText + 1];
        ODListItem cell;
        std::string value;
        if (ReadCell(row, DefOfPosition(p), &cell, text, int(sizeof text))) {
            if (cell.mask & ODLIF_TEXT) {
                for (size_t i = 0; text[i]; ++i) {
                    // A double-byte character is copied as a pair, since its second byte may equal
                    // the separator and must not be replaced. Elsewhere a separator becomes a
                    // space: with '|', "a|b" gives "a b".
                    if (::IsDBCSLeadByte(BYTE(text[i])) && text[i + 1]) {
                        value += text[i];
                        value += text[++i];
                    } else {
                        value += text[i] == separator ? ' ' : text[i];
                    }
                }
            } else if (cell.mask & ODLIF_IMAGE) {
                value = std::to_string(cell.image);
            } else if (cell.mask & ODLIF_CHECK) {
                value = std::to_string(cell.check);
            }
            // Tree rows start with exportIndent repeated indent - 1 times, then '-' for an
            // expanded node with children, '+' for a collapsed one, or a space. Indent 3 gives two
            // repeats.
            if (p == 0 && (style & (ODLS_TREE | ODLS_TREEROWS)) && cell.indent >= 0) {
                std::string prefix;
                for (int k = 1; k < cell.indent; ++k) prefix += exportIndent;
                const ODListTreeNode* node = row >= 0 && row < CountRows() ? rows[size_t(row)].treeItem : nullptr;
                prefix += node && node->firstChild ? (node->expanded ? '-' : '+') : ' ';
                value = prefix + value;
            }
        }
        line += value;
        line += p + 1 < shown ? separator : '\n';
    }
    return CString(line.c_str());
}
