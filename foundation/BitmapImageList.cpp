// Image lists cut from a horizontal strip of equal cells.
#include "BitmapUtil.h"
#include "GdiHandles.h"

// Cuts the strip from left to right into cells cx wide, copies each into a screen-compatible
// bitmap and adds it to a masked list that the caller owns. With maskFromTopLeft the strip's first
// pixel replaces the mask argument.
HIMAGELIST CreateImageListFromStrip(HBITMAP strip, int cx, COLORREF mask, BOOL maskFromTopLeft)
{
    int w = 0, h = 0;
    if (!strip || cx <= 0 || !GetBitmapSize(strip, &w, &h))
        return nullptr;
    // A partial cell is dropped: 100 pixels with cx 32 give 3 cells.
    const int n = w / cx;
    HIMAGELIST list = ::ImageList_Create(cx, h, ILC_MASK | ILC_COLOR8, 0, n);
    if (!list)
        return nullptr;
    ScreenDC screen;
    MemoryDC from(screen, strip);
    if (!from.Ready()) {
        ::ImageList_Destroy(list);
        return nullptr;
    }
    if (maskFromTopLeft)
        mask = ::GetPixel(from, 0, 0);
    for (int i = 0; i < n; ++i) {
        GdiObject<HBITMAP> cell(::CreateCompatibleBitmap(screen, cx, h));
        {
            MemoryDC to(screen, cell.Get());
            if (!to.Ready())
                continue;
            ::BitBlt(to, 0, 0, cx, h, from, i * cx, 0, SRCCOPY);
        }
        ::ImageList_AddMasked(list, cell.Get(), mask);
    }
    return list;
}
