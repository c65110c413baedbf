// CODTxtMov: rows and cells, layout, the two-copy drawing walk with its DC-less invalidation,
// hot cells and links, and the marquee on the owner's timer or a worker thread.
#include "CODTxtMov.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "CWnd.h"
#include "DeviceContexts.h"
#include "ODSkin.h"

// Text is kept as rows of cells, measured by Layout, and painted by a walk from Draw through
// DrawRows and DrawMovingRow to DrawRow. Each level of scrolling places two copies one cycle
// apart, so that one enters as the other leaves. Step advances the offsets, invalidates through
// the same walk without a DC and then has the owner repaint. Mouse input only stores a point; the
// cell under it is found while painting, so the hot-cell methods answer from the last paint. The
// lock is recursive because methods that take it call one another, as SetText does with ClearRows,
// AddText and AddRow.
COLORREF CODTxtMov::classColors[5] = {0x000000, 0x000000, 0xFF0000, 0x0000FF, 0x800080};

namespace {

const char kFace[] = "宋体";
const char* const kColourKeys[5] = {"TxtMovNormalColor", "TxtMovFocusColor", "TxtMovLinkerColor",
                                    "TxtMovLinkerFocusColor", "TxtMovVisitedColor"};

// The font a cell is drawn in: its own or the engine's, underlined unless plain text.
LOGFONTA CellFont(const CODTxtMovCell& cell, const LOGFONTA& engineFont)
{
    LOGFONTA f = cell.hasFont ? cell.font : engineFont;
    // The underline follows the state and overrides whatever the caller's font asked for. A
    // visited link has lost its link bit but is not plain either, so it stays underlined.
    f.lfUnderline = (cell.state & kTxtMovPlain) ? 0 : 1;
    return f;
}

int StateFor(const CString& href) { return href.IsEmpty() ? kTxtMovPlain : kTxtMovLink; }

}  // namespace

CODTxtMov::CODTxtMov()
{
    InitDefaults();
    font = ODControlFont(-14);
}

CODTxtMov::CODTxtMov(CWnd* ownerWindow, UINT ownerTimerId, BOOL inClientArea)
    : owner(ownerWindow), useTimer(TRUE), clientArea(inClientArea), timerId(ownerTimerId)
{
    // Each engine takes its own copy of the class colours, so a later LoadSkin reaches it only
    // through ApplySkin.
    InitDefaults();
    // A positive lfHeight asks GDI for a cell height, while the negative one in the default
    // constructor asks for a character height.
    font.lfHeight = 12;
    std::strcpy(font.lfFaceName, kFace);
}

void CODTxtMov::InitDefaults()
{
    for (int i = 0; i < 5; ++i) colours[i] = classColors[i];
}

CODTxtMov::~CODTxtMov()
{
    if (worker)
        StartStop(FALSE);
    // The event is made at the first worker start and kept across stops, so it is closed here and
    // not in StartStop.
    if (stopRequest)
        CloseHandle(stopRequest);
}

void CODTxtMov::SetOwner(CWnd* ownerWindow, UINT ownerTimerId, BOOL inClientArea)
{
    owner = ownerWindow;
    timerId = ownerTimerId;
    clientArea = inClientArea;
}

void CODTxtMov::LoadSkin()
{
    for (int i = 0; i < 5; ++i)
        classColors[i] = COLORREF(ODGetSkinInt("ODTxtMov", kColourKeys[i], int(classColors[i])));
}

void CODTxtMov::ApplySkin()
{
    // Colours chosen through SetColor are marked in colourSet and survive a change of skin; only
    // the others follow the class values.
    for (int i = 0; i < 5; ++i)
        if (!colourSet[i])
            colours[i] = classColors[i];
}

void CODTxtMov::SetText(LPCSTR text)
{
    // Held across clearing and filling, so the worker cannot step a half-built text. A NULL text
    // leaves no rows.
    Guard guard(lock);
    ClearRows();
    AddText(text);
}

