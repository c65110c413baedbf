// CODBkSnapshot: the parent's pixels under a control, captured once.
#include "CODBkSnapshot.h"

#include "CWnd.h"
#include "DeviceContexts.h"
#include "GdiHandles.h"

// Copies a rectangle of a source DC into an own bitmap once, and paints that copy as often as
// asked. Draw captures on first use; the Under variants first translate the control's rectangle to
// its parent's coordinates. The captured flag decides whether the source is read again, and Clear
// resets it.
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
            // The block ends the memory DC before the bitmap is read below.
            MemoryDC copy(*source, bitmap.Get());
            if (copy.Ready())
                ::BitBlt(copy, 0, 0, w, h, *source, from.x, from.y, SRCCOPY);
        }
        captured = CreateFromBitmap(bitmap.Get());
    }
    // TRUE means the arguments were usable; IsCaptured tells whether pixels were taken.
    return TRUE;
}

BOOL CODBkSnapshot::Draw(CDC* dest, CDC* source, LPCRECT rect, const POINT* sourcePoint)
{
    if (!dest || !source || !rect)
        return FALSE;
    // Once captured, source and sourcePoint no longer matter until Clear.
    if (!captured)
        Capture(source, rect, sourcePoint);
    CKOMemBitmap::Draw(*dest, nullptr, rect->left, rect->top);
    return TRUE;
}

namespace {

// The inner rectangle's corner in the parent's client coordinates.
HWND ParentCorner(HWND control, const RECT& inner, POINT* corner)
{
    HWND parent = control ? ::GetParent(control) : nullptr;
    if (!parent || !::IsWindow(parent))
        return nullptr;
    *corner = POINT{inner.left, inner.top};
    ::MapWindowPoints(control, parent, corner, 1);
    return parent;
}

}  // namespace

BOOL CODBkSnapshot::CaptureUnder(HWND control, CDC* source, const RECT& inner)
{
    POINT from;
    return ParentCorner(control, inner, &from) ? Capture(source, &inner, &from) : FALSE;
}

BOOL CODBkSnapshot::DrawUnder(HWND control, CDC* dest, const RECT& inner, const RECT* at)
{
    POINT from;
    HWND parent = ParentCorner(control, inner, &from);
    if (!parent)
        return FALSE;
    CClientDC parentDC(CWnd::FromHandle(parent));
    return Draw(dest, &parentDC, at ? at : &inner, &from);
}

// Drops pixels and flag together, so the next Draw captures afresh.
void CODBkSnapshot::Clear()
{
    Destroy();
    captured = FALSE;
}
