// The round-skinned dialog (CRoundSkinDlg.h): frame painting, hit testing and the close box.
#include "CRoundSkinDlg.h"

#include "BitmapUtil.h"
#include "GifDecoder.h"
#include "SkinBlit.h"

// Replaces the system frame with bitmaps whose recorded sizes set the whole geometry. OnNcCalcSize
// reserves the edge sizes as borders, DrawFrame paints them, and hit testing measures with the
// same numbers, so these must stay in step. Mouse messages change the hot and pressed flags of the
// close box, and the frame is then redrawn directly. Images loaded after the window exists affect
// the client area only at the next WM_NCCALCSIZE.
IMPLEMENT_DYNAMIC(CRoundSkinDlg, CDialog)

BEGIN_MESSAGE_MAP(CRoundSkinDlg, CDialog)
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_NCHITTEST()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONUP()
    ON_MESSAGE(WM_NCRBUTTONUP, OnNcRButtonUp)
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kTransparent = RGB(255, 0, 255);
constexpr int kCaptionTop = 4;     // rows above the caption band that answer nothing
constexpr int kCloseBoxInset = 4;  // between the close box and the right edge image

}  // namespace

CRoundSkinDlg::CRoundSkinDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CRoundSkinDlg::~CRoundSkinDlg() { FreeSkinImages(); }

// A null or unreadable bitmap records size 0, so its border takes no room in the geometry.
void CRoundSkinDlg::SetSkinImage(int index, HBITMAP bitmap)
{
    m_images[index].Reset(bitmap);
    int width = 0, height = 0;
    if (bitmap)
        GetBitmapSize(bitmap, &width, &height);
    m_imageWidth[index] = width;
    m_imageHeight[index] = height;
}

// Returns TRUE whatever was loaded; a missing image shows only as a null SkinImage.
BOOL CRoundSkinDlg::LoadSkinImages(UINT first, LPCSTR type, HMODULE module)
{
    FreeSkinImages();
    for (int i = 0; i < kImageCount; ++i)
        SetSkinImage(i, LoadGifBitmap(module, MAKEINTRESOURCEA(first + UINT(i)), type, 0));
    return TRUE;
}

void CRoundSkinDlg::FreeSkinImages()
{
    for (int i = 0; i < kImageCount; ++i) SetSkinImage(i, nullptr);
}

void CRoundSkinDlg::SetRoundRegion(int ellipseWidth, int ellipseHeight)
{
    m_ellipseWidth = ellipseWidth;
    m_ellipseHeight = ellipseHeight;
    m_roundRegion = ellipseWidth >= 1 && ellipseHeight >= 1;
    if (!m_hWnd)
        return;
    CRect window;
    GetWindowRect(&window);
    if (window.Width() < 1)
        return;
    if (!m_roundRegion) {
        SetWindowRgn(nullptr, TRUE);
        return;
    }
    // The region excludes its right and bottom edges, so a window of 200 by 100 passes 201 and
    // 101.
    GdiObject<HRGN> region(
        ::CreateRoundRectRgn(0, 0, window.Width() + 1, window.Height() + 1, ellipseWidth, ellipseHeight));
    // The window owns a region it takes.
    if (region.Get() && SetWindowRgn(region.Get(), TRUE))
        region.Release();
}

BOOL CRoundSkinDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Without these styles the system has no caption or border of its own to draw.
    ModifyStyle(WS_SYSMENU | WS_CAPTION | WS_BORDER | WS_THICKFRAME, 0, 0);
    ::SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE,
                        ::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE) &
                            ~LONG_PTR(WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
    return TRUE;
}

CRect CRoundSkinDlg::CloseBoxRect() const
{
    CRect window;
    GetWindowRect(&window);
    // With a box image of 80 by 16, a window 300 wide, a right edge of 6 and a top-left corner 30
    // high: the frame is 20, x = 300 - 4 - 6 - 20 = 270 and y = 15 - 8 = 7.
    const int frame = m_imageWidth[CloseBox] / 4;
    const int x = window.Width() - kCloseBoxInset - m_imageWidth[RightEdge] - frame;
    const int y = m_imageHeight[TopLeft] / 2 - m_imageHeight[CloseBox] / 2;
    return CRect(x, y, x + frame, y + m_imageHeight[CloseBox]);
}

BOOL CRoundSkinDlg::InCloseBox(CPoint screenPoint) const
{
    CRect window;
    GetWindowRect(&window);
    CRect box = CloseBoxRect();
    box.OffsetRect(window.left, window.top);
    return box.PtInRect(screenPoint);
}

void CRoundSkinDlg::SetCloseHot(BOOL hot)
{
    // Hit tests come with mouse movement, so the frame is redrawn only when the state really
    // changes.
    if (m_closeHot == hot)
        return;
    m_closeHot = hot;
    DrawFrame();
}