void CODTxtMov::AddText(LPCSTR text)
{
    if (!text)
        return;
    Guard guard(lock);
    const char* piece = text;
    // The loop also handles the terminator, so the last line needs no newline: "a\n\nb" gives the
    // rows "a", " " and "b", and "a\n" gives "a" and an empty row.
    for (const char* p = text;; ++p) {
        if (*p != '\n' && *p != '\0')
            continue;
        CString part(piece, int(p - piece));
        // An empty string has no text height, so a blank line in the middle is stored as a space
        // to keep its place in the layout.
        if (*p == '\n' && part.IsEmpty())
            part = " ";
        const int row = AddRow(rowSpacing, align, 0.0f, 0);
        // The -1 colours and the null font leave the choice to drawing time, so later SetColor and
        // SetFont calls still affect these cells.
        AddCell(row, part, "", "", 0, COLORREF(-1), COLORREF(-1), COLORREF(-1), nullptr);
        if (*p == '\0')
            break;
        piece = p + 1;
    }
}

void CODTxtMov::ClearRows()
{
    Guard guard(lock);
    rows.clear();
    hotRow = hotCell = -1;
}

int CODTxtMov::AddRow(int pos, int rowAlign, float movingPos, int maxOffset)
{
    Guard guard(lock);
    CODTxtMovRow row;
    row.Pos = pos;
    row.Align = rowAlign;
    row.MovingPos = movingPos;
    row.MaxOffset = maxOffset;
    rows.push_back(row);
    const size_t index = rows.size() - 1;
    // Row r keeps entry r of the lists across texts, so a new text continues from the offset
    // of the old row at its place; the lists grow only with the number of rows.
    if (rowOffsets.size() <= index) {
        rowWidths.resize(index + 1, 0);
        rowHeights.resize(index + 1, 0);
        rowOffsets.resize(index + 1, 0.0f);
    }
    return int(index);
}

void CODTxtMov::AddCell(int row, LPCSTR text, LPCSTR href, LPCSTR tooltip, int pos, COLORREF textColor,
                        COLORREF focusColor, COLORREF visitedColor, const LOGFONTA* cellFont)
{
    Guard guard(lock);
    // A row index that does not exist is ignored without a report; the index returned by AddRow is
    // the one to pass.
    if (row < 0 || row >= int(rows.size()))
        return;
    CODTxtMovCell cell;
    cell.text = text ? text : "";
    cell.href = href ? href : "";
    cell.tooltip = tooltip ? tooltip : "";
    cell.Pos = pos;
    cell.TextColor = textColor;
    cell.FocusColor = focusColor;
    cell.VisitedColor = visitedColor;
    if (cellFont) {
        cell.hasFont = TRUE;
        cell.font = *cellFont;
    }
    cell.state = StateFor(cell.href);
    rows[size_t(row)].cells.push_back(cell);
}

int CODTxtMov::GetRowCount() const
{
    Guard guard(lock);
    return int(rows.size());
}

int CODTxtMov::GetCellCount(int row) const
{
    Guard guard(lock);
    // -1 tells a missing row from an existing one without cells, which gives 0.
    return row >= 0 && row < int(rows.size()) ? int(rows[size_t(row)].cells.size()) : -1;
}

BOOL CODTxtMov::SetRowInfo(int row, const CODTxtMovRowInfo& info)
{
    Guard guard(lock);
    if (row < 0 || row >= int(rows.size()))
        return FALSE;
    // Assigning through the base type replaces the spacing, movement and alignment but leaves the
    // row's cells alone.
    static_cast<CODTxtMovRowInfo&>(rows[size_t(row)]) = info;
    return TRUE;
}

BOOL CODTxtMov::GetRowInfo(int row, CODTxtMovRowInfo* info) const
{
    Guard guard(lock);
    if (!info || row < 0 || row >= int(rows.size()))
        return FALSE;
    *info = rows[size_t(row)];
    return TRUE;
}

