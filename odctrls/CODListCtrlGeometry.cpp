// CODListCtrl: layout of header, entry row and rows area, row heights and fonts, rectangles of
// rows, cells and their parts, visible ranges, scrolling with its own bars or a scroll
// container's, and the style changes that move things.
#include "CODListCtrl.h"

#include <algorithm>

#include "CODNcMgrWnd.h"
#include "CSBContainerWnd.h"
#include "GdiHandles.h"
#include "ScrollBarModel.h"

namespace {

// Looks the parent up on every call, so nothing goes stale if the list gets another parent. The
// permanent map yields only windows that already have a CWnd object; otherwise the result is null
// and the list uses its own scroll bars.
CSBContainerWnd* ContainerOf(HWND hwnd)
{
    CWnd* parent = CWnd::FromHandlePermanent(::GetParent(hwnd));
    return parent && CODNcMgrWnd::IsSBContainerWnd(parent) ? static_cast<CSBContainerWnd*>(parent) : nullptr;
}

int Height(const RECT& r) { return r.bottom - r.top; }
int Width(const RECT& r) { return r.right - r.left; }

}  // namespace

void CODListCtrl::BuildFonts(const LOGFONTA& base)
{
    normalLogFont = base;
    boldLogFont = base;
    boldLogFont.lfWeight = FW_BOLD;
    // Both made before the previous ones go, so a new font never reuses an old one's handle.
    const GdiObject<HFONT> previousNormal(normalFont.Release()), previousBold(boldFont.Release());
    normalFont.Reset(::CreateFontIndirectA(&normalLogFont));
    boldFont.Reset(::CreateFontIndirectA(&boldLogFont));
}

// Takes over the description of the given font and builds its own pair from it, so the caller
// keeps its handle. Without a usable font the current one stays, or the stored description is
// used. Row height and check box size are then measured anew.
LRESULT CODListCtrl::OnSetFontMessage(WPARAM wParam, LPARAM lParam)
{
    LOGFONTA given;
    if (wParam && HFONT(wParam) != normalFont.Get() && ::GetObjectA(HFONT(wParam), sizeof given, &given))
        BuildFonts(given);
    if (!normalFont.Get())
        BuildFonts(normalLogFont);
    if (const ClientDC dc(m_hWnd); dc) {
        const SelectedObject fontIn(dc, normalFont.Get());
        TEXTMETRICA tm = {};
        ::GetTextMetricsA(dc, &tm);
        // Two spare pixels, plus one for the grid line: a text height of 13 without leading gives
        // 16 with ODLS_HGRID. An image 16 high raises that to 17, and the check box then measures
        // 15.
        rowHeight = tm.tmHeight + tm.tmExternalLeading + 2 + ((style & ODLS_HGRID) ? 1 : 0);
        if (imageList)
            rowHeight = std::max(rowHeight, imageHeight + 1);
        checkWidth = checkHeight = rowHeight - 2;
    }
    // The header gets the list's own copy of the font, so it doesn't depend on how long the
    // caller's lasts.
    if (header.m_hWnd)
        header.SendMessage(WM_SETFONT, WPARAM(normalFont.Get()), lParam);
    if (IsWindowVisible() && lParam) {
        RECT client;
        GetClientRect(&client);
        Layout(client.right, client.bottom);
    }
    return 0;
}

