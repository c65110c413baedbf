// The skinned wait box: created on the first text, laid out inside the skin's client
// rectangle for each one and centred on its parent.
#include "CKOWaitDlg.h"

#include <algorithm>

#include "MessageFunctions.h"
#include "ThemeImages.h"
#include "UiHelpers.h"

// Shows a short message while other work goes on, and records whether the user asked to cancel. A
// constructor with a text, or a later Show, creates the window once and then reuses it: each Show
// hides it, sets the text, lets Layout size the box around it, centres it and paints it. The
// Cancel button and the close command both end in OnCancelCommand. The window is destroyed with
// the object.
IMPLEMENT_DYNAMIC(CKOWaitDlg, CKODlg)

BEGIN_MESSAGE_MAP(CKOWaitDlg, CKODlg)
    ON_BN_CLICKED(CKOWaitDlg::kCancelId, OnCancelCommand)
    ON_COMMAND(CKODlg::kCloseCommand, OnCancelCommand)
END_MESSAGE_MAP()

CKOWaitDlg::CKOWaitDlg(LPCSTR text, BOOL withCancel, CWnd* parent, LPCSTR skinName) : CKODlg(kTemplateId, parent)
{
    // Must come before Show, which uses the skin section and the window to centre on.
    Construct(withCancel, parent, skinName);
    if (text)
        Show(text, FALSE, FALSE);
}

CKOWaitDlg::CKOWaitDlg(UINT textId, BOOL withCancel, CWnd* parent, LPCSTR skinName) : CKODlg(kTemplateId, parent)
{
    Construct(withCancel, parent, skinName);
    if (textId)
        Show(textId, FALSE, FALSE);
}

void CKOWaitDlg::Construct(BOOL withCancel, CWnd* parent, LPCSTR skinName)
{
    m_bWithCancel = withCancel;
    m_pCentreOn = parent;
    SetSkinSection(skinName && skinName[0] ? skinName : "Wait");
}

CKOWaitDlg::~CKOWaitDlg()
{
    // Ends the window while the control members attached to it still exist.
    if (m_bCreated && m_hWnd)
        DestroyWindow();
    if (m_icon)
        ::DestroyIcon(m_icon);
}

void CKOWaitDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, kIconId, m_iconControl);
    DDX_Control(dx, kTextId, m_label);
    DDX_Text(dx, kTextId, m_text);
}

BOOL CKOWaitDlg::OnInitDialog()
{
    CKODlg::OnInitDialog();
    m_label.m_textColour = GetControlTextColour();
    m_cancelButton.LoadSkin(this, kCancelId, GetSkinSection(), "IDCANCEL", 0, 0, TRUE);
    m_icon = LoadSkinIcon(ReadSkinText(GetSkinSection(), "Icon"));
    return TRUE;
}

void CKOWaitDlg::Show(UINT textId, BOOL withCancel, BOOL title) { Show(ResourceText(textId), withCancel, title); }

void CKOWaitDlg::Show(LPCSTR text, BOOL withCancel, BOOL title)
{
    m_bWithCancel = withCancel;
    // Each Show starts a new wait, so an earlier cancel does not carry over.
    m_bCancelled = FALSE;
    ShowTitle(m_bTopMost || withCancel || title);
    if (!m_bCreated) {
        // No parent is passed; the one given at construction serves only for centring. On failure
        // m_bCreated stays FALSE, and the next Show tries again.
        if (!Create(kTemplateId, nullptr))
            return;
        m_bCreated = TRUE;
    }
    // Hidden while it changes, because Layout moves the window and its controls without redrawing
    // them.
    ShowWindow(SW_HIDE);
    m_text = text ? text : "";
    m_label.SetWindowText(m_text);
    Layout();
    CenterWindow(m_pCentreOn);
    ShowWindow(SW_SHOW);
    // Paints at once instead of waiting for the message loop, which the caller may not reach until
    // its work is done.
    UpdateWindow();
}

void CKOWaitDlg::Layout()
{
    CRect c, window;
    GetSkinClientRect(&c);
    GetWindowRect(&window);
    // fx is the side border and fy the height left over after a border of fx at top and bottom. A
    // 300 x 200 window with a 288 x 160 client area gives fx = 6 and fy = 40 - 12 = 28.
    const int fx = std::max(0, int(window.Width() - c.Width()) / 2);
    const int fy = std::max(0, int(window.Height() - c.Height()) - 2 * fx);

    const CSize size = DialogTextExtent(this, m_text);
    const int tw = size.cx, th = size.cy;
    const CRect cancel = ChildRectIn(this, &m_cancelButton);
    // The 56 is 48 to the left of the text, for the icon, and 8 to the right. A text 100 wide gets
    // the minimum of 200, one 300 wide gets 356.
    const int contentWidth = std::max(tw + 56, 200);
    const int contentHeight = m_bWithCancel ? cancel.Height() + fy + 56 : (m_bTopMost ? fy + 48 : 48);

    ButtonBar().ShowButton(SW_HIDE, 0);
    SetWindowPos(nullptr, 0, 0, contentWidth + 2 * fx, contentHeight + 2 * fx,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    // Read again, because the resize has changed the client rectangle.
    GetSkinClientRect(&c);

    const CRect icon = ChildRectIn(this, &m_iconControl);
    m_iconControl.MoveWindow(c.left + 8, c.top + 8, icon.Width(), icon.Height(), FALSE);
    // The hidden control still marks the place: PostPaint takes the icon's position from its
    // rectangle.
    if (m_icon)
        m_iconControl.ShowWindow(SW_HIDE);  // drawn by PostPaint
    // Centres the text on the 32-pixel icon: a text 12 high starts 10 below the icon's top.
    m_label.MoveWindow(c.left + 48, c.top + 8 + (32 - th) / 2, tw, th, FALSE);
    if (m_bWithCancel) {
        m_cancelButton.MoveWindow((c.Width() - cancel.Width()) / 2, c.top + 48, cancel.Width(), cancel.Height(), FALSE);
        m_cancelButton.ShowWindow(SW_SHOW);
    } else {
        m_cancelButton.ShowWindow(SW_HIDE);
    }
}

void CKOWaitDlg::PostPaint(CDC* dc)
{
    if (!m_icon)
        return;
    const CRect r = ChildRectIn(this, &m_iconControl);
    ::DrawIconEx(dc->m_hDC, r.left, r.top, m_icon, 32, 32, 0, nullptr, DI_NORMAL);
}

void CKOWaitDlg::SetTopMost()
{
    // Also makes later Show calls display the title and, without a Cancel button, adds fy to the
    // height.
    m_bTopMost = TRUE;
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}