BOOL CODTxtMov::SetCell(int row, int cell, const CODTxtMovCell& value)
{
    Guard guard(lock);
    if (row < 0 || row >= int(rows.size()) || cell < 0 || cell >= int(rows[size_t(row)].cells.size()))
        return FALSE;
    CODTxtMovCell& target = rows[size_t(row)].cells[size_t(cell)];
    target = value;
    // The caller's state is not used, so a visited mark is lost here; the hot bit comes back at
    // the next paint if the mouse is over the cell.
    target.state = StateFor(target.href);
    return TRUE;
}

BOOL CODTxtMov::GetCell(int row, int cell, CODTxtMovCell* value) const
{
    Guard guard(lock);
    if (!value || row < 0 || row >= int(rows.size()) || cell < 0 || cell >= int(rows[size_t(row)].cells.size()))
        return FALSE;
    *value = rows[size_t(row)].cells[size_t(cell)];
    return TRUE;
}

COLORREF CODTxtMov::SetColor(COLORREF colour, int index)
{
    if (index < 0 || index > 4)
        return COLORREF(-1);
    const COLORREF previous = colours[index];
    // A colour of -1 is stored like any other; DrawRow then leaves the DC's current text colour in
    // place.
    colours[index] = colour;
    colourSet[index] = TRUE;
    Invalidate(nullptr, TRUE);
    return previous;
}

COLORREF CODTxtMov::GetColor(int index) const { return index >= 0 && index <= 4 ? colours[index] : COLORREF(-1); }

void CODTxtMov::SetFont(const LOGFONTA* value)
{
    if (value)
        font = *value;
}

int CODTxtMov::SetRowSpacing(int value) { return std::exchange(rowSpacing, value); }
BOOL CODTxtMov::SetUseTimer(BOOL value) { return std::exchange(useTimer, value); }
int CODTxtMov::SetVAlign(int value) { return std::exchange(vAlign, value); }
float CODTxtMov::SetVSpeed(float value) { return std::exchange(vSpeed, value); }
int CODTxtMov::SetVGap(int value) { return std::exchange(vGap, value); }

int CODTxtMov::SetInterval(int value)
{
    if (value == 0)
        return 0;
    const int previous = std::exchange(interval, value);
    // The timer's period is fixed when it is set, so a new interval needs a stop and a start.
    if (running) {
        Run(FALSE);
        Run(TRUE);
    }
    return previous;
}

int CODTxtMov::SetAlign(int value)
{
    Guard guard(lock);
    for (CODTxtMovRow& row : rows) row.Align = value;
    return std::exchange(align, value);
}

void CODTxtMov::Layout(CDC* dc)
{
    Guard guard(lock);
    if (!dc || rows.empty())
        return;
    // A row is as wide as its cells' gaps and text together and as high as its tallest cell: cells
    // with Pos 0 and 5, 30 and 20 wide, 12 and 16 high, give 55 by 16. The block's height also
    // counts each row's own Pos.
    totalHeight = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        DWORD width = 0, height = 0;
        for (const CODTxtMovCell& cell : rows[r].cells) {
            width += DWORD(cell.Pos);
            const LOGFONTA f = CellFont(cell, font);
            CFont made;
            made.CreateFontIndirect(&f);
            CFont* old = dc->SelectObject(&made);
            const CSize size = dc->GetTextExtent(cell.text);
            // The old font goes back before made leaves scope, since a GDI font must not be
            // deleted while it is selected in a DC.
            if (old)
                dc->SelectObject(old);
            height = std::max(height, DWORD(size.cy));
            width += DWORD(size.cx);
        }
        rowWidths[r] = width;
        rowHeights[r] = height;
        totalHeight += int(height) + rows[r].Pos;
    }
}

SIZE CODTxtMov::Measure(CDC* dc)
{
    Guard guard(lock);
    Layout(dc);
    DWORD widest = 0;
    for (size_t r = 0; r < rows.size(); ++r) widest = std::max(widest, rowWidths[r]);
    return SIZE{LONG(widest), totalHeight};
}

