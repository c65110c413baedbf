// The tips window (CKOTipsDlg.h): building it, its title, its outline and the browser.
#include "CKOTipsDlg.h"

#include <algorithm>

#include "BitmapUtil.h"
#include "GdiHandles.h"
#include "LinkOpener.h"

// Runs a pop-up notice window that can be built, closed and built again on one object. ShowTips
// drops the previous window, creates a new one, loads the skin bitmaps, cuts the outline, makes
// the browser and sets the final size; Navigate then loads a page and makes the window visible.
// The title is kept as text and painted over the frame by DrawFrame. All ways of closing, whether
// the cancel command, the page's closing event or the destructor, go through DestroyWindow, which
// ends the browser before the window.
IMPLEMENT_DYNAMIC(CKOTipsDlg, CRoundSkinDlg)

namespace {

constexpr char kTitle[] = "温馨提示";
// Posted by the browser's closing event, so that the window goes after the event returns.
constexpr UINT kDestroyPosted = WM_APP + 1;

}  // namespace

BEGIN_MESSAGE_MAP(CKOTipsDlg, CRoundSkinDlg)
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_MESSAGE(kDestroyPosted, OnDestroyPosted)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CKOTipsDlg)
    ON_CONTROL_EVENT(CKOTipsDlg::kBrowserId, DISPID_WINDOWCLOSING, OnBrowserClosing)
END_EVENTSINK_MAP()

CKOTipsDlg::CKOTipsDlg(CWnd* parent) : CRoundSkinDlg(kTemplateId, parent), m_title(kTitle), m_owner(parent)
{
    m_drawWindowText = FALSE;
    LOGFONTA font = {};
    // A positive height asks for a cell of 12 units, internal leading included; a negative one
    // would ask for the character height.
    font.lfHeight = 12;
    font.lfWeight = FW_BOLD;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfPitchAndFamily = FF_SWISS;
    lstrcpynA(font.lfFaceName, "宋体", LF_FACESIZE);
    m_titleFont.CreateFontIndirect(&font);
}

// In a destructor the call resolves to this class's own DestroyWindow, and m_browser still exists
// at this point.
CKOTipsDlg::~CKOTipsDlg() { DestroyWindow(); }

BOOL CKOTipsDlg::LoadFrameImages()
{
    // ShowTips loads the images for every window it builds, so the earlier set goes first.
    FreeSkinImages();
    for (int i = 0; i < kImageCount; ++i) {
        // Image i is resource kFirstImageId + i: i = 3 loads 29667.
        const LPCSTR name = MAKEINTRESOURCEA(kFirstImageId + i);
        HBITMAP bitmap = ::LoadBitmapA(AfxFindResourceHandle(name, RT_BITMAP), name);
        if (!bitmap)
            return FALSE;
        SetSkinImage(i, bitmap);
    }
    return TRUE;
}

// Starts from the full window rectangle, cuts out the four corner rectangles and adds back only
// the drawn part of each corner bitmap. OnSize can call this while the window is still being
// created, before any image is loaded, hence the early return.
void CKOTipsDlg::BuildRegion()
{
    if (!m_hWnd || !m_images[TopLeft].Get() || !m_images[TopRight].Get() || !m_images[BottomLeft].Get() ||
        !m_images[BottomRight].Get())
        return;
    CRect window;
    GetWindowRect(&window);
    const int W = window.Width(), H = window.Height();
    const int* w = m_imageWidth;
    const int* h = m_imageHeight;
    GdiObject<HRGN> outline(::CreateRectRgn(0, 0, W, H));
    const RECT corners[] = {{0, 0, w[TopLeft], h[TopLeft]},
                            {W - w[TopRight], 0, W, h[TopRight]},
                            {W - w[BottomRight], H - h[BottomRight], W, H},
                            {0, H - h[BottomLeft], w[BottomLeft], H}};
    for (const RECT& corner : corners) {
        ::CombineRgn(outline.Get(), outline.Get(), GdiObject<HRGN>(::CreateRectRgnIndirect(&corner)).Get(), RGN_DIFF);
    }
    // Each corner's shape: its pixels that differ from its own outer corner pixel.
    struct Shape {
        // x and y pick the outer corner pixel, -1 standing for the last column or row; right and
        // bottom say which window edges the shape is moved to.
        int image, x, y;
        bool right, bottom;
    };
    const Shape shapes[] = {{TopLeft, 0, 0, false, false},
                            {TopRight, -1, 0, true, false},
                            {BottomRight, -1, -1, true, true},
                            {BottomLeft, 0, -1, false, true}};
    for (const Shape& s : shapes) {
        const GdiObject<HRGN> shape(CreateRegionFromBitmapAt(m_images[s.image].Get(), s.x, s.y));
        // Without a shape this corner stays cut out as a plain rectangle.
        if (!shape.Get())
            continue;
        // The shape comes in bitmap coordinates. In a window 400 wide, a right-hand shape spanning
        // 0 to 18 moves by 382 and ends at the window's edge.
        RECT box;
        ::GetRgnBox(shape.Get(), &box);
        ::OffsetRgn(shape.Get(), s.right ? W - (box.right - box.left) : 0, s.bottom ? H - (box.bottom - box.top) : 0);
        ::CombineRgn(outline.Get(), outline.Get(), shape.Get(), RGN_OR);
    }
    // The window owns a region it takes.
    if (SetWindowRgn(outline.Get(), TRUE))
        outline.Release();
}

