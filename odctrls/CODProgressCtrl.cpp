// CODProgressCtrl: set-up, skin values, positions and the wrap style, setters, painting of the
// background, the four bar modes and the two-colour text, sizing, tooltip and font.
#include "CODProgressCtrl.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "CODMemDC.h"
#include "GdiHandles.h"
#include "ODCtrlLib.h"
#include "ODSkin.h"

// Keeps its own range, position and style next to the native control's and paints everything
// itself. Position changes end in MoveTo, which clamps, stores, notifies and repaints; painting
// turns positions into pixels with Scaled or Fraction and places them with BarRect or the image
// rectangles. Skin values flow from the static classValues through ApplySkin into the control,
// with flags protecting what a setter changed. Both ways of getting a window, Create and
// subclassing, lead to one SetUp, which must run before the images can animate, since it gives
// them their timers.
BEGIN_MESSAGE_MAP(CODProgressCtrl, CProgressCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_TIMER()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CODProgressValues CODProgressCtrl::classValues;

namespace {

constexpr const char* kSection = "ODProgress";

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

// A control starts from the class values as they stand at construction; a later LoadSkin reaches
// it only through ApplySkin.
CODProgressCtrl::CODProgressCtrl() : values(classValues), font(ODControlFont(-12)) {}

// The window is destroyed here, while the members still exist and virtual calls still resolve to
// this class, so its last messages meet a whole object.
CODProgressCtrl::~CODProgressCtrl()
{
    if (tooltip.GetSafeHwnd())
        tooltip.DestroyWindow();
    if (m_hWnd)
        DestroyWindow();
}

void CODProgressCtrl::LoadSkin()
{
    CODProgressBlock::LoadSkin(kSection);
    CODProgressValues& v = classValues;
    static const char* const kColorKeys[CODProgressValues::kColorCount] = {"BkgndColor", "TextColor", "TextOnBarColor",
                                                                           "BarStartColor", "BarEndColor"};
    for (int i = 0; i < CODProgressValues::kColorCount; ++i)
        v.colours[i] = ODGetSkinColor(kSection, kColorKeys[i], v.colours[i]);
    v.bkMode = ODGetSkinInt(kSection, "BkMode", v.bkMode);
    v.prgMode = ODGetSkinInt(kSection, "PrgMode", v.prgMode);
    v.borderColor = ODGetSkinColor(kSection, "BorderColor", v.borderColor);
    v.borderWidth = ODGetSkinInt(kSection, "BorderWidth", v.borderWidth);
    static const char* const kImageKeys[CODProgressValues::kImageCount] = {"BkImg",      "VertBkImg", "BarImg",
                                                                           "VertBarImg", "GrowImg",   "VertGrowImg"};
    for (int i = 0; i < CODProgressValues::kImageCount; ++i)
        ODGetSkinString(kSection, kImageKeys[i], v.images[i], v.images[i], sizeof v.images[i]);
}

// Rebuilds everything derived from the skin, so it can run again at each theme change. The modes
// are settled before the image loaders run, as each loader looks at its mode.
void CODProgressCtrl::ApplySkin()
{
    const CODProgressValues& c = classValues;
    for (int i = 0; i < CODProgressValues::kColorCount; ++i)
        if (!flags.colours[i])
            values.colours[i] = c.colours[i];
    if (!flags.bkMode)
        values.bkMode = c.bkMode;
    if (!flags.prgMode)
        values.prgMode = c.prgMode;
    if (!flags.borderColor)
        values.borderColor = c.borderColor;
    if (!flags.borderWidth)
        values.borderWidth = c.borderWidth;
    // The image names have no flags, so the skin's names replace them each time.
    std::memcpy(values.images, c.images, sizeof values.images);
    // The gradient base holds its own copy of the bar colours and would keep painting the old ones
    // without this call.
    SetColors(values.colours[CODProgressValues::kBarStartColor], values.colours[CODProgressValues::kBarEndColor]);
    LoadBarImage();
    LoadGrowImage();
    CODProgressBlock::ApplySkin(kSection, Vertical());
    CODBorder::SetColor(values.borderColor, 0);
    const int w = values.borderWidth;
    SetBorderWidth(nullptr, w, w, w, w);
    LoadBkImage();
    // This comes after SetBorderWidth because the invalidated area is InnerRect, which subtracts
    // the border.
    if (values.bkMode == 2 && m_hWnd)
        InvalidateParentUnder();
}

void CODProgressCtrl::LoadBarImage()
{
    // Releasing first leaves the image empty outside mode 1. DrawBar tests for that, and draws the
    // gradient if mode 1 ends up without an image.
    barImage.Release();
    if (values.prgMode == 1)
        ODLoadSkinImage(values.images[Vertical() ? CODProgressValues::kVertBarImg : CODProgressValues::kBarImg],
                        &barImage);
}

void CODProgressCtrl::LoadGrowImage()
{
    growImage.Release();
    if (values.prgMode == 3)
        ODLoadSkinImage(values.images[Vertical() ? CODProgressValues::kVertGrowImg : CODProgressValues::kGrowImg],
                        &growImage);
}

void CODProgressCtrl::LoadBkImage()
{
    bkImage.Release();
    // Outside mode 1 the image stays empty, so DrawBackground and SizeToContent pass over it.
    if (values.bkMode != 1)
        return;
    ODLoadSkinImage(values.images[Vertical() ? CODProgressValues::kVertBkImg : CODProgressValues::kBkImg], &bkImage);
    bkImage.SetDrawMode(1);
}

void CODProgressCtrl::InvalidateParentUnder()
{
    CWnd* parent = GetParent();
    if (!parent || !parent->GetSafeHwnd())
        return;
    RECT under = InnerRect();
    // The rectangle is converted as two points, which is what the count of 2 says; InvalidateRect
    // on the parent needs the parent's client coordinates.
    MapWindowPoints(m_hWnd, parent->GetSafeHwnd(), reinterpret_cast<POINT*>(&under), 2);
    parent->InvalidateRect(&under, TRUE);
}

BOOL CODProgressCtrl::Create(DWORD windowStyle, const RECT& rect, CWnd* parent, UINT id)
{
    // PreSubclassWindow is called while the base Create is still running. The flag holds SetUp
    // back there, so that it runs once, after creation has succeeded.
    creating = TRUE;
    const BOOL made = CProgressCtrl::Create(windowStyle, rect, parent, id);
    creating = FALSE;
    if (!made)
        return FALSE;
    SetUp();
    return TRUE;
}

// This is the route for a window that already exists, such as a dialog control being subclassed.
void CODProgressCtrl::PreSubclassWindow()
{
    if (!creating)  // Create sets the window up once it is whole
        SetUp();
}

void CODProgressCtrl::SetUp()
{
    // The window's bits are added, not assigned, so bits given to ModifyStyle before there was a
    // window stay in force.
    style |= DWORD(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
    ODMarkControlWindow(m_hWnd, "ODProgressCtrl", kODProgressCtrlCode);
    ApplySkin();
    // Each image has a timer id of its own, which OnTimer maps back to that image's Tick. A
    // further animated image needs an entry in both places.
    blockImage.SetOwner(this, kBlockTimer, 1);
    bkImage.SetOwner(this, kBkImageTimer, 1);
    barImage.SetOwner(this, kBarImageTimer, 1);
    growImage.SetOwner(this, kGrowImageTimer, 1);
    bkImage.SetDrawMode(1);
    InheritFont();
}

BOOL CODProgressCtrl::PreTranslateMessage(MSG* msg)
{
    if (tooltip.GetSafeHwnd()) {
        // The text is refreshed before the message is relayed, so a tip that this message brings
        // up already shows the current position.
        tooltip.UpdateTipText(FormatText(tooltipStyle, tooltipCaption), this, 0);
        tooltip.RelayEvent(msg);
    }
    return CProgressCtrl::PreTranslateMessage(msg);
}

// A theme change is handled here and then still passed on to the base class.
LRESULT CODProgressCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == ODRegisterThemeMsg()) {
        ApplySkin();
        Repaint();
    }
    return CProgressCtrl::DefWindowProc(message, wParam, lParam);
}

// Does nothing without a window, which lets the setters be called before Create.
void CODProgressCtrl::Repaint()
{
    if (m_hWnd)
        Invalidate(TRUE);
}

// Position ---------------------------------------------------------------------------------

void CODProgressCtrl::SetRange32(int a, int b)
{
    // Ends given the wrong way round are sorted, so 100 and 0 become 0 to 100. Keeping lower at or
    // below upper is also a precondition of the clamp in MoveTo.
    lower = std::min(a, b);
    upper = std::max(a, b);
    // The move is forced so that CanChangePos can't hold the position outside the new range.
    MoveTo(position, TRUE);
}

void CODProgressCtrl::GetRange(int* outLower, int* outUpper) const
{
    if (outLower)
        *outLower = lower;
    if (outUpper)
        *outUpper = upper;
}

// Returns the position before the call. Without the wrap style the move can be refused by
// CanChangePos; with it the move is forced.
int CODProgressCtrl::SetPos(int pos)
{
    const int previous = position;
    if (!(style & kWrap)) {
        MoveTo(pos, FALSE);
        return previous;
    }
    // The wrap style: the segment runs past upper and comes back from lower, turned round.
    int64_t next = pos;
    const int64_t end = int64_t(upper) + segmentLength;
    // With range 0 to 100 and a segment of 20, end is 120, the point where the whole segment has
    // left the bar. A pos of 130 becomes 10, and the reverse bit is flipped so that the segment
    // travels back.
    if (next > end) {
        next = std::min(next - (end - lower), end);
        ModifyStyle(Reversed() ? DWORD(kReverse) : 0, Reversed() ? 0 : DWORD(kReverse));
    }
    const int previousStart = segmentStart;
    // The tail follows segmentLength behind the front but not below lower. For a pos of 110 in the
    // same range the tail is 90 and MoveTo holds the front at 100, leaving a segment of 10
    // visible.
    segmentStart = int(std::max<int64_t>(next - segmentLength, lower));
    MoveTo(int(std::clamp<int64_t>(next, INT32_MIN, INT32_MAX)), TRUE);
    // While the front is held at upper, MoveTo sees no change and returns without repainting, yet
    // the tail has moved.
    if (segmentStart != previousStart)
        Repaint();
    return previous;
}

int CODProgressCtrl::OffsetPos(int delta)
{
    if (!(style & kWrap)) {
        const int previous = position;
        MoveTo(int(std::clamp<int64_t>(int64_t(position) + delta, INT32_MIN, INT32_MAX)), FALSE);
        return previous;
    }
    int64_t from = position;
    // At upper the stored position no longer tells how far the front has really run, so it is
    // rebuilt from the tail: tail 90 plus length 20 gives 110. Without this the segment would
    // stick at the end.
    if (position == upper && int64_t(position) - segmentStart < segmentLength)
        from = int64_t(segmentStart) + segmentLength;
    const int previous = position;
    // In the wrap style the sign of delta is dropped, as direction is carried by the reverse bit.
    // Widening to 64 bits first keeps the absolute value of INT_MIN from overflowing.
    SetPos(int(std::clamp<int64_t>(from + std::llabs(int64_t(delta)), INT32_MIN, INT32_MAX)));
    return previous;
}

int CODProgressCtrl::SetStep(int value)
{
    const int previous = step;
    step = value;
    return previous;
}

// The single place where position is written after construction. With force set, CanChangePos
// isn't asked; an unchanged position ends the call without notice or repaint.
void CODProgressCtrl::MoveTo(int pos, BOOL force)
{
    pos = std::clamp(pos, lower, upper);
    if (pos == position)
        return;
    if (!force && !CanChangePos(position, pos))
        return;
    position = pos;
    // The position is stored before this call because the tooltip text is built from it.
    OnPosChanged(pos);
    Repaint();
}

void CODProgressCtrl::OnPosChanged(int)
{
    if (tooltip.GetSafeHwnd())
        tooltip.UpdateTipText(FormatText(tooltipStyle, tooltipCaption), this, 0);
}

// The differences are taken in 64 bits, since a range from INT_MIN to INT_MAX doesn't fit an int.
// An empty range counts as 0.
double CODProgressCtrl::Fraction() const
{
    return upper == lower ? 0.0 : double(int64_t(position) - lower) / double(int64_t(upper) - lower);
}

// Maps a position to a distance from the start end, rounding toward zero. In the range -50 to 50,
// value 0 over 200 pixels gives 50 * 200 / 100 = 100. Multiplying before dividing keeps the
// precision.
int CODProgressCtrl::Scaled(int value, int length) const
{
    if (upper == lower)
        return 0;
    return int((int64_t(value) - lower) * length / (int64_t(upper) - lower));
}

// Rounded down, so position 199 in 0 to 200 gives 99, and 100 appears only at upper.
int CODProgressCtrl::Percentage() const { return Scaled(position, 100); }

int CODProgressCtrl::SegmentBegin(int length) const { return (style & kWrap) ? Scaled(segmentStart, length) : 0; }

// Joins text and number, as in "Load : 40%". The number is left out at 0 or below, for an empty
// range and when neither number style is chosen, so the result can be empty.
CString CODProgressCtrl::FormatText(DWORD numberStyle, const CString& text) const
{
    int v = 0;
    if (upper != lower) {
        if ((numberStyle & kNumberMask) == kShowPercent)
            v = Percentage();
        else if ((numberStyle & kNumberMask) == kShowPosition)
            v = position;
    }
    CString number;
    if (v > 0)
        number.Format((numberStyle & kNumberMask) == kShowPercent ? "%d%%" : "%d", v);
    if (!text.IsEmpty() && !number.IsEmpty())
        return text + " : " + number;
    return text + number;
}

// Appearance -------------------------------------------------------------------------------

COLORREF CODProgressCtrl::SetColor(COLORREF colour, int index)
{
    // A bad index leaves the colours and flags alone and returns 0xFFFFFFFF.
    if (index < 0 || index >= CODProgressValues::kColorCount)
        return COLORREF(-1);
    const COLORREF previous = values.colours[index];
    values.colours[index] = colour;
    flags.colours[index] = TRUE;
    // The gradient follows its two colours at once, not only at the next skin change.
    SetColors(values.colours[CODProgressValues::kBarStartColor], values.colours[CODProgressValues::kBarEndColor]);
    if (previous != colour)
        Repaint();
    return previous;
}

COLORREF CODProgressCtrl::GetColor(int index) const
{
    return index >= 0 && index < CODProgressValues::kColorCount ? values.colours[index] : COLORREF(-1);
}

int CODProgressCtrl::SetBkMode(int mode)
{
    const int previous = values.bkMode;
    values.bkMode = mode;
    flags.bkMode = TRUE;
    // The background image is held only in mode 1, so a mode change has to load or drop it.
    LoadBkImage();
    if (previous != mode)
        Repaint();
    return previous;
}

int CODProgressCtrl::SetPrgMode(int mode)
{
    const int previous = values.prgMode;
    values.prgMode = mode;
    flags.prgMode = TRUE;
    // Both loaders run because each also empties its image when its mode is left: going from 1 to
    // 3 drops the bar image and loads the growing one.
    LoadBarImage();
    LoadGrowImage();
    if (previous != mode)
        Repaint();
    return previous;
}

// The bits are removed first and added second, so a bit named in both ends up set. The window's
// own style must change too: DrawBar merges it into style at each paint, and a bit cleared only
// here would come back.
DWORD CODProgressCtrl::ModifyStyle(DWORD remove, DWORD add)
{
    const DWORD previous = style;
    style = (style & ~remove) | add;
    if (m_hWnd) {
        const DWORD window = DWORD(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
        ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, LONG_PTR((window & ~remove) | add));
    }
    Repaint();
    return previous;
}

DWORD CODProgressCtrl::SetTooltipStyle(DWORD value)
{
    const DWORD previous = tooltipStyle;
    tooltipStyle = value;
    Repaint();
    return previous;
}

CString CODProgressCtrl::SetText(const CString& text)
{
    const CString previous = caption;
    caption = text;
    Repaint();
    return previous;
}

CString CODProgressCtrl::SetTooltipText(const CString& text)
{
    const CString previous = tooltipCaption;
    tooltipCaption = text;
    Repaint();
    return previous;
}

// Unlike the other overload, this one also sets the number style, keeping only its number bits. A
// null text becomes an empty one.
void CODProgressCtrl::SetTooltipText(LPCSTR text, DWORD numberStyle)
{
    tooltipCaption = text ? text : "";
    tooltipStyle = numberStyle & kNumberMask;
}

void CODProgressCtrl::SetFont(const LOGFONTA* value)
{
    // Only the description is stored; DrawText creates the font from it at each paint. A null
    // pointer leaves the font as it was.
    if (value)
        font = *value;
}

void CODProgressCtrl::GetFont(LOGFONTA* out) const
{
    if (out)
        *out = font;
}

int CODProgressCtrl::SetTextAngle(int degrees)
{
    textAngle = degrees;
    // GDI counts this angle in tenths of a degree, so 90 becomes 900. The return value is the new
    // angle, not the previous one.
    font.lfEscapement = degrees * 10;
    Repaint();
    return textAngle;
}

// Takes ownership of the region: the caller must not delete it afterwards, and the one held before
// is deleted here. A null region ends the clipping.
BOOL CODProgressCtrl::SetClipRegion(HRGN region)
{
    clipRegion.DeleteObject();
    if (region)
        clipRegion.Attach(region);
    return TRUE;
}

void CODProgressCtrl::InitTooltip()
{
    const CString text = FormatText(tooltipStyle, tooltipCaption);
    // An existing tooltip only gets new text, so repeated calls don't create a second window.
    if (tooltip.GetSafeHwnd()) {
        tooltip.UpdateTipText(text, this, 0);
        return;
    }
    if (!tooltip.Create(this, FALSE))
        return;
    if (tooltip.AddTool(this, text, nullptr, 0)) {
        tooltip.Activate(TRUE);
        // A maximum width makes the tooltip break long text into lines instead of showing one long
        // line.
        tooltip.SendMessage(TTM_SETMAXTIPWIDTH, 0, 300);
    }
}

void CODProgressCtrl::CaptureBackground(CDC* parentDC)
{
    if (m_hWnd)
        snapshot.CaptureUnder(m_hWnd, parentDC, InnerRect());
}

void CODProgressCtrl::InheritFont()
{
    LOGFONTA inherited = {};
    ODInheritedFont(m_hWnd, &inherited);
    SetFont(&inherited);
}

// Geometry ---------------------------------------------------------------------------------

RECT CODProgressCtrl::InnerRect() const
{
    RECT r = {0, 0, 0, 0};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &r);
    const RECT b = GetBorderWidth();
    return RECT{r.left + b.left, r.top + b.top, r.right - b.right, r.bottom - b.bottom};
}

