// CWebPageDlg: the game's help page, a skinned dialog (template 4009 of the resource library)
// with the HTML browser control on item 4068 showing the address of string 57808, and an OK
// button. The main dialog runs it modally. User-interface thread only.
#pragma once
#include "CODButton.h"
#include "CODDialog.h"
#include "CWebBrowser2.h"

class CWebPageDlg : public CODDialog {
    DECLARE_DYNAMIC(CWebPageDlg)
public:
    enum { kTemplateId = 4009, kBrowserItem = 4068, kAddressString = 57808 };

    explicit CWebPageDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    CWebBrowser2& Browser() { return m_browser; }

protected:
    void DoDataExchange(CDataExchange* dx) override;

private:
    CWebBrowser2 m_browser;  // no window when no browser control is registered
    CODButton m_okButton;
};
