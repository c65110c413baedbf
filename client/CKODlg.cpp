// The skinned dialog: set-up from the theme at creation, hit zones, painting, the frame region
// and its program-wide cache, maximise/restore and the hide/show request.
#include "CKODlg.h"

#include <cstring>
#include <vector>

#include "BitmapUtil.h"
#include "ClientEnv.h"
#include "GdiHandles.h"
#include "ThemeImages.h"
#include "UiHelpers.h"

// Gives a dialog a themed frame by making the whole window client area and drawing border, caption
// and buttons itself. The section name has to be set before the window is created, because
// OnCreate runs SetUpSkin, which reads pictures, measures and colours from it. Hit rectangles are
// then kept in screen coordinates and refreshed on each move or size, while OnSize also replaces
// the button bar and window region. Most message handlers hand over to CDialog when the dialog is
// not skinned.
IMPLEMENT_DYNAMIC(CKODlg, CDialog)

BEGIN_MESSAGE_MAP(CKODlg, CDialog)
    ON_WM_CREATE()
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
    ON_WM_NCHITTEST()
    ON_MESSAGE(WM_WINDOWPOSCHANGED, OnWindowPosChanged)
    ON_WM_SIZE()
    ON_WM_ACTIVATE()
    ON_WM_NCMOUSEMOVE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONUP()
    ON_MESSAGE(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
    ON_WM_CTLCOLOR()
    ON_MESSAGE(WM_GETMINMAXINFO, OnGetMinMaxInfo)
    ON_WM_COPYDATA()
    ON_WM_DESTROY()
    ON_COMMAND(CKODlg::kCloseCommand, OnCloseButton)
    ON_COMMAND(CKODlg::kMaximiseCommand, OnMaximiseButton)
END_MESSAGE_MAP()

namespace {

// sizeof counts the terminator too, so this is 7 bytes, which SetSkinSection relies on.
constexpr char kSectionPrefix[] = "KODLG_";

// One record per background: the region of its pixels that differ from its top-left pixel.
// Newest first; names compared without regard to case. Kept until the program ends.
struct FrameRegionRecord {
    CString name;
    // Owned by the cache and shared by the dialogs with this background, so a dialog must neither
    // delete it nor give it to SetWindowRgn.
    HRGN region;
};
std::vector<FrameRegionRecord>& FrameRegionCache()
{
    static std::vector<FrameRegionRecord> cache;
    return cache;
}

HRGN CachedRegion(const CString& name)
{
    for (const FrameRegionRecord& record : FrameRegionCache())
        if (name.CompareNoCase(record.name) == 0)
            return record.region;
    return nullptr;
}

// The part of region inside cell, moved by (dx, dy), added to target.
void AddCorner(HRGN target, HRGN region, const RECT& cell, int dx, int dy)
{
    // Starts as the cell's rectangle and is cut down in place, so the shared source region is only
    // read.
    const GdiObject<HRGN> corner(::CreateRectRgnIndirect(&cell));
    ::CombineRgn(corner.Get(), corner.Get(), region, RGN_AND);
    ::OffsetRgn(corner.Get(), dx, dy);
    ::CombineRgn(target, target, corner.Get(), RGN_OR);
}

// Right and bottom are exclusive. The temporary region lives until CombineRgn has returned.
void AddRect(HRGN target, int l, int t, int r, int b)
{
    ::CombineRgn(target, target, GdiObject<HRGN>(::CreateRectRgn(l, t, r, b)).Get(), RGN_OR);
}

}  // namespace

CKODlg::CKODlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

int CKODlg::FrameRegionCacheSize() { return int(FrameRegionCache().size()); }

BOOL CKODlg::SetSkinSection(LPCSTR name)
{
    // The prefix size already includes the terminator: "Main" needs 4 + 7 = 11 bytes. A refused
    // name leaves the earlier section in place.
    if (!name || std::strlen(name) + sizeof kSectionPrefix > sizeof m_skinSection)
        return FALSE;
    std::strcpy(m_skinSection, kSectionPrefix);
    std::strcat(m_skinSection, name);
    return TRUE;
}

void CKODlg::GetSkinClientRect(RECT* out) const
{
    ::GetClientRect(m_hWnd, out);
    if (!IsSkinned())
        return;
    // The client area is the whole window here, so the frame is taken off by hand: 400 x 300 with
    // border 4, caption 20 and a shown title leaves (4, 20) to (396, 296).
    out->left += m_borderWidth;
    out->right -= m_borderWidth;
    out->bottom -= m_borderWidth;
    out->top += m_bShowTitle ? m_captionHeight : m_borderWidth;
}

INT_PTR CKODlg::DoModal()
{
    // Set for as long as the modal loop runs; OnCopyData reads it to show a modal dialog again
    // whatever its earlier visibility.
    m_bModal = TRUE;
    const INT_PTR result = CDialog::DoModal();
    m_bModal = FALSE;
    return result;
}

int CKODlg::OnCreate(LPCREATESTRUCTA cs)
{
    const int created = CDialog::OnCreate(cs);
    if (created == -1 || !IsSkinned())
        return created;
    return SetUpSkin();
}

// The backgrounds; FALSE ends the set-up. In library mode a missing one leaves the dialog
// created; in file mode a missing active background fails the creation (checked by the caller).
BOOL CKODlg::LoadBackgrounds()
{
    // Both pictures are required in this mode. The key comes from the active one alone and later
    // names its region in the cache.
    if (SkinFromLibrary())
        return LoadSkinImage(m_activeBackground, m_skinSection, "backgrdbmp", &m_backgroundKey) &&
               LoadSkinImage(m_inactiveBackground, m_skinSection, "backgrdbmpNA");
    // Looks in the dialog's own section, then the common one, then takes the built-in file name.
    auto name = [this](LPCSTR key, LPCSTR fallback) {
        CString value = ReadSkinText(m_skinSection, key);
        if (value.IsEmpty())
            value = ReadSkinText(kCommonSkinSection, key);
        return value.IsEmpty() ? CString(fallback) : value;
    };
    if (!LoadSkinImageValue(m_activeBackground, name("backgrdbmp", "dialogBK.jpg"), &m_backgroundKey))
        return FALSE;
    // The result is ignored because OnPaint falls back to the active background when this one has
    // no handle.
    LoadSkinImageValue(m_inactiveBackground, name("backgrdbmpNA", "dialogBKNA.jpg"));
    return TRUE;
}

int CKODlg::SetUpSkin()
{
    // From WM_CREATE, 0 keeps the window without the rest of its set-up, and -1 destroys it.
    if (!LoadBackgrounds())
        return SkinFromLibrary() ? 0 : -1;
    SIZE size = {};
    m_activeBackground.GetSize(&size);
    // The background is a 3 x 3 grid. Division rounds down, so a 100 pixel wide picture has cells
    // of 33 and its last column belongs to none.
    m_cellWidth = size.cx / 3;
    m_cellHeight = size.cy / 3;

    const CString file = ThemeFile();
    m_bAnomalyFrame = ReadSkinInt(m_skinSection, "AnomalyFrame", 1);
    m_bResizable = int(::GetPrivateProfileIntA(m_skinSection, "Resize", 0, file));
    m_bUseTitleMax = ReadSkinInt(m_skinSection, "usetitlemax", 0);
    if (m_bAnomalyFrame)
        TakeFrameRegion();

    // Each takes the place of what an earlier skin left.
    m_controlBrush.CreateSolidBrush(ReadSkinColour(m_skinSection, "ctrlcolor", RGB(128, 128, 128)));
    m_controlTextColour = ReadSkinColour(m_skinSection, "ctrltextcolor", RGB(255, 255, 255));
    m_borderWidth = ReadSkinInt(m_skinSection, "BorderWidth", 4);
    m_captionHeight = ReadSkinInt(m_skinSection, "CaptionHeight", 20);

    // A missing entry reads as 1 and so gives 4; a number outside 1 to 3 gives the same result as
    // 2.
    switch (ReadSkinInt(m_skinSection, "titlealign", 1)) {
    case 1: m_titleAlign = 4; break;
    case 2: m_titleAlign = 1; break;
    case 3: m_titleAlign = 6; break;
    default: m_titleAlign = 1; break;
    }
    // With no title in either section the window keeps the text it was created with.
    const CString title = SkinText("title");
    if (!title.IsEmpty())
        SetWindowText(title);

    m_titleFont.Attach(CreateFrameworkFont(SkinText("titlefont"), 12, 6));
    m_titleColour = ReadSkinColour(m_skinSection, "titlecolor", RGB(255, 255, 255));

    m_buttonBar.SetOwner(this);
    // Added before the close button. A failure here keeps the window but skips the remaining
    // steps, whereas a close button that cannot be added fails the creation.
    if (m_bUseTitleMax && !AddMaximiseButton())
        return 0;
    if (!m_buttonBar.AddButton(kCloseCommand, m_skinSection, "titleclose", kCloseHitCode))
        return -1;
    CRect window;
    GetWindowRect(&window);
    // Has to follow the adding of the buttons, since the position depends on the bar's width.
    PlaceButtonBar(window.Width());
    ComputeHitRects();
    ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, SKINNED_DLG_MARK);
    return 0;
}

