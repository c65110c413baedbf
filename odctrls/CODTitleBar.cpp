// CODTitleBar: skin values, the caption's background, icon, buttons and text, its hit test,
// least width and regions.
#include "CODTitleBar.h"

#include <cstdlib>
#include <cstring>

#include "CODMemDC.h"
#include "DeviceContexts.h"
#include "GdiHandles.h"
#include "ODSkin.h"

using V = CODTitleBarValues;

CODTitleBarValues CODTitleBar::classValues;

namespace {

const char* const kPointKeys[V::kPointCount] = {"TitleSyeMenuPos", "TitleMinBtnPos", "TitleMaxBtnPos",
                                                "TitleExitBtnPos", "TitleTextPos"};
const char* const kImageKeys[V::kImageCount] = {"TitleStartImg",   "TitleCenterImg", "TitleEndImg",
                                                "TitleSyeMenuImg", "TitleMinBtnImg", "TitleMaxBtnImg",
                                                "TitleExitBtnImg", "TitleZoomBtnImg"};
constexpr int kCentred = 65535;

RECT Empty() { return RECT{0, 0, 0, 0}; }

void Union(HRGN* result, HRGN part)
{
    GdiObject<HRGN> taken(part);
    if (!part)
        return;
    if (*result)
        CombineRgn(*result, *result, part, RGN_OR);
    else
        *result = taken.Release();
}

}  // namespace

CODTitleBar::CODTitleBar() : values(classValues) { gradient.SetColors(values.startColor, values.endColor); }

CODTitleBar::~CODTitleBar()
{
    for (CODImage& image : images) image.StopAnimation(FALSE);
}

void CODTitleBar::LoadSkin(LPCSTR section)
{
    V& v = classValues;
    v.textColor = ODGetSkinColor(section, "TxtMovNormalColor", v.textColor);
    v.startColor = ODGetSkinColor(section, "TitleStartColor", v.startColor);
    v.endColor = ODGetSkinColor(section, "TitleEndColor", v.endColor);
    v.bkMode = ODGetSkinInt(section, "TitleBkMode", v.bkMode);
    v.align = ODGetSkinInt(section, "TitleAlign", v.align);
    ODGetSkinString(section, "TitleMove", v.move, v.move, sizeof v.move);
    for (int i = 0; i < V::kImageCount; ++i)
        ODGetSkinString(section, kImageKeys[i], v.images[i], v.images[i], sizeof v.images[i]);
    for (int i = 0; i < V::kPointCount; ++i) ODGetSkinPoint(section, kPointKeys[i], &v.points[i]);
}

void CODTitleBar::ApplySkin()
{
    text.ApplySkin();
    const V& c = classValues;
    for (int i = 0; i < V::kPointCount; ++i)
        if (!flags.points[i])
            values.points[i] = c.points[i];
    if (!flags.textColor)
        values.textColor = c.textColor;
    if (!flags.startColor)
        values.startColor = c.startColor;
    if (!flags.endColor)
        values.endColor = c.endColor;
    if (!flags.bkMode)
        values.bkMode = c.bkMode;
    if (!flags.align)
        values.align = c.align;
    if (!flags.move)
        std::memcpy(values.move, c.move, sizeof values.move);
    for (int i = 0; i < V::kImageCount; ++i)
        if (!flags.images[i])
            std::memcpy(values.images[i], c.images[i], sizeof values.images[i]);

    LoadCaptionImages();
    for (int i = V::kSysMenuImg; i < V::kImageCount; ++i) {
        if (flags.images[i])
            continue;
        images[i].Release();
        ODLoadSkinImage(values.images[i], &images[i]);
    }
    text.SetColor(values.textColor, 0);
    gradient.SetColors(values.startColor, values.endColor);

    const float speed = float(atof(values.move));
    CODTxtMovRowInfo row;
    if (text.GetRowInfo(0, &row)) {
        row.Align = values.align;
        row.MovingPos = speed;
        text.SetRowInfo(0, row);
    }
    if (speed == 0.0f) {
        text.Run(FALSE);
        text.ResetPositions();
    } else {
        text.Run(TRUE);
    }
}

void CODTitleBar::LoadCaptionImages()
{
    for (int i = V::kStartImg; i <= V::kEndImg; ++i) {
        if (values.bkMode != 1) {
            images[i].Release();
        } else if (!flags.images[i]) {
            images[i].Release();
            ODLoadSkinImage(values.images[i], &images[i]);
        }
    }
}

