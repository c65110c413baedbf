// CKOMemBitmap's software pixel operations: copies, turns, blends, additions, fills.
// Exact integer arithmetic on RGB565 channels; no GDI, allocation or floating point in
// the per-frame paths. Blends follow two formulas: the pair formula for the pixels of a
// pair (counted from the start of each drawn row) and the single formula for a lone pixel.
#include "KOMemBitmap.h"
#include "BlendRuns.h"
#include "RectMath.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

// Channels of an RGB565 pixel.
inline int Red(unsigned p) { return p >> 11; }
inline int Green(unsigned p) { return (p >> 5) & 0x3F; }
inline int Blue(unsigned p) { return p & 0x1F; }
inline WORD Pack(int r, int g, int b) { return static_cast<WORD>((r << 11) | (g << 5) | b); }

// Pair formula: d + ((s - d + 64) * a >> 8) - (a >> 2); the bias keeps it in range.
inline int PairChannel(int s, int d, int a) { return d + (((s - d + 64) * a) >> 8) - (a >> 2); }
// Single formula: d + floor((s - d) * a / 256).
inline int SingleChannel(int s, int d, int a) { return d + (((s - d) * a) >> 8); }

inline WORD BlendPair(unsigned s, unsigned d, int a)
{
    return Pack(PairChannel(Red(s), Red(d), a), PairChannel(Green(s), Green(d), a), PairChannel(Blue(s), Blue(d), a));
}
inline WORD BlendSingle(unsigned s, unsigned d, int a)
{
    return Pack(SingleChannel(Red(s), Red(d), a), SingleChannel(Green(s), Green(d), a),
                SingleChannel(Blue(s), Blue(d), a));
}

BlendPath BestBlendPath()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return BlendPath::avx2;
    if (__builtin_cpu_supports("sse2"))
        return BlendPath::sse2;
#endif
    return BlendPath::scalar;
}

// -1 until the first blend chooses.
std::atomic<int> activePath{-1};

BlendPath CurrentBlendPath()
{
    int path = activePath.load(std::memory_order_relaxed);
    if (path < 0) {
        path = int(BestBlendPath());
        activePath.store(path, std::memory_order_relaxed);
    }
    return BlendPath(path);
}

// The whole runs on the active vector path; the scalar path leaves every pixel to the row loop.
template <bool Keyed, bool ConstantSource>
int BlendRuns(WORD* dst, const WORD* src, const WORD* keyTest, int w, int a, WORD key)
{
    constexpr int variant = int(Keyed) * 2 + int(ConstantSource);
    switch (CurrentBlendPath()) {
#ifdef BLEND_HAS_VECTOR_PATHS
    case BlendPath::avx2: return kAvx2BlendRuns[variant](dst, src, keyTest, w, a, key);
    case BlendPath::sse2: return kSse2BlendRuns[variant](dst, src, keyTest, w, a, key);
#endif
    default: return 0;
    }
}

// One row of a constant-alpha blend; src is a row, or one colour when ConstantSource.
// Keyed: pixels whose keyTest value equals the key stay, and a pixel whose partner stays
// blends alone. keyTest is the source itself, or the destination when a colour is blended in.
template <bool Keyed, bool ConstantSource>
void BlendRow(WORD* dst, const WORD* src, const WORD* keyTest, int w, int a, WORD key)
{
    auto source = [src](int j) { return ConstantSource ? src[0] : src[j]; };
    int j = BlendRuns<Keyed, ConstantSource>(dst, src, keyTest, w, a, key);
    for (; j + 1 < w; j += 2) {
        const WORD s0 = source(j), s1 = source(j + 1);
        if constexpr (Keyed) {
            const bool k0 = keyTest[j] == key, k1 = keyTest[j + 1] == key;
            if (k0 || k1) {
                if (!k0)
                    dst[j] = BlendSingle(s0, dst[j], a);
                if (!k1)
                    dst[j + 1] = BlendSingle(s1, dst[j + 1], a);
                continue;
            }
        }
        dst[j] = BlendPair(s0, dst[j], a);
        dst[j + 1] = BlendPair(s1, dst[j + 1], a);
    }
    if (j < w && (!Keyed || keyTest[j] != key))
        dst[j] = BlendSingle(source(j), dst[j], a);
}