// Divides the client area from the top into header, entry row and rows, then brings the scroll
// bars into line. Without a header window everything stays rows area and the scroll bars are left
// alone.
void CODListCtrl::Layout(int width, int height)
{
    rowsRect = {0, 0, width, height};
    if (!header.m_hWnd)
        return;
    RECT area = rowsRect;
    WINDOWPOS place = {};
    HDLAYOUT layout = {&area, &place};
    // HDM_LAYOUT only calculates where the header belongs and moves nothing. ScrollTo places it
    // later, because its left edge depends on the scroll position.
    header.SendMessage(HDM_LAYOUT, 0, LPARAM(&layout));
    if (style & ODLS_NOHEADER) {
        headerRect = {place.x, 0, place.x + place.cx, 0};
    } else {
        headerRect = {place.x, place.y, place.x + place.cx, place.y + place.cy};
        rowsRect.top = headerRect.bottom;
    }
    headerAreaRect = headerRect;
    // With a header ending at 20, rows of 18 and frames of 3, the entry row takes 20 to 44 and the
    // rows start at 44.
    if (style & ODLS_ENTRYROW) {
        const int band = rowHeight + 2 * ::GetSystemMetrics(SM_CYFIXEDFRAME);
        headerAreaRect.bottom += band;
        rowsRect.top += band;
        entryRect = {0, headerRect.bottom, width, headerAreaRect.bottom};
    } else {
        entryRect = {0, 0, 0, 0};
    }
    // Showing or hiding a scroll bar can change the client size and come back here through OnSize.
    // The nested call renews the rectangles and leaves the scroll bars to the outer one.
    if (relayoutGuard)
        return;
    relayoutGuard = TRUE;
    // The horizontal bar goes first because it takes height from the rows, and the vertical page
    // is counted from the height that remains.
    ApplyHScroll();
    ApplyVScroll();
    relayoutGuard = FALSE;
}

void CODListCtrl::OnSize(UINT type, int cx, int cy)
{
    // The built-in editor was placed over the cell's old rectangle, so it is closed and its text
    // stored before the layout moves.
    EndEdit(TRUE, nullptr);
    CWnd::OnSize(type, cx, cy);
    Layout(cx, cy);
}

void CODListCtrl::SetRowHeight(int height)
{
    // At least one pixel, since the loops that count visible rows or draw blank lines need rows
    // that advance.
    rowHeight = std::max(height, 1);
    if (!m_hWnd)
        return;
    RECT client;
    GetClientRect(&client);
    Layout(client.right, client.bottom);
}

BOOL CODListCtrl::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    EndEdit(TRUE, nullptr);
    if (!CWnd::ModifyStyle(remove, add, flags))
        return FALSE;
    // The low word holds the control's own style bits. The cached copy in style keeps the old ones
    // until all the comparisons below are done, so it must be replaced last.
    const DWORD next = CWnd::GetStyle() & 0xFFFF;
    // The row height includes one pixel for the horizontal line, so it changes only when that bit
    // really flips.
    if ((next & ODLS_HGRID) && !(style & ODLS_HGRID))
        ++rowHeight;
    if (!(next & ODLS_HGRID) && (style & ODLS_HGRID))
        --rowHeight;
    if (!(next & ODLS_CELLFOCUS))
        focusColumn = -1;
    // The owner's count and selection go with owner data: from now on the list shows its own
    // rows only, selected by their own bits (the owner's row numbers would name rows that do not
    // exist, or rows the list never selected, and inserts would renumber them).
    if ((style & ODLS_OWNERDATA) && !(next & ODLS_OWNERDATA)) {
        LimitToCount(int(displayOrder.size()));
        ListOwnSelectedRows();
    }
    // The other way the list's own selection names none of the owner's rows; the rows keep
    // their bits for when owner data goes again.
    if (!(style & ODLS_OWNERDATA) && (next & ODLS_OWNERDATA))
        selectedRows.clear();
    style = next;
    RECT client;
    GetClientRect(&client);
    Layout(client.right, client.bottom);
    return TRUE;
}

void CODListCtrl::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params)
{
    if (!(CWnd::GetStyle() & WS_BORDER)) {
        CWnd::OnNcCalcSize(calcValidRects, params);
        return;
    }
    // The sunken edge takes the place of the plain border.
    RECT& r = params->rgrc[0];
    const int cx = ::GetSystemMetrics(SM_CXEDGE), cy = ::GetSystemMetrics(SM_CYEDGE);
    r.left += cx;
    r.right -= cx;
    r.top += cy;
    r.bottom -= cy;
    // A window narrower than its two edges would end up inverted: 3 pixels with edges of 2 give
    // left 2 and right 1, which becomes an empty client area.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
}

