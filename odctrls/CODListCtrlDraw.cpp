// CODListCtrl: painting off screen (for printing straight into the given context) — background
// colour or tiles with the decorations, the entry row, rows and cells (image, check box, text),
// grid lines, focus rectangles, the empty-list text, cells and extra bands drawn by the
// parent — the sunken edge, and the repaints that palette changes ask for.
#include "CODListCtrl.h"

#include <algorithm>
#include <cstring>

#include "GdiHandles.h"
#include "KOImageList.h"

// BeginPaint limits the context to the invalid region and marks it valid, so Paint composes just
// that part. Every successful BeginPaint has to reach EndPaint, which is why Paint reports no
// failure and is called with no early return in between.
void CODListCtrl::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    if (!dc)
        return;
    Paint(dc, FALSE);
    ::EndPaint(m_hWnd, &ps);
}

LRESULT CODListCtrl::OnPrintClient(WPARAM wParam, LPARAM)
{
    HDC dc = HDC(wParam);
    if (!dc)
        return 0;
    // The header's exclusion and the palette stay out of the caller's device context.
    const int saved = ::SaveDC(dc);
    // TRUE makes Paint send DrawRows straight to the caller's context, without the bitmap that
    // screen painting goes through.
    Paint(dc, TRUE);
    ::RestoreDC(dc, saved);
    return 0;
}

// Nothing is realized here. The invalidation leads to OnPaint, and Paint selects and realizes the
// palette when it next draws.
LRESULT CODListCtrl::OnQueryNewPalette(WPARAM, LPARAM)
{
    Invalidate();
    return Default();
}

LRESULT CODListCtrl::OnPaletteChanged(WPARAM wParam, LPARAM)
{
    const LRESULT result = Default();
    // wParam names the window that changed the palette. Paint realizes a palette itself, so
    // answering the list's own change with a repaint could go round for ever.
    if (HWND(wParam) != m_hWnd)
        Invalidate();
    return result;
}

// Draws the client area in client coordinates, either straight into the context or through a
// bitmap of the clip box that is copied in one go, so half-drawn rows never show. A hidden window
// draws nothing.
void CODListCtrl::Paint(HDC dc, BOOL printing)
{
    if (IsWindowVisible()) {
        HPALETTE oldPalette = nullptr;
        // A palette matters only on devices that have one. The previous palette is kept so that it
        // can be put back before the context goes back to its owner.
        if (palette.Get() && (::GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE)) {
            oldPalette = ::SelectPalette(dc, palette.Get(), TRUE);
            ::RealizePalette(dc);
        }
        // The header is a child window that paints itself. Cutting its rectangle out keeps the
        // list's background from being copied over it.
        if (header.m_hWnd && header.IsWindowVisible()) {
            RECT h;
            header.GetWindowRect(&h);
            ScreenToClient(&h);
            ::ExcludeClipRect(dc, h.left, h.top, h.right, h.bottom);
        }
        RECT clip;
        if (printing) {
            DrawRows(CDC::FromHandle(dc));
        } else if (::GetClipBox(dc, &clip) != NULLREGION && clip.right > clip.left && clip.bottom > clip.top) {
            // Made compatible with the target and not with the memory context, whose initial
            // bitmap is monochrome. It covers only the clip box, so a small repaint needs a small
            // bitmap.
            const BitmapDC mem(dc, ::CreateCompatibleBitmap(dc, clip.right - clip.left, clip.bottom - clip.top));
            // The window origin lets DrawRows keep client coordinates: with a clip box starting at
            // 40,100, client point 45,110 lands on bitmap pixel 5,10.
            if (mem.Ready()) {
                ::SetWindowOrgEx(mem, clip.left, clip.top, nullptr);
                DrawRows(CDC::FromHandle(mem));
                // An open editor and its button draw themselves.
                for (HWND child = editWindow ? ::GetWindow(m_hWnd, GW_CHILD) : nullptr; child;
                     child = ::GetWindow(child, GW_HWNDNEXT)) {
                    if (child == header.m_hWnd || !::IsWindowVisible(child))
                        continue;
                    RECT e;
                    ::GetWindowRect(child, &e);
                    // Only the target context loses this rectangle. The bitmap is already
                    // complete, and the copy below simply leaves the child's pixels alone.
                    ScreenToClient(&e);
                    ::ExcludeClipRect(dc, e.left, e.top, e.right, e.bottom);
                }
                ::BitBlt(dc, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, mem, clip.left,
                         clip.top, SRCCOPY);
            }
        }
        if (oldPalette)
            ::SelectPalette(dc, oldPalette, TRUE);
    }
}

