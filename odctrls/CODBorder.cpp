// CODBorder: strips, edge and corner images, and the frame's regions.
#include "CODBorder.h"

#include "DeviceContexts.h"
#include "GdiHandles.h"

// Paints a frame in layers, each over the one before: four colour strips, the edge images, then
// the corner images. The strips take their size from the border widths, the images from their own
// pictures. For shaped windows, RegionPlace gives each piece its own place, and the two region
// methods unite the pieces' regions at the origin before moving the result to the rectangle.
CODBorder::CODBorder()
    : colours{GetSysColor(COLOR_3DHIGHLIGHT), GetSysColor(COLOR_3DFACE), GetSysColor(COLOR_3DSHADOW),
              GetSysColor(COLOR_3DDKSHADOW)}
{
}

// NULL changes nothing and just reads the widths.
RECT CODBorder::SetBorderWidth(LPCRECT value)
{
    const RECT previous = widths;
    if (value)
        widths = *value;
    return previous;
}

void CODBorder::SetBorderWidth(LPRECT previous, int left, int top, int right, int bottom)
{
    const RECT value = {left, top, right, bottom};
    const RECT old = SetBorderWidth(&value);
    if (previous)
        *previous = old;
}

COLORREF CODBorder::SetColor(COLORREF colour, int index)
{
    if (index < 0 || index > 3)
        return COLORREF(-1);
    const COLORREF previous = colours[index];
    colours[index] = colour;
    return previous;
}

COLORREF CODBorder::GetColor(int index) const { return index >= 0 && index <= 3 ? colours[index] : COLORREF(-1); }

BOOL CODBorder::SetDrawFrame(BOOL value)
{
    const BOOL previous = drawFrame;
    drawFrame = value;
    return previous;
}

void CODBorder::Draw(CDC* dc, LPCRECT rect, int /*flags*/)
{
    // With all four widths 0 the images are skipped too, not just the strips.
    if (!dc || !rect || (widths.left == 0 && widths.top == 0 && widths.right == 0 && widths.bottom == 0))
        return;
    const RECT& r = *rect;
    // The strips overlap at the corners, which does no harm as they share one colour.
    const RECT strips[4] = {{r.left, r.top, r.left + widths.left, r.bottom},
                            {r.right - widths.right, r.top, r.right, r.bottom},
                            {r.left, r.top, r.right, r.top + widths.top},
                            {r.left, r.bottom - widths.bottom, r.right, r.bottom}};
    for (const RECT& strip : strips) dc->FillSolidRect(&strip, colours[0]);

    auto size = [this](int piece) { return images[piece].GetSize(); };
    // Edges run the full length of their side; the corners drawn after them cover the ends. This
    // differs from RegionPlace, where edges stop at the corners.
    const RECT edges[4] = {{r.left, r.top, r.left + size(kLeft).cx, r.bottom},
                           {r.right - size(kRight).cx, r.top, r.right, r.bottom},
                           {r.left, r.top, r.right, r.top + size(kTop).cy},
                           {r.left, r.bottom - size(kBottom).cy, r.right, r.bottom}};
    for (int piece = kLeft; piece <= kBottom; ++piece) {
        images[piece].SetDrawMode(1);
        images[piece].Draw(dc, &edges[piece], 0);
    }
    for (int piece = kTopLeft; piece <= kBottomRight; ++piece) {
        const RECT place = RegionPlace(piece, r);
        images[piece].Draw(dc, &place, 0);
    }
}

// Pieces do not share the corner areas here: with a width of 100 and top corners 10 and 12 wide,
// the top edge runs from 10 to 88.
RECT CODBorder::RegionPlace(int piece, const RECT& r)
{
    auto size = [this](int p) { return images[p].GetSize(); };
    const CSize tl = size(kTopLeft), tr = size(kTopRight), bl = size(kBottomLeft), br = size(kBottomRight);
    switch (piece) {
    case kLeft: return RECT{r.left, r.top + tl.cy, r.left + size(kLeft).cx, r.bottom - bl.cy};
    case kRight: return RECT{r.right - size(kRight).cx, r.top + tr.cy, r.right, r.bottom - br.cy};
    case kTop: return RECT{r.left + tl.cx, r.top, r.right - tr.cx, r.top + size(kTop).cy};
    case kBottom: return RECT{r.left + bl.cx, r.bottom - size(kBottom).cy, r.right - br.cx, r.bottom};
    case kTopLeft: return RECT{r.left, r.top, r.left + tl.cx, r.top + tl.cy};
    case kTopRight: return RECT{r.right - tr.cx, r.top, r.right, r.top + tr.cy};
    case kBottomLeft: return RECT{r.left, r.bottom - bl.cy, r.left + bl.cx, r.bottom};
    default: return RECT{r.right - br.cx, r.bottom - br.cy, r.right, r.bottom};
    }
}

HRGN CODBorder::GetOpaqueRegion(LPCRECT rect)
{
    if (!rect)
        return nullptr;
    const RECT origin = {0, 0, rect->right - rect->left, rect->bottom - rect->top};
    // Starts as an empty region to unite into, so the caller gets a region even when no piece
    // supplies one.
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    for (int piece = 0; piece < kPieceCount; ++piece) {
        const RECT place = RegionPlace(piece, origin);
        // The part is freed at the end of each turn; CombineRgn has merged its area into the
        // result by then.
        const GdiObject<HRGN> part(images[piece].GetOpaqueRegion(&place, 0));
        if (part.Get())
            CombineRgn(result, result, part.Get(), RGN_OR);
    }
    OffsetRgn(result, rect->left, rect->top);
    return result;
}

HRGN CODBorder::GetTransparentRegion(LPCRECT rect)
{
    if (!rect)
        return nullptr;
    const RECT origin = {0, 0, rect->right - rect->left, rect->bottom - rect->top};
    // Stays NULL until a piece has a transparent region; that first region becomes the result
    // itself, and Release keeps it from being freed.
    HRGN result = nullptr;
    for (int piece = 0; piece < kPieceCount; ++piece) {
        const RECT place = RegionPlace(piece, origin);
        GdiObject<HRGN> part(images[piece].GetTransparentRegion(&place, 0));
        if (!part.Get())
            continue;
        if (result)
            CombineRgn(result, result, part.Get(), RGN_OR);
        else
            result = part.Release();
    }
    // The parts were built for a rectangle at (0, 0), so the union is moved once at the end.
    if (result)
        OffsetRgn(result, rect->left, rect->top);
    return result;
}