CString CKODlg::SkinText(LPCSTR key) const
{
    const CString own = ReadSkinText(m_skinSection, key);
    return own.IsEmpty() ? ReadSkinText(kCommonSkinSection, key) : own;
}

// FALSE only in library mode when the restore picture is missing: the set-up ends there.
BOOL CKODlg::AddMaximiseButton()
{
    // A button that cannot be added is no failure: the set-up goes on, and a double click on the
    // caption still maximises.
    if (!m_buttonBar.AddButton(kMaximiseCommand, m_skinSection, "titlemax", kMaximiseHitCode))
        return TRUE;
    // The new button is the last one, so its index must be taken before another is added.
    m_maximiseIndex = m_buttonBar.GetCount() - 1;
    CString value = ReadSkinText(kCommonSkinSection, "titlerestore");
    CKOBitmap restore;
    if (SkinFromLibrary()) {
        if (!LoadSkinImageValue(restore, value))
            return FALSE;
    } else {
        // In file mode the part up to the first comma is dropped: "x, restore.bmp" loads
        // "restore.bmp". A value without a comma is used whole.
        const int comma = value.Find(',');
        if (comma >= 0) {
            value = value.Mid(comma + 1);
            value.TrimLeft();
        }
        if (!LoadSkinImageValue(restore, value))
            return TRUE;
    }
    // Detach gives up the handle; otherwise the local bitmap would delete the picture on return
    // while the bar still uses it.
    m_buttonBar.SetAltImage(HBITMAP(restore.Detach()), m_maximiseIndex);
    return TRUE;
}