void CODTitleBar::SetTitleColors(COLORREF start, COLORREF end)
{
    if (start != COLORREF(-1)) {
        values.startColor = start;
        flags.startColor = TRUE;
    }
    values.endColor = end != COLORREF(-1) ? end : values.startColor;
    flags.endColor = TRUE;
    gradient.SetColors(values.startColor, values.endColor);
}

void CODTitleBar::GetTitleColors(COLORREF* start, COLORREF* end) const
{
    if (start)
        *start = values.startColor;
    if (end)
        *end = values.endColor;
}

int CODTitleBar::SetTitleBkMode(int mode)
{
    const int previous = values.bkMode;
    values.bkMode = mode;
    flags.bkMode = TRUE;
    LoadCaptionImages();
    return previous;
}

int CODTitleBar::SetButtonState(int button, int state)
{
    if (button < 0 || button > 2)
        return 0;
    const int previous = buttonStates[button];
    buttonStates[button] = state;
    return previous;
}

int CODTitleBar::GetButtonState(int button) const { return button >= 0 && button <= 2 ? buttonStates[button] : 0; }

DWORD CODTitleBar::SetStyle(DWORD value)
{
    const DWORD previous = style;
    style = value;
    return previous;
}

int CODTitleBar::ItemTop(const RECT& caption, int y, int height) const
{
    if (y == kCentred)
        return caption.top + (caption.bottom - caption.top - height) / 2;
    return y >= 0 ? caption.top + y : caption.bottom + y;
}

CODTitleBar::Layout CODTitleBar::Place(const RECT& caption, bool withRestore)
{
    Layout out = {Empty(), Empty(), Empty(), Empty(), Empty(), nullptr, nullptr};
    const POINT* p = values.points;
    auto at = [&](int right, int y, CSize size) {
        const int top = ItemTop(caption, y, size.cy);
        return RECT{right - size.cx, top, right, top + size.cy};
    };
    int textLeft = caption.left;
    if ((style & WS_SYSMENU) && !images[V::kSysMenuImg].IsEmpty()) {
        const CSize size = images[V::kSysMenuImg].GetSize();
        out.icon = at(caption.left + p[V::kSysMenuPos].x + size.cx, p[V::kSysMenuPos].y, size);
        textLeft = out.icon.right;
    }
    textLeft += p[V::kTextPos].x;
    // Without a close button the other buttons are measured from the caption's right edge.
    int right = caption.right;
    int textRight = caption.right;
    if ((style & WS_SYSMENU) && !images[V::kExitImg].IsEmpty()) {
        out.close = at(caption.right - p[V::kExitPos].x, p[V::kExitPos].y, images[V::kExitImg].GetSize());
        right = out.close.left;
        textRight = out.close.right;
    }
    CODImage& restore = images[V::kZoomImg];
    if ((style & WS_MAXIMIZEBOX) && !images[V::kMaxImg].IsEmpty()) {
        out.maximizeImage = withRestore && zoomed && restore.GetStateCount() >= 1 ? &restore : &images[V::kMaxImg];
        out.maximize = at(right - p[V::kMaxPos].x, p[V::kMaxPos].y, out.maximizeImage->GetSize());
        right = out.maximize.left;
        textRight = out.maximize.right;
    }
    if ((style & WS_MINIMIZEBOX) && !images[V::kMinImg].IsEmpty()) {
        out.minimizeImage = withRestore && iconic && restore.GetStateCount() >= 1 ? &restore : &images[V::kMinImg];
        out.minimize = at(right - p[V::kMinPos].x, p[V::kMinPos].y, out.minimizeImage->GetSize());
        textRight = out.minimize.left;
    }
    out.text = RECT{textLeft, caption.top, textRight, caption.bottom};
    return out;
}

void CODTitleBar::CaptionImagePlaces(const RECT& caption, bool centred, RECT places[3])
{
    const CSize s = images[V::kStartImg].GetSize(), c = images[V::kCenterImg].GetSize(),
                e = images[V::kEndImg].GetSize();
    const int height = caption.bottom - caption.top;
    auto top = [&](CSize size) { return centred ? caption.top + (height - size.cy) / 2 : caption.top; };
    places[0] = RECT{caption.left, top(s), caption.left + s.cx, top(s) + s.cy};
    places[1] = RECT{caption.left + s.cx, top(c), caption.right - e.cx, top(c) + c.cy};
    places[2] = RECT{caption.right - e.cx, top(e), caption.right, top(e) + e.cy};
}

