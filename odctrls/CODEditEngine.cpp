// CODEdit's editing: measuring and scrolling with the edit's font, typed characters, keys,
// mouse selection with capture, the clipboard, the context menu and its commands, the text
// messages and the text and selection operations. The model itself is ODEditCore.
#include "CODEdit.h"

#include <cstring>

#include "Exceptions.h"
#include "GdiObjects.h"

// Turns window messages into calls on the core and brings the view after it. Handlers convert
// pixels to byte indexes, pass keys and characters on, then scroll to the side the core names,
// repaint, and post EN_CHANGE if notifying is on. Keyboard, context menu and the WM_CUT family
// meet in the same Cut, Copy, Paste and Clear, which make their own read-only and password checks.
// Measuring uses the same font and the same shown text as painting, so caret, mouse and drawing
// agree.
BEGIN_MESSAGE_MAP(CODEdit, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_SETCURSOR()
    ON_WM_TIMER()
    ON_WM_GETDLGCODE()
    ON_WM_MOUSELEAVE()
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_ENABLE()
    ON_WM_CHAR()
    ON_WM_KEYDOWN()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_CAPTURECHANGED()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CONTEXTMENU()
    ON_MESSAGE(WM_GETTEXT, OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
    ON_MESSAGE(WM_SETTEXT, OnSetText)
    ON_MESSAGE(WM_CLEAR, OnClearMessage)
    ON_MESSAGE(WM_COPY, OnCopyMessage)
    ON_MESSAGE(WM_CUT, OnCutMessage)
    ON_MESSAGE(WM_PASTE, OnPasteMessage)
END_MESSAGE_MAP()

namespace {

// The high bit tells whether the key is down at this moment, not when the message was queued.
bool KeyDown(int vk) { return (::GetAsyncKeyState(vk) & 0x8000) != 0; }

// The window's DC with the edit's font selected, for measuring.
class MeasuringDC {
public:
    MeasuringDC(CWnd* wnd, const LOGFONTA& logical) : dc(wnd)
    {
        font.CreateFontIndirect(&logical);
        dc.SelectObject(&font);
    }
    // Lets the object go straight into PrefixWidth as its dc.
    operator HDC() const { return dc; }

private:
    CFont font;  // before the DC, which selects the old font back when it goes
    CClientDC dc;
};

}  // namespace

// Null gives FALSE; otherwise s must end in a NUL, as its length is counted on each call.
BOOL CODEdit::IsTrailByte(LPCSTR s, int index) { return s && ODEditCore::IsTrailByte(s, int(std::strlen(s)), index); }

// Distance from the inner left edge to just past the caret, with no scroll taken off: a prefix of
// 50, inset 2 and caret width 1 give 54. It is 0 without a window.
int CODEdit::GetCaretX()
{
    if (!m_hWnd)
        return 0;
    MeasuringDC dc(this, font);
    return PrefixWidth(dc, core.Caret()) + textInset + values.caretWidth + 1;
}

void CODEdit::ScrollToCaretRight()
{
    // The visible width is what the core compares the caret with; an empty text passes 0 instead
    // of a measured position.
    const RECT inner = InnerRect();
    core.ScrollToCaretRight(core.Length() ? GetCaretX() : 0, inner.right - inner.left);
}

void CODEdit::ScrollToCaretLeft()
{
    const RECT inner = InnerRect();
    core.ScrollToCaretLeft(core.Length() ? GetCaretX() : 0, inner.right - inner.left, textInset);
}

// The core names the side on which the caret may have left the view; any other answer leaves the
// scroll alone.
void CODEdit::ApplyScroll(ODEditCore::Scroll scroll)
{
    if (scroll == ODEditCore::kScrollRight)
        ScrollToCaretRight();
    else if (scroll == ODEditCore::kScrollLeft)
        ScrollToCaretLeft();
}

// x counts from the inner left edge, so callers subtract inner.left first. The core asks back for
// prefix widths, which for a password are those of the masks, not of the real text.
int CODEdit::IndexFromX(int x)
{
    if (!m_hWnd || core.Length() == 0)
        return 0;
    MeasuringDC dc(this, font);
    return core.IndexFromX(x, [&](int n) { return PrefixWidth(dc, n); });
}

// Does nothing for null or before the window exists, and posts no EN_CHANGE.
void CODEdit::SetText(LPCSTR text)
{
    if (!text || !m_hWnd)
        return;
    core.SetText(text);
    const int x = core.Length() ? GetCaretX() : 0;
    RECT client;
    GetClientRect(&client);
    // Both directions are tried, because the new text may be longer or shorter than what the old
    // scroll position was made for.
    core.ScrollToCaretRight(x, client.right);
    core.ScrollToCaretLeft(x, client.right, textInset);
    Repaint();
}

void CODEdit::SetSel(int start, int end, BOOL)
{
    ApplyScroll(core.SetSel(start, end));
    Repaint();
}

// Copies up to the first NUL, and the length returned is that of the copy.
int CODEdit::GetSelText(CString& out) const
{
    out = core.SelText().c_str();
    return out.GetLength();
}

// Changes the model only; scrolling, repainting and notifying are left to the caller.
int CODEdit::InsertText(const CString& s, int pos)
{
    return core.InsertText(std::string(s, size_t(s.GetLength())), pos);
}

// The core gets the read-only state and its refusal ends the call. No EN_CHANGE is posted here;
// Cut and OnKeyDown see to that themselves.
void CODEdit::Clear()
{
    if (!core.Clear(IsReadOnly()))
        return;
    ScrollToCaretLeft();
    Repaint();
}

void CODEdit::Copy()
{
    CString selected;
    // Selected password text does not reach the clipboard.
    if (GetSelText(selected) > 0 && !IsPassword())
        SetClipboardText(selected);
}

void CODEdit::Cut()
{
    if (IsReadOnly() || IsPassword())
        return;
    CString selected;
    // Leaves before the clipboard is opened, so a cut without selection keeps what it held and
    // notifies nobody.
    if (GetSelText(selected) == 0)
        return;
    // Has to come before Clear, which removes the selected text.
    SetClipboardText(selected);
    Clear();
    Repaint();
    if (notify)
        NotifyChange();
}

void CODEdit::Paste()
{
    CString clip;
    if (!GetClipboardText(clip) || IsPassword() || IsReadOnly())
        return;
    Clear();
    // Taken after the selection is gone, so the comparison below tells whether the paste itself
    // put anything in.
    const std::string before = core.Text();
    core.Paste(clip, size_t(clip.GetLength()));
    ScrollToCaretRight();
    Repaint();
    if (notify && core.Text() != before)
        NotifyChange();
}

void CODEdit::SetClipboardText(const CString& s)
{
    // Opened with the edit's window, because EmptyClipboard makes that window the owner and
    // SetClipboardData fails without one.
    if (s.IsEmpty() || !::OpenClipboard(m_hWnd))
        return;
    // CF_TEXT needs its terminating NUL, so "abc" takes 4 bytes.
    const size_t size = size_t(s.GetLength()) + 1;
    // The clipboard takes movable memory. The block is filled before the clipboard is emptied, so
    // a failed allocation or lock leaves the old contents.
    if (HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, size)) {
        if (void* bytes = ::GlobalLock(block)) {
            std::memcpy(bytes, static_cast<LPCSTR>(s), size);
            ::GlobalUnlock(block);
            ::EmptyClipboard();
            // On success the system owns the block and it must not be freed; it is still ours only
            // if this fails.
            if (!::SetClipboardData(CF_TEXT, block))
                ::GlobalFree(block);
        } else {
            ::GlobalFree(block);
        }
    }
    ::CloseClipboard();
}

BOOL CODEdit::GetClipboardText(CString& out)
{
    if (!::IsClipboardFormatAvailable(CF_TEXT) || !::OpenClipboard(nullptr))
        return FALSE;
    BOOL got = FALSE;
    // The handle stays the clipboard's: it is locked, copied and unlocked, but not freed. The copy
    // must be made before the clipboard closes.
    if (HANDLE block = ::GetClipboardData(CF_TEXT)) {
        const SIZE_T size = ::GlobalSize(block);
        if (const char* bytes = static_cast<const char*>(::GlobalLock(block))) {
            out = CString(bytes, int(strnlen(bytes, size)));
            ::GlobalUnlock(block);
            got = TRUE;
        }
    }
    ::CloseClipboard();
    return got;
}

// The caret starts visible and then changes every 500 ms, so a full blink takes a second.
void CODEdit::OnSetFocus(CWnd* old)
{
    focused = TRUE;
    caretVisible = TRUE;
    Repaint();
    SetTimer(kCaretTimer, 500);
    CWnd::OnSetFocus(old);
}

void CODEdit::OnKillFocus(CWnd* next)
{
    // Giving up the capture brings OnCaptureChanged, which ends a running drag. The test keeps the
    // edit from releasing a capture that another window holds.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    focused = FALSE;
    KillTimer(kCaretTimer);
    Repaint();
    CWnd::OnKillFocus(next);
}

void CODEdit::OnEnable(BOOL)
{
    // The repaint is needed besides the selection, since the drawing picks its colours by the
    // enabled state.
    SetSel(-1, -1);
    Repaint();
}

void CODEdit::OnChar(UINT ch, UINT repeat, UINT flagsIn)
{
    // The window class is an ANSI one, so a double-byte character arrives as two messages of one
    // byte each. The core reports inserting and notifying separately, so a byte may be shown
    // without an EN_CHANGE.
    const ODEditCore::Typed typed = core.TypeChar(BYTE(ch), IsReadOnly(), (storedStyle & ES_NUMBER) != 0);
    if (typed.inserted) {
        caretVisible = TRUE;
        ScrollToCaretRight();
        Repaint();
        if (typed.notify && notify)
            NotifyChange();
    }
    CWnd::OnChar(ch, repeat, flagsIn);
}

void CODEdit::OnKeyDown(UINT key, UINT repeat, UINT flagsIn)
{
    const bool shift = KeyDown(VK_SHIFT), ctrl = KeyDown(VK_CONTROL);
    const bool readOnly = IsReadOnly();
    // Kept for the comparisons at the end, which find out what the key changed whichever branch
    // handled it.
    const std::string before = core.Text();
    const int caretBefore = core.Caret();
    switch (key) {
    case VK_BACK:
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        // Read-only stops Backspace but leaves the movement keys working.
        if (key == VK_BACK && readOnly)
            break;
        ApplyScroll(core.Key(key, shift, readOnly));
        caretVisible = TRUE;
        Repaint();
        break;
    case VK_DELETE:
        if (readOnly)
            break;
        // Shift+Delete is the older form of Ctrl+X, as Shift+Insert and Ctrl+Insert are of Ctrl+V
        // and Ctrl+C.
        if (shift) {
            Cut();
        } else if (const ODEditCore::Scroll scroll = core.Key(key, false, false); scroll != ODEditCore::kScrollNone) {
            // A selection went, as by Backspace: the caret at its start shows at once.
            ApplyScroll(scroll);
            caretVisible = TRUE;
        }
        Repaint();
        break;
    case VK_INSERT:
        // Equal states mean neither or both are held, and Insert then does nothing.
        if (readOnly || shift == ctrl)
            break;
        if (shift)
            Paste();
        else
            Copy();
        break;
    case 'A':
        if (ctrl)
            SelectAll();
        break;
    // Letter keys carry their upper-case code whether or not Shift is down. Copying with Ctrl+C
    // stays possible in a read-only edit.
    case 'C':
        if (ctrl)
            Copy();
        break;
    case 'V':
        if (ctrl && !readOnly)
            Paste();
        break;
    case 'X':
        if (ctrl && !readOnly)
            Cut();
        break;
    default: break;
    }
    // A key that moved the caret (a cut, a paste, select all) shows it at once, without
    // waiting for the blink.
    if (core.Caret() != caretBefore)
        caretVisible = TRUE;
    // Whatever the key changed notifies here, also after Cut and Paste have notified of their
    // own: a cut or paste from the keyboard posts two.
    if (core.Text() != before && notify)
        NotifyChange();
    CWnd::OnKeyDown(key, repeat, flagsIn);
}

void CODEdit::OnLButtonDown(UINT flagsIn, CPoint point)
{
    const RECT inner = InnerRect();
    SetFocus();
    // The capture keeps moves coming while the pointer is outside the window. It is taken before
    // the drag begins, because losing it ends the drag.
    SetCapture();
    const bool changed = core.BeginDrag(IndexFromX(point.x - inner.left));
    caretVisible = TRUE;
    if (changed)
        Repaint();
    CWnd::OnLButtonDown(flagsIn, point);
}

void CODEdit::OnMouseMove(UINT flagsIn, CPoint point)
{
    hover = TRUE;
    // Windows sends one WM_MOUSELEAVE per request, so a request is made only when none is pending.
    // The result is stored, so a failed one is tried again at the next move.
    if (!leaveTracking) {
        TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, m_hWnd, 0};
        leaveTracking = ::TrackMouseEvent(&track);
    }
    if (core.IsDragging() && core.Length() > 0) {
        const RECT inner = InnerRect();
        const int x = point.x - inner.left;
        const int scroll = core.GetScroll();
        bool changed = core.DragTo(IndexFromX(x));
        if (x > inner.right)
            ScrollToCaretRight();
        else if (x < inner.left)
            ScrollToCaretLeft();
        // Scrolling alone also shifts what is visible, even if the selection stayed the same.
        if (changed || scroll != core.GetScroll())
            Repaint();
    }
    CWnd::OnMouseMove(flagsIn, point);
}