void CODTxtMov::Draw(CDC* dc, const RECT& rect)
{
    Guard guard(lock);
    if (dc) {
        // The rectangle and the measurements of the last real paint are what Step's DC-less walks
        // work with.
        drawRect = rect;
        Layout(dc);
        dc->SetBkMode(TRANSPARENT);
    }
    // One cycle is the distance between the two copies. With a rectangle 100 high, a block of 40
    // and vGap 10 it is 110; at vOffset -30 the copies start at -30 and 80 from the top. Taking
    // the larger height keeps the copies from overlapping even when the block is taller than the
    // rectangle.
    int cycle = vGap + std::max(int(rect.bottom - rect.top), totalHeight);
    if (std::abs(int(vOffset)) > cycle)
        vOffset = 0.0f;
    // The offset stays fractional and is cut to whole pixels only here, so a speed of 0.25 moves
    // the block one pixel every four steps.
    const int y = rect.top + int(vOffset);
    DrawRows(dc, rect.left, y, rect);
    if (vOffset <= 0.0f)
        cycle = -cycle;
    // The second copy goes on the side the block is moving away from: below for an upward
    // (negative) offset, above for a downward one. At offset 0 it lies a full cycle down, outside
    // the rectangle.
    DrawRows(dc, rect.left, y - cycle, rect);
}

void CODTxtMov::DrawRows(CDC* dc, int x, int y, const RECT& r)
{
    // With a rectangle 100 high and a block of 40, centring adds 30 and bottom alignment 60. A
    // block of 140 is centred at -20, cut equally at both ends.
    if (vAlign == 1)
        y += (r.bottom - totalHeight - r.top) / 2;
    else if (vAlign == 2)
        y += r.bottom - totalHeight - r.top;
    if (y + totalHeight < r.top || y > r.bottom)
        return;
    for (size_t row = 0; row < rows.size(); ++row) {
        y += rows[row].Pos;
        const int h = int(rowHeights[row]);
        // Rows fully outside the rectangle are skipped, but y still advances past them so the rows
        // below keep their places.
        if (y < r.bottom && y + h > r.top)
            DrawMovingRow(dc, int(row), x, y, r);
        y += h;
    }
}

void CODTxtMov::DrawMovingRow(CDC* dc, int row, int x, int y, const RECT& r)
{
    float& offset = rowOffsets[size_t(row)];
    // The sideways counterpart of Draw's cycle: a row of 250 in a rectangle of 200 with MaxOffset
    // 20 has a cycle of 270. At offset -100 the first copy ends at 150 and the second starts at
    // 170, leaving the gap of 20.
    int cycle = rows[size_t(row)].MaxOffset + std::max(int(r.right - r.left), int(rowWidths[size_t(row)]));
    if (std::abs(int(offset)) > cycle)
        offset = 0.0f;
    DrawRow(dc, row, x + int(offset), y, r);
    if (offset <= 0.0f)
        cycle = -cycle;
    DrawRow(dc, row, x + int(offset) - cycle, y, r);
}

