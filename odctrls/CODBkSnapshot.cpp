// CODBkSnapshot: the parent's pixels under a control, captured once.
#include "CODBkSnapshot.h"

#include "DeviceContexts.h"
#include "GdiHandles.h"

BOOL CODBkSnapshot::Capture(CDC* source, LPCRECT rect, const POINT* sourcePoint)
{
    if (!source || !rect)
        return FALSE;
    Clear();
    const int w = rect->right - rect->left, h = rect->bottom - rect->top;
    const POINT from = sourcePoint ? *sourcePoint : POINT{rect->left, rect->top};
    GdiObject<HBITMAP> bitmap(w > 0 && h > 0 ? ::CreateCompatibleBitmap(*source, w, h) : nullptr);
    if (bitmap.Get()) {
        {
            MemoryDC copy(*source, bitmap.Get());
            if (copy.Ready())
                ::BitBlt(copy, 0, 0, w, h, *source, from.x, from.y, SRCCOPY);
        }
        captured = CreateFromBitmap(bitmap.Get());
    }
    return TRUE;
}

BOOL CODBkSnapshot::Draw(CDC* dest, CDC* source, LPCRECT rect, const POINT* sourcePoint)
{
    if (!dest || !source || !rect)
        return FALSE;
    if (!captured)
        Capture(source, rect, sourcePoint);
    CKOMemBitmap::Draw(*dest, nullptr, rect->left, rect->top);
    return TRUE;
}

void CODBkSnapshot::Clear()
{
    Destroy();
    captured = FALSE;
}
