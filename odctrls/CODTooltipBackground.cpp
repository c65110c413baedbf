// The tooltip's backgrounds: a solid colour, six 64-band gradients of the table colours, the
// tool's bitmap copied, tiled or stretched, and nine dithered palette images rendered from the
// tool's three colours with noise from the C runtime's rand(). A size below 1 renders
// nothing, and every divisor of the effects is at least 1.
#include <algorithm>
#include <cstdlib>

#include "CODTooltip.h"

namespace {

// x / d with d at least 1.
int Div(int x, int d) { return x / std::max(d, 1); }

// Cubes t and scales by 128 * 128, so values near 0 flatten and the ends stay steep: 64 gives 16,
// 127 gives 125 and -127 gives -125. In the effects this widens the area around the middle colour.
int Cubed(int t) { return ((t * t * t) / 128) / 128; }

// The effects' palette: entries 0 to 128 run from the end to the middle colour, 128 to 255 from
// the middle to the begin colour (128 is overwritten, 255 is begin); then the tint over all.
void FillEffectPalette(CODDib& image, COLORREF begin, COLORREF mid, COLORREF end, COLORREF tint, BYTE tintPercent)
{
    auto mixTo = [](COLORREF a, COLORREF b, int i) {
        // The weights add up to 128, so i = 0 gives exactly a, i = 128 exactly b, and no channel
        // leaves 0 to 255.
        return RGB(((128 - i) * GetRValue(a) + i * GetRValue(b)) / 128,
                   ((128 - i) * GetGValue(a) + i * GetGValue(b)) / 128,
                   ((128 - i) * GetBValue(a) + i * GetBValue(b)) / 128);
    };
    for (int i = 0; i <= 128; ++i) {
        const COLORREF c = mixTo(end, mid, i);
        image.SetPaletteEntry(BYTE(i), GetRValue(c), GetGValue(c), GetBValue(c));
    }
    // Starting at 1 with the offset 127 makes the last index 255; an offset of 128 would wrap to
    // entry 0 in the BYTE.
    for (int j = 1; j <= 128; ++j) {
        const COLORREF c = mixTo(mid, begin, j);
        image.SetPaletteEntry(BYTE(127 + j), GetRValue(c), GetGValue(c), GetBValue(c));
    }
    image.Tint(tint, tintPercent);
}

}  // namespace

void CODTooltip::DrawGradient(CDC* dc, RECT r, COLORREF from, COLORREF to, BOOL horizontal)
{
    if (!dc)
        return;
    const int extent = horizontal ? r.right - r.left : r.bottom - r.top;
    auto channel = [](int a, int b, int k) { return BYTE((64 * a + k * (b - a)) / 64); };
    for (int k = 0; k < 64; ++k) {
        // Each band ends where the next one starts, so rounding leaves no gaps: an extent of 100
        // gives 0 to 1, 1 to 3, 3 to 4. Below 64 pixels some bands are empty and are skipped.
        const int start = (extent * k) / 64, end = (extent * (k + 1)) / 64;
        if (end <= start)
            continue;
        RECT band = r;
        if (horizontal) {
            band.left = r.left + start;
            band.right = r.left + end;
        } else {
            band.top = r.top + start;
            band.bottom = r.top + end;
        }
        // The last band has k = 63, so the colour stops just short of `to`: from 0 to 255 a
        // channel ends at 251.
        const COLORREF colour =
            RGB(channel(GetRValue(from), GetRValue(to), k), channel(GetGValue(from), GetGValue(to), k),
                channel(GetBValue(from), GetBValue(to), k));
        CBrush brush(colour);
        dc->FillRect(&band, &brush);
    }
}