int CODProgressCtrl::BarLength(const RECT& inner) const { return Vertical() ? Height(inner) : Width(inner); }

// a and b are pixel distances from the start end, with a at or below b. In a bar from 0 to 200,
// the stretch 30 to 80 stays there when plain and becomes 120 to 170 when reversed. A vertical bar
// starts at the bottom unless reversed.
RECT CODProgressCtrl::BarRect(const RECT& inner, int a, int b) const
{
    RECT r = inner;
    if (!Vertical()) {
        r.left = Reversed() ? inner.right - b : inner.left + a;
        r.right = Reversed() ? inner.right - a : inner.left + b;
    } else {
        r.top = Reversed() ? inner.top + a : inner.bottom - b;
        r.bottom = Reversed() ? inner.top + b : inner.bottom - a;
    }
    return r;
}

// The track is the bar plus one image length, so the image slides in at one end and out at the
// other. With a bar of 200 and an image of 40, x runs from -38 at f 0, two pixels showing, to 202
// at f 1, just outside.
RECT CODProgressCtrl::SlidingImageRect(const RECT& inner, double f) const
{
    const CSize size = barImage.GetSize();
    const int w = size.cx, h = size.cy;
    int x, y;
    if (!Vertical()) {
        const int track = Width(inner) + w;
        y = inner.top + (Height(inner) - h) / 2;
        x = Reversed() ? inner.left + int((1.0 - f) * track) - w - 2 : inner.left + int(f * track) - w + 2;
    } else {
        const int track = Height(inner) + h;
        x = inner.left + (Width(inner) - w) / 2;
        y = Reversed() ? inner.top + int(f * track) - h + 2 : inner.top + int((1.0 - f) * track) - h - 2;
    }
    return RECT{x, y, x + w, y + h};
}

