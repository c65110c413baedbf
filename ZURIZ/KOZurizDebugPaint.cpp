// CKOZuriz::DebugPaint: a seat's board drawn plainly, cell by cell, into a window, without the
// skin. Nothing in the game calls it. Rests on the class library's windows and device contexts.
#include "KOZuriz.h"

#include "ClassLib.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr COLORREF kQuarterColour = RGB(255, 255, 255);
constexpr COLORREF kMarkedCellColour = RGB(255, 255, 0);
constexpr COLORREF kInkColour = RGB(0, 0, 0);

}  // namespace

// Does nothing without a live window handle. The client rectangle starts at (0, 0), so its extent
// matches the origin that DebugPaintQuarter draws from.
void CKOZuriz::DebugPaint(CWnd* window) const
{
    if (!window || !window->GetSafeHwnd())
        return;
    RECT client;
    window->GetClientRect(&client);
    CClientDC dc(window);
    DebugPaintQuarter(&dc, client.right - client.left, client.bottom - client.top);
}

void CKOZuriz::DebugPaintQuarter(CDC* dc, int width, int height) const
{
    if (!dc || width < 2 || height < 2)
        return;
    const int quarterWidth = width / 2, quarterHeight = height / 2;
    // Only the seat's two low bits choose the quarter: bit 0 is the column and bit 1 the row, so
    // seat 2 is bottom left.
    const int left = (seat & 1) ? quarterWidth : 0, top = (seat & 2) ? quarterHeight : 0;
    dc->FillSolidRect(left, top, quarterWidth, quarterHeight, kQuarterColour);
    // The largest square cell with which the whole board fits, the board centred in the quarter.
    const int cell = std::min(quarterWidth / kGridWidth, quarterHeight / kGridHeight);
    // A quarter under 18 x 13 pixels stays plain white.
    if (cell < 1)
        return;
    // In an 800 x 600 area the quarter is 400 x 300, the cell min(22, 23) = 22 and the board 396 x
    // 286, which leaves margins of 2 and 7.
    const int boardLeft = left + (quarterWidth - cell * kGridWidth) / 2;
    const int boardTop = top + (quarterHeight - cell * kGridHeight) / 2;
    auto cellLeft = [&](int x) { return boardLeft + x * cell; };
    auto cellTop = [&](int y) { return boardTop + y * cell; };

    CGdiObject* oldPen = dc->SelectStockObject(BLACK_PEN);
    for (int x = 0; x <= kGridWidth; ++x) {
        dc->MoveTo(cellLeft(x), cellTop(0));
        // LineTo leaves out its end point; the extra pixel closes the bottom right corner.
        dc->LineTo(cellLeft(x), cellTop(kGridHeight) + 1);
    }
    for (int y = 0; y <= kGridHeight; ++y) {
        dc->MoveTo(cellLeft(0), cellTop(y));
        dc->LineTo(cellLeft(kGridWidth) + 1, cellTop(y));
    }
    if (oldPen)
        dc->SelectObject(oldPen);

    // Inside a cell's lines.
    auto inner = [&](int x, int y) {
        // Right and bottom are exclusive, so fills leave the grid lines standing.
        RECT r = {cellLeft(x) + 1, cellTop(y) + 1, cellLeft(x + 1), cellTop(y + 1)};
        return r;
    };
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc->SetTextColor(kInkColour);
    for (int x = 0; x < kGridWidth; ++x) {
        for (int y = 0; y < kGridHeight; ++y) {
            const BYTE value = grid[x * kGridHeight + y];
            if (!value)
                continue;
            RECT r = inner(x, y);
            dc->FillSolidRect(&r, kMarkedCellColour);
            char text[8];
            // The low nibble is an item only in a free cell; a map's wall carries a random 0 to 3
            // there, so 0x32 shows "02".
            snprintf(text, sizeof text, "%02d", value & 0x0F);
            dc->DrawText(text, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        }
    }
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
    // Drawn last, so the body covers marked cells.
    for (const ZurizSegment* node = head; node; node = node->next) {
        if (IsInsideGrid(node->x, node->y)) {
            RECT r = inner(node->x, node->y);
            dc->FillSolidRect(&r, kInkColour);
        }
        // Tested after drawing so that the tail shows; the nodes behind it are spare or vanishing.
        if (node == tail)
            break;
    }
}
