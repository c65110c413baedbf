// CODOffscreenDC: begin, draw locally, end with or without copying to the target.
#include "CODOffscreenDC.h"

// Begin creates a memory DC with a bitmap of the area's size and remembers target and area; End
// copies the bitmap back if asked, then calls Close. Drawing between them uses local coordinates,
// and begun makes a repeated Begin or End do nothing.
void CODOffscreenDC::Begin(CDC* targetDC, RECT area)
{
    if (begun || !targetDC)
        return;
    if (!CreateCompatibleDC(targetDC))
        return;
    if (!SelectNewBitmap(targetDC, area.right - area.left, area.bottom - area.top)) {
        Close();
        return;
    }
    target = targetDC;
    rect = area;
    begun = TRUE;
}

void CODOffscreenDC::End(BOOL blit)
{
    if (!begun)
        return;
    if (blit && target)
        BlitToTarget(POINT{0, 0});
    Close();
    begun = FALSE;
}

void CODOffscreenDC::CopyFromTarget()
{
    if (begun && target)
        BlitFromTarget(POINT{0, 0});
}

RECT CODOffscreenDC::ToLocal(RECT r) const
{
    // With rect starting at (100, 50), a left edge of 110 becomes 10.
    OffsetRect(&r, -rect.left, -rect.top);
    return r;
}

POINT CODOffscreenDC::ToLocal(int x, int y) const { return POINT{x - rect.left, y - rect.top}; }

void CODOffscreenDC::SetRect(int left, int top, int right, int bottom) { rect = RECT{left, top, right, bottom}; }
