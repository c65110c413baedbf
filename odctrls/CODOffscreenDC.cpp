// CODOffscreenDC: begin, draw locally, end with or without copying to the target.
#include "CODOffscreenDC.h"

void CODOffscreenDC::Begin(CDC* targetDC, RECT area)
{
    if (begun || !targetDC)
        return;
    if (!CreateCompatibleDC(targetDC))
        return;
    if (!bitmap.CreateCompatibleBitmap(targetDC, area.right - area.left, area.bottom - area.top)) {
        DeleteDC();
        return;
    }
    previousBitmap = SelectObject(&bitmap);
    target = targetDC;
    rect = area;
    begun = TRUE;
}

void CODOffscreenDC::End(BOOL blit)
{
    if (!begun)
        return;
    if (blit && target)
        target->BitBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, this, 0, 0, SRCCOPY);
    if (previousBitmap)
        SelectObject(previousBitmap);
    previousBitmap = nullptr;
    DeleteDC();
    bitmap.DeleteObject();
    begun = FALSE;
}

void CODOffscreenDC::CopyFromTarget()
{
    if (begun && target)
        BitBlt(0, 0, rect.right - rect.left, rect.bottom - rect.top, target, rect.left, rect.top, SRCCOPY);
}

RECT CODOffscreenDC::ToLocal(RECT r) const
{
    OffsetRect(&r, -rect.left, -rect.top);
    return r;
}

POINT CODOffscreenDC::ToLocal(int x, int y) const { return POINT{x - rect.left, y - rect.top}; }

void CODOffscreenDC::SetRect(int left, int top, int right, int bottom) { rect = RECT{left, top, right, bottom}; }