void CKODlg::PlaceButtonBar(int width)
{
    const int right = ReadSkinInt(m_skinSection, "SysBtnRight", 6);
    const int top = ReadSkinInt(m_skinSection, "SysBtnTop", 3);
    CRect bar;
    m_buttonBar.GetBarRect(&bar);
    // Measured from the right edge: width 400, a bar of 40 and a margin of 6 put it at x = 354.
    m_buttonBar.SetBarPos(width - bar.Width() - right, top);
}

void CKODlg::TakeFrameRegion()
{
    // A second dialog with the same background takes the handle already made and skips the pixel
    // scan.
    m_frameRegion = CachedRegion(m_backgroundKey);
    if (m_frameRegion)
        return;
    m_frameRegion = CreateRegionFromBitmapAt(m_activeBackground, 0, 0);
    if (!m_frameRegion)
        return;
    std::vector<FrameRegionRecord>& cache = FrameRegionCache();
    // Room grows in steps of ten: the first record reserves 10, the eleventh 20.
    if (cache.size() == cache.capacity())
        cache.reserve(cache.size() + 10);
    cache.insert(cache.begin(), FrameRegionRecord{m_backgroundKey, m_frameRegion});
}

// Returns a new region in window coordinates that the caller owns, or null when an irregular frame
// has no source region. Corners keep their picture shape, and two rectangles fill everything
// between them.
HRGN CKODlg::CreateFrameRegion()
{
    CRect window;
    GetWindowRect(&window);
    const int w = window.Width(), h = window.Height();
    if (!m_bAnomalyFrame)
        return ::CreateRectRgn(0, 0, w, h);
    if (!m_frameRegion)
        return nullptr;
    const int cw = m_cellWidth, ch = m_cellHeight;
    // CombineRgn needs an existing region as its target, so the result starts empty.
    HRGN result = ::CreateRectRgn(0, 0, 0, 0);
    AddCorner(result, m_frameRegion, CRect(0, 0, cw, ch), 0, 0);
    // With w = 400 and cw = 30 the cell at 60 to 90 moves by 311 to 371 to 401, one pixel past
    // flush. Vertically the lower corners end exactly at h.
    AddCorner(result, m_frameRegion, CRect(2 * cw, 0, 3 * cw, ch), -2 * cw + w - cw + 1, 0);
    AddCorner(result, m_frameRegion, CRect(0, 2 * ch, cw, 3 * ch), 0, -2 * ch + h - ch);
    AddCorner(result, m_frameRegion, CRect(2 * cw, 2 * ch, 3 * cw, 3 * ch), -2 * cw + w - cw + 1, -2 * ch + h - ch);
    // For 400 x 300 these cover x 8 to 384 and y 8 to 284. The corner shapes therefore show only
    // within 8 pixels of the left or top and 16 of the right or bottom.
    AddRect(result, 8, 0, w - 16, h);
    AddRect(result, 0, 8, w, h - 16);
    return result;
}

