// CKOMemBitmap's free-angle rotation over the portable three-shear core, and GetRotatedPoint.
#include "KOMemBitmap.h"
#include "KOMemBitmapRotate.h"
#include "Rotation.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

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
    if (angle == 0)
        return Blt(src, srcRect, x, y);
    if (!src || !src->GetBits() || !pixels || !std::isfinite(angle))
        return FALSE;
    RECT area;
    if (!SourceArea(src, srcRect, &area))
        return TRUE;
    const RotatedSize size = ShearedSize(angle, area.right - area.left, area.bottom - area.top);
    if (size.width > kMaxRotatedSide || size.height > kMaxRotatedSide)
        return FALSE;
    RECT drawn = {x, y, int(std::min<int64_t>(int64_t(x) + size.width, INT_MAX)),
                  int(std::min<int64_t>(int64_t(y) + size.height, INT_MAX))};
    if (!ClipRotatedBlt(src, &area, &drawn))
        return TRUE;
    const ptrdiff_t srcStride = src->GetStride() / 2;
    const Pixels565 from = {const_cast<WORD*>(src->Row(area.top)) + area.left, srcStride, int(area.right - area.left),
                            int(area.bottom - area.top)};
    // Only the clipped part of this surface is handed on, with the placement moved to match.
    const Pixels565 to = {Row(drawn.top) + drawn.left, ptrdiff_t(stride / 2), int(drawn.right - drawn.left),
                          int(drawn.bottom - drawn.top)};
    return ShearRotate(angle, from, to, x - drawn.left, y - drawn.top, RGBTo565(background));
}

BOOL CKOMemBitmap::RotateBlt(double angle, const CKOMemBitmap* src, const RECT* srcRect, int x, int y,
                             COLORREF background)
{
    RotationPlan plan;
    if (!src || !src->GetBits() || !PlanRotation(angle, &plan))
        return FALSE;
    if (plan.quarters == 0)
        return ShearRotateBlt(plan.rest, src, srcRect, x, y, background);
    RECT area;
    if (!SourceArea(src, srcRect, &area))
        return TRUE;
    const int w = area.right - area.left, h = area.bottom - area.top;
    CKOMemBitmap turned;
    if (!(plan.quarters == 2 ? turned.Create(w, h) : turned.Create(h, w)))
        return FALSE;
    if (plan.quarters == 1)
        turned.BltRotateLeft(src, &area, 0, 0);
    if (plan.quarters == 2)
        turned.BltRotate180(src, &area, 0, 0);
    if (plan.quarters == 3)
        turned.BltRotateRight(src, &area, 0, 0);
    return ShearRotateBlt(plan.rest, &turned, nullptr, x, y, background);
}

void GetRotatedPoint(double angle, const RECT* srcRect, POINT* pt)
{
    if (!srcRect || !pt)
        return;
    int x = pt->x - srcRect->left, y = pt->y - srcRect->top;
    if (RotatePoint(angle, srcRect->right - srcRect->left, srcRect->bottom - srcRect->top, &x, &y))
        *pt = {x, y};
}