void CODTooltip::DrawBackground(CDC* dc, LPCRECT rect)
{
    if (!dc || !rect)
        return;
    const RECT r = *rect;
    const int w = r.right - r.left, h = r.bottom - r.top;
    const DWORD effect = currentTool.effect;
    // A bitmap takes precedence over the colour effects: 18 tiles it, 16 copies it unscaled and
    // any other value stretches it.
    if (HBITMAP bitmap = currentTool.hBkBitmap) {
        BITMAP info = {};
        GetObjectA(bitmap, sizeof info, &info);
        if (effect == 18) {
            CBrush tile;
            tile.CreatePatternBrush(bitmap);
            dc->FillRect(&r, &tile);
            return;
        }
        CDC source;
        source.CreateCompatibleDC(dc);
        source.SelectObject(CBitmap::FromHandle(bitmap));
        if (effect == 16)
            dc->BitBlt(0, 0, w, h, &source, 0, 0, SRCCOPY);
        else
            dc->StretchBlt(0, 0, w, h, &source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        return;
    }
    const COLORREF c17 = colours[17], c18 = colours[18], c19 = colours[19];
    RECT first = r, second = r;
    // Effects 3 and 5 split into left and right halves, the others into top and bottom; an odd
    // pixel goes to the second half.
    const bool across = effect == 3 || effect == 5;
    if (across)
        first.right = second.left = r.left + w / 2;
    else
        first.bottom = second.top = r.top + h / 2;
    switch (effect) {
    case 1: DrawGradient(dc, r, c17, c19, TRUE); break;
    case 2: DrawGradient(dc, r, c17, c19, FALSE); break;
    case 3:
    case 4:
        DrawGradient(dc, first, c17, c19, across);
        DrawGradient(dc, second, c19, c17, across);
        break;
    case 5:
    case 6:
        DrawGradient(dc, first, c17, c18, across);
        DrawGradient(dc, second, c18, c19, across);
        break;
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    // Only the image stored by RenderEffect is drawn, so repainting keeps the same noise until
    // that runs again.
    case 15: effectImage.Render(*dc, 0, 0); break;
    default: dc->FillSolidRect(&r, c17); break;
    }
}

void CODTooltip::RenderEffect(RECT r, int effect, BYTE g, BYTE tintPercent, COLORREF tint)
{
    const int W = r.right - r.left, H = r.bottom - r.top;
    // On an empty size or a failed Create the old image is cleared, so that it cannot be shown for
    // the new tip.
    if (W < 1 || H < 1 || !effectImage.Create(W, H, 8)) {
        effectImage.Clear();
        return;
    }
    FillEffectPalette(effectImage, currentTool.crBegin, currentTool.crMid, currentTool.crEnd, tint, tintPercent);

    BYTE* bits = effectImage.GetBits();
    const int stride = effectImage.GetStride();
    auto px = [&](int x, int b) -> BYTE& { return bits[size_t(b) * size_t(stride) + size_t(x)]; };
    // With g = 2, D is 8191 and noise() runs from -2 to 2; rand() = 20000 gives 2 - 2 = 0.
    const int D = Div(32767, std::max(2 * g, 1));
    auto noise = [&] { return rand() / D - g; };
    auto rows = [&](auto value) {
        for (int b = 0; b < H; ++b)
            for (int x = 0; x < W; ++x) px(x, b) = BYTE(value(x, b) + noise());
    };
    // Same work as rows but column by column. The order decides which pixel gets which rand()
    // value, so swapping the two changes the picture for a given seed.
    auto columns = [&](auto value) {
        for (int x = 0; x < W; ++x)
            for (int b = 0; b < H; ++b) px(x, b) = BYTE(value(x, b) + noise());
    };
    switch (effect) {
    case 7: rows([](int, int) { return 128; }); break;
    // Diagonal ramp from the begin colour at the top left to the end colour at the bottom right;
    // row 0 is the bottom one. For 100 x 100 and g = 2, s is 125 and the indices run from 3 to
    // 250, which leaves room for the noise.
    case 8: {
        const int s = (255 - 2 * g) / 2;
        rows([&](int x, int b) { return Div(s * (W - x), W) + Div(b * s, H) + g; });
        break;
    }
    case 9: {
        const int d = 255 - 2 * g;
        rows([&](int, int b) { return Div(b * d, H) + g; });
        break;
    }
    case 10: {
        const int d = 255 - 2 * g;
        columns([&](int x, int) { return Div(d * (W - x), W) + g; });
        break;
    }
    // With H = 100 and g = 2, row 0 gives 5, row 25 gives 113 and row 50 gives 128.
    case 11: rows([&](int, int b) { return (Cubed(Div(255 * b, H) - 127) * (128 - g)) / 128 + 128; }); break;
    case 12: columns([&](int x, int) { return (Cubed(Div(255 * (W - x), W) - 127) * (128 - g)) / 128 + 128; }); break;
    case 13:
        // Two curves add up here, so the sum needs the clamp: at the top left of 100 x 100 with g
        // = 2 it is 371, held to 253, where the cast to BYTE would give 115.
        rows([&](int x, int b) {
            const int c = ((Cubed(Div(255 * (W - x), W) - 127) + Cubed(Div(255 * b, H) - 127)) * (128 - g)) / 128 + 128;
            return std::min(std::max(c, int(g)), 255 - g);
        });
        break;
    case 14: {
        rows([&](int, int b) { return ((Cubed(Div(255 * b, H) - 127) * (64 - g) * 2) / 128) + 128; });
        const int m = std::max(std::min(W / 6, 16), 1);
        const int q = std::max((H * H) / 4, 1);
        const int hH = H / 2, hW = W / 2;
        for (int b = 0; b < H; ++b) {
            // A parabola bounds the two side bands, which are m wide at mid-height and taper
            // towards the corners. For 120 x 100, m is 16: row 50 has lim = 44, so x below 16 and
            // above 104 are in the bands, while row 0 has lim = 60 and none.
            const int lim = ((m * (b - hH)) * (b - hH)) / q - m + hW;
            for (int x = 0; x < W; ++x) {
                const int dx = x - hW;
                if (dx > lim)
                    px(x, b) = BYTE((128 * (W - x)) / m + g);
                if (lim + dx < 0)
                    px(x, b) = BYTE((255 - g) - (128 * x) / m);
                // The bands have just overwritten the noise from rows, so this is their only
                // noise; the other pixels get a second helping.
                px(x, b) = BYTE(px(x, b) + noise());
            }
        }
        break;
    }
    case 15: {
        effectImage.Fill(0);
        // Takes y from the top, turns it into a bottom-up row and drops points outside the image,
        // which the strokes rely on: for W = 100, a can be 100.
        auto setTop = [&](int x, int y, BYTE v) {
            if (x >= 0 && x < W && y >= 0 && y < H)
                px(x, H - 1 - y) = v;
        };
        for (int stroke = 0; stroke < 200; ++stroke) {
            const int a = rand() / Div(32767, W);
            const int b0 = rand() / Div(32767, H);
            const int L = (rand() / Div(32767, std::min(W, H))) / 2;
            // At most 40, the share of the index range that the ramp below leaves to the strokes.
            const BYTE v = BYTE(rand() / 819);
            for (int i = 0; i < L; ++i) {
                if (a - i > 0 && b0 + i < H)
                    setTop(a - i, b0 + i, v);
                if (a + i < W && b0 - i > 0)
                    setTop(W - a + i, b0 - i, v);
            }
        }
        // The ramp is added over the strokes, with noise from 0 upwards instead of centred. For g
        // = 2 the largest sum is 40 + 105 + 105 + 4 = 254, which still fits a BYTE.
        const int s = (215 - 2 * g) / 2;
        for (int b = 0; b < H; ++b)
            for (int x = 0; x < W; ++x) px(x, b) = BYTE(px(x, b) + Div(s * (W - x), W) + Div(b * s, H) + rand() / D);
        break;
    }
    default: break;
    }
}