void CODTitleBar::Paint(CDC* dc, LPCRECT captionRect)
{
    if (!dc || !captionRect)
        return;
    const RECT& caption = *captionRect;
    if (UsesCaptionImages()) {
        RECT places[3];
        CaptionImagePlaces(caption, false, places);
        images[V::kCenterImg].SetDrawMode(1);
        for (int i = 0; i < 3; ++i) images[V::kStartImg + i].Draw(dc, &places[i], ImageState());
    } else {
        gradient.Draw(dc, caption, 0, -1, 0);
    }
    const Layout layout = Place(caption, true);
    if (!IsRectEmpty(&layout.icon))
        images[V::kSysMenuImg].Draw(dc, &layout.icon, ImageState());
    auto buttonState = [this](int button) {
        const int state = buttonStates[button];
        return state == 0 && active ? 3 : state;
    };
    if (!IsRectEmpty(&layout.close))
        images[V::kExitImg].Draw(dc, &layout.close, buttonState(kButtonClose));
    if (layout.maximizeImage)
        layout.maximizeImage->Draw(dc, &layout.maximize, buttonState(kButtonMaximize));
    if (layout.minimizeImage)
        layout.minimizeImage->Draw(dc, &layout.minimize, buttonState(kButtonMinimize));
    if (layout.text.right > layout.text.left) {
        CODMemDC textDC(dc, &layout.text, TRUE);
        text.Draw(&textDC, layout.text);
    }
}

int CODTitleBar::HitTest(LPCRECT captionRect, POINT pt)
{
    if (!captionRect)
        return kHitNone;
    // The buttons' own images give the places, even where the restore image is drawn.
    const Layout layout = Place(*captionRect, false);
    const RECT places[4] = {layout.icon, layout.close, layout.maximize, layout.minimize};
    for (int i = 0; i < 4; ++i)
        if (PtInRect(&places[i], pt))
            return i;
    return kHitNone;
}

int CODTitleBar::GetMinWidth(CDC* dc)
{
    const POINT* p = values.points;
    int width = p[V::kTextPos].x + text.Measure(dc).cx;
    CODImage& restore = images[V::kZoomImg];
    if (style & WS_SYSMENU)
        width += p[V::kSysMenuPos].x + images[V::kSysMenuImg].GetSize().cx + p[V::kExitPos].x +
                 images[V::kExitImg].GetSize().cx;
    if (style & WS_MAXIMIZEBOX) {
        CODImage& shown = zoomed && restore.GetStateCount() >= 1 ? restore : images[V::kMaxImg];
        width += p[V::kMaxPos].x + (images[V::kMaxImg].IsEmpty() ? 0 : shown.GetSize().cx);
    }
    if (style & WS_MINIMIZEBOX) {
        CODImage& shown = iconic && restore.GetStateCount() >= 1 ? restore : images[V::kMinImg];
        width += p[V::kMinPos].x + (images[V::kMinImg].IsEmpty() ? 0 : shown.GetSize().cx);
    }
    return width;
}

HRGN CODTitleBar::GetTransparentRegion(LPCRECT caption)
{
    if (!caption || !UsesCaptionImages())
        return nullptr;
    const RECT origin = {0, 0, caption->right - caption->left, caption->bottom - caption->top};
    RECT places[3];
    CaptionImagePlaces(origin, false, places);
    images[V::kCenterImg].SetDrawMode(1);
    HRGN result = nullptr;
    for (int i = 0; i < 3; ++i) Union(&result, images[V::kStartImg + i].GetTransparentRegion(&places[i], ImageState()));
    if (result)
        OffsetRgn(result, caption->left, caption->top);
    return result;
}

HRGN CODTitleBar::GetOpaqueRegion(LPCRECT caption)
{
    if (!caption)
        return nullptr;
    if (!UsesCaptionImages())
        return CreateRectRgnIndirect(caption);
    const RECT origin = {0, 0, caption->right - caption->left, caption->bottom - caption->top};
    RECT places[3];
    CaptionImagePlaces(origin, true, places);
    images[V::kCenterImg].SetDrawMode(1);
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    for (int i = 0; i < 3; ++i) Union(&result, images[V::kStartImg + i].GetOpaqueRegion(&places[i], ImageState()));
    OffsetRgn(result, caption->left, caption->top);
    return result;
}