BOOL CKOTipsDlg::ShowTips(int width, int height)
{
    // Create needs an object with no window attached.
    DestroyWindow();
    if (!Create(kTemplateId, m_owner))
        return FALSE;
    if (!LoadFrameImages())
        return FALSE;
    // Shapes the window at its template size; when SetWindowPos below changes the size, OnSize
    // shapes it again.
    BuildRegion();
    if (!m_browser.Create(CRect(0, 0, 0, 0), this, kBrowserId))
        return FALSE;

    // A size from the server: never beyond the work area, never inside the frame.
    RECT work;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const int frameWidth = m_imageWidth[LeftEdge] + m_imageWidth[RightEdge];
    const int frameHeight = m_imageHeight[TopEdge] + m_imageHeight[BottomEdge];
    // The inner max keeps the upper bound from falling under the lower one, which std::clamp
    // requires. With edges of 5 and 5 and a work area 1920 wide, 0 becomes 10 and 5000 becomes
    // 1920.
    width = std::clamp(width, frameWidth, std::max(frameWidth, int(work.right - work.left)));
    height = std::clamp(height, frameHeight, std::max(frameHeight, int(work.bottom - work.top)));
    m_width = width;
    m_height = height;
    SetWindowPos(&wndNoTopMost, 0, 0, width, height, SWP_NOMOVE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    CenterWindow(m_owner);

    // Measured from the window's corner, while the browser is a child placed in client
    // coordinates, so only the size is passed on. A 400 x 300 window with edges 5, 30, 5 and 5
    // (left, top, right, bottom) gives 5, 30, 395, 295 and a browser of 390 x 265.
    m_browserRect = CRect(m_imageWidth[LeftEdge], m_imageHeight[TopEdge], width - m_imageWidth[RightEdge],
                          height - m_imageHeight[BottomEdge]);
    m_browser.MoveWindow(0, 0, m_browserRect.Width(), m_browserRect.Height(), TRUE);
    return TRUE;
}

void CKOTipsDlg::SetTitle(LPCSTR title)
{
    if (!title || !*title)
        return;
    // Built from kTitle each time, so repeated calls replace the earlier title and do not add to
    // it.
    m_title = CString(kTitle) + " - " + title;
    if (m_hWnd)
        DrawFrame();
}

BOOL CKOTipsDlg::Navigate(LPCSTR url)
{
    if (!m_hWnd || !m_browser.GetSafeHwnd())
        return FALSE;
    std::string address;
    if (!url || !WebAddressToOpen(url, address))
        return FALSE;
    m_browser.Navigate(address.c_str());
    // Keeps the address as completed by WebAddressToOpen, not the text passed in.
    m_url = address.c_str();
    // ShowTips makes no call to show the window; it is done here, after the address has been
    // accepted.
    if (!IsWindowVisible())
        ShowWindow(SW_SHOW);
    if (!m_browser.IsWindowVisible())
        m_browser.ShowWindow(SW_SHOW);
    return TRUE;
}

void CKOTipsDlg::DrawFrame()
{
    CRoundSkinDlg::DrawFrame();
    if (!m_hWnd)
        return;
    // A window DC covers the frame as well as the client area, with its origin at the window's
    // corner.
    CWindowDC dc(this);
    CFont* old = dc.SelectObject(&m_titleFont);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    CRect band(0, 8, m_width, m_height);
    // DT_NOPREFIX keeps an "&" in a title as a plain character.
    dc.DrawText(m_title, &band, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    // m_titleFont must not stay selected in a DC that is about to be released.
    dc.SelectObject(old);
}

BOOL CKOTipsDlg::OnInitDialog()
{
    CRoundSkinDlg::OnInitDialog();
    return TRUE;
}

// The base handler would call EndDialog, which only hides a modeless dialog; this window has to be
// destroyed.
void CKOTipsDlg::OnCancel() { DestroyWindow(); }

// Can be called with no window: it then returns FALSE. The object itself stays, ready for another
// ShowTips.
BOOL CKOTipsDlg::DestroyWindow()
{
    m_browser.DestroyWindow();
    return m_hWnd ? CRoundSkinDlg::DestroyWindow() : FALSE;
}

void CKOTipsDlg::OnSize(UINT type, int cx, int cy)
{
    CRoundSkinDlg::OnSize(type, cx, cy);
    BuildRegion();
}

void CKOTipsDlg::OnDestroy()
{
    // A window ended by its parent: the browser's control goes with it.
    m_browser.DestroyWindow();
    CRoundSkinDlg::OnDestroy();
}

LRESULT CKOTipsDlg::OnDestroyPosted(WPARAM, LPARAM)
{
    DestroyWindow();
    return 0;
}

void CKOTipsDlg::OnBrowserClosing(DISPPARAMS* /*params*/)
{
    // Never inside the event: the control is still in its call.
    PostMessage(kDestroyPosted);
}