void CODTxtMov::DrawRow(CDC* dc, int row, int x, int y, const RECT& r)
{
    CODTxtMovRow& line = rows[size_t(row)];
    const int width = int(rowWidths[size_t(row)]), height = int(rowHeights[size_t(row)]);
    if (line.Align == 1)
        x += (r.right - width - r.left) / 2;
    else if (line.Align == 2)
        x += r.right - width - r.left;
    if (x + width < r.left || x > r.right)
        return;
    // Without a DC the whole row's box is invalidated, from the sizes of the last Layout, and no
    // cell is touched.
    if (!dc) {
        const RECT where = {x, y, x + width, y + height};
        Invalidate(&where, FALSE);
        return;
    }
    for (size_t c = 0; c < line.cells.size(); ++c) {
        CODTxtMovCell& cell = line.cells[c];
        const int left = x + cell.Pos;
        if (left >= r.right)
            break;
        const LOGFONTA f = CellFont(cell, font);
        CFont made;
        made.CreateFontIndirect(&f);
        CFont* oldFont = dc->SelectObject(&made);
        const CSize size = dc->GetTextExtent(cell.text);
        // The box uses the cell's own text height, not the row's, so smaller cells sit at the top
        // of the row and the mouse hits only the text, not the gap before it.
        RECT box = {left, y, left + size.cx, y + size.cy};
        if (mouseInside && PtInRect(&box, mousePoint)) {
            // The hot bit is worked out afresh for each copy, so only the copy under the mouse
            // gets the hot colour. hotRow and hotCell are set here but not cleared, otherwise
            // drawing the second copy would wipe a hit found in the first.
            cell.state |= kTxtMovHot;
            hotRow = row;
            hotCell = int(c);
        } else {
            cell.state &= ~kTxtMovHot;
        }
        const bool plain = (cell.state & kTxtMovPlain) != 0;
        COLORREF colour;
        if (cell.state & kTxtMovHot)
            colour = cell.FocusColor != COLORREF(-1) ? cell.FocusColor : colours[plain ? 1 : 3];
        else
            colour = cell.TextColor != COLORREF(-1) ? cell.TextColor : colours[plain ? 0 : 2];
        // Visited wins over hot and link colours, unless both the cell's and the engine's visited
        // colour are -1.
        if (cell.state & kTxtMovVisited) {
            const COLORREF visited = cell.VisitedColor != COLORREF(-1) ? cell.VisitedColor : colours[4];
            if (visited != COLORREF(-1))
                colour = visited;
        }
        const bool setColour = colour != COLORREF(-1);
        const COLORREF oldColour = setColour ? dc->SetTextColor(colour) : 0;
        dc->DrawText(cell.text, &box, DT_SINGLELINE | DT_NOCLIP);
        if (setColour)
            dc->SetTextColor(oldColour);
        if (oldFont)
            dc->SelectObject(oldFont);
        // The next cell starts after this text plus its own Pos, the same advance that Layout sums
        // into the row width.
        x = left + size.cx;
    }
}

BOOL CODTxtMov::OwnerHasWindow() const { return owner && ::IsWindow(owner->GetSafeHwnd()); }

void CODTxtMov::Run(BOOL on)
{
    // running changes only when StartStop reports success, so a failed start can be tried again
    // and a repeated call does nothing.
    if (on && !running)
        running = StartStop(TRUE);
    else if (!on && running && StartStop(FALSE))
        running = FALSE;
}

