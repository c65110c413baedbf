// The framework's small drawing and display helpers, over GDI.
#include "UiHelpers.h"

#include "GdiHandles.h"
#include "KODrawHelper.h"
#include "LinkOpener.h"

#include <vector>

namespace {

// Wraps small GDI and window tasks and keeps no state of its own. Both status texts go through a
// lookup that gives null unless the main window is a frame window, so other programs see no
// effect. The two blends look at the weight from opposite sides: the byte blend applies it to the
// destination, the device context blend passes on what is left of 256 for the source.
CFrameWnd* MainFrame()
{
    CWnd* main = AfxGetMainWnd();
    return main && main->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(main) : nullptr;
}

}  // namespace

void SetFrameStatusText(LPCSTR text)
{
    if (CFrameWnd* frame = MainFrame())
        frame->SetMessageText(text);
}

void SetFrameStatusText(UINT stringId)
{
    if (CFrameWnd* frame = MainFrame())
        frame->SetMessageText(stringId);
}

BOOL OpenUrl(LPCSTR text) { return OpenWebAddress(text); }

BOOL IsLowColour()
{
    HWND desktop = ::GetDesktopWindow();
    if (!desktop)
        return TRUE;
    HDC dc = ::GetDC(desktop);
    if (!dc)
        return TRUE;
    // Depth is bits per pixel times planes: 1 bit on 4 planes gives 4 and counts as low, 32 bits
    // on 1 plane does not.
    const int bits = ::GetDeviceCaps(dc, BITSPIXEL) * ::GetDeviceCaps(dc, PLANES);
    ::ReleaseDC(desktop, dc);
    return bits <= 8;
}

int GetFullScreenWidth() { return ::GetSystemMetrics(SM_CXFULLSCREEN); }
int GetFullScreenHeight() { return ::GetSystemMetrics(SM_CYFULLSCREEN); }

void TransparentBltDC(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, COLORREF key)
{
    if (!dest || !source || width <= 0 || height <= 0)
        return;
    const RECT area = {x, y, x + width, y + height};
    const POINT from = {sourceX, sourceY};
    CKODrawHelper::DrawTransparent(CDC::FromHandle(dest), &area, CDC::FromHandle(source), &from, &key);
}

uint8_t BlendByte(uint8_t dest, uint8_t source, int percent)
{
    const int a = BlendWeight(percent);
    // The difference is signed, so either byte may be the larger. With 50 percent the weight is
    // 128, and dest 200 over source 100 gives 100 + (100 * 128 >> 8) = 150.
    return uint8_t(source + (((int(dest) - int(source)) * a) >> 8));
}

HBITMAP CreateDib32(HDC dc, int width, int height, BITMAPINFOHEADER* header, void** bits)
{
    BITMAPINFO info = {};
    HBITMAP bitmap = CKODrawHelper::CreateDib32(dc, width, height, &info, bits);
    if (header)
        *header = info.bmiHeader;
    return bitmap;
}

// percent weighs the destination here: the source's weight is what is left of 256.
void BlendBltDC(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int percent)
{
    // For 25 percent the destination weighs 64, so 192 is passed for the source.
    BlendDCWeighted(dest, x, y, width, height, source, sourceX, sourceY, 256 - BlendWeight(percent), nullptr);
}

HFONT CreateFrameworkFont(LPCSTR face, int height, int width)
{
    CString name = face ? face : "";
    if (name.IsEmpty())
        name.LoadString(29931);
    LOGFONTA font = {};
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfWeight = 500;
    font.lfCharSet = DEFAULT_CHARSET;
    // A longer face name is cut to LF_FACESIZE - 1 bytes and still terminated.
    lstrcpynA(font.lfFaceName, name, LF_FACESIZE);
    return ::CreateFontIndirectA(&font);
}

HFONT CreateUiFont() { return CreateFrameworkFont(nullptr, 14, 7); }

void ResetUiFont(CFont& font)
{
    font.Attach(CreateUiFont());  // replaces what the font held
}

CRect ChildRectIn(CWnd* parent, CWnd* child)
{
    CRect r;
    child->GetWindowRect(&r);
    parent->ScreenToClient(&r);
    return r;
}

CSize DialogTextExtent(CWnd* dialog, LPCSTR text)
{
    CClientDC dc(dialog);
    HFONT font = HFONT(dialog->SendMessage(WM_GETFONT));
    // A fresh device context holds the system font, so the dialog's own font is selected before
    // measuring.
    const SelectedObject fontIn(dc.m_hDC, font);
    SIZE size = {};
    ::GetTextExtentPoint32A(dc.m_hDC, text, lstrlenA(text), &size);
    return CSize(size.cx, size.cy);
}
