// CStatusDlg: the small modeless progress window (template 29800 of the resource library)
// that sizes itself to its one-line text, with an optional Cancel button.
#pragma once
#include "ClassLib.h"

class CStatusDlg : public CDialog {
    DECLARE_DYNAMIC(CStatusDlg)
public:
    enum { kTemplateId = 29800, kIconId = 29802, kTextId = 29803, kCancelId = 29804 };

    // A text or id given shows the window at once; centreOn NULL means the main window.
    explicit CStatusDlg(LPCSTR text = nullptr, BOOL cancelable = FALSE, CWnd* centreOn = nullptr);
    CStatusDlg(UINT textId, BOOL cancelable, CWnd* centreOn);
    ~CStatusDlg() override;

    void ShowText(LPCSTR text, BOOL cancelable);
    void ShowTextById(UINT textId, BOOL cancelable);
    void SetTopMost();

    BOOL IsCancelled() const { return m_bCancelled; }
    BOOL IsCreated() const { return m_bCreated; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override { m_bCancelled = TRUE; }
    void OnCancelButton() { m_bCancelled = TRUE; }
    DECLARE_MESSAGE_MAP()

private:
    void InitState(BOOL cancelable, CWnd* centreOn);

    CButton m_cancelButton;
    CStatic m_icon;
    CStatic m_textStatic;
    CString m_text;
    BOOL m_bCancelable = FALSE;
    BOOL m_bCancelled = FALSE;
    BOOL m_bCreated = FALSE;
    CWnd* m_pCentreOn = nullptr;
    int m_fullHeight = 0;    // window height + 5
    int m_buttonHeight = 0;  // window top to the button's top
    int m_clientHeight = 0;  // client top to the button's top, + 5
    BOOL m_bTopMost = FALSE;
};
