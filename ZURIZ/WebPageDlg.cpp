// The help page (WebPageDlg.h): the browser in place of the template's item, the page's address
// from the resource library, and the browser's frame taken away.
#include "WebPageDlg.h"

#include "CDataExchange.h"

IMPLEMENT_DYNAMIC(CWebPageDlg, CODDialog)

CWebPageDlg::CWebPageDlg(CWnd* parent) : CODDialog(kTemplateId, parent) {}

void CWebPageDlg::DoDataExchange(CDataExchange* dx)
{
    CODDialog::DoDataExchange(dx);
    DDX_Control(dx, kBrowserItem, m_browser);
    DDX_Control(dx, IDOK, m_okButton);
}

BOOL CWebPageDlg::OnInitDialog()
{
    CODDialog::OnInitDialog();
    CString address;
    address.LoadString(kAddressString);
    m_browser.Navigate(address);
    if (m_browser.GetSafeHwnd()) {
        m_browser.ModifyStyle(WS_BORDER, 0);
        m_browser.ModifyStyleEx(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE, 0, SWP_FRAMECHANGED);
    }
    return TRUE;
}