inline WORD AddPixel(unsigned s, unsigned d)
{
    return Pack(std::min(Red(d) + Red(s), 31), std::min(Green(d) + Green(s), 63), std::min(Blue(d) + Blue(s), 31));
}
inline WORD AddScaledPixel(unsigned s, unsigned d, int a)
{
    return Pack(std::min(Red(d) + ((Red(s) * a) >> 8), 31), std::min(Green(d) + ((Green(s) * a) >> 8), 63),
                std::min(Blue(d) + ((Blue(s) * a) >> 8), 31));
}

// Alpha of one channel from an alpha-map channel: white gives 255, black 0.
inline int MapAlpha5(int m) { return 8 * m + (m >= 16 ? 7 : 0); }
inline int MapAlpha6(int m) { return 4 * m + (m >= 32 ? 3 : 0); }

}  // namespace

BlendPath ActiveBlendPath() { return CurrentBlendPath(); }

bool BlendPathAvailable(BlendPath path)
{
    switch (path) {
    case BlendPath::scalar: return true;
#if defined(__x86_64__) || defined(__i386__)
    case BlendPath::sse2: return BestBlendPath() >= BlendPath::sse2;
    case BlendPath::avx2: return BestBlendPath() >= BlendPath::avx2;
#endif
    default: return false;
    }
}

bool ForceBlendPath(BlendPath path)
{
    if (!BlendPathAvailable(path))
        return false;
    activePath.store(int(path), std::memory_order_relaxed);
    return true;
}

void ChooseBlendPath() { activePath.store(int(BestBlendPath()), std::memory_order_relaxed); }

template <class RowOp>
BOOL CKOMemBitmap::BlitRows(const CKOMemBitmap* src, const RECT* srcRect, int x, int y, int limitWidth, int limitHeight,
                            RowOp rowOp)
{
    if (!src || !src->pixels || !pixels)
        return FALSE;
    RECT r = srcRect ? *srcRect : RECT{0, 0, src->width, src->height};
    if (!ClipToBounds(&r, std::min(src->width, limitWidth), std::min(src->height, limitHeight), &x, &y, width, height))
        return TRUE;
    const int w = r.right - r.left;
    for (int row = 0; row < r.bottom - r.top; ++row)
        rowOp(Row(y + row) + x, src->Row(r.top + row) + r.left, w, r.top + row, r.left);
    return TRUE;
}

BOOL CKOMemBitmap::Blt(const CKOMemBitmap* src, const RECT* srcRect, int x, int y)
{
    // memmove: a copy within one surface is exact for any horizontal shift.
    return BlitRows(src, srcRect, x, y, INT_MAX, INT_MAX,
                    [](WORD* d, const WORD* s, int w, int, int) { std::memmove(d, s, w * sizeof(WORD)); });
}

BOOL CKOMemBitmap::BltKeyed(const CKOMemBitmap* src, const RECT* srcRect, int x, int y)
{
    if (!src || src->keyMode == 0)
        return Blt(src, srcRect, x, y);
    const WORD key = src->Key565();
    return BlitRows(src, srcRect, x, y, INT_MAX, INT_MAX, [key](WORD* d, const WORD* s, int w, int, int) {
        for (int j = 0; j < w; ++j) d[j] = s[j] == key ? d[j] : s[j];
    });
}

BOOL CKOMemBitmap::AlphaBlt(const CKOMemBitmap* src, const RECT* srcRect, int x, int y, int alpha)
{
    const int a = alpha & 255;
    return BlitRows(src, srcRect, x, y, INT_MAX, INT_MAX,
                    [a](WORD* d, const WORD* s, int w, int, int) { BlendRow<false, false>(d, s, s, w, a, 0); });
}

BOOL CKOMemBitmap::AlphaBltKeyed(const CKOMemBitmap* src, const RECT* srcRect, int x, int y, int alpha)
{
    if (!src || src->keyMode == 0)
        return AlphaBlt(src, srcRect, x, y, alpha);
    const int a = alpha & 255;
    const WORD key = src->Key565();
    return BlitRows(src, srcRect, x, y, INT_MAX, INT_MAX,
                    [a, key](WORD* d, const WORD* s, int w, int, int) { BlendRow<true, false>(d, s, s, w, a, key); });
}