// ---- rows and their heights ----

int CODListCtrl::RowDrawnHeight(const ODListRow& row) const
{
    // Extra height counts only while it is switched on, and a negative value counts as none.
    return rowHeight + (extraHeightsOn ? std::max(row.extraHeight, 0) : 0);
}

int CODListCtrl::RowDrawnHeightAt(int position)
{
    const ODListRow* rec = GetRowRecord(RowAtPosition(position), -1, 0);
    // A row whose record can't be had still takes up the standard height, so positions further
    // down can be worked out.
    return rec ? RowDrawnHeight(*rec) : rowHeight;
}

// Counts the rows that fit, downwards from first or backwards from last. On entry a null or
// negative bound means the top row or the last one; on return both describe the range found. With
// no rows counted, last lies one below first.
int CODListCtrl::GetVisibleRange(BOOL wholeRows, int* first, int* last, BOOL backwards)
{
    int room = Height(rowsRect);
    int count = 0;
    if (!backwards) {
        const int start = first && *first >= 0 ? *first : GetTopPosition();
        for (int p = start; p < displayCount && room >= 1; ++p) {
            room -= RowDrawnHeightAt(p);
            // A whole row must leave at least one pixel over. With 100 pixels and rows of 20, the
            // fifth row leaves none, so four count as whole and five as visible.
            if (wholeRows && room < 1)
                break;
            ++count;
        }
        if (first)
            *first = start;
        if (last)
            *last = start + count - 1;
        return count;
    }
    const int end = last && *last >= 0 ? std::min(*last, displayCount - 1) : displayCount - 1;
    for (int p = end; p >= 0 && room >= 1; --p) {
        room -= RowDrawnHeightAt(p);
        if (wholeRows && room < 1)
            break;
        ++count;
    }
    if (last)
        *last = end;
    if (first)
        *first = end - count + 1;
    return count;
}

// Finds the top position at which the given one is the last whole row. With four whole rows to a
// page, 9 gives 6. If not even that row fits, it becomes the top itself.
int CODListCtrl::FirstOfPageEndingAt(int last)
{
    if (last < 0)
        return 0;
    int first = -1, end = last;
    return GetVisibleRange(TRUE, &first, &end, TRUE) > 0 ? first : last;
}

int CODListCtrl::GetVisibleCount(BOOL wholeRows)
{
    int first = -1, last = -1;
    return GetVisibleRange(wholeRows, &first, &last, FALSE);
}

int CODListCtrl::GetTopPosition() { return GetScrollPos(SB_VERT); }

BOOL CODListCtrl::IsRowVisible(int row, BOOL wholeRows)
{
    const int position = PositionOfRow(row);
    int first = -1, last = -1;
    GetVisibleRange(wholeRows, &first, &last, FALSE);
    // The entry row and rows that aren't on display have negative positions, so they never count
    // as visible here.
    return position >= 0 && position >= first && position <= last;
}

// ---- rectangles ----