void CRoundSkinDlg::DrawFrame()
{
    if (!m_hWnd)
        return;
    // A window DC has its origin at the window's corner and may draw outside the client area.
    CWindowDC dc(this);
    CRect window;
    GetWindowRect(&window);
    const int W = window.Width(), H = window.Height();
    const int* w = m_imageWidth;
    const int* h = m_imageHeight;
    auto tile = [&](int index, RECT where) {
        if (m_images[index].Get())
            DrawBitmapFrame(dc, &where, m_images[index].Get(), 3, nullptr, -1);
    };
    auto corner = [&](int index, int x, int y) {
        if (m_images[index].Get())
            DrawTransparentBitmap(m_images[index].Get(), kTransparent, 1, dc, x, y, 0, 0, FALSE);
    };
    corner(TopLeft, 0, 0);
    // The strip runs on under the top-right corner, which is drawn after it so that the edge shows
    // through its magenta pixels. The bottom corners likewise come after the edges they cover.
    tile(TopEdge, {w[TopLeft], 0, W, h[TopEdge]});
    corner(TopRight, W - w[TopRight], 0);
    tile(LeftEdge, {0, h[TopLeft], w[LeftEdge], H});
    tile(BottomEdge, {w[LeftEdge], H - h[BottomEdge], W, H});
    tile(RightEdge, {W - w[RightEdge], h[TopRight], W, H - h[BottomEdge]});
    corner(BottomLeft, 0, H - h[BottomLeft]);
    corner(BottomRight, W - w[BottomRight], H - h[BottomRight]);

    if (m_drawWindowText) {
        // Declared out here so that the font lives until the old one is selected back.
        CFont temporary;
        CFont* font = m_captionFont;
        if (!font) {
            temporary.CreatePointFont(90, "宋体");
            font = &temporary;
        }
        CFont* old = dc.SelectObject(font);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(m_captionTextColour);
        CString text;
        GetWindowText(text);
        const CSize size = dc.GetTextExtent(text);
        // A top edge of 30 and text 12 high give y = (30 - 12) / 2 + 2 = 11.
        dc.TextOut(w[TopLeft] + 6, (h[TopEdge] - size.cy) / 2 + 2, text);
        dc.SelectObject(old);
    }

    if (m_images[CloseBox].Get()) {
        const CRect box = CloseBoxRect();
        // The pressed frame shows only while the mouse is over the box; dragging off returns to
        // frame 0.
        const int frame = !m_closeHot ? 0 : (m_closePressed ? 2 : 1);
        BlitBitmap(dc, m_images[CloseBox].Get(), box.left, box.top, frame * box.Width(), 0, box.Width(), box.Height());
    }
}

void CRoundSkinDlg::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* params)
{
    // The first rectangle is the proposed window rectangle in both forms of the message.
    RECT& r = params->rgrc[0];
    r.left += m_imageWidth[LeftEdge];
    r.top += m_imageHeight[TopEdge];
    r.right -= m_imageWidth[RightEdge];
    r.bottom -= m_imageHeight[BottomEdge];
    // A window smaller than its borders gets an empty client area, not an inverted rectangle.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
}

void CRoundSkinDlg::OnNcPaint() { DrawFrame(); }

BOOL CRoundSkinDlg::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    if (m_images[Background].Get())
        DrawBitmapFrame(*dc, &client, m_images[Background].Get(), 3, nullptr, -1);
    return TRUE;
}

// Validating is needed even though nothing is drawn: otherwise WM_PAINT would keep coming.
void CRoundSkinDlg::OnPaint() { ::ValidateRect(m_hWnd, nullptr); }

LRESULT CRoundSkinDlg::OnNcHitTest(CPoint point)
{
    // The button may have been released where no button-up reached this window. GetAsyncKeyState
    // reads the physical buttons, so with swapped buttons the right one is asked.
    if (m_closePressed && !(::GetAsyncKeyState(::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) & 0x8000)) {
        m_closePressed = FALSE;
        DrawFrame();
    }
    CRect window;
    GetWindowRect(&window);
    const CRect client(window.left + m_imageWidth[LeftEdge], window.top + m_imageHeight[TopEdge],
                       window.right - m_imageWidth[RightEdge], window.bottom - m_imageHeight[BottomEdge]);
    if (client.PtInRect(point)) {
        SetCloseHot(FALSE);
        return HTCLIENT;
    }
    if (InCloseBox(point)) {
        SetCloseHot(TRUE);
        // A non-client answer makes presses arrive as WM_NCLBUTTONDOWN, where the position is
        // tested again.
        return HTSYSMENU;
    }
    SetCloseHot(FALSE);
    // With a top edge of 30 this covers rows 4 to 33, but rows from 30 on were already answered as
    // client. The side and bottom borders fall to HTNOWHERE, so they offer no resizing.
    const CRect caption(window.left + m_imageWidth[LeftEdge], window.top + kCaptionTop,
                        window.right - m_imageWidth[RightEdge], window.top + kCaptionTop + m_imageHeight[TopEdge]);
    return caption.PtInRect(point) ? HTCAPTION : HTNOWHERE;
}

void CRoundSkinDlg::OnNcLButtonDown(UINT, CPoint point)
{
    const BOOL pressed = InCloseBox(point);
    if (pressed != m_closePressed) {
        m_closePressed = pressed;
        DrawFrame();
    }
    // Passes the message on, so that a press on the caption still starts the system's window move.
    Default();
}

void CRoundSkinDlg::OnNcLButtonUp(UINT, CPoint point)
{
    if (m_closePressed) {
        m_closePressed = FALSE;
        DrawFrame();
    }
    DrawFrame();
    // The place of release decides: inside the box OnCancel runs and the default handling is
    // skipped.
    if (InCloseBox(point))
        OnCancel();
    else
        Default();
}

LRESULT CRoundSkinDlg::OnNcRButtonUp(WPARAM, LPARAM)
{
    DrawFrame();
    return Default();
}

void CRoundSkinDlg::OnSize(UINT type, int cx, int cy)
{
    // The right and bottom pieces are placed from the window's size, so a new size needs a redraw.
    DrawFrame();
    CDialog::OnSize(type, cx, cy);
}

void CRoundSkinDlg::OnDestroy()
{
    CDialog::OnDestroy();
    // The recorded sizes drop to 0 too, so a dialog object shown again must load its images first.
    FreeSkinImages();
}
