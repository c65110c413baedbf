// The system control wrappers.
#include "Controls.h"

void EnsureCommonControls()
{
    static const bool done = [] {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)done;
}

namespace {
// Through the virtual Create, so that a derived control's own Create runs (and sets itself up
// once the window is whole).
BOOL CreateThrough(CWnd* control, LPCSTR className, LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return control->Create(className, text, style, rect, parent, id);
}
}  // namespace

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

BOOL CButton::Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateThrough(this, "BUTTON", caption, style, rect, parent, id);
}

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

namespace {
// A reflected WM_DRAWITEM handed to the control's DrawItem; other messages reflect as usual.
template <class Control>
BOOL ReflectDrawItem(Control* control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != WM_DRAWITEM) return control->CWnd::OnChildNotify(message, wParam, lParam, result);
    control->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (result) *result = TRUE;
    return TRUE;
}
}  // namespace

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ReflectDrawItem(this, message, wParam, lParam, result);
}

BOOL CStatic::Create(LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateThrough(this, "STATIC", text, style, rect, parent, id);
}

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateThrough(this, "EDIT", nullptr, style, rect, parent, id);
}

void CEdit::SetSel(int start, int end, BOOL noScroll)
{
    SendMessage(EM_SETSEL, WPARAM(start), LPARAM(end));
    if (!noScroll) SendMessage(EM_SCROLLCARET);
}

void CEdit::GetSel(int& start, int& end) const
{
    DWORD s = 0, e = 0;
    SendMessage(EM_GETSEL, WPARAM(&s), LPARAM(&e));
    start = int(s);
    end = int(e);
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateThrough(this, "COMBOBOX", nullptr, style, rect, parent, id);
}

int CComboBox::GetLBText(int index, CString& out) const
{
    int length = int(SendMessage(CB_GETLBTEXTLEN, WPARAM(index)));
    if (length < 0) {
        out.Empty();
        return CB_ERR;
    }
    char* buffer = out.GetBufferSetLength(length);
    SendMessage(CB_GETLBTEXT, WPARAM(index), LPARAM(buffer));
    out.ReleaseBuffer();
    return out.GetLength();
}

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    EnsureCommonControls();
    return CreateThrough(this, PROGRESS_CLASSA, nullptr, style, rect, parent, id);
}

void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    PBRANGE range = {};
    SendMessage(PBM_GETRANGE, FALSE, LPARAM(&range));
    lower = range.iLow;
    upper = range.iHigh;
}

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    EnsureCommonControls();
    return CreateThrough(this, UPDOWN_CLASSA, nullptr, style, rect, parent, id);
}

BOOL CHeaderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    EnsureCommonControls();
    return CreateThrough(this, WC_HEADERA, nullptr, style, rect, parent, id);
}

void CHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ReflectDrawItem(this, message, wParam, lParam, result);
}

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    EnsureCommonControls();
    return CreateThrough(this, WC_TABCONTROLA, nullptr, style, rect, parent, id);
}

int CTabCtrl::InsertItem(int index, LPCSTR text)
{
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPSTR>(text);
    return int(SendMessage(TCM_INSERTITEMA, WPARAM(index), LPARAM(&item)));
}