BOOL CODListCtrl::GetCellRect(int position, int columnPosition, RECT* out, int part)
{
    // Gives client coordinates for a row on the screen or for the entry row, position -1. Column
    // -1 asks for the whole row at the width of the rows area, and part 4 for the width of all
    // columns. Rows scrolled out of sight give FALSE.
    if (!out)
        return FALSE;
    RECT r;
    if (position == -1) {
        if (!(style & ODLS_ENTRYROW))
            return FALSE;
        r = entryRect;
        r.top += ::GetSystemMetrics(SM_CYFIXEDFRAME);
        r.left = rowsRect.left;
    } else {
        int first = -1, last = -1;
        GetVisibleRange(FALSE, &first, &last, FALSE);
        if (position < first || position > last)
            return FALSE;
        r = rowsRect;
        // Heights are added up from the top row because extra bands make them differ. The result
        // itself is one standard row high and leaves the band out.
        for (int p = first; p < position; ++p) r.top += RowDrawnHeightAt(p);
    }
    r.bottom = r.top + rowHeight;
    const int h = GetScrollPos(SB_HORZ);
    r.left -= h;
    r.right = rowsRect.right - h;
    if (columnPosition == -1) {
        *out = r;
        return TRUE;
    }
    if (part == 4) {
        r.right = rowsRect.left - h + totalWidth;
        *out = r;
        return TRUE;
    }
    if (columnPosition < 0 || columnPosition >= GetShownColumnCount())
        return FALSE;
    for (int p = 0; p < columnPosition; ++p) r.left += std::max(HeaderItemWidth(HeaderItemOfPosition(p)), 0);
    r.right = r.left + std::max(HeaderItemWidth(HeaderItemOfPosition(columnPosition)), 0);
    *out = r;
    return TRUE;
}

// Like GetCellRect, but for rows out of sight too: heights are added up from position 0 as if the
// list stood at its top. Horizontal scrolling still counts. The cost grows with the position,
// since every row above is fetched.
BOOL CODListCtrl::GetCellRectAbs(int position, int columnPosition, RECT* out, int part)
{
    if (!out || position < -1 || position >= displayCount)
        return FALSE;
    // The entry row doesn't scroll up or down, so both kinds of coordinates agree for it.
    if (position == -1)
        return GetCellRect(position, columnPosition, out, part);
    RECT r = rowsRect;
    for (int p = 0; p < position; ++p) r.top += RowDrawnHeightAt(p);
    r.bottom = r.top + rowHeight;
    const int h = GetScrollPos(SB_HORZ);
    r.left -= h;
    r.right = rowsRect.right - h;
    if (columnPosition != -1) {
        if (part == 4) {
            r.right = rowsRect.left - h + totalWidth;
        } else {
            if (columnPosition < 0 || columnPosition >= GetShownColumnCount())
                return FALSE;
            for (int p = 0; p < columnPosition; ++p) r.left += std::max(HeaderItemWidth(HeaderItemOfPosition(p)), 0);
            r.right = r.left + std::max(HeaderItemWidth(HeaderItemOfPosition(columnPosition)), 0);
        }
    }
    *out = r;
    return TRUE;
}

namespace {

// The part of a cell: 1 image, 2 check box, 3 and 4 text.
BOOL CellPart(RECT* r, int part, const ODListItem& cell, int margin, int imageWidth, int checkWidth)
{
    const BOOL image = (cell.mask & ODLIF_IMAGE) != 0, check = (cell.mask & ODLIF_CHECK) != 0;
    const int cellRight = r->right;
    // Follows the order DrawCell uses. With a margin of 2, an image of 16 and a check box of 14, a
    // cell from 0 to 100 has its image at 2 to 18, its box at 20 to 34 and its text at 36 to 98.
    int left = r->left + margin;
    if (part == 1) {
        // An image or check box that doesn't fit completely inside the margins has no rectangle at
        // all, so callers never get a cut one.
        if (!image || left + imageWidth > cellRight - margin)
            return FALSE;
        *r = {left, r->top, left + imageWidth, r->bottom};
        return TRUE;
    }
    if (image)
        left += imageWidth + margin;
    if (part == 2) {
        if (!check || left + checkWidth > cellRight - margin)
            return FALSE;
        *r = {left, r->top, left + checkWidth, r->bottom};
        return TRUE;
    }
    if (check)
        left += checkWidth + margin;
    if (left >= cellRight - margin)
        return FALSE;
    *r = {left, r->top, cellRight - margin, r->bottom};
    return TRUE;
}

}  // namespace

BOOL CODListCtrl::GetSubItemRect(int row, int definition, RECT* out, int part)
{
    return SubItemRect(row, definition, out, part, &CODListCtrl::GetCellRect);
}