void CKODlg::ComputeHitRects()
{
    CRect window;
    GetWindowRect(&window);
    const int w = window.Width(), h = window.Height(), b = m_borderWidth, c = m_captionHeight;
    // The order must match Zone, which indexes the array. Each corner is two thin strips forming
    // an L with arms of 20 pixels; the edges run the full length and overlap them.
    const CRect rects[kZoneCount] = {
        {0, 0, b, 20},     {0, 0, 20, b},         {0, h - 20, b, h},     {0, h - b, 20, h},      {w - b, 0, w, 20},
        {w - 20, 0, w, b}, {w - b, h - 20, w, h}, {w - 20, h - b, w, h}, {0, 0, b, h},           {w - b, 0, w, h},
        {0, 0, w, 4},      {0, h - b, w, h},      {0, 0, w, c},          {b, b, b + 16, b + 16},
    };
    for (int i = 0; i < kZoneCount; ++i) {
        // Moved to screen coordinates, as WM_NCHITTEST gives its point, so a moved window makes
        // the stored values stale.
        m_hitRects[i] = rects[i];
        ::OffsetRect(&m_hitRects[i], window.left, window.top);
    }
}

void CKODlg::OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params)
{
    // Skinned: nothing answered, so the whole window is client area.
    if (!IsSkinned())
        CDialog::OnNcCalcSize(calcValidRects, params);
}

void CKODlg::OnNcPaint()
{
    if (!IsSkinned())
        CDialog::OnNcPaint();
}

// TRUE tells Windows the background is done; OnPaint draws it, which avoids a flash of the class
// brush.
BOOL CKODlg::OnEraseBkgnd(CDC* dc) { return IsSkinned() ? TRUE : CDialog::OnEraseBkgnd(dc); }

