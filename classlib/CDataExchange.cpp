// Dialog data exchange over the dialog's items.
#include "CDataExchange.h"

#include "Exceptions.h"
#include "MessageBox.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

HWND CDataExchange::PrepareCtrl(int id)
{
    HWND item = ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
    m_hWndLastControl = item;
    m_bEditLast = false;
    return item;
}

HWND CDataExchange::PrepareEditCtrl(int id)
{
    HWND item = PrepareCtrl(id);
    m_bEditLast = true;
    return item;
}

void CDataExchange::Fail()
{
    m_bFailed = true;
    if (!m_bSaveAndValidate || !m_hWndLastControl)
        return;
    ::SetFocus(m_hWndLastControl);
    if (m_bEditLast)
        ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
}

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return !dx.Failed();
}

namespace {

// The control takes the placeholder's place, id and place in the order; the placeholder goes.
// A control that cannot be created leaves the placeholder, and the wrapper without a window.
void ReplacePlaceholder(CWnd* dialog, HWND placeholder, int id, CWnd& control)
{
    RECT rect;
    ::GetWindowRect(placeholder, &rect);
    ::MapWindowPoints(nullptr, dialog->m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    const DWORD style = DWORD(::GetWindowLongPtrA(placeholder, GWL_STYLE)) & (WS_VISIBLE | WS_DISABLED | WS_TABSTOP);
    if (!control.CreateControl(*control.GetControlClassId(), nullptr, style, rect, dialog, UINT(id)))
        return;
    ::SetWindowPos(control.m_hWnd, placeholder, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (style & WS_DISABLED)
        ::EnableWindow(control.m_hWnd, FALSE);
    ::DestroyWindow(placeholder);
}

}  // namespace

void DDX_Control(CDataExchange* dx, int id, CWnd& control)
{
    if (control.m_hWnd)
        return;
    HWND item = dx->PrepareCtrl(id);
    if (item && control.GetControlClassId()) {
        ReplacePlaceholder(dx->m_pDlgWnd, item, id, control);
        return;
    }
    if (!item || !control.SubclassWindow(item))
        AfxThrowNotSupportedException();
}

namespace {

HWND TextControl(CDataExchange* dx, int id)
{
    if (dx->Failed())
        return nullptr;
    HWND item = dx->PrepareEditCtrl(id);
    if (!item)
        dx->Fail();
    return item;
}

CString ReadText(HWND item)
{
    CString text;
    CWnd::FromHandle(item)->GetWindowText(text);
    return text;
}

// Whole text as a number in [low, high]; FALSE for anything else.
BOOL ParseNumber(const CString& text, long long low, long long high, long long& out)
{
    CString t = text;
    t.Trim();
    if (t.IsEmpty())
        return FALSE;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(t, &end, 10);
    if (errno != 0 || *end != 0 || v < low || v > high)
        return FALSE;
    out = v;
    return TRUE;
}

void ExchangeNumber(CDataExchange* dx, int id, long long low, long long high, long long& value, const char* prompt)
{
    HWND item = TextControl(dx, id);
    if (!item)
        return;
    if (!dx->m_bSaveAndValidate) {
        CString text;
        text.Format("%lld", value);
        ::SetWindowTextA(item, text);
        return;
    }
    if (!ParseNumber(ReadText(item), low, high, value)) {
        AfxMessageBox(prompt, MB_OK | MB_ICONEXCLAMATION);
        dx->Fail();
    }
}

}  // namespace

void DDX_Text(CDataExchange* dx, int id, CString& value)
{
    HWND item = TextControl(dx, id);
    if (!item)
        return;
    if (dx->m_bSaveAndValidate)
        value = ReadText(item);
    else
        ::SetWindowTextA(item, value);
}

void DDX_Text(CDataExchange* dx, int id, int& value)
{
    long long v = value;
    ExchangeNumber(dx, id, INT_MIN, INT_MAX, v, "Please enter an integer.");
    value = int(v);
}

void DDX_Text(CDataExchange* dx, int id, UINT& value)
{
    long long v = value;
    ExchangeNumber(dx, id, 0, UINT_MAX, v, "Please enter a positive integer.");
    value = UINT(v);
}

void DDX_Check(CDataExchange* dx, int id, int& value)
{
    if (dx->Failed())
        return;
    HWND item = dx->PrepareCtrl(id);
    if (!item) {
        dx->Fail();
        return;
    }
    if (dx->m_bSaveAndValidate)
        value = int(::SendMessageA(item, BM_GETCHECK, 0, 0));
    else
        ::SendMessageA(item, BM_SETCHECK, WPARAM(value), 0);
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars)
{
    if (dx->Failed() || !dx->m_hWndLastControl)
        return;
    if (!dx->m_bSaveAndValidate) {
        ::SendMessageA(dx->m_hWndLastControl, EM_LIMITTEXT, WPARAM(maxChars), 0);
        return;
    }
    if (value.GetLength() <= maxChars)
        return;
    CString prompt;
    prompt.Format("Enter no more than %d characters.", maxChars);
    AfxMessageBox(prompt, MB_OK | MB_ICONEXCLAMATION);
    dx->Fail();
}
