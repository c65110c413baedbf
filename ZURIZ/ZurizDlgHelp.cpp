// The main dialog's help page: the help button (command 59000) and WM_HELP run CWebPageDlg
// modally, and closing the main window closes an open page first (CZurizDlg::OnClose).
#include "WebPageDlg.h"
#include "ZurizDlg.h"

void CZurizDlg::OnHelp()
{
    // A request while the page is open (F1 inside it reaches its owner as WM_HELP) would run a
    // second page inside the first, and the pointer would forget the outer one when the inner
    // ended: the open page is shown instead.
    if (m_helpDialog) {
        if (m_helpDialog->GetSafeHwnd()) {
            m_helpDialog->BringWindowToTop();
            ::SetActiveWindow(m_helpDialog->m_hWnd);
        }
        return;
    }
    CWebPageDlg page(this);
    m_helpDialog = &page;
    page.DoModal();
    m_helpDialog = nullptr;
}

LRESULT CZurizDlg::OnHelpMessage(WPARAM, LPARAM)
{
    OnHelp();
    return TRUE;
}