BOOL CKOMemBitmap::AlphaBltMasked(const CKOMemBitmap* alphaMap, const CKOMemBitmap* src, const RECT* srcRect, int x,
                                  int y)
{
    if (!alphaMap || !alphaMap->pixels)
        return FALSE;
    // The map is read at the source's coordinates, so the source is limited to the map.
    return BlitRows(src, srcRect, x, y, alphaMap->width, alphaMap->height,
                    [alphaMap](WORD* d, const WORD* s, int w, int srcY, int srcX) {
                        const WORD* m = alphaMap->Row(srcY) + srcX;
                        for (int j = 0; j < w; ++j) {
                            d[j] = Pack(SingleChannel(Red(s[j]), Red(d[j]), MapAlpha5(Red(m[j]))),
                                        SingleChannel(Green(s[j]), Green(d[j]), MapAlpha6(Green(m[j]))),
                                        SingleChannel(Blue(s[j]), Blue(d[j]), MapAlpha5(Blue(m[j]))));
                        }
                    });
}

BOOL CKOMemBitmap::AddBlt(const CKOMemBitmap* src, const RECT* srcRect, int x, int y)
{
    return BlitRows(src, srcRect, x, y, INT_MAX, INT_MAX, [](WORD* d, const WORD* s, int w, int, int) {
        for (int j = 0; j < w; ++j) d[j] = AddPixel(s[j], d[j]);
    });
}

BOOL CKOMemBitmap::AddBltKeyed(const CKOMemBitmap* src, const RECT* srcRect, int x, int y)
{
    if (!src || src->keyMode == 0)
        return AddBlt(src, srcRect, x, y);
    const WORD key = src->Key565();
    return BlitRows(src, srcRect, x, y, INT_MAX, INT_MAX, [key](WORD* d, const WORD* s, int w, int, int) {
        for (int j = 0; j < w; ++j)
            if (s[j] != key)
                d[j] = AddPixel(s[j], d[j]);
    });
}

BOOL CKOMemBitmap::AddBltScaled(const CKOMemBitmap* src, const RECT* srcRect, int x, int y, int alpha)
{
    const int a = alpha & 255;
    return BlitRows(src, srcRect, x, y, INT_MAX, INT_MAX, [a](WORD* d, const WORD* s, int w, int, int) {
        for (int j = 0; j < w; ++j) d[j] = AddScaledPixel(s[j], d[j], a);
    });
}

BOOL CKOMemBitmap::AddBltScaledKeyed(const CKOMemBitmap* src, const RECT* srcRect, int x, int y, int alpha)
{
    if (!src || src->keyMode == 0)
        return AddBltScaled(src, srcRect, x, y, alpha);
    const int a = alpha & 255;
    const WORD key = src->Key565();
    return BlitRows(src, srcRect, x, y, INT_MAX, INT_MAX, [a, key](WORD* d, const WORD* s, int w, int, int) {
        for (int j = 0; j < w; ++j)
            if (s[j] != key)
                d[j] = AddScaledPixel(s[j], d[j], a);
    });
}

// Turned and mirrored copies. The whole transformed image is placed at (x, y); only its
// part inside this surface is drawn, and only from source pixels that exist.
template <class Mapping>
BOOL CKOMemBitmap::TransformedBlt(const CKOMemBitmap* src, const RECT* srcRect, int x, int y, bool swapAxes,
                                  bool useOriginAndClip, Mapping map)
{
    if (!src || !src->pixels || !pixels)
        return FALSE;
    const RECT r = srcRect ? *srcRect : RECT{0, 0, src->width, src->height};
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return TRUE;
    if (useOriginAndClip) {
        x += originX;
        y += originY;
    }
    const RECT placed = {x, y, x + (swapAxes ? h : w), y + (swapAxes ? w : h)};
    // The mapping keeps each source pixel inside r, so the cut source tells which exist.
    RECT from = r, drawn = placed;
    if (useOriginAndClip) {
        from = IntersectRects(r, {0, 0, src->width, src->height});
        drawn = IntersectRects(placed, {0, 0, width, height});
        if (!IsEmptyRect(clipRect))
            drawn = IntersectRects(drawn, clipRect);
    } else if (!ClipRotatedBlt(src, &from, &drawn)) {
        return TRUE;
    }
    for (int dy = drawn.top; dy < drawn.bottom; ++dy) {
        WORD* d = Row(dy);
        const int i = dy - placed.top;
        for (int dx = drawn.left; dx < drawn.right; ++dx) {
            const POINT s = map(r, w, h, i, dx - placed.left);
            if (s.x >= from.left && s.y >= from.top && s.x < from.right && s.y < from.bottom)
                d[dx] = src->Row(s.y)[s.x];
        }
    }
    return TRUE;
}

