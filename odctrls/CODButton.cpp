// CODButton: kinds and skin, images, appearance and state setters, painting, hover, the click
// (radio group, check toggle, link), tooltip and the background snapshot.
#include "CODButton.h"

#include <mmsystem.h>

#include <cstring>
#include <vector>

#include "BitmapUtil.h"
#include "CODMemDC.h"
#include "GdiHandles.h"
#include "ImageDecode.h"
#include "KOMemBitmap.h"
#include "LinkOpener.h"
#include "ODCtrlLib.h"
#include "ODSkin.h"

// Turns a button window into an owner-drawn push, check or radio button. SetUp reads the kind from
// the window style before replacing it, after which DrawItem paints everything from the object's
// own state. Picture slot 0 is the "in" look (hovered, pressed or checked) and slot 1 the "out"
// look. Skin values live in one set shared by the class; each button copies the colours and keeps
// those it was given itself. Mouse, focus and click handlers change flags and call Repaint, which
// leads back to DrawItem.
IMPLEMENT_DYNCREATE(CODButton, CButton)

BEGIN_MESSAGE_MAP(CODButton, CButton)
    ON_WM_SETCURSOR()
    ON_WM_KILLFOCUS()
    ON_WM_CANCELMODE()
    ON_WM_ACTIVATE()
    ON_WM_ENABLE()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSELEAVE()
    ON_WM_SYSCOLORCHANGE()
    ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClicked)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_GETDLGCODE()
    ON_MESSAGE(BM_SETSTYLE, OnSetStyle)
    ON_MESSAGE(BM_SETCHECK, OnSetCheck)
    ON_MESSAGE(BM_GETCHECK, OnGetCheck)
    ON_WM_MENUCHAR()
    ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

CODButtonValues::CODButtonValues()
    : colours{GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNTEXT),      GetSysColor(COLOR_BTNFACE),
              GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNFACE),      GetSysColor(COLOR_BTNTEXT),
              GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW),
              GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNTEXT),      GetSysColor(COLOR_BTNTEXT),
              GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNTEXT),      GetSysColor(COLOR_BTNTEXT)}
{
}

// Shared by all buttons: a constructor copies the colours from here, and LoadSkin overwrites them
// for every button at once.
CODButtonValues CODButton::classValues;

namespace {

// A key's position is the index of its colour, so the order must match the colour indices the
// class uses.
const char* const kColourKeys[CODButtonValues::kColourCount] = {
    "ColorBkIn",       "ColorFgIn",         "ColorBkOut",     "ColorFgOut",         "ColorBkFocus",
    "ColorFgFocus",    "ColorSolidBorder",  "Color3DTopLeft", "Color3DBottomRight", "ColorCheckFgIn",
    "ColorCheckFgOut", "ColorCheckFgFocus", "ColorRadioFgIn", "ColorRadioFgOut",    "ColorRadioFgFocus"};

// Marks a colour as absent: no background fill, no solid border, and a picture drawn without a
// colour key.
constexpr COLORREF kNoColour = COLORREF(-1);

// The "out" handle may be one of two marker values instead of a real handle. It has to be tested
// with this before it is used or freed.
bool IsDerivedOut(UINT_PTR out) { return out == CODButton::kDarkerCopy || out == CODButton::kGrayCopy; }

HBITMAP SkinBitmap(int id) { return id ? ODGetSkinBitmap(id, "KOImage") : nullptr; }

// The pixels of a bitmap as 32-bit top-down BGRA rows; empty when they cannot be read.
std::vector<DWORD> ReadPixels(HBITMAP bitmap, int width, int height)
{
    std::vector<DWORD> pixels;
    if (!bitmap || width <= 0 || height <= 0)
        return pixels;
    pixels.resize(size_t(width) * size_t(height));
    BITMAPINFO info = {};
    // The negative height asks for rows from the top down, so pixel (x, y) lies at y * width + x.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC screen = GetDC(nullptr);
    const int rows = GetDIBits(screen, bitmap, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    // A partial read counts as a failure; callers test for an empty result.
    if (rows != height)
        pixels.clear();
    return pixels;
}

HBITMAP ScreenBitmapFromPixels(const std::vector<DWORD>& pixels, int width, int height)
{
    const ScreenDC screen;
    GdiObject<HBITMAP> made(CreateCompatibleBitmap(screen, width, height));
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // If the pixels cannot be written, the holder frees the new bitmap on the way out; on success
    // Release hands it to the caller.
    if (made.Get() && !SetDIBits(screen, made.Get(), 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS))
        return nullptr;
    return made.Release();
}

// The pixel holds red in bits 16 to 23 while a COLORREF holds it in the lowest byte: pixel
// 0x112233 becomes COLORREF 0x332211. PixelOf is the way back, with the top byte zero.
COLORREF PixelColour(DWORD p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }
DWORD PixelOf(COLORREF c) { return (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | GetBValue(c); }

// A new screen bitmap with every pixel other than key changed by change.
template <class Change>
HBITMAP TransformBitmap(HBITMAP bitmap, int width, int height, COLORREF key, Change change)
{
    std::vector<DWORD> pixels = ReadPixels(bitmap, width, height);
    if (pixels.empty())
        return nullptr;
    // Key pixels keep their exact colour, so the result can be drawn with the same colour key as
    // the source.
    for (DWORD& p : pixels) {
        const COLORREF c = PixelColour(p);
        if (c != key)
            p = PixelOf(change(c));
    }
    return ScreenBitmapFromPixels(pixels, width, height);
}

// Twice the hot spot, as the button measures icons; (0, 0) when the icon cannot be read.
SIZE IconSize(HICON icon) { return ODGetIconSize(icon); }

// A new icon of the same mask whose non-black colour pixels are changed.
template <class Change>
HICON TransformIcon(HICON icon, Change change)
{
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info))
        return nullptr;
    // GetIconInfo hands over copies of the icon's bitmaps.
    const GdiObject<HBITMAP> colourCopy(info.hbmColor), maskCopy(info.hbmMask);
    HICON made = nullptr;
    // The hot spot of an icon is its centre, so a hot spot of (16, 16) means 32 by 32 pixels.
    const SIZE size = {LONG(info.xHotspot * 2), LONG(info.yHotspot * 2)};
    if (info.hbmColor && size.cx > 0 && size.cy > 0) {
        std::vector<DWORD> pixels = ReadPixels(info.hbmColor, size.cx, size.cy);
        if (!pixels.empty()) {
            for (DWORD& p : pixels) {
                // Black pixels stay black, since that is what the see-through part of an icon
                // holds in its colour bitmap. The top byte of a changed pixel is kept as well.
                if ((p & 0x00FFFFFF) != 0)
                    p = (p & 0xFF000000) | PixelOf(change(PixelColour(p)));
            }
            // CreateIconIndirect copies the bitmaps it is given.
            const GdiObject<HBITMAP> colour(ScreenBitmapFromPixels(pixels, size.cx, size.cy));
            if (colour.Get()) {
                // Takes the mask over from the source icon, so the new one has the same outline.
                ICONINFO out = info;
                out.fIcon = TRUE;
                out.hbmColor = colour.Get();
                made = CreateIconIndirect(&out);
            }
        }
    }
    return made;
}

}  // namespace

CODButton::CODButton()
{
    std::memcpy(colours, classValues.colours, sizeof colours);
    // Each slot keeps its surface for the life of the button. Loading and releasing just fill and
    // empty it, so the other methods use the pointer without a test.
    for (BitmapSlot& slot : bitmaps) slot = {new CKOMemBitmap, 0, 0, kNoColour};
}

