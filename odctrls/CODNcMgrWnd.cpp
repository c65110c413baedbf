// CODNcMgrWnd: border, background image, redraw switch and theme handling. Rests on the
// class-library windows, the foundation's memory bitmap and image loading, and ODSkin.
#include "CODNcMgrWnd.h"

#include <cstring>

#include "CSBContainerWnd.h"
#include "GdiHandles.h"
#include "ImageDecode.h"
#include "KOMemBitmap.h"
#include "ODCtrlLib.h"
#include "ODSkin.h"

// Keeps a window's border, background picture and redraw state for the classes derived from it.
// The border colour starts from the class-wide colorBorder, which LoadSkin reads; once
// SetBorderColor has been called, the skin no longer replaces it. WM_NCPAINT runs the default
// painting first and PaintBorder over it, both only while the window is visible and redraw is on.
// The picture loaders all end in SetBkImage, which copies the bitmap into bkImage for DrawBkImage
// to draw later.
IMPLEMENT_DYNAMIC(CODNcMgrWnd, CWnd)

BEGIN_MESSAGE_MAP(CODNcMgrWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_NCPAINT()
END_MESSAGE_MAP()

COLORREF CODNcMgrWnd::colorBorder = 0x00FF0000;

CODNcMgrWnd::CODNcMgrWnd() : borderColor(colorBorder), bkImage(std::make_unique<CKOMemBitmap>()) {}

CODNcMgrWnd::~CODNcMgrWnd() { bkImage->Destroy(); }

void CODNcMgrWnd::LoadSkin() { colorBorder = ODGetSkinColor("ODNcMgrWnd", "ColorBorder", colorBorder); }

BOOL CODNcMgrWnd::IsSBContainerWnd(const CObject* object)
{
    // The exact name is compared, so a class derived from CSBContainerWnd does not match. A null
    // object gives FALSE, which covers a window without a parent.
    return object && std::strcmp(object->GetRuntimeClass()->m_lpszClassName, "CSBContainerWnd") == 0;
}

void CODNcMgrWnd::SetRedraw(BOOL value)
{
    redraw = value;
    SendMessage(WM_SETREDRAW, value);
    CWnd* parent = GetParent();
    if (IsSBContainerWnd(parent)) {
        auto* container = static_cast<CSBContainerWnd*>(parent);
        for (int bar = 0; bar < 2; ++bar)
            if (CWnd* ctrl = container->GetScrollBarCtrl(bar); ctrl && ctrl->m_hWnd)
                ctrl->SendMessage(WM_SETREDRAW, value);
    }
    if (value) {
        Invalidate(TRUE);
        UpdateWindow();
    }
}

void CODNcMgrWnd::SetBorderColor(COLORREF colour, BOOL repaint)
{
    borderColorSet = TRUE;
    if (colour == borderColor)
        return;
    borderColor = colour;
    if (repaint && m_hWnd && IsWindowVisible() && redraw) {
        // The base class is called directly so that the standard frame is drawn at once, with 1
        // standing for the whole window. PaintBorder must come second, or the frame would cover
        // its line.
        CWnd::DefWindowProc(WM_NCPAINT, 1, 0);
        PaintBorder();
    }
}

void CODNcMgrWnd::RefreshBorder()
{
    if (!borderColorSet)
        borderColor = colorBorder;
    PostMessage(WM_NCPAINT, 0, 0);
}

HBITMAP ODLoadBitmapResource(UINT id)
{
    return HBITMAP(::LoadImageA(ODGetResourceInstance(), MAKEINTRESOURCEA(LOWORD(id)), IMAGE_BITMAP, 0, 0, 0));
}

HBITMAP ODLoadTypedImageResource(UINT id, LPCSTR typeName, int typeIndex, WORD language)
{
    LPCSTR type = typeName ? typeName : ODGetImageResType(typeIndex);
    return type ? LoadImageBitmap(ODGetResourceInstance(), MAKEINTRESOURCEA(LOWORD(id)), type, language) : nullptr;
}

HBITMAP ODLoadImageFileBitmap(LPCSTR path) { return path ? LoadImageBitmap(nullptr, path, nullptr, 0) : nullptr; }

BOOL ODCopyBitmapInto(CKOMemBitmap& surface, BOOL deleteSource, HBITMAP bitmap)
{
    // The guard deletes the bitmap when the function returns, after the copy and also when the
    // copy fails. With deleteSource FALSE it holds null and the caller keeps the bitmap.
    const GdiObject<HBITMAP> given(deleteSource ? bitmap : nullptr);
    surface.Destroy();
    return bitmap ? surface.CreateFromBitmap(bitmap) : FALSE;
}

BOOL CODNcMgrWnd::SetBkImage(BOOL deleteSource, HBITMAP bitmap, int drawMode, BOOL repaint)
{
    const BOOL copied = ODCopyBitmapInto(*bkImage, deleteSource, bitmap);
    bkDrawMode = drawMode;
    if (repaint && m_hWnd)
        Invalidate(TRUE);
    return copied;
}

BOOL CODNcMgrWnd::LoadBkBitmap(UINT id, int drawMode, BOOL repaint)
{
    return SetBkImage(TRUE, ODLoadBitmapResource(id), drawMode, repaint);
}

BOOL CODNcMgrWnd::LoadBkImage(UINT id, int drawMode, LPCSTR typeName, int typeIndex, WORD language, BOOL repaint)
{
    return SetBkImage(TRUE, ODLoadTypedImageResource(id, typeName, typeIndex, language), drawMode, repaint);
}

BOOL CODNcMgrWnd::LoadBkImageFile(LPCSTR path, int drawMode, BOOL repaint)
{
    return SetBkImage(TRUE, ODLoadImageFileBitmap(path), drawMode, repaint);
}

BOOL CODNcMgrWnd::HasBkImage() const { return bkImage->GetBits() != nullptr; }

void CODNcMgrWnd::DrawBkImage(CDC* dc, const RECT* rect)
{
    if (!HasBkImage())
        return;
    const GdiObject<HBITMAP> copy(bkImage->CreateBitmap());
    ODDrawBitmap(dc, rect, copy.Get(), bkDrawMode);
}

int CODNcMgrWnd::OnCreate(LPCREATESTRUCTA cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    RefreshBorder();
    ODMarkControlWindow(m_hWnd, "ODNcMgrWnd", kODNcMgrWndCode);
    return 0;
}

void CODNcMgrWnd::OnNcPaint()
{
    if (!m_hWnd || !IsWindowVisible() || !redraw)
        return;
    Default();
    PaintBorder();
}

void CODNcMgrWnd::PaintBorder()
{
    if (!m_hWnd || !IsWindowVisible() || !redraw || !(GetStyle() & WS_BORDER))
        return;
    // GetWindowRgn returns ERROR for a window without a region, so another result means a shaped
    // window, whose outline a plain rectangle would not follow.
    if (::GetWindowRgn(m_hWnd, GdiObject<HRGN>(::CreateRectRgn(0, 0, 0, 0)).Get()) != ERROR)
        return;
    RECT window;
    GetWindowRect(&window);
    HDC dc = ::GetWindowDC(m_hWnd);
    {
        const GdiObject<HPEN> pen(::CreatePen(PS_SOLID, 1, borderColor));
        // The null brush leaves the inside untouched. The inner block ends before ReleaseDC, so
        // the guards finish while the DC is still valid.
        const SelectedObject penIn(dc, pen.Get()), brushIn(dc, ::GetStockObject(NULL_BRUSH));
        ::Rectangle(dc, 0, 0, window.right - window.left, window.bottom - window.top);
    }
    ::ReleaseDC(m_hWnd, dc);
}

LRESULT CODNcMgrWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The class colour is reloaded before RefreshBorder, which copies it unless one was set by
    // hand.
    if (message == ODRegisterThemeMsg()) {
        LoadSkin();
        RefreshBorder();
        Invalidate(TRUE);
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
