// The text helpers measure through GetTextExtentExPoint and draw through DrawText; the slides
// step the window by the tick count (Clock.h) with 64-bit products, ending at the duration.
#include "TextDrawing.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "CWnd.h"
#include "Clock.h"

namespace {

// The bytes of the next line of text (at most fit bytes, at least one whole character) and
// whether a line feed ended it.
struct Line {
    // Bytes to show, without the line feed. The caller has to step over that one byte itself.
    size_t length;
    bool lineFeed;
};

Line NextLine(const char* text, size_t left, int fit)
{
    // fit is 0 when the first character is already wider than the line, so the limit is raised to
    // 1 to keep the scan going.
    const size_t limit = std::min<size_t>(left, size_t(std::max(fit, 1)));
    size_t i = 0;
    while (i < limit) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n')
            return {i, true};
        // A byte of 0x80 or above forms a pair with the byte behind it. As the last byte of the
        // text it counts as a single one.
        const size_t size = c >= 0x80 && i + 1 < left ? 2 : 1;
        // Keeps a pair whole: with limit 3 and two letters followed by a pair, i is 2 and the pair
        // would end at 4, so the line stops after the letters.
        if (i + size > limit)
            break;
        i += size;
    }
    // Not even one character fitted: take the first whole, so that every line moves on.
    if (i == 0) {
        const unsigned char c = static_cast<unsigned char>(text[0]);
        i = c >= 0x80 && left > 1 ? 2 : 1;
    }
    return {i, false};
}

bool Measure(HDC hdc, const char* text, size_t length, int maxWidth, int* fit, int* height)
{
    SIZE size = {0, 0};
    // The GDI call takes an int count, so a longer text is measured by its first 0x7FFFFFFF bytes.
    const int n = int(std::min<size_t>(length, 0x7FFFFFFF));
    if (!::GetTextExtentExPointA(hdc, text, n, maxWidth, fit, nullptr, &size))
        return false;
    if (size.cy == 0) {
        // An empty rest still has the font's line height.
        TEXTMETRICA tm;
        if (::GetTextMetricsA(hdc, &tm))
            size.cy = tm.tmHeight;
    }
    *height = size.cy;
    return true;
}

}  // namespace

// Each round measures the whole remaining text, lets NextLine cut one line from it and moves text,
// left and y on together. Since NextLine takes at least one byte or a line feed, left shrinks
// every round and the loop ends. When a measurement fails midway, the lines drawn so far stay and
// rect is not changed.
BOOL DrawTextWrapped(CDC* dc, const char* text, int maxWidth, RECT* rect, BOOL measureOnly)
{
    if (!text)
        return TRUE;
    if (!dc || !rect)
        return FALSE;
    const HDC hdc = dc->GetSafeHdc();
    size_t left = std::strlen(text);
    int fit = 0, height = 0;
    if (!Measure(hdc, text, left, maxWidth, &fit, &height))
        return FALSE;
    LONG y = rect->top;
    while (left > 0) {
        const Line line = NextLine(text, left, fit);
        RECT lineRect = {rect->left, y, rect->right, rect->bottom};
        y += height;
        if (!measureOnly) {
            // A copy, because the control characters are turned into blanks for display and the
            // caller's text must stay as it is.
            std::string shown(text, line.length);
            std::replace(shown.begin(), shown.end(), '\r', ' ');
            std::replace(shown.begin(), shown.end(), '\n', ' ');
            ::DrawTextA(hdc, shown.c_str(), int(shown.size()), &lineRect,
                        DT_SINGLELINE | DT_LEFT | DT_TOP | DT_EXPANDTABS | DT_NOPREFIX);
        }
        // For "ab\ncd" the line is 2 bytes long but 3 are used, so the next line starts at "cd".
        const size_t used = line.length + (line.lineFeed ? 1 : 0);
        text += used;
        left -= used;
        // Measuring only while text is left means that a line feed at the very end adds no empty
        // line: "ab\n" is one line high.
        if (left > 0 && !Measure(hdc, text, left, maxWidth, &fit, &height))
            return FALSE;
    }
    if (measureOnly) {
        rect->right = rect->left + maxWidth;
        rect->bottom = y;
    }
    return TRUE;
}

BOOL DrawEtchedText(CDC* dc, const RECT* rect, const char* text, BOOL grey)
{
    if (!dc || !rect || !text)
        return TRUE;
    const HDC hdc = dc->GetSafeHdc();
    const UINT format = DT_SINGLELINE | DT_LEFT | DT_VCENTER;
    // The highlight copy is drawn first so that the text in place covers it where the two overlap.
    // The colour found here is put back at the end.
    const COLORREF old = ::SetTextColor(hdc, ::GetSysColor(COLOR_3DHILIGHT));
    RECT moved = *rect;
    ::OffsetRect(&moved, 1, 1);
    ::DrawTextA(hdc, text, -1, &moved, format);
    ::SetTextColor(hdc, grey ? ::GetSysColor(COLOR_BTNSHADOW) : RGB(0, 0, 0));
    RECT in = *rect;
    ::DrawTextA(hdc, text, -1, &in, format);
    ::SetTextColor(hdc, old);
    return TRUE;
}