BOOL CKOMemBitmap::BltRotateLeft(const CKOMemBitmap* src, const RECT* srcRect, int x, int y)
{
    return TransformedBlt(src, srcRect, x, y, true, false, [](const RECT& r, int w, int, int i, int j) {
        return POINT{r.left + w - 1 - i, r.top + j};
    });
}

BOOL CKOMemBitmap::BltRotateRight(const CKOMemBitmap* src, const RECT* srcRect, int x, int y)
{
    return TransformedBlt(src, srcRect, x, y, true, false, [](const RECT& r, int, int h, int i, int j) {
        return POINT{r.left + i, r.top + h - 1 - j};
    });
}

BOOL CKOMemBitmap::BltRotate180(const CKOMemBitmap* src, const RECT* srcRect, int x, int y)
{
    return TransformedBlt(src, srcRect, x, y, false, true, [](const RECT& r, int w, int h, int i, int j) {
        return POINT{r.left + w - 1 - j, r.top + h - 1 - i};
    });
}

BOOL CKOMemBitmap::BltMirror(const CKOMemBitmap* src, const RECT* srcRect, int x, int y)
{
    return TransformedBlt(src, srcRect, x, y, false, true, [](const RECT& r, int w, int, int i, int j) {
        return POINT{r.left + w - 1 - j, r.top + i};
    });
}

BOOL CKOMemBitmap::BltFlip(const CKOMemBitmap* src, const RECT* srcRect, int x, int y)
{
    return TransformedBlt(src, srcRect, x, y, false, true, [](const RECT& r, int, int h, int i, int j) {
        return POINT{r.left + j, r.top + h - 1 - i};
    });
}

void CKOMemBitmap::FillRect(int x, int y, int w, int h, WORD colour565)
{
    if (!pixels)
        return;
    x += originX;
    y += originY;
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (x < 0) {
        w += x;
        x = 0;
    }
    h = std::min(h, height - y);
    w = std::min(w, width - x);
    if (h < 1 || w < 1)
        return;
    for (int row = y; row < y + h; ++row) std::fill_n(Row(row) + x, w, colour565);
}

void CKOMemBitmap::ReplaceColor(WORD from565, WORD to565)
{
    if (!pixels)
        return;
    for (int row = 0; row < height; ++row) std::replace(Row(row), Row(row) + width, from565, to565);
}

BOOL CKOMemBitmap::CutToSurface(const RECT* rect, RECT* out) const
{
    *out = IntersectRects(rect ? *rect : RECT{0, 0, width, height}, {0, 0, width, height});
    return !IsEmptyRect(*out);
}

BOOL CKOMemBitmap::BlendColor(COLORREF colour, const RECT* rect, int alpha, BOOL skipKey)
{
    if (!pixels)
        return FALSE;
    RECT r;
    if (!CutToSurface(rect, &r))
        return TRUE;
    const int a = alpha & 255;
    const WORD source = RGBTo565(colour);
    const bool keyed = skipKey && keyMode != 0;
    const WORD key = keyed ? Key565() : 0;  // read once: blending may change pixel (0, 0)
    const int w = r.right - r.left;
    for (int row = r.top; row < r.bottom; ++row) {
        WORD* d = Row(row) + r.left;
        if (keyed)
            BlendRow<true, true>(d, &source, d, w, a, key);
        else
            BlendRow<false, true>(d, &source, d, w, a, 0);
    }
    return TRUE;
}