CODButton::~CODButton()
{
    // The window goes first, while the images, cursor and background its handlers may use still
    // exist.
    if (m_hWnd)
        DestroyWindow();
    // Needs the surfaces, so it comes before they are deleted.
    ReleaseImages();
    for (BitmapSlot& slot : bitmaps) delete slot.surface;
    delete background;
    if (cursor)
        DestroyCursor(cursor);
}

// ---- Skin ----

void CODButton::LoadSkin()
{
    const char* s = "ODButton";
    // Each read hands in the present value as the fallback, so a setting stays as it was where the
    // skin has nothing to say.
    CODButtonValues& v = classValues;
    for (int i = 0; i < CODButtonValues::kColourCount; ++i)
        v.colours[i] = ODGetSkinColor(s, kColourKeys[i], v.colours[i]);
    v.imageChecked = ODGetSkinInt(s, "ImageBtnChecked", v.imageChecked);
    v.imageUnchecked = ODGetSkinInt(s, "ImageBtnUnchecked", v.imageUnchecked);
    v.transChecked = ODGetSkinColor(s, "TransBtnChecked", v.transChecked);
    v.transUnchecked = ODGetSkinColor(s, "TransBtnUnchecked", v.transUnchecked);
    v.transRadioed = ODGetSkinColor(s, "TransBtnRadioed", v.transRadioed);
    v.transUnradioed = ODGetSkinColor(s, "TransBtnUnradioed", v.transUnradioed);
    v.transOut = ODGetSkinColor(s, "TransBtnOut", v.transOut);
    v.transIn = ODGetSkinColor(s, "TransBtnIn", v.transIn);
    v.imageRadioed = ODGetSkinInt(s, "ImageBtnRadioed", v.imageRadioed);
    v.imageUnradioed = ODGetSkinInt(s, "ImageBtnUnradioed", v.imageUnradioed);
    v.imageOut = ODGetSkinInt(s, "ImageBtnOut", v.imageOut);
    v.imageIn = ODGetSkinInt(s, "ImageBtnIn", v.imageIn);
    v.sizeToContent = ODGetSkinInt(s, "SetSizeToContent", v.sizeToContent);
    v.makeIrregular = ODGetSkinInt(s, "DefaultMakeIrregular", v.makeIrregular);
}

void CODButton::ApplySkin()
{
    // Colours given through SetColor are marked in colourSet and outlast a change of skin.
    for (int i = 0; i < CODButtonValues::kColourCount; ++i)
        if (!colourSet[i])
            colours[i] = classValues.colours[i];
    Repaint();
    // SetBitmaps clears skinImages when it is given a picture, so a button with its own bitmaps
    // does not get the skin's back here.
    if (skinImages && m_hWnd)
        ApplyKindSkin();
}

// Gives the button the pictures, alignment and text colours of its kind. The setters are called
// without a repaint where they allow it, as several run in a row.
void CODButton::ApplyKindSkin()
{
    const CODButtonValues& v = classValues;
    if (checkKind || radioKind) {
        if (checkKind)
            SetBitmaps(TRUE, SkinBitmap(v.imageChecked), v.transChecked, SkinBitmap(v.imageUnchecked),
                       v.transUnchecked);
        else
            SetBitmaps(TRUE, SkinBitmap(v.imageRadioed), v.transRadioed, SkinBitmap(v.imageUnradioed),
                       v.transUnradioed);
        SetTextCentred(FALSE, FALSE);
        SetTextOffset(2, 0);
        SetDrawBorder(FALSE, FALSE);
        SetPressedOffset(0, 0);
        RefreshBackground(FALSE);
        // The text colours for in, out and focus follow one another in the table, so the first
        // index leads to all three. SetColor marks them as set, hence a later skin reaches them
        // through this method and not through the loop in ApplySkin.
        const int first = checkKind ? kCheckFgIn : kRadioFgIn;
        SetColor(kFgIn, v.colours[first], TRUE);
        SetColor(kFgOut, v.colours[first + 1], TRUE);
        SetColor(kFgFocus, v.colours[first + 2], TRUE);
    } else {
        SetBitmaps(TRUE, SkinBitmap(v.imageIn), v.transIn, SkinBitmap(v.imageOut), v.transOut);
        // Alignment 3 leaves the caption the whole button, as the picture fills it.
        SetImageAlign(3, TRUE);
        // keepSize is set by Create, whose caller chose a rectangle; a subclassed window may be
        // resized to the picture.
        if (v.sizeToContent > 0 && !keepSize)
            SizeToContent(v.makeIrregular);
        SetDrawBorder(FALSE, TRUE);
    }
    // Must come last, because SetBitmaps above has just cleared it.
    skinImages = TRUE;
}

// ---- Subclassing and creation ----

BOOL CODButton::Create(LPCSTR className, LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                       CCreateContext* context)
{
    // PreSubclassWindow can run while the window is still being created; the flag makes it wait,
    // and SetUp runs once below.
    creating = TRUE;
    keepSize = TRUE;
    const BOOL made = CWnd::Create(className ? className : "BUTTON", text, style, rect, parent, id, context);
    creating = FALSE;
    if (made)
        SetUp();
    return made;
}

// This is the way in for a window that already exists and is taken over, for example a dialog
// control.
void CODButton::PreSubclassWindow()
{
    if (!creating)  // Create sets the window up once it is whole
        SetUp();
}

void CODButton::SetUp()
{
    // Read before the style is rewritten: BS_OWNERDRAW replaces the type bits, and the kind could
    // not be told afterwards.
    const DWORD style = GetStyle();
    const DWORD type = style & 0x0F;
    // One bit covers BS_CHECKBOX (2) and BS_AUTOCHECKBOX (3); BS_AUTORADIOBUTTON (9) does not
    // contain it.
    checkKind = (style & BS_CHECKBOX) != 0;
    radioKind = !checkKind && type == BS_AUTORADIOBUTTON;
    ApplyKindSkin();
    // Owner draw leaves no room for the default type in the style, so it is kept here; OnSetStyle
    // updates it and OnGetDlgCode reports it.
    isDefault = type == BS_DEFPUSHBUTTON;
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, LONG_PTR((style & ~DWORD(0x1F)) | BS_OWNERDRAW));
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    InitFont();
    ODMarkControlWindow(m_hWnd, "ODButton", kODButtonCode);
}

void CODButton::InitFont()
{
    const HWND parent = ::GetParent(m_hWnd);
    char name[16] = "";
    if (parent)
        ::GetClassNameA(parent, name, sizeof name);
    // #32770 is the window class of dialogs; a parent of another class is not asked for its font.
    HFONT parentFont = std::strcmp(name, "#32770") == 0 ? HFONT(::SendMessageA(parent, WM_GETFONT, 0, 0)) : nullptr;
    LOGFONTA logical = {};
    if (parentFont && GetObjectA(parentFont, sizeof logical, &logical)) {
        // Keeps the description and not the handle, so the dialog's font stays the dialog's.
        // DrawItem builds a font from it at each paint.
        font = logical;
        return;
    }
    font = {};
    // A negative height sets the character height, here 14 units, rather than the cell height.
    font.lfHeight = -14;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = GB2312_CHARSET;
    font.lfOutPrecision = OUT_STROKE_PRECIS;
    font.lfClipPrecision = CLIP_STROKE_PRECIS;
    font.lfQuality = DRAFT_QUALITY;
    font.lfPitchAndFamily = VARIABLE_PITCH;
    std::strcpy(font.lfFaceName, "宋体");
}

LRESULT CODButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The shared values are reloaded before this button copies from them. Each button does so on
    // its own message, and the message then goes on to the base class.
    if (message == ODRegisterThemeMsg()) {
        LoadSkin();
        ApplySkin();
        Repaint();
    }
    return CButton::DefWindowProc(message, wParam, lParam);
}