// Creates the font once at its given height to measure the text, scales the height to the
// rectangle, measures again for centring and then paints the text in shifted layers. The text
// colour, background mode and font of the device context are restored before returning.
void Draw3DText(CDC* dc, const char* text, const RECT* rect, COLORREF faceColour, const LOGFONTA* font)
{
    if (!dc || !text || !*text || !rect)
        return;
    const int rw = rect->right - rect->left, rh = rect->bottom - rect->top;
    if (rw <= 0 || rh <= 0)
        return;
    const HDC hdc = dc->GetSafeHdc();
    LOGFONTA lf;
    if (font)
        lf = *font;
    else if (!::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf))
        return;
    // A height of 0 would leave nothing to scale from, since the new height is a multiple of this
    // one.
    if (lf.lfHeight == 0)
        lf.lfHeight = 20;
    // Width 0 lets GDI choose the width that suits the height, so the text scales in proportion.
    // Zero angles keep it level, as the centring assumes.
    lf.lfWidth = lf.lfEscapement = lf.lfOrientation = 0;
    lf.lfWeight = 1000;
    const int n = int(std::strlen(text));
    HFONT first = ::CreateFontIndirectA(&lf);
    if (!first)
        return;
    // The old font has to be selected again before first and fitted are deleted, because a font
    // still selected into a device context must not be deleted.
    const HGDIOBJ oldFont = ::SelectObject(hdc, first);
    SIZE size = {0, 0};
    ::GetTextExtentPoint32A(hdc, text, n, &size);
    HFONT fitted = nullptr;
    if (size.cx > 0 && size.cy > 0) {
        // The height scaled to the rectangle by its tighter side, one less to stay inside.
        const int magnitude = std::abs(lf.lfHeight);
        // Compares rw / size.cx with rh / size.cy by cross products, in 64 bits so that they
        // cannot overflow. For a 200 x 50 rectangle and a text of 100 x 20 at height 20, 4000 is
        // not above 5000, so the width decides: 200 * 20 / 100 = 40, and 39 after the one taken
        // off.
        const int scaled = int64_t(rw) * size.cy > int64_t(rh) * size.cx ? ::MulDiv(rh, magnitude, size.cy)
                                                                         : ::MulDiv(rw, magnitude, size.cx);
        // The sign is kept because GDI reads a negative height as character height and a positive
        // one as cell height. The lower bound of 1 avoids 0, which would ask for a default size.
        lf.lfHeight = (lf.lfHeight < 0 ? -1 : 1) * std::max(scaled - 1, 1);
        fitted = ::CreateFontIndirectA(&lf);
        // If the second font cannot be made, the first stays selected, and the measurement below
        // fits whichever font is in use.
        if (fitted)
            ::SelectObject(hdc, fitted);
        ::GetTextExtentPoint32A(hdc, text, n, &size);
    }
    // The 3 added pixels leave room for the layers, which reach 2 pixels left and up: with rw 200
    // and a text 180 wide, x is left + 13 and the leftmost copy starts at left + 11.
    const int x = rect->left + (rw - size.cx) / 2 + 3, y = rect->top + (rh - size.cy) / 2 + 3;
    // Opaque text would paint its background over the layers beneath it.
    const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    const COLORREF oldColour = ::GetTextColor(hdc);
    struct Layer {
        COLORREF colour;
        POINT offsets[3];
        // How many of the offsets are used. The face fills in one, and its other two entries are
        // zero and not drawn.
        int count;
    };
    // Painted in this order, each layer over the ones before, so the dark shadow and highlight
    // show only at the outer rim and the face lies on top.
    const Layer layers[] = {
        {::GetSysColor(COLOR_3DDKSHADOW), {{-2, 2}, {2, -2}, {2, 2}}, 3},
        {::GetSysColor(COLOR_3DHILIGHT), {{1, -2}, {-2, 1}, {-2, -2}}, 3},
        {::GetSysColor(COLOR_BTNSHADOW), {{-1, 1}, {1, -1}, {1, 1}}, 3},
        {::GetSysColor(COLOR_3DLIGHT), {{0, -1}, {-1, 0}, {-1, -1}}, 3},
        {faceColour, {{0, 0}}, 1},
    };
    for (const Layer& layer : layers) {
        ::SetTextColor(hdc, layer.colour);
        for (int i = 0; i < layer.count; ++i) ::TextOutA(hdc, x + layer.offsets[i].x, y + layer.offsets[i].y, text, n);
    }
    ::SetTextColor(hdc, oldColour);
    ::SetBkMode(hdc, oldMode);
    ::SelectObject(hdc, oldFont);
    ::DeleteObject(first);
    if (fitted)
        ::DeleteObject(fitted);
}