BOOL CODListCtrl::GetSubItemRectAbs(int row, int definition, RECT* out, int part)
{
    return SubItemRect(row, definition, out, part, &CODListCtrl::GetCellRectAbs);
}

// Does the work for both public variants, which differ only in the function that supplies the
// cell's rectangle. Part 0 is the whole cell including the indent; the other parts need the cell's
// contents to find their place.
BOOL CODListCtrl::SubItemRect(int row, int definition, RECT* out, int part,
                              BOOL (CODListCtrl::*cellRect)(int, int, RECT*, int))
{
    const int position = PositionOfRow(row);
    // Part 4 starts in the first shown column and runs across all of them, so the definition
    // passed in doesn't select a column.
    const int columnPosition = part == 4 ? 0 : PositionOfDef(definition);
    RECT r;
    if (!out || position == -2 || columnPosition < 0 || !(this->*cellRect)(position, columnPosition, &r, part))
        return FALSE;
    if (part != 0) {
        ODListItem cell;
        // Only the flags and the indent are needed, so no text buffer is passed.
        if (!ReadCell(row, std::max(definition, 0), &cell, nullptr, 0))
            return FALSE;
        if (columnPosition == 0 && cell.indent > 0)
            r.left += cell.indent * rowHeight;
        if (r.left > r.right || !CellPart(&r, part, cell, cellMargin, imageWidth, checkWidth))
            return FALSE;
    }
    *out = r;
    return TRUE;
}

// ---- scroll bars ----

BOOL CODListCtrl::SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw)
{
    info->cbSize = sizeof(SCROLLINFO);
    // Inside a scroll container the bars belong to the container, so setting, reading and showing
    // all go there. Mixing the two sources would give positions that disagree.
    if (CSBContainerWnd* container = ContainerOf(m_hWnd))
        return container->SetScrollInfo(bar, info, redraw);
    return ::SetScrollInfo(m_hWnd, bar, info, redraw);
}

BOOL CODListCtrl::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask)
{
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    if (CSBContainerWnd* container = ContainerOf(m_hWnd))
        return container->GetScrollInfo(bar, info, mask);
    return ::GetScrollInfo(m_hWnd, bar, info);
}

void CODListCtrl::ShowScrollBar(UINT bar, BOOL show)
{
    if (CSBContainerWnd* container = ContainerOf(m_hWnd)) {
        container->ShowScrollBar(int(bar), show);
        if (!show && (bar == SB_VERT || bar == SB_BOTH) && header.m_hWnd)
            header.Invalidate();
        return;
    }
    ::ShowScrollBar(m_hWnd, int(bar), show);
}

int CODListCtrl::GetScrollPos(int bar, BOOL track)
{
    if (!m_hWnd)
        return 0;
    SCROLLINFO info = {};
    if (!GetScrollInfo(bar, &info, SIF_POS | SIF_TRACKPOS))
        return 0;
    const int position = track ? info.nTrackPos : info.nPos;
    // Vertical positions are rows and horizontal ones pixels, so the limits differ. The clamp also
    // covers the time after rows or columns went and before the bar was set again.
    return std::clamp(position, 0, bar == SB_VERT ? std::max(displayCount, 0) : std::max(totalWidth, 0));
}

int CODListCtrl::SetScrollPos(int bar, int position, BOOL redraw)
{
    SCROLLINFO info = {sizeof info, SIF_POS, 0, 0, 0, position, 0};
    return SetScrollInfo(bar, &info, redraw && redrawOn);
}