// ---- Images ----

void CODButton::ReleaseImages()
{
    // Empties both kinds of slot. The surfaces are only cleared, but the icons are destroyed,
    // since the button owns the icons it was given.
    for (BitmapSlot& slot : bitmaps) {
        slot.surface->Destroy();
        slot.width = slot.height = 0;
        slot.transparent = kNoColour;
    }
    for (IconSlot& slot : icons) {
        if (slot.icon)
            DestroyIcon(slot.icon);
        slot = {};
    }
}

BOOL CODButton::HasImage(int slot) const
{
    if (slot < 0 || slot > 1)
        return FALSE;
    return icons[slot].icon != nullptr || bitmaps[slot].surface->GetBits() != nullptr;
}

// Copies the bitmap, so the caller still owns the source. The slot's size and key are written only
// after the copy succeeded.
DWORD CODButton::CopyIntoSlot(int slot, HBITMAP bitmap, COLORREF transparent)
{
    int w = 0, h = 0;
    if (!GetBitmapSize(bitmap, &w, &h) || !bitmaps[slot].surface->CreateFromBitmap(bitmap))
        return kLoadFailed;
    bitmaps[slot].width = w;
    bitmaps[slot].height = h;
    bitmaps[slot].transparent = transparent;
    return kOk;
}

DWORD CODButton::SetBitmaps(BOOL deleteSources, HBITMAP bmpIn, COLORREF transIn, HBITMAP bmpOut, COLORREF transOut)
{
    // The old pictures go before the new ones are looked at, so a call with a NULL bmpIn is the
    // way to remove them.
    ReleaseImages();
    // A marker in place of bmpOut must not reach the holder below, which would try to delete it as
    // a bitmap.
    const bool derived = IsDerivedOut(UINT_PTR(bmpOut));
    // The slots hold copies; sources handed over go when the call ends.
    const GdiObject<HBITMAP> givenIn(deleteSources ? bmpIn : nullptr),
        givenOut(deleteSources && !derived ? bmpOut : nullptr);
    DWORD result = kOk;
    if (bmpIn) {
        result = CopyIntoSlot(0, bmpIn, transIn);
        // From here on the pictures count as the caller's; ApplyKindSkin sets the flag again after
        // its own calls.
        skinImages = FALSE;
        if (result == kOk && derived) {
            // Made from bmpIn with its key left alone, so transIn serves for both slots.
            const GdiObject<HBITMAP> darker(CreateDarkerBitmap(bmpIn, bitmaps[0].width, bitmaps[0].height, transIn));
            result = darker.Get() ? CopyIntoSlot(1, darker.Get(), transIn) : DWORD(kLoadFailed);
        } else if (result == kOk && bmpOut) {
            result = CopyIntoSlot(1, bmpOut, transOut);
        }
        // All or nothing: if the second picture fails, the first is dropped too.
        if (result != kOk)
            ReleaseImages();
    }
    Repaint();
    return result;
}

DWORD CODButton::SetBitmaps(UINT idIn, COLORREF transIn, UINT idOut, COLORREF transOut)
{
    const HINSTANCE module = ODGetResourceInstance();
    const HBITMAP in = idIn ? HBITMAP(LoadImageA(module, MAKEINTRESOURCEA(idIn), IMAGE_BITMAP, 0, 0, 0)) : nullptr;
    HBITMAP out = nullptr;
    // The id is widened through int so that a marker keeps its sign at pointer width: 0xFFFFFFFF
    // becomes -1 and then all ones, also where pointers have 64 bits.
    if (IsDerivedOut(UINT_PTR(INT_PTR(int(idOut)))))
        out = HBITMAP(UINT_PTR(INT_PTR(int(idOut))));
    else if (idOut)
        out = HBITMAP(LoadImageA(module, MAKEINTRESOURCEA(idOut), IMAGE_BITMAP, 0, 0, 0));
    // The "in" resource could not be loaded. The "out" bitmap is freed if it is a real one, and
    // the button is left without pictures.
    if (idIn && !in) {
        const GdiObject<HBITMAP> loadedOut(IsDerivedOut(UINT_PTR(out)) ? nullptr : out);
        ReleaseImages();
        Repaint();
        return kLoadFailed;
    }
    // TRUE hands over the bitmaps loaded here; the slots keep copies.
    return SetBitmaps(TRUE, in, transIn, out, transOut);
}

// Works like the overload of SetBitmaps with ids, but reads through the image decoder and leaves
// the present pictures in place when the "in" image cannot be loaded.
BOOL CODButton::LoadBitmaps(UINT idIn, COLORREF transIn, UINT idOut, COLORREF transOut, LPCSTR resourceType,
                            int typeIndex, WORD language)
{
    const HMODULE module = ODGetResourceInstance();
    const LPCSTR type = resourceType ? resourceType : ODGetImageResType(typeIndex);
    if (!type)
        return FALSE;
    const HBITMAP in = LoadImageBitmap(module, MAKEINTRESOURCEA(idIn), type, language);
    HBITMAP out = nullptr;
    if (IsDerivedOut(UINT_PTR(INT_PTR(int(idOut)))))
        out = HBITMAP(UINT_PTR(INT_PTR(int(idOut))));
    else if (idOut)
        out = LoadImageBitmap(module, MAKEINTRESOURCEA(idOut), type, language);
    if (!in) {
        const GdiObject<HBITMAP> loadedOut(IsDerivedOut(UINT_PTR(out)) ? nullptr : out);
        return FALSE;
    }
    return SetBitmaps(TRUE, in, transIn, out, transOut) == kOk;
}

BOOL CODButton::LoadBitmapFiles(LPCSTR pathIn, COLORREF transIn, LPCSTR pathOut, COLORREF transOut)
{
    const HBITMAP in = pathIn ? LoadImageBitmap(nullptr, pathIn, nullptr, 0) : nullptr;
    HBITMAP out = nullptr;
    // pathOut may be a marker and not a string, so its pointer value is compared before anything
    // reads it as a path.
    if (IsDerivedOut(UINT_PTR(pathOut)))
        out = HBITMAP(UINT_PTR(pathOut));
    else if (pathOut)
        out = LoadImageBitmap(nullptr, pathOut, nullptr, 0);
    if (!in) {
        const GdiObject<HBITMAP> loadedOut(IsDerivedOut(UINT_PTR(out)) ? nullptr : out);
        return FALSE;
    }
    return SetBitmaps(TRUE, in, transIn, out, transOut) == kOk;
}

DWORD CODButton::SetIcons(HICON iconIn, HICON iconOut)
{
    // Destroys the icons held so far, so iconIn must not be one the button already holds. An icon
    // that is stored belongs to the button from then on.
    ReleaseImages();
    if (!iconIn) {
        Repaint();
        return kOk;
    }
    const SIZE inSize = IconSize(iconIn);
    if (inSize.cx <= 0 || inSize.cy <= 0) {
        Repaint();
        return kLoadFailed;
    }
    icons[0] = {iconIn, int(inSize.cx), int(inSize.cy)};
    HICON out = iconOut;
    // The marker is replaced by a new icon made from iconIn; the real slot never holds a marker.
    if (UINT_PTR(iconOut) == kDarkerCopy)
        out = CreateDarkerIcon(iconIn);
    else if (UINT_PTR(iconOut) == kGrayCopy)
        out = CreateGrayIcon(iconIn);
    // Without an "out" icon, or when the copy could not be made, slot 1 stays empty and ChosenSlot
    // uses slot 0 for both looks.
    if (out) {
        const SIZE outSize = IconSize(out);
        if (outSize.cx <= 0 || outSize.cy <= 0) {
            DestroyIcon(out);
            ReleaseImages();
            Repaint();
            return kLoadFailed;
        }
        icons[1] = {out, int(outSize.cx), int(outSize.cy)};
    }
    Repaint();
    return kOk;
}