void CKODlg::OnPaint()
{
    if (!IsSkinned()) {
        CDialog::OnPaint();
        return;
    }
    CPaintDC dc(this);
    PrePaint(&dc);
    m_buttonBar.ExcludeButtons(&dc);
    CRect client;
    GetClientRect(&client);
    // The inactive look needs its picture loaded; without it the active one is drawn in both
    // states.
    const BOOL inactive = ::GetActiveWindow() != m_hWnd && m_inactiveBackground.GetSafeHandle();
    (inactive ? m_inactiveBackground : m_activeBackground).DrawFrame(&dc, &client, 0, TRUE);
    m_buttonBar.Draw(&dc);
    if (m_bShowTitle) {
        CString text;
        GetWindowText(text);
        dc.SetTextColor(m_titleColour);
        dc.SetBkMode(TRANSPARENT);
        CFont* previous = m_titleFont.GetSafeHandle() ? dc.SelectObject(&m_titleFont) : nullptr;
        const CSize extent = dc.GetTextExtent(text);
        CRect window;
        GetWindowRect(&window);
        // Centred on the whole window, not on the space left of the buttons: width 400 and text
        // 100 wide start at x = 150.
        dc.TextOut((window.Width() - extent.cx) / 2, (m_captionHeight - extent.cy) / 2 - 1, text);
        if (previous)
            dc.SelectObject(previous);
    }
    PostPaint(&dc);
}

LRESULT CKODlg::OnNcHitTest(CPoint point)
{
    if (!IsSkinned())
        return CDialog::OnNcHitTest(point);
    // A maximised or fixed-size dialog offers no sizing zones, and no system menu zone either, as
    // that is in the same table.
    if (m_bResizable && !IsZoomed()) {
        // The first match wins, so corners stand before the edges that overlap them. A zone with
        // one rectangle is named twice to fit the pair.
        static const struct {
            Zone first, second;
            LRESULT code;
        } zones[] = {
            {TopLeft1, TopLeft2, HTTOPLEFT},
            {BottomLeft1, BottomLeft2, HTBOTTOMLEFT},
            {TopRight1, TopRight2, HTTOPRIGHT},
            {BottomRight1, BottomRight2, HTBOTTOMRIGHT},
            {LeftEdge, LeftEdge, HTLEFT},
            {RightEdge, RightEdge, HTRIGHT},
            {TopEdge, TopEdge, HTTOP},
            {BottomEdge, BottomEdge, HTBOTTOM},
            {Icon, Icon, HTSYSMENU},
        };
        for (const auto& zone : zones)
            if (InZone(zone.first, point) || InZone(zone.second, point))
                return zone.code;
    }
    CPoint client = point;
    ScreenToClient(&client);
    // Asked before the caption, because the buttons lie inside its band and would otherwise drag
    // the window.
    const int code = m_buttonBar.HitTest(client);
    if (code != CCaptionButtonBar::kNoHitCode)
        return code;
    if (InZone(Caption, point))
        return HTCAPTION;
    return CDialog::OnNcHitTest(point);
}

LRESULT CKODlg::OnWindowPosChanged(WPARAM, LPARAM)
{
    // The default handling has to run, as it is what sends WM_SIZE and WM_MOVE. The rectangles are
    // refreshed here because a plain move does not reach OnSize.
    const LRESULT result = Default();
    if (IsSkinned())
        ComputeHitRects();
    return result;
}

void CKODlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    if (!IsSkinned())
        return;
    // The client width equals the window width when skinned, so this agrees with the call in
    // SetUpSkin.
    PlaceButtonBar(cx);
    // The window owns a region it takes.
    if (GdiObject<HRGN> region(CreateFrameRegion()); region.Get() && SetWindowRgn(region.Get(), TRUE))
        region.Release();
    // Follows the real state, so the picture is also right after a maximise that did not come from
    // the button.
    if (m_bUseTitleMax)
        m_buttonBar.UseAltImage(IsZoomed(), m_maximiseIndex);
    Invalidate(FALSE);
}

void CKODlg::OnActivate(UINT state, CWnd* other, BOOL minimized)
{
    if (IsSkinned()) {
        CRect window;
        GetWindowRect(&window);
        // Only the frame changes with activation, so the inside is not repainted. Subtracting the
        // window origin gives client coordinates, as the two origins coincide here.
        for (Zone zone : {LeftEdge, RightEdge, BottomEdge, Caption}) {
            CRect r = m_hitRects[zone];
            r.OffsetRect(-window.left, -window.top);
            InvalidateRect(&r, FALSE);
        }
    }
    CDialog::OnActivate(state, other, minimized);
}