void CODEdit::OnLButtonUp(UINT flagsIn, CPoint point)
{
    // The drag ends even if the capture is already gone; a capture still held is then released.
    core.EndDrag();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    CWnd::OnLButtonUp(flagsIn, point);
}

// A mouse selection lasts while the edit holds the capture: once it is gone (the release, the
// focus moving on, WM_CANCELMODE, another window taking it), moves no longer select.
void CODEdit::OnCaptureChanged(CWnd* wnd)
{
    // wnd is the window that gains the capture; if that is this edit, nothing was lost.
    if (!wnd || wnd->GetSafeHwnd() != m_hWnd)
        core.EndDrag();
    CWnd::OnCaptureChanged(wnd);
}

// The items are built anew each time, so captions changed by a skin appear at the next opening. A
// choice comes back through OnCommand.
void CODEdit::OnContextMenu(CWnd*, CPoint point)
{
    if (!menu.Create(this, 1, FALSE))
        return;
    const CString none;
    menu.AppendItem(values.menuCut, kCut, none, FALSE, 0);
    menu.AppendItem(values.menuCopy, kCopy, none, FALSE, 0);
    menu.AppendItem(values.menuPaste, kPaste, none, FALSE, 0);
    menu.AppendItem(values.menuClear, kDelete, none, FALSE, 0);
    menu.AppendItem(none, 0, none, FALSE, 0);
    menu.AppendItem(values.menuSelAll, kSelectAll, none, FALSE, 0);
    menu.TrackPopup(0, point.x, point.y, this);
}

