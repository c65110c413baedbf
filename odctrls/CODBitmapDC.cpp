// CODBitmapDC: the off-screen DCs' bitmap, its selection and the copies to and from the target.
#include "CODBitmapDC.h"

BOOL CODBitmapDC::SelectNewBitmap(CDC* like, int w, int h)
{
    if (!bitmap.CreateCompatibleBitmap(like, w, h))
        return FALSE;
    previousBitmap = SelectObject(&bitmap);
    return TRUE;
}

void CODBitmapDC::BlitToTarget(POINT from)
{
    target->BitBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, this, from.x, from.y, SRCCOPY);
}

void CODBitmapDC::BlitFromTarget(POINT at)
{
    BitBlt(at.x, at.y, rect.right - rect.left, rect.bottom - rect.top, target, rect.left, rect.top, SRCCOPY);
}

void CODBitmapDC::Close()
{
    if (previousBitmap)
        SelectObject(previousBitmap);
    previousBitmap = nullptr;
    DeleteDC();
    bitmap.DeleteObject();
}