void CKODlg::OnNcMouseMove(UINT hitTest, CPoint point)
{
    CPoint client = point;
    ScreenToClient(&client);
    if (IsSkinned() && m_buttonBar.OnMouseMove(client))
        return;
    CDialog::OnNcMouseMove(hitTest, point);
}

void CKODlg::OnNcLButtonDown(UINT hitTest, CPoint point)
{
    if (IsSkinned()) {
        CPoint client = point;
        ScreenToClient(&client);
        if (m_buttonBar.OnLButtonDown(client))
            return;
        if (hitTest == HTCAPTION && IsZoomed()) {
            // A maximised dialog is not dragged by its caption.
            ::SetActiveWindow(m_hWnd);
            return;
        }
    }
    CDialog::OnNcLButtonDown(hitTest, point);
}

void CKODlg::OnNcLButtonUp(UINT hitTest, CPoint point)
{
    CPoint client = point;
    ScreenToClient(&client);
    if (IsSkinned() && m_buttonBar.OnLButtonUp(client))
        return;
    CDialog::OnNcLButtonUp(hitTest, point);
}

LRESULT CKODlg::OnNcLButtonDblClk(WPARAM wParam, LPARAM)
{
    if (!IsSkinned())
        return Default();
    // Other double clicks are swallowed too, so Windows does not maximise a dialog whose theme has
    // not enabled it.
    if (wParam == HTCAPTION && m_bUseTitleMax)
        ToggleMaximise();
    return 0;
}

HBRUSH CKODlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlType)
{
    HBRUSH brush = CDialog::OnCtlColor(dc, wnd, ctlType);
    if (!IsSkinned())
        return brush;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(m_controlTextColour);
    // A hollow brush keeps the dialog from painting over the background drawn in OnPaint; being a
    // stock object, it is not deleted.
    if (ctlType == CTLCOLOR_DLG || (wnd && wnd->GetSafeHwnd() == m_hWnd))
        return HBRUSH(::GetStockObject(HOLLOW_BRUSH));
    // Still owned by the dialog: it has to outlive the painting of the controls and is deleted in
    // OnDestroy.
    return m_controlBrush;
}

LRESULT CKODlg::OnGetMinMaxInfo(WPARAM, LPARAM lParam)
{
    if (!IsSkinned())
        return Default();
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    RECT work = {};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const int screenHeight = ::GetSystemMetrics(SM_CYSCREEN) - 1;
    const int workHeight = work.bottom - work.top;
    info->ptMaxSize.x = work.right - work.left;
    // At least one screen line stays free: on a 1080 line screen a work area of 1080 gives 1079,
    // and one of 1040 stays 1040.
    info->ptMaxSize.y = workHeight < screenHeight ? workHeight : screenHeight;
    info->ptMaxPosition.x = work.left;
    info->ptMaxPosition.y = work.top;
    info->ptMinTrackSize.x = 0;
    info->ptMinTrackSize.y = 0;
    return 0;
}

BOOL CKODlg::OnCopyData(CWnd* from, COPYDATASTRUCT* data)
{
    if (!IsSkinned())
        return CDialog::OnCopyData(from, data);
    // The upper bits identify the request and the low byte is the command, so foreign data is
    // answered with FALSE.
    if (!data || (data->dwData & ~ULONG_PTR(0xFF)) != HIDESHOW_COPYDATA)
        return FALSE;
    switch (data->dwData & 0xFF) {
    case 0:
        // Remembered so that the later show request does not bring up a modeless dialog that was
        // already hidden.
        m_bWasVisible = IsWindowVisible();
        ShowWindow(SW_HIDE);
        break;
    case 1:
        if (m_bWasVisible || m_bModal)
            ShowWindow(SW_SHOW);
        break;
    default: break;
    }
    return TRUE;
}

void CKODlg::OnDestroy()
{
    // The frame region is not deleted here, since it belongs to the cache and other dialogs may
    // use it.
    m_controlBrush.DeleteObject();
    m_titleFont.DeleteObject();
    CDialog::OnDestroy();
}

