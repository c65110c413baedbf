// Dialog data exchange: CDataExchange and the DDX_ / DDV_ functions that DoDataExchange
// calls. A failed step (a number that does not parse, a text too long) tells the user
// through AfxMessageBox and stops the remaining steps; UpdateData then returns FALSE.
#pragma once
#include "CString.h"
#include "CWnd.h"

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    HWND m_hWndLastControl = nullptr;

    // The dialog item of that id, noted as the control to focus on failure; NULL when the
    // dialog has none (the exchange then fails).
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    void Fail();
    BOOL Failed() const { return m_bFailed; }

private:
    bool m_bFailed = false;
    bool m_bEditLast = false;
};

// Binds control to the dialog's item (subclassing it) when the control has no window yet;
// a missing item or a failed subclass raises CNotSupportedException.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
