// The status window: created on the first text, then resized and re-centred for each one.
#include "CStatusDlg.h"

#include "UiHelpers.h"

// Shows a modeless status box that is created once and reshaped for each text. OnInitDialog
// measures three heights from the template's untouched layout, and ShowText later picks one of
// them by the cancel and top-most flags. The window stays hidden while its text, style and size
// change, and is then centred and shown.
IMPLEMENT_DYNAMIC(CStatusDlg, CDialog)

BEGIN_MESSAGE_MAP(CStatusDlg, CDialog)
    ON_BN_CLICKED(CStatusDlg::kCancelId, OnCancelButton)
END_MESSAGE_MAP()

CStatusDlg::CStatusDlg(LPCSTR text, BOOL cancelable, CWnd* centreOn) : CDialog(kTemplateId, nullptr)
{
    // Clears m_bCreated, which ShowText reads to decide whether to create the window. With no
    // text, creation waits for the first ShowText.
    InitState(cancelable, centreOn);
    if (text)
        ShowText(text, FALSE);
}

CStatusDlg::CStatusDlg(UINT textId, BOOL cancelable, CWnd* centreOn) : CDialog(kTemplateId, nullptr)
{
    InitState(cancelable, centreOn);
    if (textId)
        ShowTextById(textId, FALSE);
}

CStatusDlg::~CStatusDlg()
{
    // Destroyed here, while the control members still exist.
    if (m_bCreated && m_hWnd)
        DestroyWindow();
}

void CStatusDlg::InitState(BOOL cancelable, CWnd* centreOn)
{
    m_bCancelable = cancelable;
    m_bCancelled = FALSE;
    m_bCreated = FALSE;
    m_pCentreOn = centreOn;
}

void CStatusDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, kCancelId, m_cancelButton);
    DDX_Control(dx, kIconId, m_icon);
    DDX_Control(dx, kTextId, m_textStatic);
    DDX_Text(dx, kTextId, m_text);
}

BOOL CStatusDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CRect window, button;
    GetWindowRect(&window);
    m_cancelButton.GetWindowRect(&button);
    POINT clientTop = {0, 0};
    ClientToScreen(&clientTop);
    // With the window's top at 100 and height 160, the client top at 130 and the button at 200,
    // the heights are 165, 100 and 75. The last leaves out the caption.
    m_fullHeight = window.Height() + 5;
    m_buttonHeight = button.top - window.top;
    m_clientHeight = button.top - clientTop.y + 5;
    return TRUE;
}

void CStatusDlg::ShowTextById(UINT textId, BOOL cancelable)
{
    CString text;
    text.LoadString(textId);
    ShowText(text, cancelable);
}

void CStatusDlg::ShowText(LPCSTR text, BOOL cancelable)
{
    if (!m_bCreated) {
        // On failure m_bCreated stays FALSE, so the next text tries again.
        if (!Create(kTemplateId, nullptr))
            return;
        m_bCreated = TRUE;
    }
    m_bCancelable = cancelable;
    m_bCancelled = FALSE;
    ShowWindow(SW_HIDE);
    m_text = text ? text : "";
    m_textStatic.SetWindowText(m_text);

    // The text static takes the text's size, at its place.
    const CSize size = DialogTextExtent(this, m_text);
    CRect staticRect;
    m_textStatic.GetWindowRect(&staticRect);
    // MoveWindow takes a child's place in client coordinates.
    ScreenToClient(&staticRect);
    m_textStatic.MoveWindow(staticRect.left, staticRect.top, size.cx, size.cy + 2);

    if (m_bTopMost || m_bCancelable)
        ModifyStyle(0, WS_CAPTION, SWP_FRAMECHANGED);
    else
        ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);

    CRect window;
    // Read after the style change, which can alter the frame.
    GetWindowRect(&window);
    m_textStatic.GetWindowRect(&staticRect);
    const int width = staticRect.right - window.left + 32;
    int height = m_bTopMost ? m_buttonHeight : m_clientHeight;
    if (m_bCancelable) {
        height = m_fullHeight;
        CRect button;
        m_cancelButton.GetWindowRect(&button);
        ScreenToClient(&button);
        CRect client;
        GetClientRect(&client);
        // The window still has its old size, so the new client width is worked out from the frame:
        // 292 outside with a frame of 6 gives 286, and a button 80 wide goes to 103.
        const int clientWidth = width - (window.Width() - client.Width());
        m_cancelButton.MoveWindow((clientWidth - button.Width()) / 2, button.top, button.Width(), button.Height());
        m_cancelButton.ShowWindow(SW_SHOW);
    } else {
        m_cancelButton.ShowWindow(SW_HIDE);
    }
    SetWindowPos(nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(m_pCentreOn ? m_pCentreOn : AfxGetMainWnd());
    ShowWindow(SW_SHOW);
    // Paints at once, so the text appears even if the caller then works without handling messages.
    UpdateWindow();
}

void CStatusDlg::SetTopMost()
{
    // The flag also makes later ShowText calls keep the caption.
    m_bTopMost = TRUE;
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}