BOOL CODEdit::OnCommand(WPARAM wParam, LPARAM)
{
    // Some command ids equal the timer ids, which does no harm: these arrive with WM_COMMAND, the
    // others with WM_TIMER.
    switch (LOWORD(wParam)) {
    case kCut: Cut(); break;
    case kCopy: Copy(); break;
    case kPaste: Paste(); break;
    case kDelete: Clear(); break;
    case kSelectAll: SelectAll(); break;
    default: break;
    }
    // Typing can go on at once after a menu choice. TRUE is returned for unknown commands too.
    SetFocus();
    return TRUE;
}

// size counts the terminating NUL: 10 bytes of text and a size of 5 copy 4 and return 4. Size 0 is
// refused first, as size - 1 would wrap around in the unsigned type. A password answers 0 here,
// while GetText still gives the text to the program.
LRESULT CODEdit::OnGetText(WPARAM size, LPARAM buffer)
{
    if (IsPassword() || !buffer || size == 0)
        return 0;
    ::lstrcpynA(reinterpret_cast<LPSTR>(buffer), core.Text().c_str(), int(size));
    const size_t length = core.Text().size();
    return LRESULT(length < size - 1 ? length : size - 1);
}

// Agrees with OnGetText, so a password's length is not told either.
LRESULT CODEdit::OnGetTextLength(WPARAM, LPARAM) { return IsPassword() ? 0 : LRESULT(core.Length()); }

// A null text empties the edit; it is replaced by "" because SetText ignores null. The exception
// is caught so that it does not pass through the window procedure into the sender.
LRESULT CODEdit::OnSetText(WPARAM, LPARAM text)
{
    if (IsPassword())
        return FALSE;
    try {
        SetText(text ? reinterpret_cast<LPCSTR>(text) : "");
    } catch (const CException&) {
        return FALSE;
    }
    return TRUE;
}

// This and the three handlers below take the same path as the keyboard and the menu, so the same
// checks apply to messages from outside.
LRESULT CODEdit::OnClearMessage(WPARAM, LPARAM)
{
    Clear();
    return 0;
}

LRESULT CODEdit::OnCopyMessage(WPARAM, LPARAM)
{
    Copy();
    return 0;
}

LRESULT CODEdit::OnCutMessage(WPARAM, LPARAM)
{
    Cut();
    return 0;
}

LRESULT CODEdit::OnPasteMessage(WPARAM, LPARAM)
{
    Paste();
    return 0;
}