DWORD CODButton::SetIcons(UINT idIn, int cxIn, int cyIn, UINT idOut, int cxOut, int cyOut)
{
    const HINSTANCE module = ODGetResourceInstance();
    const HICON in = idIn ? HICON(LoadImageA(module, MAKEINTRESOURCEA(idIn), IMAGE_ICON, cxIn, cyIn, 0)) : nullptr;
    HICON out = nullptr;
    if (IsDerivedOut(UINT_PTR(INT_PTR(int(idOut)))))
        out = HICON(UINT_PTR(INT_PTR(int(idOut))));
    else if (idOut)
        out = HICON(LoadImageA(module, MAKEINTRESOURCEA(idOut), IMAGE_ICON, cxOut, cyOut, 0));
    if (idIn && !in) {
        // Only a real icon is destroyed; a marker has nothing behind it.
        if (out && !IsDerivedOut(UINT_PTR(out)))
            DestroyIcon(out);
        ReleaseImages();
        Repaint();
        return kLoadFailed;
    }
    return SetIcons(in, out);
}

// With sizes of 0, LoadImage uses the size stored in the resource.
DWORD CODButton::SetIcons(UINT idIn, UINT idOut) { return SetIcons(idIn, 0, 0, idOut, 0, 0); }

// Makes the window as large as its "in" picture, the icon before the bitmap; without a picture
// nothing changes. For a bitmap the old window region is removed first, and makeIrregular then
// cuts a new one from the picture.
void CODButton::SizeToContent(BOOL makeIrregular)
{
    if (!m_hWnd)
        return;
    int w = 0, h = 0;
    if (icons[0].icon) {
        w = icons[0].width;
        h = icons[0].height;
    } else if (bitmaps[0].surface->GetBits()) {
        ::SetWindowRgn(m_hWnd, nullptr, FALSE);
        w = bitmaps[0].width;
        h = bitmaps[0].height;
        if (makeIrregular) {
            const GdiObject<HBITMAP> copy(bitmaps[0].surface->CreateBitmap());
            GdiObject<HRGN> shape(copy.Get() ? CreateRegionFromBitmapAt(copy.Get(), 0, 0) : nullptr);
            // The window owns a region it takes.
            if (shape.Get() && ::SetWindowRgn(m_hWnd, shape.Get(), FALSE))
                shape.Release();
        }
    } else {
        return;
    }
    // The picture now fills the window exactly, so a margin would push it out of place.
    marginX = marginY = 0;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

// ---- Appearance ----

void CODButton::Repaint(BOOL repaint)
{
    // Without a window this does nothing, which lets the setters be called before the button is
    // created.
    if (repaint && m_hWnd)
        Invalidate(TRUE);
}

DWORD CODButton::SetFlat(BOOL value, BOOL repaint)
{
    // Besides the look, this decides about hovering: OnMouseMove ignores a button that is not
    // flat.
    flat = value;
    Repaint(repaint);
    return kOk;
}

DWORD CODButton::SetDrawBorder(BOOL value, BOOL repaint)
{
    // Matters for a flat button alone; DrawBorder draws the raised or sunken edges of the others
    // regardless.
    drawBorder = value;
    Repaint(repaint);
    return kOk;
}

DWORD CODButton::SetFlatFocus(BOOL value, BOOL repaint)
{
    // A flat button shows the focus rectangle only with this set; others show it whenever they
    // have the focus.
    flatFocus = value;
    Repaint(repaint);
    return kOk;
}

// 0 puts the picture left of the caption, 1 above it, 2 right of it; 3 leaves both where they are.
DWORD CODButton::SetImageAlign(BYTE align, BOOL repaint)
{
    if (align > 3)
        return kBadAlign;
    imageAlign = align;
    Repaint(repaint);
    return kOk;
}

DWORD CODButton::SetPressedPreset(BYTE preset, BOOL repaint)
{
    if (preset > 1)
        return kBadPreset;
    if (preset == 0)
        SetPressedOffset(1, 1);
    else
        SetPressedOffset(0, 2);
    Repaint(repaint);
    return kOk;
}

// Does not repaint, so the new offset shows at the next paint. Check and radio buttons ignore it
// when they draw.
void CODButton::SetPressedOffset(int x, int y)
{
    pressedOffsetX = x;
    pressedOffsetY = y;
}

POINT CODButton::SetMargins(int x, int y)
{
    const POINT previous = {marginX, marginY};
    marginX = x;
    marginY = y;
    return previous;
}

POINT CODButton::SetTextOffset(int x, int y)
{
    const POINT previous = {textOffsetX, textOffsetY};
    textOffsetX = x;
    textOffsetY = y;
    return previous;
}

// Affects the horizontal position alone; DrawText centres the caption vertically in either case.
BOOL CODButton::SetTextCentred(BOOL centre, BOOL repaint)
{
    const BOOL previous = centreText;
    centreText = centre;
    Repaint(repaint);
    return previous;
}

DWORD CODButton::SetColor(BYTE index, COLORREF colour, BOOL repaint)
{
    if (index >= CODButtonValues::kColourCount)
        return kBadColourIndex;
    colours[index] = colour;
    // Protects the colour from the copying in ApplySkin until ResetColors clears the mark.
    colourSet[index] = TRUE;
    Repaint(repaint);
    return kOk;
}

DWORD CODButton::GetColor(BYTE index, COLORREF* out) const
{
    // The index is checked even when out is NULL, so a call without out tests whether an index is
    // valid.
    if (index >= CODButtonValues::kColourCount)
        return kBadColourIndex;
    if (out)
        *out = colours[index];
    return kOk;
}

// Moves all three channels by the same amount, cut down to what the tightest channel allows, so
// their differences stay. (200, 100, 50) shifted by 80 has room for 55 and gives (255, 155, 105);
// shifted by -80 it stops at -50 and gives (150, 50, 0).
COLORREF CODButton::ShiftedColor(COLORREF colour, short offset)
{
    const int channels[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    int used = offset;
    for (int c : channels) {
        if (offset > 0 && 255 - c < used)
            used = 255 - c;
        if (offset < 0 && -c > used)
            used = -c;
    }
    return RGB(channels[0] + used, channels[1] + used, channels[2] + used);
}

DWORD CODButton::ShiftColor(BYTE index, short offset, BOOL repaint)
{
    if (index >= CODButtonValues::kColourCount)
        return kBadColourIndex;
    if (offset < -255 || offset > 255)
        return kBadParameter;
    // Goes through SetColor, so a shifted colour counts as set by the caller and outlasts a skin
    // change.
    return SetColor(index, ShiftedColor(colours[index], offset), repaint);
}

DWORD CODButton::ResetColors(BOOL repaint, BOOL markSet)
{
    std::memcpy(colours, classValues.colours, sizeof colours);
    // With markSet TRUE the present class colours are pinned against later skins; with FALSE the
    // button follows the skin again.
    for (BOOL& set : colourSet) set = markSet;
    Repaint(repaint);
    return kOk;
}

void CODButton::SetTextFont(CFont* value, BOOL repaint)
{
    LOGFONTA logical = {};
    // Copies the font's description, so the CFont may be destroyed afterwards. A missing or
    // unreadable font leaves the present one in use.
    if (value && value->GetSafeHandle() && GetObjectA(value->GetSafeHandle(), sizeof logical, &logical))
        SetTextFont(logical, repaint);
}

void CODButton::SetTextFont(const LOGFONTA& logical, BOOL repaint)
{
    font = logical;
    Repaint(repaint);
}

DWORD CODButton::SetButtonCursor(UINT id, BOOL repaint)
{
    // The old cursor goes first, so id 0 or a failed load leaves the button with the normal
    // cursor. It was loaded without sharing, hence the button must destroy it.
    if (cursor) {
        DestroyCursor(cursor);
        cursor = nullptr;
    }
    DWORD result = kOk;
    if (id) {
        cursor = HCURSOR(LoadImageA(ODGetResourceInstance(), MAKEINTRESOURCEA(id), IMAGE_CURSOR, 0, 0, 0));
        if (!cursor)
            result = kLoadFailed;
    }
    Repaint(repaint);
    return result;
}

DWORD CODButton::SetHoverWhenInactive(BOOL value)
{
    hoverWhenInactive = value;
    return kOk;
}

// ---- State ----

DWORD CODButton::SetCheck(int check, BOOL repaint)
{
    // A check button stores 0 or 1, a radio button the value as given, and a push button ignores
    // the call.
    if (checkKind)
        checkState = check ? 1 : 0;
    else if (radioKind)
        checkState = check;
    Repaint(repaint);
    return kOk;
}

LRESULT CODButton::OnSetCheck(WPARAM check, LPARAM)
{
    // The indeterminate state has no look of its own and counts as checked.
    SetCheck(check == BST_CHECKED || check == BST_INDETERMINATE ? 1 : 0, TRUE);
    return 0;
}

LRESULT CODButton::OnGetCheck(WPARAM, LPARAM) { return GetCheck(); }

LRESULT CODButton::OnSetStyle(WPARAM style, LPARAM redraw)
{
    // A dialog sends this message when the default button changes. The type is noted in isDefault,
    // while the window itself stays owner-drawn; otherwise the system would take over the
    // painting.
    const UINT type = UINT(style) & 0x0F;
    if (type == BS_DEFPUSHBUTTON)
        isDefault = TRUE;
    else if (type == BS_PUSHBUTTON)
        isDefault = FALSE;
    return CButton::DefWindowProc(BM_SETSTYLE, (style & ~WPARAM(0x1F)) | BS_OWNERDRAW, redraw);
}

UINT CODButton::OnGetDlgCode()
{
    UINT code = CButton::OnGetDlgCode();
    // The dialog asks here which button Enter presses. The window style no longer says so, and
    // isDefault answers instead.
    code |= isDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON;
    if (radioKind)
        code |= DLGC_RADIOBUTTON;
    return code;
}

// The empty brush keeps the system from filling the background, which DrawItem paints itself.
HBRUSH CODButton::CtlColor(CDC*, UINT) { return HBRUSH(GetStockObject(NULL_BRUSH)); }

// ---- Link, sound, tooltip ----

DWORD CODButton::SetLink(LPCSTR value)
{
    // Emptied first, so NULL removes the link and OnClicked has nothing to open.
    link[0] = '\0';
    if (value) {
        // strncpy does not end a string that fills the buffer, so the last byte is set by hand; a
        // longer link is cut.
        std::strncpy(link, value, sizeof link - 1);
        link[sizeof link - 1] = '\0';
    }
    return kOk;
}

DWORD CODButton::SetSound(LPCSTR sound, HMODULE module, BOOL onClick, BOOL async)
{
    // Slot 0 plays when the pointer enters, slot 1 on a click. Clearing the slot first means that
    // a NULL sound turns it off.
    SoundSlot& slot = sounds[onClick ? 1 : 0];
    slot = {};
    if (!sound)
        return kOk;
    if (module && IS_INTRESOURCE(sound)) {
        slot.sound = sound;  // a resource id stays an id
    } else {
        // Copies the name so that the caller's string may go away. The slot was zeroed above and
        // one byte less than its size is copied, so the name is always terminated.
        std::strncpy(slot.name, sound, sizeof slot.name - 1);
        slot.sound = slot.name;
    }
    slot.module = module;
    // With SND_NODEFAULT a sound that cannot be found stays silent instead of playing the system's
    // default sound.
    slot.flags = (module ? SND_RESOURCE : SND_FILENAME) | SND_NODEFAULT | SND_NOWAIT | (async ? SND_ASYNC : 0);
    return kOk;
}

void CODButton::PlaySlot(int slot) const
{
    const SoundSlot& s = sounds[slot];
    if (s.sound)
        ODPlaySound(s.sound, s.module, s.flags);
}

void CODButton::InitTooltip()
{
    // Created on first need and once only; it starts inactive until SetTooltipText or
    // ActivateTooltip switches it on.
    if (tooltip.GetSafeHwnd())
        return;
    tooltip.Create(this, balloonTooltip);
    tooltip.SetDirection(1, -1);
    tooltip.Activate(FALSE);
}

void CODButton::SetTooltipText(LPCSTR text, BOOL activate)
{
    if (!text || !m_hWnd)
        return;
    InitTooltip();
    // The button is registered once, with the client area it has at that moment; later calls
    // replace the text alone.
    if (tooltip.GetToolCount() == 0) {
        RECT client;
        GetClientRect(&client);
        tooltip.AddTool(this, text, &client, 1);
    }
    tooltip.UpdateTipText(text, this, 1);
    tooltip.Activate(activate);
}

void CODButton::SetTooltipText(UINT stringId, BOOL activate)
{
    CString text;
    text.LoadString(ODGetResourceInstance(), stringId);
    // A string that is missing or empty leaves the present tooltip as it was.
    if (!text.IsEmpty())
        SetTooltipText(LPCSTR(text), activate);
}

void CODButton::ActivateTooltip(BOOL activate)
{
    if (tooltip.GetToolCount() > 0)
        tooltip.Activate(activate);
}

DWORD CODButton::UseBalloonTooltip(BOOL balloon)
{
    balloonTooltip = balloon;
    tooltip.SetStyles(7, -1);
    return kOk;
}

// ---- Background ----

DWORD CODButton::RefreshBackground(BOOL repaint)
{
    // Switches to the transparent background and throws the old snapshot away; the next paint
    // takes a new one. To be called when what lies behind the button has changed.
    drawTransparent = TRUE;
    delete background;
    background = nullptr;
    Repaint(repaint);
    return kOk;
}

void CODButton::TakeSnapshot(CDC* source)
{
    RECT client;
    GetClientRect(&client);
    // The source is in the parent's coordinates, so the client area is mapped there to find the
    // pixels behind the button.
    RECT inParent = client;
    ::MapWindowPoints(m_hWnd, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&inParent), 2);
    CDC memory;
    CBitmap copy;
    if (!memory.CreateCompatibleDC(source) || !copy.CreateCompatibleBitmap(source, client.right, client.bottom))
        return;
    CBitmap* old = memory.SelectObject(&copy);
    memory.BitBlt(0, 0, client.right, client.bottom, source, inParent.left, inParent.top, SRCCOPY);
    // The bitmap is taken out of the DC before its pixels are read, as GDI wants for a bitmap that
    // is still selected.
    memory.SelectObject(old);
    auto* taken = new CKOMemBitmap;
    // The old snapshot is replaced only when the new one succeeded.
    if (!taken->CreateFromBitmap(HBITMAP(copy.GetSafeHandle()))) {
        delete taken;
        return;
    }
    delete background;
    background = taken;
}

DWORD CODButton::CaptureBackground(CDC* dc)
{
    // Accepted only in transparent mode, which RefreshBackground turns on; dc must use the
    // parent's coordinates.
    if (!drawTransparent || !dc || !m_hWnd)
        return kBadParameter;
    TakeSnapshot(dc);
    return kOk;
}

void CODButton::PaintBackgroundSnapshot(CDC* dc, const RECT& item)
{
    // Takes the snapshot at the first paint after RefreshBackground. If that fails, nothing is
    // painted and the next paint tries again.
    if (!background) {
        CWnd* parent = GetParent();
        if (!parent || !parent->GetSafeHwnd())
            return;
        CClientDC parentDC(parent);
        TakeSnapshot(&parentDC);
    }
    if (!background)
        return;
    const GdiObject<HBITMAP> picture(background->CreateBitmap());
    if (!picture.Get())
        return;
    const MemoryDC memory(dc->GetSafeHdc(), picture.Get());
    if (memory.Ready())
        ::BitBlt(dc->GetSafeHdc(), item.left, item.top, background->GetWidth(), background->GetHeight(), memory, 0, 0,
                 SRCCOPY);
}

// ---- Painting ----

int CODButton::ChosenSlot(BOOL isPressed, BOOL outFilled) const
{
    // For check and radio buttons the picture shows the checked state, so hovering does not change
    // it; a push button shows "in" while hovered too.
    const BOOL inShown = (checkKind || radioKind) ? isPressed : (isPressed || hover);
    if (inShown)
        return 0;
    // A button with one picture shows it in both states.
    return outFilled ? 1 : 0;
}

void CODButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* target = CDC::FromHandle(item->hDC);
    RECT box;
    target->GetClipBox(&box);
    CODMemDC dc(target, &box, FALSE);
    const GdiObject<HRGN> region(CreateRectRgn(0, 0, 0, 0));
    if (::GetWindowRgn(m_hWnd, region.Get()) != ERROR) {
        // The window region counts from the window's corner, the memory bitmap from the corner of
        // the clip box, hence the shift: with box.left at 10, column 10 of the window is column 0
        // of the bitmap.
        OffsetRgn(region.Get(), -box.left, -box.top);
        SelectClipRgn(dc, region.Get());  // selects a copy
    }
    dc.SetBkMode(TRANSPARENT);

    const UINT state = item->itemState;
    // checkState feeds into pressed, so a checked button keeps its pressed look after the mouse is
    // released. For a push button menuShown does the same while its menu is open.
    if (checkKind)
        pressed = (state & ODS_SELECTED) || checkState;
    else if (radioKind)
        pressed = (state & ODS_CHECKED) || checkState;
    else
        pressed = (state & ODS_SELECTED) || menuShown;
    focused = (state & ODS_FOCUS) != 0;
    disabled = (state & ODS_DISABLED) != 0;

    // A working copy: DrawBackground may shrink it so that the border falls inside the default
    // frame. Pictures and caption are laid out in the full item.
    RECT rect = item->rcItem;
    if (drawTransparent)
        PaintBackgroundSnapshot(&dc, rect);
    else
        DrawBackground(&dc, &rect);
    DrawBorder(&dc, &rect);

    CString caption;
    GetWindowText(caption);
    // Passed along the chain: the picture's layout takes its share away, DrawText shrinks the rest
    // to the text, and the focus rectangle is drawn around what is left.
    RECT captionRect = item->rcItem;
    const BOOL hasTitle = !caption.IsEmpty();
    if (icons[0].icon)
        DrawIcon(&dc, hasTitle, item->rcItem, &captionRect, pressed, disabled);
    if (bitmaps[0].surface->GetBits()) {
        dc.SetBkColor(RGB(255, 255, 255));
        DrawBitmap(&dc, hasTitle, item->rcItem, &captionRect, pressed, disabled);
    }
    if (hasTitle) {
        CFont captionFont;
        captionFont.CreateFontIndirect(&font);
        CFont* old = dc.SelectObject(&captionFont);
        DrawText(&dc, caption, item->rcItem, &captionRect, pressed, disabled);
        // The old font goes back before captionFont is destroyed, as a font must not be deleted
        // while it is selected.
        dc.SelectObject(old);
    }
    if (focused && (!flat || flatFocus)) {
        RECT focus = captionRect;
        InflateRect(&focus, 1, 1);
        dc.DrawFocusRect(&focus);
    }
}

