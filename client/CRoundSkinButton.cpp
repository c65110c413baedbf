// The round-skinned push button (CRoundSkinButton.h).
#include "CRoundSkinButton.h"

#include "BitmapUtil.h"
#include "KOMemBitmap.h"
#include "SkinBlit.h"

// Paints a push button from flags that the mouse handlers keep, plus the enabled and focus state.
// The handlers only change flags and invalidate; OnPaint does the drawing, as DrawItem is empty
// and erasing is suppressed. Capture is taken while the mouse is inside, so that its leaving is
// still reported.
IMPLEMENT_DYNAMIC(CRoundSkinButton, CButton)

BEGIN_MESSAGE_MAP(CRoundSkinButton, CButton)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

BOOL CRoundSkinButton::PreCreateWindow(CREATESTRUCTA& cs)
{
    // Button types are numbers in the low bits, not separate flags, so the old type is cleared
    // before the new one is set.
    cs.style = (cs.style & ~DWORD(BS_TYPEMASK)) | BS_OWNERDRAW;
    return CButton::PreCreateWindow(cs);
}

// Covers buttons made by a dialog template, which are subclassed later and do not pass through
// PreCreateWindow.
void CRoundSkinButton::PreSubclassWindow() { ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW); }

BOOL CRoundSkinButton::SetBitmap(HBITMAP face)
{
    m_face = face;
    int width = 0, height = 0;
    if (!GetBitmapSize(face, &width, &height))
        return FALSE;
    CRect r;
    GetWindowRect(&r);
    SetWindowPos(nullptr, 0, 0, r.Width(), height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

int CRoundSkinButton::FaceFrame() const
{
    if (!IsWindowEnabled())
        return 3;
    // Pressed counts only while hot: dragging out with the button held shows frame 0 again.
    if (m_hot)
        return m_pressed ? 2 : 1;
    return 0;
}

COLORREF CRoundSkinButton::TextColour() const
{
    if (!IsWindowEnabled())
        return m_textColours[Disabled];
    // Focus is tested before hot, so a focused button keeps its focus colour under the mouse;
    // FaceFrame ignores focus.
    if (::GetFocus() == m_hWnd)
        return m_textColours[Focused];
    if (m_hot)
        return m_textColours[m_pressed ? Pressed : Hot];
    return m_textColours[Normal];
}

void CRoundSkinButton::OnPaint()
{
    CFont font;
    font.CreatePointFont(90, "宋体");
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    CString text;
    GetWindowText(text);
    CFont* old = dc.SelectObject(&font);
    CRect client;
    GetClientRect(&client);
    if (m_face) {
        int width = 0, height = 0;
        if (!GetBitmapSize(m_face, &width, &height)) {
            dc.SelectObject(old);
            return;
        }
        // A face 240 wide has frames of 60, so hot and pressed (frame 2) starts at 120.
        const int frame = width / 4;
        TileBitmap(dc, m_face, client.left, client.top, client.Width(), client.Height(), FaceFrame() * frame, 0, frame,
                   height);
    } else {
        CBrush brush;
        brush.CreateSolidBrush(m_background);
        ::FillRect(dc, &client, brush);
    }
    dc.SetTextColor(TextColour());
    if (m_icon) {
        client.OffsetRect(m_iconOffset, 0);
        m_icon->DrawTransparent(dc, nullptr, client.left, client.top);
    }
    // The rectangle may already be shifted for the icon: offsets of 10 and 20 move the text by 30
    // with an icon, by 20 without.
    client.OffsetRect(m_textOffset, 0);
    dc.DrawText(text, &client, m_textFormat | DT_VCENTER | DT_SINGLELINE);
    dc.SelectObject(old);
}

void CRoundSkinButton::OnMouseMove(UINT flags, CPoint point)
{
    CButton::OnMouseMove(flags, point);
    CRect client;
    GetClientRect(&client);
    if (client.PtInRect(point)) {
        if (!m_captured) {
            SetCapture();
            m_captured = TRUE;
        }
        if (!m_hot)
            Invalidate();
        m_hot = TRUE;
        return;
    }
    // While pressed, the capture is kept outside the button so that the button-up still arrives
    // here.
    if (m_captured && !m_pressed) {
        m_captured = FALSE;
        ::ReleaseCapture();
    }
    if (m_hot)
        Invalidate();
    m_hot = FALSE;
}

void CRoundSkinButton::OnLButtonDown(UINT flags, CPoint point)
{
    m_pressed = TRUE;
    Invalidate();
    CButton::OnLButtonDown(flags, point);
}

void CRoundSkinButton::OnLButtonUp(UINT flags, CPoint point)
{
    m_pressed = FALSE;
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point) && m_captured) {
        m_captured = FALSE;
        ::ReleaseCapture();
    }
    Invalidate();
    CButton::OnLButtonUp(flags, point);
}

void CRoundSkinButton::OnCaptureChanged(CWnd* wnd)
{
    // Capture went elsewhere; clearing the flag lets the next move inside take it again.
    if (!wnd || wnd->GetSafeHwnd() != m_hWnd)
        m_captured = FALSE;
    CButton::OnCaptureChanged(wnd);
}

void CRoundSkinButton::OnSetFocus(CWnd* previous)
{
    CButton::OnSetFocus(previous);
    Invalidate();
}

void CRoundSkinButton::OnKillFocus(CWnd* next)
{
    CButton::OnKillFocus(next);
    Invalidate();
}