// The default handling comes first and the sunken edge is drawn over its result. OnNcCalcSize
// tests the same WS_BORDER bit when it sets the room for the edge aside, so both must change
// together.
void CODListCtrl::OnNcPaint()
{
    Default();
    if (!(CWnd::GetStyle() & WS_BORDER))
        return;
    HDC dc = ::GetWindowDC(m_hWnd);
    RECT r;
    // A window context has its origin at the window's own corner, so the screen rectangle is moved
    // to 0,0: 300,200 to 700,500 becomes 0,0 to 400,300.
    GetWindowRect(&r);
    ::OffsetRect(&r, -r.left, -r.top);
    ::DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
    ::ReleaseDC(m_hWnd, dc);
}

// Frames a rectangle with the configured pen style and colour. PS_NULL or a colour of -1 switches
// the frame off for rows and cells alike.
void CODListCtrl::DrawFocusRect(CDC* dc, RECT r)
{
    if (focusRectPen == PS_NULL || focusRectColor == COLORREF(-1))
        return;
    const GdiObject<HPEN> pen(::CreatePen(focusRectPen, 1, focusRectColor));
    const SelectedObject p(dc->m_hDC, pen.Get());
    // The null brush keeps Rectangle from filling the interior, which already holds the drawn
    // text. Locals are destroyed in reverse order, so both selections end before the pen does.
    const SelectedObject b(dc->m_hDC, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(dc->m_hDC, r.left, r.top, r.right, r.bottom);
}

// Repeats the surface from the origin to the right and bottom edges of the area. The origin must
// lie at or before the area's top left corner, or a strip stays uncovered; what sticks out is
// clipped.
void CODListCtrl::TileSurface(CDC* dc, CKOMemBitmap& surface, const RECT& area, int originX, int originY)
{
    const int w = surface.GetWidth(), h = surface.GetHeight();
    // Besides saving work, this keeps the loops finite: a width or height of zero would never
    // advance them.
    if (w <= 0 || h <= 0 || area.right <= area.left || area.bottom <= area.top)
        return;
    const int saved = ::SaveDC(dc->m_hDC);
    ::IntersectClipRect(dc->m_hDC, area.left, area.top, area.right, area.bottom);
    const RECT source = {0, 0, w, h};
    for (int y = originY; y < area.bottom; y += h)
        for (int x = originX; x < area.right; x += w) surface.Draw(dc->m_hDC, &source, x, y);
    ::RestoreDC(dc->m_hDC, saved);
}

// Returns FALSE after a plain colour fill and TRUE after tiling. The three decoration images are
// drawn only together with a background image, since the plain fill returns before them.
BOOL CODListCtrl::DrawBackground(CDC* dc, const RECT* rect, COLORREF colour)
{
    if (bkWidth <= 0 || bkHeight <= 0) {
        dc->FillSolidRect(rect, colour);
        return FALSE;
    }
    RECT area;
    if (::IntersectRect(&area, rect, &rowsRect)) {
        const int h = GetScrollPos(SB_HORZ);
        // Rounds the top down to a multiple of the tile height, so partial repaints join up: with
        // 50-pixel tiles, 130 gives 100, and -30 gives -50. The vertical scroll position plays no
        // part, so the pattern stays put while rows scroll.
        const int top =
            area.top >= 0 ? area.top - area.top % bkHeight : area.top - (bkHeight + area.top % bkHeight) % bkHeight;
        // Across, the pattern moves with the columns. With a scroll of 70, an area starting at 20
        // and tiles 64 wide, 90 leaves 26 and tiling starts at -6. Adding the width once more
        // keeps the shift from going negative.
        const int shift = ((h + area.left) % bkWidth + bkWidth) % bkWidth;
        TileSurface(dc, bkImage, area, area.left - shift, top);
    }
    RECT client;
    GetClientRect(&client);
    // The decorations start under the header and ignore scrolling. The left image repeats
    // downwards and the top image sideways; the corner image comes last because it covers the
    // place where those two overlap.
    const int below = headerRect.bottom;
    if (leftImage && leftImage->GetWidth() > 0)
        TileSurface(dc, *leftImage, {0, below, leftImage->GetWidth(), client.bottom}, 0, below);
    if (topImage && topImage->GetHeight() > 0)
        TileSurface(dc, *topImage, {0, below, client.right, below + topImage->GetHeight()}, 0, below);
    if (topLeftImage && topLeftImage->GetWidth() > 0)
        TileSurface(dc, *topLeftImage, {0, below, topLeftImage->GetWidth(), below + topLeftImage->GetHeight()}, 0,
                    below);
    return TRUE;
}

// Paints in layers that cover one another: background, entry row, rows with their extra bands and
// horizontal lines, vertical lines, then tree lines. It relies on client coordinates and a clip
// box, which Paint provides for both the bitmap and a printing context.
void CODListCtrl::DrawRows(CDC* dc)
{
    RECT clip;
    if (dc->GetClipBox(&clip) == NULLREGION || clip.right <= clip.left || clip.bottom <= clip.top)
        return;
    HDC hdc = dc->m_hDC;
    RECT client;
    GetClientRect(&client);
    // One saved state undoes the clipping, pen, font, colours and text mode set below, so the
    // single RestoreDC at the end is enough.
    const int saved = ::SaveDC(hdc);
    ::IntersectClipRect(hdc, client.left, client.top, client.right, client.bottom);
    const int h = GetScrollPos(SB_HORZ);
    const int top = GetTopPosition();
    const BOOL enabled = IsWindowEnabled();
    DrawBackground(dc, &clip, enabled ? colors[cBackground] : colors[c3DFace]);
    const GdiObject<HPEN> gridPen(::CreatePen(gridPenStyle, 1, colors[cGrid]));  // deleted after RestoreDC below
    ::SelectObject(hdc, gridPen.Get());
    ::SelectObject(hdc, normalFont.Get());
    ::SetBkMode(hdc, TRANSPARENT);
    // A pending change of column order is settled before anything below turns a column position
    // into a header item or a definition.
    if (headerOrderDirty) {
        BeginColumnUpdate();
        UpdateHeaderOrder();
        EndColumnUpdate();
    }
    const BOOL grid = (style & (ODLS_HGRID | ODLS_VGRID)) != 0;
    // The right edge of the last column in client coordinates: 400 pixels of columns scrolled by
    // 50 end at 350.
    const int columnsEnd = rowsRect.left - h + totalWidth;
    if (style & ODLS_ENTRYROW) {
        RECT band = {0, entryRect.top, client.right, entryRect.bottom};
        dc->FillSolidRect(&band, colors[c3DFace]);
        dc->Draw3dRect(&band, colors[c3DHilight], colors[c3DDarkShadow]);
        // Layout made the band one row height plus two of these frames, so taking one off each
        // side leaves exactly a row: a band of 26 with frames of 3 leaves 20.
        const int frame = ::GetSystemMetrics(SM_CYFIXEDFRAME);
        RECT row = {rowsRect.left - h, band.top + frame, std::max<LONG>(columnsEnd, rowsRect.left - h),
                    band.bottom - frame};
        ODListItem item = {};
        // Row -1 stands for the entry row throughout the list. The band itself spans the client
        // width, while its cells scroll sideways with the columns.
        item.row = -1;
        item.state = entryRow.state;
        item.itemData = entryRow.itemData;
        DrawRow(dc, row, clip, -1, &item, FALSE);
        // A negative focusColumn means that the whole row has the focus. A single focused cell
        // gets its frame in DrawRow instead.
        if (hasFocus && !editWindow && focusPos == -1 && focusColumn < 0) {
            ::SetBkColor(hdc, colors[cBackground]);
            ::SetTextColor(hdc, colors[cText]);
            DrawFocusRect(dc, grid ? RECT{row.left + 1, row.top, row.right - 1, row.bottom} : row);
        }
    }
    int y = rowsRect.top;
    int position = top;
    if (displayCount == 0) {
        if (!emptyText.IsEmpty()) {
            ::SetTextColor(hdc, colors[cText]);
            // Centred over the columns or the client area, whichever reaches further right, in a
            // strip one row high that starts two pixels below the top of the rows.
            RECT r = {rowsRect.left, rowsRect.top + 2, std::max<LONG>(rowsRect.left + totalWidth, client.right),
                      rowsRect.top + 2 + rowHeight};
            ::DrawTextA(hdc, emptyText, -1, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
        }
    } else {
        // Starts at the first scrolled row even when the clip box begins lower down, because rows
        // differ in height and only adding them up gives each one's place.
        for (; position < displayCount && y < clip.bottom; ++position) {
            const int row = RowAtPosition(position);
            const ODListRow* rec = GetRowRecord(row, -1, 0);
            if (!rec)
                break;
            // A copy, so the values used below stay the same while DrawRow fetches records again
            // and the parent answers notifications.
            const ODListRow shown = *rec;
            const int height = RowDrawnHeight(shown);
            // Each indent level is as wide as a row is high: level 2 with rows of 18 starts 36
            // pixels in. A deep indent can pass the last column, and the rectangle is then made
            // empty.
            RECT r = {rowsRect.left - h + (shown.indent > 0 ? shown.indent * rowHeight : 0), y, columnsEnd, y + height};
            if (r.right < r.left)
                r.right = r.left;
            if (r.bottom > clip.top) {
                ODListItem item = {};
                item.row = row;
                item.state = shown.state;
                item.itemData = shown.itemData;
                item.indent = shown.indent;
                // The stripe follows the position on display and not the row number, so colours
                // still alternate after the order changes.
                DrawRow(dc, r, clip, position, &item, position & 1);
                if (extraHeightsOn && shown.extraHeight > 0) {
                    ODListPaintNotify n = {};
                    FillNotify(&n.hdr, ODLN_PAINTEXTRA);
                    n.row = row;
                    n.state = shown.state;
                    n.dc = hdc;
                    // The parent paints below the cells: with a row height of 18 and 30 extra
                    // pixels, its band runs from y + 18 to y + 48.
                    n.rect = {r.left, y + rowHeight, r.right, r.bottom};
                    n.itemData = shown.itemData;
                    SendNotify(&n.hdr);
                }
                // Drawn after the row fill and the parent's band, either of which could cover it.
                // The line takes the row's last pixel and starts at the unindented left edge.
                if (style & ODLS_HGRID) {
                    ::MoveToEx(hdc, rowsRect.left - h, r.bottom - 1, nullptr);
                    ::LineTo(hdc, r.right, r.bottom - 1);
                }
                if (hasFocus && !editWindow && position == focusPos &&
                    !((style & ODLS_CELLFOCUS) && focusColumn >= 0)) {
                    ::SetBkColor(hdc, enabled ? colors[cBackground] : colors[c3DFace]);
                    ::SetTextColor(hdc, colors[cText]);
                    DrawFocusRect(dc, grid ? RECT{r.left + 1, r.top, r.right - 1, r.bottom - 1} : r);
                }
            }
            // Rows above the clip box are counted as well, or those after them would be drawn too
            // high.
            y += height;
        }
        // Carries the lines on into the blank space, but only if the loop ran out of rows. With y
        // at 100 and rows of 18, they fall on 117, 135 and so on. A zero row height would never
        // end the loop.
        if ((style & ODLS_HGRID) && (style & ODLS_CUSTOMDRAW) && position >= displayCount && rowHeight > 0)
            for (int line = y + rowHeight - 1; line < clip.bottom; line += rowHeight) {
                ::MoveToEx(hdc, rowsRect.left - h, line, nullptr);
                ::LineTo(hdc, columnsEnd, line);
            }
        if (style & ODLS_VGRID) {
            int x = rowsRect.left - h;
            for (int p = 0; p < GetShownColumnCount(); ++p) {
                // The line goes on the column's last pixel, hence x - 1 below. Columns with a
                // negative width count as zero.
                x += std::max(HeaderItemWidth(HeaderItemOfPosition(p)), 0);
                if (x - 1 > clip.right)
                    break;
                ::MoveToEx(hdc, x - 1, rowsRect.top, nullptr);
                ::LineTo(hdc, x - 1, y);
            }
        }
    }
    // Must stay ahead of RestoreDC, so that the tree lines are still clipped to the client area.
    DrawTreeLines(dc);
    ::RestoreDC(hdc, saved);
}

// Fills one row and draws the cells that touch the clip box. rowRect already starts at the indent
// and may include extra height, which gets the fill but no cells. The position serves only to
// recognise the focused cell.
void CODListCtrl::DrawRow(CDC* dc, const RECT& rowRect, const RECT& clip, int position, ODListItem* item, BOOL odd)
{
    HDC hdc = dc->m_hDC;
    const ODListRow* rec = GetRowRecord(item->row, -1, 0);
    if (!rec)
        return;
    const ODListRow row = *rec;
    const COLORREF plain = IsWindowEnabled() ? colors[cBackground] : colors[c3DFace];
    // Later choices win: plain colour, alternate colour, the row's own colour, then selection. A
    // colour index outside the table is ignored.
    COLORREF background = plain;
    if ((style & ODLS_ALTROWCOLOR) && odd && !colorTable.empty())
        background = colorTable[0];
    if (row.rowColor >= 0 && size_t(row.rowColor) < colorTable.size())
        background = colorTable[size_t(row.rowColor)];
    const BOOL selected = (row.state & ODLIS_SELECTED) != 0;
    const BOOL selectedLook = selected && (hasFocus || (style & ODLS_SHOWSELALWAYS));
    if (selected && hasFocus)
        background = colors[cBkSelected];
    else if (selected && (style & ODLS_SHOWSELALWAYS))
        background = colors[cBkSelectedNoFocus];
    // An ordinary row over a tiled background is left unfilled so that the tiles show through. The
    // entry row is always filled, as it lies on its own band.
    if (!(bkWidth > 0 && background == plain && item->row != -1)) {
        dc->FillSolidRect(&rowRect, background);
        ::SetBkColor(hdc, background);
    }
    const SelectedObject rowFont(hdc, (row.state & ODLIS_BOLD) ? boldFont.Get() : nullptr);
    const BOOL grid = (style & (ODLS_HGRID | ODLS_VGRID)) != 0;
    const int indentWidth = row.indent > 0 ? row.indent * rowHeight : 0;
    int x = rowRect.left;
    for (int p = 0; p < GetShownColumnCount(); ++p) {
        int width = std::max(HeaderItemWidth(HeaderItemOfPosition(p)), 0);
        // The row already starts at the indent, so the first column gives that width up: 100
        // pixels with an indent of 36 run from 36 to 100. A 20-pixel column gets -16, which still
        // starts the next cell at 20.
        if (p == 0)
            width -= indentWidth;
        RECT cellRect = {x, rowRect.top, x + width, rowRect.top + rowHeight};
        x += width;
        // Columns run from left to right, so the first one past the clip box ends the loop, while
        // one before it is merely skipped after its width has been added.
        if (cellRect.left >= clip.right)
            break;
        if (cellRect.right <= clip.left)
            continue;
        const int definition = DefOfPosition(p);
        // The cell's text may point into this buffer, so it has to last until DrawCell returns.
        // The extra byte is for the terminating zero.
        char text[kMaxText + 1];
        ODListItem cell;
        if (!ReadCell(item->row, definition, &cell, text, int(sizeof text)))
            continue;
        const BOOL ownColour = (cell.mask & ODLIF_COLOR) && size_t(cell.textColor) < colorTable.size();
        COLORREF textColour = ownColour ? colorTable[size_t(cell.textColor)] : colors[cText];
        // Selection colours override a cell's own colour unless ODLS_KEEPCELLCOLORS is set. The
        // focused cell below goes back to plain colours, which sets it apart inside a selected
        // row.
        if (selectedLook && !((style & ODLS_KEEPCELLCOLORS) && ownColour))
            textColour = hasFocus ? colors[cTextSelected] : colors[cTextSelectedNoFocus];
        // The entry row can always have a focused cell; other rows need ODLS_CELLFOCUS.
        const BOOL focusedCell =
            position == focusPos && p == focusColumn && (item->row == -1 || (style & ODLS_CELLFOCUS));
        if (focusedCell) {
            dc->FillSolidRect(&cellRect, plain);
            textColour = colors[cText];
        }
        // The box takes a square as wide as the row is high, just left of the first cell: a cell
        // starting at 18 with rows of 18 has its box from 0 to 18.
        if (p == 0 && row.indent >= 0 && (row.state & (ODLIS_COLLAPSED | ODLIS_EXPANDED)))
            DrawTreeBox(dc, cellRect.left - rowHeight, cellRect.top, cellRect.left, cellRect.top + rowHeight,
                        (row.state & ODLIS_EXPANDED) != 0);
        ::SetTextColor(hdc, textColour);
        RECT inner = {cellRect.left + cellMargin, cellRect.top, cellRect.right - cellMargin, cellRect.bottom};
        DrawCell(dc, &inner, &cell);
        if (focusedCell && hasFocus && !editWindow)
            DrawFocusRect(dc, grid ? RECT{cellRect.left + 1, cellRect.top, cellRect.right - 1, cellRect.bottom - 1}
                                   : cellRect);
    }
}

// Draws image, check box and text from left to right, each moving the left edge for the next.
// Returns the parent's answer for custom drawing, otherwise 1, or 0 when an image or check box
// took no width and the rest was dropped.
int CODListCtrl::DrawCell(CDC* dc, RECT* rect, ODListItem* item)
{
    const ODListRow* rec = GetRowRecord(item->row, -1, 0);
    // Either the whole list or a single row can ask for custom drawing. The parent then replaces
    // all of the cell's content, while DrawRow still does the background and the focus frame.
    if ((style & ODLS_CUSTOMDRAW) || (rec && (rec->state & ODLIS_CUSTOMDRAW))) {
        ODListCustomDraw n = {};
        FillNotify(&n.hdr, ODLN_CUSTOMDRAW);
        n.item = item;
        n.dc = dc->m_hDC;
        n.rect = *rect;
        return int(SendNotify(&n.hdr));
    }
    RECT r = *rect;
    int used = DrawCellImage(dc, &r, item);
    if (used > 0)
        r.left += used + cellMargin;
    else if (item->mask & ODLIF_IMAGE)
        return 0;
    used = DrawCellCheck(dc, &r, item);
    if (used > 0)
        r.left += used + cellMargin;
    else if (item->mask & ODLIF_CHECK)
        return 0;
    DrawCellText(dc, &r, item);
    return 1;
}

// Returns the width used, which DrawCell adds to the left edge. A cell without an image can still
// take up the width through ODLCF_IMAGESPACE, so that texts in the column line up.
int CODListCtrl::DrawCellImage(CDC* dc, RECT* rect, ODListItem* item)
{
    const ODListColumn* def = GetColumnDef(item->column);
    if (!(item->mask & ODLIF_IMAGE))
        return def && (def->flags & ODLCF_IMAGESPACE) ? imageWidth : 0;
    if (!imageList || rect->right - rect->left < 1)
        return 0;
    const BOOL focused = (item->state & ODLIS_FOCUSED) != 0, selected = (item->state & ODLIS_SELECTED) != 0;
    constexpr UINT kLight = CKOImageList::kHighlightLight, kStrong = CKOImageList::kHighlight;
    UINT tint = 0;
    // The mode decides which states tint the image: 0 the two tint bits, 1 selection, 2 focus, 3
    // focus before selection. Any other value leaves it untinted.
    switch (imageDrawMode) {
    case 0: tint = (item->state & ODLIS_IMAGETINT1) ? kLight : (item->state & ODLIS_IMAGETINT2) ? kStrong : 0; break;
    case 1: tint = selected ? kStrong : 0; break;
    case 2: tint = focused ? kLight : 0; break;
    case 3: tint = focused ? kLight : selected ? kStrong : 0; break;
    default: break;
    }
    // Centred and then lowered by one pixel: a 16-pixel image in a cell from 0 to 18 starts at 2.
    // The overlay uses the same spot and tint.
    const int y = (rect->top + rect->bottom) / 2 - imageHeight / 2 + 1;
    imageList->Draw(dc, item->image, rect->left, y, CKOImageList::kTransparent | tint);
    if (item->mask & ODLIF_OVERLAY)
        imageList->Draw(dc, item->overlay, rect->left, y, CKOImageList::kTransparent | tint);
    return imageWidth;
}

int CODListCtrl::DrawCellCheck(CDC* dc, RECT* rect, ODListItem* item)
{
    const ODListColumn* def = GetColumnDef(item->column);
    if (!(item->mask & ODLIF_CHECK))
        return def && (def->flags & ODLCF_CHECKSPACE) ? checkWidth : 0;
    if (rect->right - rect->left <= checkWidth)
        return 0;
    const int middle = (rect->top + rect->bottom) / 2;
    // Values below 4 are check boxes and the others radio buttons; bit 1 means checked and bit 2
    // adds a red cross. So 5 is a checked radio button and 6 an unchecked one with the cross.
    const int state = std::clamp(item->check, 0, 7);
    // A state image list replaces the drawn boxes entirely, with the state as the image index, so
    // it needs eight images to cover every state.
    if (stateImageList) {
        stateImageList->Draw(dc, state, rect->left, middle - checkHeight / 2 + 1, CKOImageList::kTransparent);
        return checkWidth;
    }
    // Adding the full height to the top keeps odd sizes exact: with the middle at 10 and a height
    // of 17, the box runs from 2 to 19.
    RECT box = {rect->left, middle - checkHeight / 2, rect->left + checkWidth, middle - checkHeight / 2 + checkHeight};
    UINT look = (state < 4 ? DFCS_BUTTONCHECK : DFCS_BUTTONRADIO) | checkFrameLook;
    if (state & 1)
        look |= DFCS_CHECKED;
    ::DrawFrameControl(dc->m_hDC, &box, DFC_BUTTON, look);
    if (state & 2) {
        RECT in = {box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
        if (state >= 4)
            ::OffsetRect(&in, 1, 0);
        const GdiObject<HPEN> red(::CreatePen(PS_SOLID, 2, 0x0000FF));
        const SelectedObject p(dc->m_hDC, red.Get());
        ::MoveToEx(dc->m_hDC, in.left, in.top, nullptr);
        ::LineTo(dc->m_hDC, in.right, in.bottom);
        ::MoveToEx(dc->m_hDC, in.right, in.top, nullptr);
        ::LineTo(dc->m_hDC, in.left, in.bottom);
    }
    return checkWidth;
}

// Draws one line, shortened with an ellipsis when it doesn't fit, and returns the text's full
// width limited to the room there was.
int CODListCtrl::DrawCellText(CDC* dc, RECT* rect, ODListItem* item)
{
    const int room = rect->right - rect->left;
    if (room <= 0 || !(item->mask & ODLIF_TEXT) || !item->text)
        return 0;
    const ODListColumn* def = GetColumnDef(item->column);
    const DWORD align = def ? def->flags & 3 : 0;
    static const UINT kAlign[3] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    // The two alignment bits can hold 3, for which the table has no entry, so this test must stay
    // ahead of the lookup.
    if (align == 3)
        return 0;
    RECT r = *rect;
    ::DrawTextA(dc->m_hDC, item->text, -1, &r, kAlign[align] | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    SIZE size = {};
    ::GetTextExtentPoint32A(dc->m_hDC, item->text, int(strlen(item->text)), &size);
    return std::clamp<int>(size.cx, 0, room);
}