DWORD CODButton::DrawBackground(CDC* dc, RECT* rect)
{
    // A raised button with the focus, or the default one, gets a black outline. The rectangle
    // shrinks by one pixel for the caller as well, so DrawBorder stays inside the outline.
    if (!flat && (focused || isDefault)) {
        CBrush black(RGB(0, 0, 0));
        dc->FrameRect(rect, &black);
        InflateRect(rect, -1, -1);
    }
    // Hover and pressed come before focus, and focus before the normal colour.
    const COLORREF fill = (hover || pressed) ? colours[kBkIn] : focused ? colours[kBkFocus] : colours[kBkOut];
    if (fill == kNoColour)
        return kOk;
    // A shaped window is filled along its region, a plain one as a rectangle.
    const GdiObject<HRGN> region(CreateRectRgn(0, 0, 0, 0));
    if (::GetWindowRgn(m_hWnd, region.Get()) != ERROR) {
        CBrush brush(fill);
        ::FillRgn(*dc, region.Get(), brush);
    } else {
        dc->FillSolidRect(rect, fill);
    }
    return kOk;
}

DWORD CODButton::DrawBorder(CDC* dc, RECT* rect)
{
    if ((GetStyle() & WS_BORDER) && colours[kSolidBorder] != kNoColour) {
        CBrush brush(colours[kSolidBorder]);
        const GdiObject<HRGN> region(CreateRectRgn(0, 0, 0, 0));
        if (::GetWindowRgn(m_hWnd, region.Get()) != ERROR)
            ::FrameRgn(*dc, region.Get(), brush, 1, 1);
        else
            dc->FrameRect(rect, &brush);
    }
    const RECT& r = *rect;
    if (pressed) {
        // A pressed flat button swaps the two edge colours it shows when hovered, which makes it
        // look sunken.
        if (flat) {
            if (drawBorder)
                dc->Draw3dRect(rect, colours[k3DBottomRight], colours[k3DTopLeft]);
        } else {
            CBrush shadow(GetSysColor(COLOR_BTNSHADOW));
            dc->FrameRect(rect, &shadow);
        }
        return kOk;
    }
    if (flat) {
        if (hover && drawBorder)
            dc->Draw3dRect(rect, colours[k3DTopLeft], colours[k3DBottomRight]);
        return kOk;
    }
    // Two nested bevels, light at the top left and dark at the bottom right. Polyline leaves out
    // the last point of a line, so the end points lie one pixel beyond the last one wanted.
    struct Line {
        int colour;
        POINT points[3];
    } lines[] = {
        {COLOR_3DHILIGHT, {{r.left, r.bottom - 1}, {r.left, r.top}, {r.right, r.top}}},
        {COLOR_3DLIGHT, {{r.left + 1, r.bottom - 1}, {r.left + 1, r.top + 1}, {r.right, r.top + 1}}},
        {COLOR_3DDKSHADOW, {{r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1}, {r.right - 1, r.top - 1}}},
        {COLOR_BTNSHADOW, {{r.left + 1, r.bottom - 2}, {r.right - 2, r.bottom - 2}, {r.right - 2, r.top}}},
    };
    for (const Line& line : lines) {
        CPen pen(PS_SOLID, 1, GetSysColor(line.colour));
        CPen* old = dc->SelectObject(&pen);
        dc->Polyline(line.points, 3);
        // The pen is deselected before it is destroyed at the end of the turn.
        dc->SelectObject(old);
    }
    return kOk;
}

