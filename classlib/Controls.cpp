// The system control wrappers.
#include "Controls.h"

// Wraps the system controls: each Create goes by way of CreateThrough to the virtual Create of
// CWnd, and wrappers of common-control classes first have those classes registered here. Painting
// and dragging come back from the parent through OnChildNotify: ReflectDrawItem turns WM_DRAWITEM
// into a call of the control's DrawItem, while CDragListBox turns the drag-list message into its
// drag virtuals and leaves other messages to CListBox. List and combo boxes share ReadItemText for
// fetching an item's text.
void EnsureCommonControls()
{
    // The initializer runs on the first call alone, so a failed registration is not tried again.
    static const bool done = [] {
        INITCOMMONCONTROLSEX icc = {sizeof icc,
                                    ICC_PROGRESS_CLASS | ICC_UPDOWN_CLASS | ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
        return InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)done;
}

namespace {
// Through the virtual Create, so that a derived control's own Create runs (and sets itself up
// once the window is whole).
BOOL CreateThrough(CWnd* control, LPCSTR className, LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The call is made on a CWnd pointer because a wrapper's own Create has fewer parameters and
    // hides the six-parameter one.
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
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CDragListBox, CListBox)

BOOL CButton::Create(LPCSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateThrough(this, "BUTTON", caption, style, rect, parent, id);
}

// An owner-drawn button stays unpainted until a derived class overrides this.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

namespace {
// A reflected WM_DRAWITEM handed to the control's DrawItem; other messages reflect as usual.
template <class Control>
BOOL ReflectDrawItem(Control* control, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    // Naming CWnd explicitly bypasses virtual dispatch; a plain call would come back to the
    // control's OnChildNotify, and so here, without end.
    if (message != WM_DRAWITEM)
        return control->CWnd::OnChildNotify(message, wParam, lParam, result);
    control->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (result)
        *result = TRUE;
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

// By the rules of EM_SETSEL, 0 and -1 select the whole text. That message does not scroll, hence
// the second one unless the caller declines it.
void CEdit::SetSel(int start, int end, BOOL noScroll)
{
    SendMessage(EM_SETSEL, WPARAM(start), LPARAM(end));
    if (!noScroll)
        SendMessage(EM_SCROLLCARET);
}

void CEdit::GetSel(int& start, int& end) const
{
    // The pointers receive full 32-bit positions; the message's return value packs each into 16
    // bits, too few for positions above 65535.
    DWORD s = 0, e = 0;
    SendMessage(EM_GETSEL, WPARAM(&s), LPARAM(&e));
    start = int(s);
    end = int(e);
}

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateThrough(this, "COMBOBOX", nullptr, style, rect, parent, id);
}

namespace {
// An item's text by its length and text messages; the error answer (and an empty text) for an
// index out of range.
int ReadItemText(const CWnd* control, UINT lengthMessage, UINT textMessage, int index, CString& out)
{
    const int length = int(control->SendMessage(lengthMessage, WPARAM(index)));
    if (length < 0) {
        out.Empty();
        return length;
    }
    char* buffer = out.GetBufferSetLength(length);
    control->SendMessage(textMessage, WPARAM(index), LPARAM(buffer));
    // The length message may report more than the text holds, so the count returned is read from
    // the string after ReleaseBuffer.
    out.ReleaseBuffer();
    return out.GetLength();
}
}  // namespace

int CComboBox::GetLBText(int index, CString& out) const
{
    return ReadItemText(this, CB_GETLBTEXTLEN, CB_GETLBTEXT, index, out);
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
    // The structure serves both reading and writing, so its pointer is not const; inserting just
    // reads the text.
    item.pszText = const_cast<LPSTR>(text);
    return int(SendMessage(TCM_INSERTITEMA, WPARAM(index), LPARAM(&item)));
}

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateThrough(this, "LISTBOX", nullptr, style, rect, parent, id);
}

int CListBox::GetText(int index, CString& out) const
{
    return ReadItemText(this, LB_GETTEXTLEN, LB_GETTEXT, index, out);
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    return ReflectDrawItem(this, message, wParam, lParam, result);
}

UINT DragListMessage()
{
    static const UINT id = ::RegisterWindowMessageA("commctrl_DragListMsg");
    return id;
}

BOOL CDragListBox::MakeDragList()
{
    EnsureCommonControls();
    return m_hWnd && ::MakeDragList(m_hWnd);
}

BOOL CDragListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The list box must exist first, since MakeDragList works on m_hWnd and fails while it is
    // null.
    return CListBox::Create(style, rect, parent, id) && MakeDragList();
}

BOOL CDragListBox::BeginDrag(CPoint) { return TRUE; }

// ItemFromPt autoscrolls by default, so dragging above or below the list scrolls it while the stop
// cursor shows.
UINT CDragListBox::Dragging(CPoint point) { return ItemFromPt(point) >= 0 ? DL_MOVECURSOR : DL_STOPCURSOR; }

void CDragListBox::Dropped(int, CPoint) {}

void CDragListBox::CancelDrag(CPoint) {}

BOOL CDragListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message != DragListMessage() || !lParam)
        return CListBox::OnChildNotify(message, wParam, lParam, result);
    const auto* info = reinterpret_cast<const DRAGLISTINFO*>(lParam);
    const CPoint point(info->ptCursor.x, info->ptCursor.y);
    LRESULT answer = 0;
    switch (info->uNotification) {
    case DL_BEGINDRAG:
        // Kept until the drag ends, because later steps carry just the cursor position. A drag
        // begun on item 2 and let go over item 5 calls Dropped(2, point); an override finds the 5
        // with ItemFromPt(point).
        dragSource = ItemFromPt(point, FALSE);
        answer = BeginDrag(point);
        break;
    case DL_DRAGGING: answer = LRESULT(Dragging(point)); break;
    case DL_DROPPED:
        Dropped(dragSource, point);
        dragSource = -1;
        break;
    case DL_CANCELDRAG:
        dragSource = -1;
        CancelDrag(point);
        break;
    // An unknown step is reported as not handled, and result is left as it was.
    default: return FALSE;
    }
    if (result)
        *result = answer;
    return TRUE;
}