// Posted rather than sent, so the button's own handling finishes before the window starts to
// close.
void CKODlg::OnCloseButton() { PostMessage(WM_CLOSE); }

void CKODlg::OnMaximiseButton()
{
    if (!m_bUseTitleMax)
        return;
    // Read before the toggle, which changes it; the picture then shows the opposite state.
    const BOOL wasZoomed = IsZoomed();
    ToggleMaximise();
    m_buttonBar.UseAltImage(!wasZoomed, m_maximiseIndex);
}

void CKODlg::ToggleMaximise()
{
    if (!m_bUseTitleMax)
        return;
    // The animation setting is system-wide, so it is saved, turned off for this one ShowWindow and
    // put back straight after.
    ANIMATIONINFO animation = {sizeof animation, 0};
    ::SystemParametersInfoA(SPI_GETANIMATION, sizeof animation, &animation, 0);
    ANIMATIONINFO off = {sizeof off, 0};
    ::SystemParametersInfoA(SPI_SETANIMATION, sizeof off, &off, 0);
    const int command = IsZoomed() ? SW_RESTORE : SW_MAXIMIZE;
    if (CWinApp* app = AfxGetApp())
        app->m_nCmdShow = command;
    ShowWindow(command);
    ::SystemParametersInfoA(SPI_SETANIMATION, sizeof animation, &animation, 0);
}

void CKODlg::DrawGroupBox(CDC* dc, UINT controlId, COLORREF textColour, COLORREF firstPen, COLORREF secondPen)
{
    CWnd* control = GetDlgItem(int(controlId));
    if (!control)
        return;
    CRect r;
    control->GetWindowRect(&r);
    ScreenToClient(&r);
    CString text;
    control->GetWindowText(text);
    HFONT font = HFONT(control->SendMessage(WM_GETFONT));
    const HDC hdc = dc->GetSafeHdc();
    const SelectedObject fontIn(hdc, font);
    const int previousMode = ::SetBkMode(hdc, TRANSPARENT);
    const COLORREF previousColour = ::SetTextColor(hdc, textColour);
    SIZE extent = {};
    ::GetTextExtentPoint32A(hdc, text, text.GetLength(), &extent);
    // The top line resumes where the text ends: with l = 10 and text 50 wide it breaks at 20 and
    // goes on from 70.
    const int l = r.left, t = r.top, rr = r.right, b = r.bottom, gap = l + extent.cx + 10;

    auto line = [hdc](std::initializer_list<POINT> points) {
        auto p = points.begin();
        ::MoveToEx(hdc, p->x, p->y, nullptr);
        for (++p; p != points.end(); ++p) ::LineTo(hdc, p->x, p->y);
    };
    {
        // Declared before the selection so that they are destroyed after it; a pen still selected
        // into a DC cannot be deleted.
        const GdiObject<HPEN> first(::CreatePen(PS_SOLID, 1, firstPen)), second(::CreatePen(PS_SOLID, 1, secondPen));
        // The second pen is swapped in within the first one's selection, which ends both.
        const SelectedObject firstIn(hdc, first.Get());
        line({{l, t + 5}, {l, b - 1}, {rr - 1, b - 1}, {rr - 1, t + 5}, {gap, t + 5}});
        line({{l, t + 5}, {l + 10, t + 5}});
        ::SelectObject(hdc, second.Get());
        // Drawn one pixel beside the first pen's lines, which gives the box its two-tone edge.
        line({{l + 1, t + 6}, {l + 1, b - 1}});
        line({{l, b}, {rr, b}, {rr, t + 5}});
        line({{rr - 2, t + 6}, {gap, t + 6}});
        line({{l + 1, t + 6}, {l + 10, t + 6}});
    }

    // The middle of t - 5 to t + 15 is t + 5, the height of the top line. The width of 30 is no
    // limit, because DT_NOCLIP lets longer text run on.
    RECT textRect = {l + 10, t - 5, l + 40, t + 15};
    ::DrawTextA(hdc, text, text.GetLength(), &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
    ::SetTextColor(hdc, previousColour);
    ::SetBkMode(hdc, previousMode);
}