namespace {

// Moves the window and repaints it and the desktop at once.
void MoveAndPaint(HWND hwnd, int x, int y)
{
    ::SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::UpdateWindow(hwnd);
    ::RedrawWindow(::GetDesktopWindow(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Unlike MoveAndPaint this sets the size too, and it reports whether the placement succeeded.
BOOL PlaceAndPaint(HWND hwnd, const RECT& r)
{
    const BOOL placed =
        ::SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    ::UpdateWindow(hwnd);
    ::RedrawWindow(::GetDesktopWindow(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return placed;
}

// Steps position(e) for e from the first reading up to the duration, which ends the slide.
template <class Position>
void Slide(HWND hwnd, int duration, Position position)
{
    const DWORD start = Clock().tickCount();
    for (;;) {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // it is 32. Capping it at duration makes the last step land exactly on the end position,
        // however late the reading comes.
        const int64_t e = std::min<int64_t>(DWORD(Clock().tickCount() - start), duration);
        const POINT p = position(e);
        MoveAndPaint(hwnd, p.x, p.y);
        if (e >= duration)
            return;
    }
}

// The part of span covered after e of duration milliseconds: 250 of 1000 over 800 pixels gives
// 200. Multiplying first keeps the precision, and duration must not be 0, which both callers
// ensure by raising it to at least 1.
int64_t Share(int64_t e, int64_t span, int duration) { return e * span / duration; }

}  // namespace

BOOL SlideWindowOut(CWnd* window, int direction, const RECT* finalRect, int duration)
{
    HWND hwnd = window ? window->GetSafeHwnd() : nullptr;
    if (!hwnd || !finalRect)
        return FALSE;
    duration = std::max(duration, 1);
    RECT r;
    ::GetWindowRect(hwnd, &r);
    const int W = ::GetSystemMetrics(SM_CXSCREEN), H = ::GetSystemMetrics(SM_CYSCREEN);
    // Each span runs until the window has just left the screen. A window from 100 to 400 sliding
    // left travels r.right, 400 pixels, so its left edge ends at -300 and its right edge at 0;
    // sliding right, its left edge ends at W.
    Slide(hwnd, duration, [&](int64_t e) {
        switch (direction) {
        case 1: return POINT{LONG(r.left - Share(e, r.right, duration)), r.top};
        case 2: return POINT{LONG(r.left + Share(e, int64_t(W) - r.left, duration)), r.top};
        case 3: return POINT{r.left, LONG(r.top - Share(e, r.bottom, duration))};
        default: return POINT{r.left, LONG(r.top + Share(e, int64_t(H) - r.top, duration))};
        }
    });
    return PlaceAndPaint(hwnd, *finalRect);
}

BOOL SlideWindowIn(CWnd* window, int direction, const RECT* finalRect, int duration)
{
    HWND hwnd = window ? window->GetSafeHwnd() : nullptr;
    if (!hwnd || !finalRect)
        return FALSE;
    duration = std::max(duration, 1);
    const RECT f = *finalRect;
    const LONG w = f.right - f.left, h = f.bottom - f.top;
    const int W = ::GetSystemMetrics(SM_CXSCREEN), H = ::GetSystemMetrics(SM_CYSCREEN);
    // The starting corners, just outside the left, right, top and bottom edges in that order, with
    // the other coordinate already the final one.
    const POINT starts[4] = {{-w, f.top}, {W, f.top}, {f.left, -h}, {f.left, H}};
    const int which = direction >= 1 && direction <= 3 ? direction - 1 : 3;
    // Gives the window its final size while it is still off the screen, because the steps of the
    // slide only move it.
    PlaceAndPaint(hwnd, {starts[which].x, starts[which].y, starts[which].x + w, starts[which].y + h});
    Slide(hwnd, duration, [&](int64_t e) {
        switch (which) {
        // Runs from -w to 0, so the slide ends with the window flush against the edge it came in
        // by. The placement after the slide then brings it to finalRect.
        case 0: return POINT{LONG(Share(e, w, duration) - w), f.top};
        case 1: return POINT{LONG(W - Share(e, w, duration)), f.top};
        case 2: return POINT{f.left, LONG(Share(e, h, duration) - h)};
        default: return POINT{f.left, LONG(H - Share(e, h, duration))};
        }
    });
    return PlaceAndPaint(hwnd, f);
}