// Returns the picture's place and, when there is a title, cuts its share off captionRect. The
// pressed offset is applied to the picture only; DrawText moves the caption by the same amount.
RECT CODButton::LayoutImage(BOOL hasTitle, const RECT& item, RECT* captionRect, BOOL isPressed, int width,
                            int height) const
{
    RECT image = item;
    const int itemW = item.right - item.left, itemH = item.bottom - item.top;
    auto centreAcross = [&] { image.left += (itemW - width) / 2; };
    auto centreDown = [&] { image.top += (itemH - height) / 2; };
    switch (imageAlign) {
    case 0:
        if (hasTitle) {
            image.left += marginX;
            // With a margin of 4 and a picture 16 wide, the caption starts 20 further right.
            captionRect->left += marginX + width;
        } else {
            centreAcross();
        }
        centreDown();
        break;
    case 1:
        centreAcross();
        if (hasTitle) {
            image.top = marginY;
            captionRect->top += height;
        } else {
            centreDown();
        }
        break;
    case 2:
        if (hasTitle) {
            // The right edge is computed while left still has its old value. From 0 to 100 with
            // margin 4 and width 16, the caption runs from 4 to 80, where the picture begins.
            captionRect->right = captionRect->right - captionRect->left - marginX - width;
            captionRect->left = marginX;
            RECT client = {0, 0, 0, 0};
            ::GetClientRect(m_hWnd, &client);
            image.left = client.right - marginX - width;
            centreDown();
        } else {
            centreAcross();
        }
        break;
    default: break;
    }
    image.right = image.left + width;
    image.bottom = image.top + height;
    // For check and radio buttons pressed means checked, and a checked button should not sit lower
    // than its neighbours.
    if (isPressed && !checkKind && !radioKind)
        OffsetRect(&image, pressedOffsetX, pressedOffsetY);
    return image;
}