BOOL CKOMemBitmap::Grayscale(const RECT* rect)
{
    if (!pixels)
        return FALSE;
    RECT r;
    if (!CutToSurface(rect, &r))
        return TRUE;
    for (int row = r.top; row < r.bottom; ++row) {
        WORD* d = Row(row);
        for (int col = r.left; col < r.right; ++col) {
            const int sum = 2 * Red(d[col]) + Green(d[col]) + 2 * Blue(d[col]);
            const int grey = (sum >> 1) - ((3 * sum) >> 3);
            d[col] = Pack(grey, 2 * grey, grey);
        }
    }
    return TRUE;
}

BOOL CKOMemBitmap::ClipScaledBlt(const CKOMemBitmap* src, RECT* srcRect, RECT* dstRect) const
{
    const RECT s = *srcRect;
    const RECT d = {dstRect->left + originX, dstRect->top + originY, dstRect->right + originX,
                    dstRect->bottom + originY};
    if (s.right == s.left || s.bottom == s.top || d.right == d.left || d.bottom == d.top)
        return FALSE;
    const double rx = double(d.right - d.left) / (s.right - s.left);
    const double ry = double(d.bottom - d.top) / (s.bottom - s.top);
    const RECT srcBounds = {0, 0, src->width, src->height}, dstBounds = {0, 0, width, height};
    const RECT sCut = IntersectRects(s, srcBounds);
    const RECT dCut = IntersectRects(d, dstBounds);
    if (IsEmptyRect(sCut) || IsEmptyRect(dCut))
        return FALSE;
    const RECT dMoved = {d.left + int((sCut.left - s.left) * rx), d.top + int((sCut.top - s.top) * ry),
                         d.right + int((sCut.right - s.right) * rx), d.bottom + int((sCut.bottom - s.bottom) * ry)};
    const RECT dFinal = IntersectRects(dMoved, dstBounds);
    if (IsEmptyRect(dFinal))
        return FALSE;
    const RECT sFinal = IntersectRects(
        {sCut.left + int((dFinal.left - dMoved.left) / rx), sCut.top + int((dFinal.top - dMoved.top) / ry),
         sCut.right + int((dFinal.right - dMoved.right) / rx), sCut.bottom + int((dFinal.bottom - dMoved.bottom) / ry)},
        srcBounds);
    if (IsEmptyRect(sFinal))
        return FALSE;
    *srcRect = sFinal;
    *dstRect = dFinal;
    return TRUE;
}

BOOL CKOMemBitmap::ClipRotatedBlt(const CKOMemBitmap* src, RECT* srcRect, RECT* dstRect) const
{
    const RECT from = IntersectRects(*srcRect, {0, 0, src->width, src->height});
    const RECT to = IntersectRects(*dstRect, {0, 0, width, height});
    if (IsEmptyRect(from) || IsEmptyRect(to))
        return FALSE;
    *srcRect = from;
    *dstRect = to;
    return TRUE;
}

BOOL CKOMemBitmap::StretchBltFrom(const CKOMemBitmap* src, const RECT* srcRect, const RECT* dstRect)
{
    if (!src || !src->pixels || !pixels)
        return FALSE;
    RECT s = srcRect ? *srcRect : RECT{0, 0, src->width, src->height};
    RECT d = dstRect ? *dstRect : RECT{0, 0, width, height};
    if (!ClipScaledBlt(src, &s, &d))
        return FALSE;
    const int sw = s.right - s.left, sh = s.bottom - s.top, dw = d.right - d.left, dh = d.bottom - d.top;
    // The clipped destination already includes the origin offset, which Blt adds again.
    if (sw == dw && sh == dh)
        return Blt(src, &s, d.left - originX, d.top - originY);
    HDC hdc = GetDC();
    if (!hdc)
        return FALSE;
    const int oldMode = ::SetStretchBltMode(hdc, COLORONCOLOR);
    const int lines = ::StretchDIBits(hdc, d.left, d.top, dw, dh, s.left, src->height - s.bottom, sw, sh,
                                      src->pixels.get(), src->GetHeader(), DIB_RGB_COLORS, SRCCOPY);
    ::SetStretchBltMode(hdc, oldMode);
    ReleaseDC(hdc);
    return lines != static_cast<int>(GDI_ERROR);
}