void CODProgressCtrl::InvalidateRange(int from, int to)
{
    if (!m_hWnd)
        return;
    const RECT inner = InnerRect();
    auto fraction = [this](int pos) {
        return upper == lower ? 0.0 : double(int64_t(pos) - lower) / double(int64_t(upper) - lower);
    };
    const RECT a = SlidingImageRect(inner, fraction(from)), b = SlidingImageRect(inner, fraction(to));
    RECT strip;
    // The union also covers the gap between the two places, so both the old and the new image are
    // repainted.
    UnionRect(&strip, &a, &b);
    InvalidateRect(&strip, TRUE);
}

SIZE CODProgressCtrl::SizeToContent()
{
    RECT inner = InnerRect();
    int w = Width(inner), h = Height(inner);
    // Images only widen the control across the bar and never shrink it; the length along the bar
    // is left alone.
    auto grow = [&](const CODImage& image) {
        const CSize size = image.GetSize();
        if (Vertical())
            w = std::max(w, int(size.cx));
        else
            h = std::max(h, int(size.cy));
    };
    if (values.prgMode == 1 && !barImage.IsEmpty()) {
        grow(barImage);
    } else if (values.prgMode == 3 && !growImage.IsEmpty()) {
        grow(growImage);
    } else if (values.prgMode == 2) {
        // Block mode replaces both sizes, so that the length ends on a whole block.
        const SIZE preferred = GetPreferredSize(&inner);
        w = preferred.cx;
        h = preferred.cy;
    }
    if (values.bkMode == 1 && !bkImage.IsEmpty())
        grow(bkImage);
    const RECT b = GetBorderWidth();
    if (m_hWnd) {
        RECT window, client;
        GetWindowRect(&window);
        GetClientRect(&client);
        // The client rectangle starts at 0, 0, so its right and bottom are its size. The
        // difference is the window frame, which SetWindowPos includes and the returned size leaves
        // out.
        const int frameW = Width(window) - client.right, frameH = Height(window) - client.bottom;
        SetWindowPos(nullptr, 0, 0, w + b.left + b.right + frameW, h + b.top + b.bottom + frameH,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return SIZE{w + b.left + b.right, h + b.top + b.bottom};
}

// Painting ---------------------------------------------------------------------------------

void CODProgressCtrl::OnPaint()
{
    // Constructed before the early return, because it validates the update region; otherwise the
    // system would keep sending paint messages.
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    if (!dc.RectVisible(&client))
        return;
    if (clipRegion.GetSafeHandle())
        dc.SelectClipRgn(&clipRegion, RGN_AND);
    CODMemDC memory(&dc, &client, FALSE);
    const RECT inner = InnerRect();
    DrawBackground(&memory, inner);
    DrawBar(&memory, inner);
    // The border gets the whole client rectangle, while the two calls before it stay within
    // InnerRect.
    DrawBorder(&memory, client);
}

// Mode 2 without a parent and mode 1 without an image both fall back to the plain colour. A
// background colour of COLORREF(-1) paints nothing at all.
void CODProgressCtrl::DrawBackground(CDC* dc, const RECT& inner)
{
    if (values.bkMode == 2 && m_hWnd && ::GetParent(m_hWnd)) {
        snapshot.DrawUnder(m_hWnd, dc, inner);
    } else if (values.bkMode == 1 && !bkImage.IsEmpty()) {
        bkImage.Draw(dc, &inner, 0);
    } else if (values.colours[CODProgressValues::kBkgndColor] != COLORREF(-1)) {
        dc->FillSolidRect(&inner, values.colours[CODProgressValues::kBkgndColor]);
    }
}

void CODProgressCtrl::DrawBar(CDC* dc, const RECT& inner)
{
    if (m_hWnd)
        style |= DWORD(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
    // The block base keeps its own orientation and reverse state, which must match the control's
    // before its Draw runs.
    SetVertical(Vertical());
    SetReverse(Reversed());
    if (values.prgMode == 1 && !barImage.IsEmpty())
        DrawSlidingImage(dc, inner);
    else if (values.prgMode == 3 && !growImage.IsEmpty())
        DrawGrowingImage(dc, inner);
    else if (values.prgMode == 2)
        CODProgressBlock::Draw(dc, const_cast<RECT*>(&inner), float(Fraction()));
    else
        DrawGradient(dc, inner);
    // The text comes last so that it lies over whichever bar was drawn.
    DrawText(dc, inner);
}

void CODProgressCtrl::DrawGradient(CDC* dc, const RECT& inner)
{
    const int length = BarLength(inner);
    const int barEnd = Scaled(position, length), barStart = SegmentBegin(length);
    // These bound the gradient, not the bar. At half of 200 pixels the bar is 0 to 100; with
    // kGradientOnBar both colours fit into it, otherwise they spread over 200 and the bar shows
    // the first half.
    const int a = (style & kGradientOnBar) ? barStart : 0, b = (style & kGradientOnBar) ? barEnd : length;
    SetDirection(Vertical() ? (Reversed() ? 2 : 3) : (Reversed() ? 1 : 0));
    // Converts the shift from position units to pixels: 10 in a range of 100 over 200 pixels is
    // 20.
    const int shift = upper == lower ? 0 : int(int64_t(b - a) * gradientShift / (int64_t(upper) - lower));
    if (barEnd > barStart)
        CODGradient::Draw(dc, BarRect(inner, a, b), barStart - a, barEnd - a, shift);
}

void CODProgressCtrl::DrawSlidingImage(CDC* dc, const RECT& inner)
{
    bkImage.Draw(dc, &inner, 0);
    const RECT at = SlidingImageRect(inner, Fraction());
    barImage.Draw(dc, &at, 0);
}

void CODProgressCtrl::DrawGrowingImage(CDC* dc, const RECT& inner)
{
    const double f = Fraction();
    if (f <= 0)
        return;
    const CSize size = growImage.GetSize();
    const int w = size.cx, h = size.cy;
    if (!Vertical()) {
        // Two end cells keep their size and the middle one stretches. With a width of 200, cells
        // of 10 and f 0.5, n is 0.5 * 180 = 90 and the bar covers 110 pixels. A control too narrow
        // for both ends gets n 0.
        const int n = std::max(0, int(f * (Width(inner) - 2 * w)));
        const int y = inner.top + (Height(inner) - h) / 2;
        // Reversing moves the whole bar to the right end but keeps the cells in their order from
        // left to right: in the same example x0 is 90.
        const int x0 = Reversed() ? inner.right - 2 * w - n : inner.left;
        const RECT start = {x0, y, x0 + w, y + h}, middle = {x0 + w, y, x0 + w + n, y + h},
                   end = {x0 + w + n, y, x0 + 2 * w + n, y + h};
        growImage.Draw(dc, &start, 0);
        growImage.SetDrawMode(1);
        growImage.Draw(dc, &middle, 1);
        growImage.Draw(dc, &end, 2);
    } else {
        const int n = std::max(0, int(f * (Height(inner) - 2 * h)));
        const int x = inner.left + (Width(inner) - w) / 2;
        // base is the lower edge of the bar, and the start cell always sits on it, reversed or
        // not.
        const int base = Reversed() ? inner.top + 2 * h + n : inner.bottom;
        const RECT start = {x, base - h, x + w, base}, middle = {x, base - h - n, x + w, base - h},
                   end = {x, base - 2 * h - n, x + w, base - h - n};
        growImage.Draw(dc, &start, 0);
        growImage.SetDrawMode(1);
        growImage.Draw(dc, &middle, 1);
        growImage.Draw(dc, &end, 2);
    }
}

void CODProgressCtrl::DrawText(CDC* dc, const RECT& inner)
{
    const CString text = FormatText(style, caption);
    if (text.IsEmpty())
        return;
    const HDC hdc = dc->GetSafeHdc();
    // Must stay declared before fontIn: locals are destroyed in reverse order, so the selection
    // object goes before the font it refers to.
    const GdiObject<HFONT> made(CreateFontIndirectA(&font));
    const SelectedObject fontIn(hdc, made.Get());
    const int oldMode = ::SetBkMode(hdc, TRANSPARENT);
    const UINT oldAlign = SetTextAlign(hdc, TA_CENTER | TA_BOTTOM);
    const COLORREF onBar = values.colours[CODProgressValues::kTextOnBarColor];
    const COLORREF plain = values.colours[CODProgressValues::kTextColor];
    const COLORREF oldColour = ::SetTextColor(hdc, onBar);

    const double angle = font.lfEscapement * 3.1415926535 / 1800;
    SIZE extent = {0, 0};
    GetTextExtentPoint32A(hdc, text, text.GetLength(), &extent);
    const double cx = extent.cx, cy = extent.cy;
    // Text is anchored at its bottom centre, so these carry the anchor from the middle of the text
    // to that point. They are doubled because the origin below halves them: height 20 and text 12
    // give (20 + 12) / 2 = 16, and the text fills 4 to 16.
    int ox = int(cy * std::sin(angle)), oy = int(cy * std::cos(angle));
    // The size of the upright box around the turned text, used for the fit test and for alignment.
    const int turnedW = int(std::fabs(cx * std::cos(angle)) + std::fabs(cy * std::sin(angle)));
    const int turnedH = int(std::fabs(cx * std::sin(angle)) + std::fabs(cy * std::cos(angle)));

    const int length = BarLength(inner);
    const int barEnd = int(Percentage() * length * 0.01), barStart = SegmentBegin(length);
    const BOOL fits = (Vertical() ? turnedH : turnedW) <= barEnd - barStart;
    const RECT t = (style & kTextOnBarOnly) && fits ? BarRect(inner, barStart, barEnd) : inner;
    // The alignment terms are doubled in the same way: for left, (Width + turnedW - Width) / 2
    // puts the middle half a text width from the edge.
    if (style & kTextLeft)
        ox += turnedW - Width(t);
    else if (style & kTextRight)
        ox += Width(t) - turnedW;
    if (style & kTextTop)
        oy += turnedH - Height(t);
    else if (style & kTextBottom)
        oy += Height(t) - turnedH;

    POINT windowOrigin = {0, 0}, oldViewport = {0, 0};
    GetWindowOrgEx(hdc, &windowOrigin);
    GetViewportOrgEx(hdc, &oldViewport);
    // Moving the origin lets each pass print at 0, 0, so the two colours meet exactly at the edge
    // of the bar.
    SetViewportOrgEx(hdc, t.left + (Width(t) + ox) / 2 - windowOrigin.x + oldViewport.x,
                     t.top + (Height(t) + oy) / 2 - windowOrigin.y + oldViewport.y, nullptr);
    // Text limited to the bar is left out when it doesn't fit, and uses the colour selected above.
    if (style & kTextOnBarOnly) {
        if (fits)
            DrawTextClipped(dc, inner, barStart, barEnd, text);
    } else {
        ::SetTextColor(hdc, plain);
        // The whole text is printed in the plain colour first, then the part over the bar again in
        // the other colour, cut by the clip region.
        DrawTextClipped(dc, inner, 0, length, text);
        if (onBar != plain) {
            ::SetTextColor(hdc, onBar);
            DrawTextClipped(dc, inner, barStart, barEnd, text);
        }
    }
    SetViewportOrgEx(hdc, oldViewport.x, oldViewport.y, nullptr);
    // The clip set by DrawTextClipped would otherwise also cut the border, which is drawn next on
    // the same device context.
    SelectClipRgn(hdc, nullptr);
    ::SetTextColor(hdc, oldColour);
    SetTextAlign(hdc, oldAlign);
    ::SetBkMode(hdc, oldMode);
}

// Relies on DrawText having set the font, colour, alignment and origin. An empty stretch, as at
// progress 0, prints nothing.
void CODProgressCtrl::DrawTextClipped(CDC* dc, const RECT& inner, int a, int b, const CString& text)
{
    const HDC hdc = dc->GetSafeHdc();
    RECT r = BarRect(inner, a, b);
    if (IsRectEmpty(&r))
        return;
    // The clip region is in device units: the bar's place before the viewport moved.
    POINT windowOrigin = {0, 0};
    GetWindowOrgEx(hdc, &windowOrigin);
    OffsetRect(&r, -windowOrigin.x, -windowOrigin.y);
    SelectClipRgn(hdc, GdiObject<HRGN>(CreateRectRgnIndirect(&r)).Get());  // selects a copy
    TextOutA(hdc, 0, 0, text, text.GetLength());
}

// Messages ---------------------------------------------------------------------------------

void CODProgressCtrl::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kBlockTimer: blockImage.Tick(); break;
    case kBkImageTimer: bkImage.Tick(); break;
    case kBarImageTimer: barImage.Tick(); break;
    case kGrowImageTimer: growImage.Tick(); break;
    default: break;
    }
    // The base class gets its turn for the ids handled above too.
    Default();
}

void CODProgressCtrl::OnMouseMove(UINT, CPoint)
{
    // TrackMouseEvent reports one leave and then stops, so it is asked for once per entry;
    // OnMouseLeave clears hover to allow the next.
    if (!hover) {
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hWnd, 0};
        TrackMouseEvent(&track);
        hover = TRUE;
        Repaint();
    }
    Default();
}

void CODProgressCtrl::OnMouseLeave()
{
    hover = FALSE;
    Repaint();
}

// record must point to an ODBroadcastRecord. The name and code have to match those SetUp marks the
// window with, or the broadcast passes this control by. The child version differs only in its last
// argument.
BOOL CALLBACK CODProgressCtrl::BroadcastMessage(HWND hwnd, LPARAM record)
{
    return ODBroadcastToMarked(hwnd, reinterpret_cast<const ODBroadcastRecord*>(record), "ODProgressCtrl",
                               kODProgressCtrlCode, TRUE);
}

BOOL CALLBACK CODProgressCtrl::BroadcastChildMessage(HWND hwnd, LPARAM record)
{
    return ODBroadcastToMarked(hwnd, reinterpret_cast<const ODBroadcastRecord*>(record), "ODProgressCtrl",
                               kODProgressCtrlCode, FALSE);
}