void CODButton::DrawIcon(CDC* dc, BOOL hasTitle, const RECT& item, RECT* captionRect, BOOL isPressed, BOOL isDisabled)
{
    // An icon is drawn where the layout puts it, unlike a bitmap, which DrawBitmap paints from the
    // corner.
    const IconSlot& slot = icons[ChosenSlot(isPressed, icons[1].icon != nullptr)];
    const RECT image = LayoutImage(hasTitle, item, captionRect, isPressed, slot.width, slot.height);
    dc->DrawState(CPoint(image.left, image.top), CSize(slot.width, slot.height), slot.icon,
                  DSS_NORMAL | (isDisabled ? DSS_DISABLED : 0));
}

void CODButton::DrawBitmap(CDC* dc, BOOL hasTitle, const RECT& item, RECT* captionRect, BOOL isPressed, BOOL)
{
    const BitmapSlot& slot = bitmaps[ChosenSlot(isPressed, bitmaps[1].surface->GetBits() != nullptr)];
    // The layout places the caption beside the picture; the picture itself is drawn from the
    // button's top-left corner, whatever the alignment or the pressed offset (the skins' button
    // pictures are the whole button).
    LayoutImage(hasTitle, item, captionRect, isPressed, slot.width, slot.height);
    const RECT source = {0, 0, slot.width, slot.height};
    if (slot.transparent == kNoColour) {
        slot.surface->Draw(*dc, &source, item.left, item.top);
    } else {
        // The key belongs to the slot and is set before each drawing, since the two pictures may
        // have different ones.
        slot.surface->SetColorKey(slot.transparent);
        slot.surface->DrawTransparent(*dc, &source, item.left, item.top);
    }
}

void CODButton::DrawText(CDC* dc, LPCSTR text, const RECT&, RECT* captionRect, BOOL isPressed, BOOL isDisabled)
{
    if (isPressed && !checkKind && !radioKind)
        OffsetRect(captionRect, pressedOffsetX, pressedOffsetY);
    // DT_CALCRECT below overwrites captionRect with the size of the text, so the space available
    // is saved first.
    const RECT centre = *captionRect;
    dc->DrawText(text, -1, captionRect, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    // Half of the free height goes above the text: 40 available and 16 used give 12, plus the text
    // offset.
    const int dy = ((centre.bottom - centre.top) - (captionRect->bottom - captionRect->top)) / 2 + textOffsetY;
    const int dx = centreText
                       ? ((centre.right - centre.left) - (captionRect->right - captionRect->left)) / 2 + textOffsetX
                       : textOffsetX;
    OffsetRect(captionRect, dx, dy);
    // Disabled wins over hover, and hover over focus, in the same order for text and background
    // colour.
    if (isDisabled) {
        dc->SetTextColor(RGB(128, 128, 128));
    } else if (hover) {
        dc->SetTextColor(colours[kFgIn]);
        dc->SetBkColor(colours[kBkIn]);
    } else if (focused) {
        dc->SetTextColor(colours[kFgFocus]);
        dc->SetBkColor(colours[kBkFocus]);
    } else {
        dc->SetTextColor(colours[kFgOut]);
        dc->SetBkColor(colours[kBkOut]);
    }
    dc->DrawText(text, -1, captionRect, DT_WORDBREAK | DT_CENTER);
}

// ---- Mouse, focus, click ----

void CODButton::EndHover()
{
    // The one place where a hover ends. Without a hover it does nothing, so the handlers may call
    // it freely without causing extra repaints.
    if (!flat || !hover)
        return;
    hover = FALSE;
    Repaint();
}

BOOL CODButton::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    if (cursor) {
        ::SetCursor(cursor);
        // TRUE tells the system that the cursor is set; the base class would put its own in place.
        return TRUE;
    }
    return CButton::OnSetCursor(wnd, hitTest, message);
}

void CODButton::OnKillFocus(CWnd* next)
{
    CButton::OnKillFocus(next);
    EndHover();
}

void CODButton::OnCancelMode()
{
    CButton::OnCancelMode();
    EndHover();
}

void CODButton::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    CButton::OnActivate(state, other, minimized);
    // The pointer may still lie over the button when its window goes inactive, so the hover is
    // ended here without waiting for a leave message.
    if (state == WA_INACTIVE)
        EndHover();
}

void CODButton::OnEnable(BOOL enable)
{
    CButton::OnEnable(enable);
    if (enable)
        return;
    // Only a button that holds the focus hands it on; other controls keep theirs.
    if (::GetFocus() == m_hWnd) {
        CWnd* parent = GetParent();
        if (parent && parent->GetSafeHwnd()) {
            CWnd* next = parent->GetNextDlgTabItem(this);
            // When no other control can take the focus, the search may come back to this button;
            // the parent takes it then.
            if (next && next->GetSafeHwnd() && next->GetSafeHwnd() != m_hWnd)
                next->SetFocus();
            else
                parent->SetFocus();
        }
    }
    EndHover();
}

void CODButton::OnMouseMove(UINT flags, CPoint point)
{
    CButton::OnMouseMove(flags, point);
    if (!flat)
        return;
    // A drag that began elsewhere does not light up the button as it passes.
    if ((flags & MK_LBUTTON) && !hover)
        return;
    POINT screen;
    ::GetCursorPos(&screen);
    // Checks the true cursor position, because a button that has captured the mouse still gets
    // moves after the pointer has left it.
    if (::WindowFromPoint(screen) != m_hWnd) {
        EndHover();
        return;
    }
    // Already hovering, or the thread has no active window and hovering in that case is not
    // allowed.
    if (hover || !(hoverWhenInactive || ::GetActiveWindow()))
        return;
    hover = TRUE;
    Repaint();
    PlaySlot(0);
    // The system sends one leave message per request, so it is asked for anew at each entry.
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hWnd, 0};
    ::TrackMouseEvent(&track);
}

void CODButton::OnMouseLeave() { EndHover(); }

void CODButton::OnSysColorChange()
{
    CButton::OnSysColorChange();
    // Goes back to the class colours and clears the marks, so colours set on this button alone are
    // lost here.
    ResetColors(TRUE, FALSE);
}