BOOL CODTxtMov::StartStop(BOOL start)
{
    // The window timer needs a live owner window; without one the marquee runs on the worker even
    // when useTimer is TRUE.
    if (useTimer && OwnerHasWindow()) {
        if (start)
            owner->SetTimer(timerId, UINT(interval));
        else
            owner->KillTimer(timerId);
        return TRUE;
    }
    if (start) {
        if (worker)
            return TRUE;
        if (!stopRequest)
            stopRequest = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        if (!stopRequest)
            return FALSE;
        // The event is manual-reset and still signalled from the previous stop; without this reset
        // a new worker would end at once.
        ResetEvent(stopRequest);
        worker = CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
        return worker != nullptr;
    }
    if (!worker)
        return FALSE;
    SetEvent(stopRequest);
    // The worker refreshes the owner with sent messages: let them through while waiting.
    while (MsgWaitForMultipleObjects(1, &worker, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        // PeekMessage delivers waiting sent messages inside the call, and PM_NOREMOVE leaves the
        // queue as it is. A plain wait would deadlock: the worker would be waiting for this thread
        // to paint while this thread waits for the worker.
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    CloseHandle(worker);
    worker = nullptr;
    return TRUE;
}

void CODTxtMov::OnTimer()
{
    // Ticks are ignored in worker mode, so a late timer message cannot step the marquee a second
    // time.
    if (useTimer && OwnerHasWindow())
        Step();
}

DWORD WINAPI CODTxtMov::ThreadProc(void* engine)
{
    static_cast<CODTxtMov*>(engine)->WorkerLoop();
    return 0;
}

void CODTxtMov::WorkerLoop()
{
    while (WaitForSingleObject(stopRequest, 0) == WAIT_TIMEOUT) {
        // This wait is both the pause between steps and the stop test, so a stop request ends it
        // early instead of running out the interval. The first step comes one interval after the
        // start.
        if (WaitForSingleObject(stopRequest, DWORD(interval)) != WAIT_TIMEOUT)
            break;
        Step();
    }
}

void CODTxtMov::Step()
{
    {
        Guard guard(lock);
        // The old position is invalidated before the move and the new one after it, so the repaint
        // both clears what the text left and draws where it went.
        if (clientArea)
            Draw(nullptr, drawRect);
        for (size_t r = 0; r < rows.size(); ++r) rowOffsets[r] += rows[r].MovingPos;
        vOffset += vSpeed;
        if (clientArea)
            Draw(nullptr, drawRect);
    }
    Update();  // outside the lock: the owner's paint takes it on its own thread
}

void CODTxtMov::ResetPositions()
{
    Guard guard(lock);
    vOffset = 0.0f;
    // Entries beyond the present rows are cleared too, so rows added later also start at 0.
    // Nothing is repainted here.
    std::fill(rowOffsets.begin(), rowOffsets.end(), 0.0f);
}

float CODTxtMov::GetRowOffset(int row) const
{
    Guard guard(lock);
    // The check is against the offset list, which does not shrink, so a row since removed still
    // reports its kept offset.
    return row >= 0 && row < int(rowOffsets.size()) ? rowOffsets[size_t(row)] : 0.0f;
}

void CODTxtMov::Invalidate(const RECT* rect, BOOL erase)
{
    // Does nothing for a caption engine, whose repaint comes entirely from the WM_NCPAINT sent by
    // Update. A null rect means the whole client area.
    if (OwnerHasWindow() && clientArea)
        ::InvalidateRect(owner->GetSafeHwnd(), rect, erase);
}

void CODTxtMov::Update()
{
    if (!OwnerHasWindow())
        return;
    if (clientArea)
        ::UpdateWindow(owner->GetSafeHwnd());
    else
        ::SendMessageA(owner->GetSafeHwnd(), WM_NCPAINT, 0, 0);
}

void CODTxtMov::MouseEvent(BOOL inside, POINT point)
{
    {
        Guard guard(lock);
        // The old hit is dropped first; the repaint asked for below finds the new one in DrawRow,
        // so the owner has to draw before GetHotCellText can answer for this point.
        hotRow = hotCell = -1;
        mouseInside = inside;
        mousePoint = point;
    }
    Invalidate(nullptr, TRUE);
    Update();
}

BOOL CODTxtMov::GetHotCellText(CString& out, int which) const
{
    Guard guard(lock);
    if (!mouseInside || hotRow < 0 || hotRow >= int(rows.size()) || hotCell < 0 ||
        hotCell >= int(rows[size_t(hotRow)].cells.size()))
        return FALSE;
    const CODTxtMovCell& cell = rows[size_t(hotRow)].cells[size_t(hotCell)];
    // Any value of which other than 1 or 2 gives the text.
    out = which == 1 ? cell.href : which == 2 ? cell.tooltip : cell.text;
    return TRUE;
}

void CODTxtMov::MarkHotCellVisited()
{
    Guard guard(lock);
    if (hotRow < 0 || hotRow >= int(rows.size()) || hotCell < 0 || hotCell >= int(rows[size_t(hotRow)].cells.size()))
        return;
    CODTxtMovCell& cell = rows[size_t(hotRow)].cells[size_t(hotCell)];
    // The state is replaced, not added to, so the link bit goes and a second call changes nothing.
    // The href stays readable, and the new colour shows at the next paint, as nothing is
    // invalidated here.
    if (cell.state & kTxtMovLink)
        cell.state = kTxtMovVisited;
}
