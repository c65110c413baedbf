// CKOMemBitmap's free-angle rotation over the portable three-shear core, and GetRotatedPoint.
#include "KOMemBitmap.h"
#include "KOMemBitmapRotate.h"
#include "Rotation.h"

namespace {

// The source rectangle (NULL: all of it) cut to the source surface.
bool SourceArea(const CKOMemBitmap* src, const RECT* srcRect, RECT* out)
{
    const RECT whole = {0, 0, src->GetWidth(), src->GetHeight()};
    return ::IntersectRect(out, srcRect ? srcRect : &whole, &whole) != FALSE;
}

}  // namespace

BOOL CKOMemBitmap::ShearRotateBlt(double angle, const CKOMemBitmap* src, const RECT* srcRect, int x, int y,
                                  COLORREF background)
{
    if (angle == 0) return Blt(src, srcRect, x, y);
    if (!src || !src->GetBits() || !pixels) return FALSE;
    RECT area;
    if (!SourceArea(src, srcRect, &area)) return TRUE;
    const ptrdiff_t srcStride = src->GetStride() / 2;
    const Pixels565 from = {const_cast<WORD*>(src->Row(area.top)) + area.left, srcStride, int(area.right - area.left),
                            int(area.bottom - area.top)};
    const Pixels565 to = {Row(0), ptrdiff_t(stride / 2), width, height};
    return ShearRotate(angle, from, to, x, y, RGBTo565(background));
}

BOOL CKOMemBitmap::RotateBlt(double angle, const CKOMemBitmap* src, const RECT* srcRect, int x, int y,
                             COLORREF background)
{
    RotationPlan plan;
    if (!src || !src->GetBits() || !PlanRotation(angle, &plan)) return FALSE;
    if (plan.quarters == 0) return ShearRotateBlt(plan.rest, src, srcRect, x, y, background);
    RECT area;
    if (!SourceArea(src, srcRect, &area)) return TRUE;
    const int w = area.right - area.left, h = area.bottom - area.top;
    CKOMemBitmap turned;
    if (!(plan.quarters == 2 ? turned.Create(w, h) : turned.Create(h, w))) return FALSE;
    if (plan.quarters == 1) turned.BltRotateLeft(src, &area, 0, 0);
    if (plan.quarters == 2) turned.BltRotate180(src, &area, 0, 0);
    if (plan.quarters == 3) turned.BltRotateRight(src, &area, 0, 0);
    return ShearRotateBlt(plan.rest, &turned, nullptr, x, y, background);
}

void GetRotatedPoint(double angle, const RECT* srcRect, POINT* pt)
{
    if (!srcRect || !pt) return;
    int x = pt->x - srcRect->left, y = pt->y - srcRect->top;
    if (RotatePoint(angle, srcRect->right - srcRect->left, srcRect->bottom - srcRect->top, &x, &y)) *pt = {x, y};
}