// Runs on the button's own click notification; returning FALSE lets the notification go on to the
// parent. A check button ends after its toggle, while a radio button goes on and may open a menu
// or link as well. A menu takes precedence over a link.
BOOL CODButton::OnClicked()
{
    SetFocus();
    PlaySlot(1);
    if (radioKind) {
        checkState = 1;
        Repaint();
        CWnd* parent = GetParent();
        if (parent && parent->GetSafeHwnd()) {
            // The walk comes back to this button; the bound keeps a broken chain from looping.
            CWnd* other = parent->GetNextDlgGroupItem(this);
            for (int steps = 0; other && other->GetSafeHwnd() != m_hWnd && steps < 4096; ++steps) {
                // Finds only windows that already have an object, so a foreign control in the
                // group gives NULL and is skipped.
                auto* button = dynamic_cast<CODButton*>(CWnd::FromHandlePermanent(other->GetSafeHwnd()));
                if (button && button->radioKind && button->checkState)
                    button->SetCheck(0, TRUE);
                other = parent->GetNextDlgGroupItem(other);
            }
        }
        Repaint();
    }
    if (checkKind) {
        checkState = checkState ? 0 : 1;
        Repaint();
        return FALSE;
    }
    if (menu.GetSafeHmenu()) {
        OpenMenu();
        return FALSE;
    }
    if (link[0])
        OpenProgramLink(link);
    return FALSE;
}

void CODButton::OpenMenu()
{
    // Keeps the button drawn as pressed while the menu is open, since TrackPopupMenu returns only
    // when it closes.
    menuShown = TRUE;
    Repaint();
    CMenu* popup = menu.GetSubMenuAt(0);
    // Sent before the menu opens and waited for, so the receiver can still change its items; the
    // popup comes as wParam.
    if (menuCallback.window)
        ::SendMessageA(menuCallback.window, menuCallback.message, WPARAM(popup), menuCallback.lParam);
    RECT r;
    GetWindowRect(&r);
    // TPM_RETURNCMD gives back the chosen id instead of sending it; 0 means that nothing was
    // chosen.
    const UINT command =
        popup ? UINT(::TrackPopupMenu(popup->GetSafeHmenu(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, r.left,
                                      r.bottom, 0, m_hWnd, nullptr))
              : 0;
    menuShown = FALSE;
    Repaint();
    // Posted rather than sent, so the command runs after this click has been dealt with.
    if (command && menuOwner)
        ::PostMessageA(menuOwner, WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

DWORD CODButton::SetPopupMenu(UINT menuId, HWND owner, BOOL xpLook, UINT toolbarId, int iconCx, int iconCy,
                              COLORREF toolbarBackground, BOOL repaint)
{
    // The old menu goes first, so a menuId of 0 just removes it. The result is 0 for success and 1
    // when the menu or its images did not load.
    if (menu.GetSafeHmenu()) {
        menu.DestroyMenu();
        menuOwner = nullptr;
        menuShown = FALSE;
    }
    if (menuId == 0)
        return 0;
    MzMenu::SetDrawStyle(xpLook ? 1 : 0);
    // A menu that did not load whole is not kept, so no half menu ever opens.
    if (!menu.LoadMenu(menuId)) {
        menu.DestroyMenu();
        return 1;
    }
    if (toolbarId) {
        // Mask colour and image size are set before the images are loaded.
        menu.SetMaskColour(toolbarBackground);
        menu.SetImageSize(iconCx, iconCy);
        if (!menu.LoadToolbarImages(toolbarId)) {
            menu.DestroyMenu();
            return 1;
        }
    }
    // Set only once everything has loaded; after a failure there is neither a menu nor an owner.
    menuOwner = owner;
    Repaint(repaint);
    return 0;
}

DWORD CODButton::SetPopupMenuCallback(HWND window, UINT message, LPARAM lParam)
{
    menuCallback.window = window;
    menuCallback.message = message;
    menuCallback.lParam = lParam;
    return 0;
}

LRESULT CODButton::OnMenuChar(UINT character, UINT flags, CMenu* popup)
{
    // Mnemonics are looked up only in popups that MzMenu knows; others get the default handling.
    if (MzMenu::IsKnownPopup(dynamic_cast<MzMenu*>(popup)))
        return MzMenu::FindMnemonic(character, flags, popup);
    return Default();
}

void CODButton::OnMeasureItem(int id, LPMEASUREITEMSTRUCT item)
{
    if (item && item->CtlType == ODT_MENU) {
        // For an item that opens a submenu the id is the submenu's handle, so it is checked to be
        // a menu before it is looked up.
        const HMENU sub = reinterpret_cast<HMENU>(UINT_PTR(item->itemID));
        if (::IsMenu(sub) && MzMenu::IsKnownPopup(sub)) {
            menu.MeasureItem(item);
            return;
        }
    }
    CButton::OnMeasureItem(id, item);
}

// ---- Image helpers ----

COLORREF CODButton::DarkenColor(COLORREF colour, double factor)
{
    // factor is the share taken away, above 0 and up to 1, where 1 gives black; outside that range
    // the colour comes back unchanged.
    if (factor <= 0.0 || factor > 1.0)
        return colour;
    // With a factor of 0.25, 200 becomes 150 and 255 becomes 191, as the fraction is cut off.
    auto dark = [factor](int c) { return int(c - c * factor); };
    return RGB(dark(GetRValue(colour)), dark(GetGValue(colour)), dark(GetBValue(colour)));
}

COLORREF CODButton::GrayColor(COLORREF colour)
{
    // Weighted by how bright the eye sees each channel: (200, 100, 50) gives 59.8 + 58.7 + 5.7 =
    // 124.2, so grey 124.
    const BYTE grey = BYTE(0.299 * GetRValue(colour) + 0.587 * GetGValue(colour) + 0.114 * GetBValue(colour));
    return RGB(grey, grey, grey);
}

// Leaves the source as it is; the caller owns the new bitmap, which is NULL when the pixels cannot
// be read.
HBITMAP CODButton::CreateDarkerBitmap(HBITMAP bitmap, int width, int height, COLORREF key)
{
    return TransformBitmap(bitmap, width, height, key, [](COLORREF c) { return DarkenColor(c, 0.25); });
}

HBITMAP CODButton::CreateGrayBitmap(HBITMAP bitmap, int width, int height, COLORREF key)
{
    return TransformBitmap(bitmap, width, height, key, GrayColor);
}

HICON CODButton::CreateDarkerIcon(HICON icon)
{
    return TransformIcon(icon, [](COLORREF c) { return DarkenColor(c, 0.25); });
}

HICON CODButton::CreateGrayIcon(HICON icon) { return TransformIcon(icon, GrayColor); }

// Returns a monochrome mask with 1 where the bitmap has the key colour, and blackens those pixels
// in the given bitmap itself. The caller owns the mask, and the bitmap must not be selected into a
// DC.
HBITMAP CODButton::CreateBitmapMask(HBITMAP bitmap, int width, int height, COLORREF key)
{
    std::vector<DWORD> pixels = ReadPixels(bitmap, width, height);
    if (pixels.empty())
        return nullptr;
    // A width of 17 needs two words, so 4 bytes a row.
    const int stride = ((width + 15) / 16) * 2;  // monochrome rows are WORD-aligned
    std::vector<BYTE> bits(size_t(stride) * size_t(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            DWORD& p = pixels[size_t(y) * size_t(width) + size_t(x)];
            if (PixelColour(p) == key) {
                // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1 of the row.
                bits[size_t(y) * size_t(stride) + size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
                p = 0;
            }
        }
    HBITMAP mask = ::CreateBitmap(width, height, 1, 1, bits.data());
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC screen = ::GetDC(nullptr);
    // Writes the blackened pixels back into the caller's bitmap.
    SetDIBits(screen, bitmap, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    return mask;
}
