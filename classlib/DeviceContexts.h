// CDC and the scoped device contexts: CPaintDC (BeginPaint/EndPaint), CClientDC, CWindowDC.
// A CDC made by CreateCompatibleDC or CreateDC is deleted with it; before a DC goes, the
// objects that were selected into it first are selected back, so the caller's bitmaps,
// fonts and pens are free to be deleted afterwards in any order.
#pragma once
#include "CString.h"
#include "GdiObjects.h"

class CWnd;

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    CDC() = default;
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    ~CDC() override;

    HDC m_hDC = nullptr;
    // The DC that attribute queries go to; the output DC unless a printing DC sets another.
    HDC m_hAttribDC = nullptr;
    // Set by whoever attaches a printer DC; drawing helpers then draw straight through.
    BOOL m_bPrinting = FALSE;
    BOOL IsPrinting() const { return m_bPrinting; }
    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    BOOL Attach(HDC dc);
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL CreateDC(const char* driver, const char* device, const char* output, const DEVMODEA* mode);
    BOOL DeleteDC();
    static CDC* FromHandle(HDC dc);

    CGdiObject* SelectObject(CGdiObject* object);
    CPen* SelectObject(CPen* pen) { return static_cast<CPen*>(Select(pen, OBJ_PEN)); }
    CBrush* SelectObject(CBrush* brush) { return static_cast<CBrush*>(Select(brush, OBJ_BRUSH)); }
    CFont* SelectObject(CFont* font) { return static_cast<CFont*>(Select(font, OBJ_FONT)); }
    CBitmap* SelectObject(CBitmap* bitmap) { return static_cast<CBitmap*>(Select(bitmap, OBJ_BITMAP)); }
    int SelectObject(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? HRGN(*region) : nullptr); }
    CGdiObject* SelectStockObject(int index);
    int SelectClipRgn(CRgn* region) { return SelectObject(region); }
    int SelectClipRgn(CRgn* region, int mode)
    {
        return ::ExtSelectClipRgn(m_hDC, region ? HRGN(*region) : nullptr, mode);
    }
    CBitmap* GetCurrentBitmap() const { return CBitmap::FromHandle(HBITMAP(::GetCurrentObject(m_hDC, OBJ_BITMAP))); }
    CFont* GetCurrentFont() const { return CFont::FromHandle(HFONT(::GetCurrentObject(m_hDC, OBJ_FONT))); }

    BOOL BitBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, DWORD rop)
    {
        return ::BitBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, rop);
    }
    BOOL StretchBlt(int x, int y, int w, int h, CDC* src, int sx, int sy, int sw, int sh, DWORD rop)
    {
        return ::StretchBlt(m_hDC, x, y, w, h, src ? src->m_hDC : nullptr, sx, sy, sw, sh, rop);
    }
    BOOL PatBlt(int x, int y, int w, int h, DWORD rop) { return ::PatBlt(m_hDC, x, y, w, h, rop); }
    void FillRect(const RECT* r, CBrush* brush) { ::FillRect(m_hDC, r, *brush); }
    void FillSolidRect(const RECT* r, COLORREF colour);
    void FillSolidRect(int x, int y, int w, int h, COLORREF colour);
    void FrameRect(const RECT* r, CBrush* brush) { ::FrameRect(m_hDC, r, *brush); }
    void Draw3dRect(const RECT* r, COLORREF topLeft, COLORREF bottomRight);
    void DrawFocusRect(const RECT* r) { ::DrawFocusRect(m_hDC, r); }
    BOOL FillRgn(CRgn* region, CBrush* brush) { return ::FillRgn(m_hDC, *region, *brush); }
    BOOL FrameRgn(CRgn* region, CBrush* brush, int w, int h) { return ::FrameRgn(m_hDC, *region, *brush, w, h); }
    BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
    BOOL Rectangle(const RECT* r) { return Rectangle(r->left, r->top, r->right, r->bottom); }
    BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
    BOOL RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
    CPoint MoveTo(int x, int y);
    BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
    BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
    BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF SetPixel(int x, int y, COLORREF c) { return ::SetPixel(m_hDC, x, y, c); }
    BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
    // The icon at size (0, 0: its own) in a state of DSS_ flags.
    BOOL DrawState(CPoint at, CSize size, HICON icon, UINT flags, HBRUSH brush = nullptr)
    {
        return ::DrawStateA(m_hDC, brush, nullptr, LPARAM(icon), 0, at.x, at.y, size.cx, size.cy, flags | DST_ICON);
    }

    BOOL TextOut(int x, int y, const char* text, int length) { return ::TextOutA(m_hDC, x, y, text, length); }
    BOOL TextOut(int x, int y, const CString& text) { return TextOut(x, y, text, text.GetLength()); }
    int DrawText(const char* text, int length, RECT* r, UINT format)
    {
        return ::DrawTextA(m_hDC, text, length, r, format);
    }
    int DrawText(const CString& text, RECT* r, UINT format) { return DrawText(text, text.GetLength(), r, format); }
    CSize GetTextExtent(const char* text, int length) const;
    CSize GetTextExtent(const CString& text) const { return GetTextExtent(text, text.GetLength()); }
    BOOL GetTextMetrics(TEXTMETRICA* out) const { return ::GetTextMetricsA(m_hDC, out); }
    COLORREF SetTextColor(COLORREF c) { return ::SetTextColor(m_hDC, c); }
    COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
    COLORREF SetBkColor(COLORREF c) { return ::SetBkColor(m_hDC, c); }
    COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    int SetMapMode(int mode) { return ::SetMapMode(m_hDC, mode); }
    int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
    CPoint SetViewportOrg(int x, int y);
    CPoint GetViewportOrg() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p) { return SetWindowOrg(p.x, p.y); }
    CPoint GetWindowOrg() const;
    CPoint SetBrushOrg(int x, int y);

    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }
    int SaveDC() { return ::SaveDC(m_hDC); }
    BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
    int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
    int IntersectClipRect(const RECT* r) { return IntersectClipRect(r->left, r->top, r->right, r->bottom); }
    int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
    int ExcludeClipRect(const RECT* r) { return ExcludeClipRect(r->left, r->top, r->right, r->bottom); }
    int GetClipBox(RECT* out) const { return ::GetClipBox(m_hDC, out); }
    BOOL RectVisible(const RECT* r) const { return ::RectVisible(m_hDC, r); }
    BOOL PtVisible(int x, int y) const { return ::PtVisible(m_hDC, x, y); }

protected:
    // How the handle is given back when the object goes.
    enum class Release { None, Delete, ReleaseDC, EndPaint };
    Release m_release = Release::None;
    HWND m_hReleaseWnd = nullptr;
    void RestoreSelections();

private:
    CGdiObject* Select(CGdiObject* object, DWORD type);
    void Remember(DWORD type, HGDIOBJ previous);
    HGDIOBJ m_original[4] = {};  // pen, brush, font, bitmap first selected out
};

// The DC of WM_PAINT; the update region is validated when it goes.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* wnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps = {};
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* wnd);  // NULL: the screen
    ~CClientDC() override;
};

class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* wnd);  // NULL: the screen
    ~CWindowDC() override;
};