// The one place that sets range, page and position together, moves the header and repaints.
// Nothing happens while the rows area is empty, as there is no page to measure.
void CODListCtrl::ScrollTo(int bar, int position)
{
    if (!m_hWnd || Width(rowsRect) <= 0 || Height(rowsRect) <= 0)
        return;
    SCROLLINFO info = {sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    if (bar == SB_HORZ) {
        const int w = Width(rowsRect);
        // Columns of 500 pixels in a view of 300 give a maximum of 499 and a page of 300, so the
        // last position is 200. A maximum of 0 means everything fits and the bar is hidden.
        info.nMax = w < totalWidth ? totalWidth - 1 : 0;
        info.nPage = UINT(w);
        info.nPos = position;
        SetScrollInfo(SB_HORZ, &info, redrawOn);
        ShowScrollBar(SB_HORZ, info.nMax > 0 && horzBarAllowed);
        // Read back because the bar may have limited the requested position. The header is shifted
        // by what really applies, or its items would stand beside their columns.
        const int shown = GetScrollPos(SB_HORZ);
        if (header.m_hWnd)
            ::SetWindowPos(header.m_hWnd, HWND_TOP, -shown, headerRect.top, std::max(totalWidth, w), Height(headerRect),
                           SWP_NOACTIVATE | ((style & ODLS_NOHEADER) ? SWP_HIDEWINDOW : SWP_SHOWWINDOW));
    } else {
        int first = std::max(position, 0), last = -1;
        // Extra heights make the number of whole rows depend on where the page starts, so the page
        // is measured from the new position.
        const int page = GetVisibleRange(TRUE, &first, &last, FALSE);
        info.nMax = page < displayCount ? displayCount - 1 : 0;
        info.nPage = UINT(page);
        info.nPos = position;
        SetScrollInfo(SB_VERT, &info, redrawOn);
        ShowScrollBar(SB_VERT, info.nMax > 0);
    }
    if (style & ODLS_ENTRYROW)
        InvalidateRect(&entryRect, FALSE);
    InvalidateRect(&rowsRect, FALSE);
    // Painted at once, so the rows keep up while the thumb is being dragged.
    if (IsWindowVisible())
        UpdateWindow();
}

void CODListCtrl::ApplyHScroll() { ScrollTo(SB_HORZ, GetScrollPos(SB_HORZ)); }

void CODListCtrl::ApplyVScroll() { ScrollTo(SB_VERT, GetScrollPos(SB_VERT)); }

// The message holds only 16 bits of the position, too few for long lists, so the full values from
// the scroll bar are consulted too. The low word alone serves when they can't be read.
int CODListCtrl::ThumbPosition(int bar, UINT pos)
{
    SCROLLINFO info = {};
    if (m_hWnd && GetScrollInfo(bar, &info, SIF_POS | SIF_TRACKPOS))
        return ScrollThumbPosition(info.nTrackPos, info.nPos, pos);
    return int(LOWORD(pos));
}

void CODListCtrl::OnHScroll(UINT code, UINT pos, CWnd*)
{
    // An open editor would stay where it is while its cell moves away, so it is ended first.
    EndEdit(TRUE, nullptr);
    const int w = Width(rowsRect), p = GetScrollPos(SB_HORZ), t = totalWidth;
    int next = p;
    switch (code) {
    // A step is an eighth of the view. To the right it is cut short at the end: with a view of
    // 400, columns of 1000 and position 580, only 20 remain, so it goes to 600.
    case SB_LINELEFT: next = std::max(p - w / 8, 0); break;
    case SB_LINERIGHT: next = t - w - p < w / 8 ? t - w : p + w / 8; break;
    case SB_PAGELEFT: next = std::max(p - w, 0); break;
    case SB_PAGERIGHT: next = p + w > t ? t : p + w; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: next = ThumbPosition(SB_HORZ, pos); break;
    case SB_LEFT: next = 0; break;
    case SB_RIGHT: next = t; break;
    default: return;
    }
    // Columns narrower than the view make t - w negative, hence the lower limit. Going past the
    // end, as SB_RIGHT does, is left to the scroll bar's own range.
    ScrollTo(SB_HORZ, std::max(next, 0));
}

void CODListCtrl::OnVScroll(UINT code, UINT pos, CWnd*)
{
    EndEdit(TRUE, nullptr);
    const int p = GetTopPosition();
    const int n = GetVisibleCount(TRUE);
    // Keeps the last page full: it finds the last whole row from the start, then the page ending
    // there. With 20 rows, four to a page, a start of 18 reaches 19 and so gives 16.
    auto pageFrom = [&](int start) {
        start = std::clamp(start, 0, std::max(displayCount - 1, 0));
        int first = start, last = -1;
        GetVisibleRange(TRUE, &first, &last, FALSE);
        return FirstOfPageEndingAt(std::clamp(last, start, std::max(displayCount - 1, 0)));
    };
    int next = p;
    switch (code) {
    case SB_LINEUP: next = p >= 1 ? p - 1 : p; break;
    case SB_LINEDOWN: next = p + n < displayCount ? p + 1 : p; break;
    // Ends the new page just above the old top: from 10 with four rows, the page ending at 10
    // starts at 7, so the new top is 6 and shows 6 to 9.
    case SB_PAGEUP: next = std::max(FirstOfPageEndingAt(p) - 1, 0); break;
    case SB_PAGEDOWN: next = pageFrom(p + n); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // Set first and read back, so that pageFrom starts from a position the bar has accepted.
        SetScrollPos(SB_VERT, ThumbPosition(SB_VERT, pos), TRUE);
        next = pageFrom(GetScrollPos(SB_VERT));
        break;
    case SB_TOP: next = 0; break;
    case SB_BOTTOM: next = FirstOfPageEndingAt(displayCount - 1); break;
    default: return;
    }
    ScrollTo(SB_VERT, next);
}

// Scrolls no further than needed: a row above the view becomes the top one, a row below it the
// last whole one. FALSE means the row has no position on display, which includes the entry row.
BOOL CODListCtrl::EnsureVisible(int row, BOOL wholeRows)
{
    const int position = PositionOfRow(row);
    if (position < 0)
        return FALSE;
    const int top = GetTopPosition();
    if (position < top) {
        ScrollTo(SB_VERT, position);
        return TRUE;
    }
    int first = -1, last = -1;
    GetVisibleRange(wholeRows, &first, &last, FALSE);
    if (position > last)
        ScrollTo(SB_VERT, FirstOfPageEndingAt(position));
    return TRUE;
}

void CODListCtrl::EnsureColumnVisible(int columnPosition)
{
    if (columnPosition < 0 || columnPosition >= GetShownColumnCount())
        return;
    // Measured from the start of the columns, unscrolled, so it compares directly with the scroll
    // position. A column that is cut off on either side is brought to the left edge.
    int left = 0;
    for (int p = 0; p < columnPosition; ++p) left += std::max(HeaderItemWidth(HeaderItemOfPosition(p)), 0);
    const int right = left + std::max(HeaderItemWidth(HeaderItemOfPosition(columnPosition)), 0);
    const int h = GetScrollPos(SB_HORZ);
    if (left < h || right > h + Width(rowsRect))
        ScrollTo(SB_HORZ, left);
}

void CODListCtrl::ScrollPageUp() { ScrollTo(SB_VERT, std::max(GetTopPosition() - GetVisibleCount(TRUE), 0)); }

// May pass the last row; the scroll bar's range limits it, and unlike OnVScroll no full page is
// worked out.
void CODListCtrl::ScrollPageDown() { ScrollTo(SB_VERT, GetTopPosition() + GetVisibleCount(TRUE)); }

// Accepts -1 for the entry row and ignores lower values, so a failed lookup can be passed in. A
// row out of sight has no rectangle and needs no repaint.
void CODListCtrl::InvalidateRow(int row)
{
    if (!m_hWnd || row < -1)
        return;
    RECT r;
    if (GetCellRect(PositionOfRow(row), -1, &r, 0)) {
        r.left = 0;
        RECT client;
        GetClientRect(&client);
        r.right = client.right;
        // No erasing is asked for, since Paint draws the background along with the row and erasing
        // first would flicker.
        InvalidateRect(&r, FALSE);
    }
}
