// CODEdit: the window class, creation over a dialog's placeholder, the skin values and
// setters, the tooltip, the background snapshot, painting and the timers. The editing
// behaviour (keys, characters, mouse, clipboard, context menu, text messages) is
// CODEditEngine.cpp.
#include "CODEdit.h"

#include <cstring>

#include "CODMemDC.h"
#include "Exceptions.h"
#include "ModuleState.h"
#include "GdiObjects.h"
#include "ODSkin.h"

// Creates the edit's window, keeps its skin values and paints it. Skin values are read into one
// class-wide set, and ApplySkin copies from there into each edit whatever its own setters have not
// flagged, at creation and again on the theme message. Setters and timers only change state and
// invalidate; the drawing happens in OnPaint, which puts background, content and border into a
// memory DC in that order. Text, caret, selection and scroll are read from the core, and every
// position in them is a byte index.
IMPLEMENT_DYNCREATE(CODEdit, CWnd)

CODEditValues CODEdit::classValues;

namespace {

// Create adds these to the caller's style, so an edit made through it is a tab stop whatever the
// caller passed.
constexpr DWORD kAlwaysStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_TABSTOP;  // 0x52010000
// OnCreate adds this set without WS_TABSTOP, which leaves the tab stop as the creation style has
// it.
constexpr DWORD kCreatedStyle = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;              // 0x52000000

// Half the border, rounded down, plus 2 pixels: width 1 gives 2, width 4 gives 4, and 0 or less
// gives 2.
int InsetFor(int borderWidth) { return (borderWidth < 1 ? 0 : borderWidth / 2) + 2; }

}  // namespace

// maxLength is a reference to the core's own limit, so a caller that writes it changes what the
// model accepts. The values are a copy of the class set as it stands now; a later LoadSkin reaches
// this edit only through ApplySkin.
CODEdit::CODEdit()
    : maxLength(core.maxLength),
      values(classValues),
      font(ODControlFont(-12)),
      textInset(InsetFor(classValues.borderWidth))
{
    RegisterWindowClass();
}

// The menu and tooltip windows go before the edit's own, and that one goes while the members are
// still alive, since destroying it can still bring messages to this object.
CODEdit::~CODEdit()
{
    backgroundImage.Release();
    passwordImage.Release();
    if (menu.GetSafeHwnd())
        menu.DestroyWindow();
    if (tooltip.GetSafeHwnd())
        tooltip.DestroyWindow();
    snapshot.Clear();
    if (m_hWnd)
        DestroyWindow();
}

// May be called any number of times: once the class is known for this module, the query at the top
// ends it. A failed registration throws instead of returning FALSE.
BOOL CODEdit::RegisterWindowClass()
{
    WNDCLASSA wc = {};
    const HINSTANCE instance = AfxGetInstanceHandle();
    if (::GetClassInfoA(instance, "ODEDIT", &wc))
        return TRUE;
    wc = {};
    wc.style = CS_HREDRAW | CS_VREDRAW;  // no CS_DBLCLKS: a double click comes as two presses
    // The class itself has no behaviour; painting and editing come from CODEdit's message map.
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = HBRUSH(COLOR_BTNFACE + 1);
    wc.lpszClassName = "ODEDIT";
    if (!::RegisterClassA(&wc))
        AfxThrowResourceException();
    return TRUE;
}

// Changes the class set only. Edits that already exist keep their copies until the theme message
// makes them run ApplySkin, so the skin has to be loaded before that message goes out.
void CODEdit::LoadSkin()
{
    const char* s = "ODEdit";
    CODEditValues& v = classValues;
    // The present value goes in as the fallback argument, so classValues must hold usable values
    // before the call.
    auto colour = [s](const char* key, COLORREF& value) { value = COLORREF(ODGetSkinInt(s, key, int(value))); };
    // One buffer serves as fallback and as target; the size passed is that of the member array, 2
    // for pwdChar and 128 for the others.
    auto text = [s](const char* key, char* buffer, int size) { ODGetSkinString(s, key, buffer, buffer, size); };
    colour("DisableTextColor", v.disableTextColor);
    colour("TextColor", v.textColor);
    colour("BkgndColor", v.bkgndColor);
    colour("DisableBkgndColor", v.disableBkgndColor);
    colour("SelTextColor", v.selTextColor);
    colour("SelBkgndColor", v.selBkgndColor);
    colour("BorderColor", v.borderColor);
    v.borderWidth = ODGetSkinInt(s, "BorderWidth", v.borderWidth);
    v.usePwdImg = ODGetSkinInt(s, "UsePwdImg", v.usePwdImg);
    v.bkMode = ODGetSkinInt(s, "BkMode", v.bkMode);
    text("PwdChar", v.pwdChar, sizeof v.pwdChar);
    text("TextFont", v.textFont, sizeof v.textFont);
    text("BkImg", v.bkImg, sizeof v.bkImg);
    text("PwdImg", v.pwdImg, sizeof v.pwdImg);
    text("MenuCut", v.menuCut, sizeof v.menuCut);
    text("MenuCopy", v.menuCopy, sizeof v.menuCopy);
    text("MenuPaste", v.menuPaste, sizeof v.menuPaste);
    text("MenuClear", v.menuClear, sizeof v.menuClear);
    text("MenuSelAll", v.menuSelAll, sizeof v.menuSelAll);
}

// A set flag means the program chose the value itself and the skin must not replace it: after
// SetBkMode(2), a class value of 1 is passed over. Runs before the window exists as well, hence
// the handle test further down.
void CODEdit::ApplySkin()
{
    const CODEditValues& c = classValues;
    CODEditValues& v = values;
    const Flags& f = flags;
    // Copies whole arrays, terminator included; both sides are members of the same struct, so the
    // sizes agree.
    auto copy = [](char* to, const char* from, size_t size) { std::memcpy(to, from, size); };
    if (!f.disableTextColor)
        v.disableTextColor = c.disableTextColor;
    if (!f.textColor)
        v.textColor = c.textColor;
    if (!f.disableBkgndColor)
        v.disableBkgndColor = c.disableBkgndColor;
    if (!f.bkgndColor)
        v.bkgndColor = c.bkgndColor;
    if (!f.selTextColor)
        v.selTextColor = c.selTextColor;
    if (!f.selBkgndColor)
        v.selBkgndColor = c.selBkgndColor;
    if (!f.caretColor)
        v.caretColor = c.caretColor;
    if (!f.borderColor)
        v.borderColor = c.borderColor;
    if (!f.caretWidth)
        v.caretWidth = c.caretWidth;
    if (!f.borderWidth)
        v.borderWidth = c.borderWidth;
    if (!f.usePwdImg)
        v.usePwdImg = c.usePwdImg;
    if (!f.bkMode)
        v.bkMode = c.bkMode;
    if (!f.pwdChar)
        copy(v.pwdChar, c.pwdChar, sizeof v.pwdChar);
    if (!f.textFont)
        copy(v.textFont, c.textFont, sizeof v.textFont);
    if (!f.bkImg)
        copy(v.bkImg, c.bkImg, sizeof v.bkImg);
    if (!f.pwdImg)
        copy(v.pwdImg, c.pwdImg, sizeof v.pwdImg);
    if (!f.menuCut)
        copy(v.menuCut, c.menuCut, sizeof v.menuCut);
    if (!f.menuCopy)
        copy(v.menuCopy, c.menuCopy, sizeof v.menuCopy);
    if (!f.menuPaste)
        copy(v.menuPaste, c.menuPaste, sizeof v.menuPaste);
    if (!f.menuClear)
        copy(v.menuClear, c.menuClear, sizeof v.menuClear);
    if (!f.menuSelAll)
        copy(v.menuSelAll, c.menuSelAll, sizeof v.menuSelAll);
    // CODBorder is given its own colour and widths to draw with, so changing the values alone
    // would not change the frame. The width is passed on only while the skin owns it; SetBorder
    // has already handed over one set by the program.
    CODBorder::SetColor(v.borderColor, 0);
    if (!f.borderWidth)
        SetBorderWidth(nullptr, v.borderWidth, v.borderWidth, v.borderWidth, v.borderWidth);
    // IsPassword reads storedStyle, so the image is loaded only if the style was stored before
    // this call, as OnCreate does.
    if (IsPassword() && v.usePwdImg)
        LoadPasswordImage();
    else
        passwordImage.Release();
    LoadBackgroundImage();
    CWnd* parent = m_hWnd ? GetParent() : nullptr;
    // In mode 2 the edit shows what lies beneath it, so the parent has to repaint that area too.
    // The rectangle is mapped as two points into the parent's client coordinates.
    if (v.bkMode == 2 && parent && parent->GetSafeHwnd()) {
        RECT under = InnerRect();
        ::MapWindowPoints(m_hWnd, parent->GetSafeHwnd(), reinterpret_cast<POINT*>(&under), 2);
        parent->InvalidateRect(&under, TRUE);
    }
}

void CODEdit::LoadPasswordImage()
{
    if (flags.pwdImg)
        return;  // the program's own image stays
    // Releasing first means a load that brings nothing leaves the image empty; UsesPasswordImage
    // is then false and the text is drawn with password characters.
    passwordImage.Release();
    ODLoadSkinImage(values.pwdImg, &passwordImage);
}

void CODEdit::LoadBackgroundImage()
{
    // The mode is tested before the flag, so leaving mode 1 releases the image whoever set it.
    if (values.bkMode != 1) {
        backgroundImage.Release();
        return;
    }
    if (flags.bkImg)
        return;
    backgroundImage.Release();
    ODLoadSkinImage(values.bkImg, &backgroundImage);
    backgroundImage.SetDrawMode(1);
}

// A null class name stands for "ODEDIT"; another name must already be registered. CWnd::Create
// brings WM_CREATE and with it OnCreate, so ApplySkin and SetUpWindow run there and once more
// here, and both must bear repetition.
BOOL CODEdit::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                     CCreateContext* context)
{
    ApplySkin();
    storedStyle = style | kAlwaysStyle;
    if (!CWnd::Create(className ? className : "ODEDIT", windowName, storedStyle, rect, parent, id, context))
        return FALSE;
    // Needs the window, because the font is looked up along its chain of parents.
    InitFont();
    SetUpWindow();
    return TRUE;
}

// Returning -1 makes the creation of the window fail.
int CODEdit::OnCreate(LPCREATESTRUCTA cs)
{
    // Stored before ApplySkin, which asks it for ES_PASSWORD to decide on the password image.
    storedStyle = DWORD(cs->style) | kCreatedStyle;
    ApplySkin();
    cs->style = LONG(storedStyle);
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    SetUpWindow();
    return 0;
}

// Ties each image to this window and a timer id of its own; OnTimer answers these ids by ticking
// the matching image.
void CODEdit::SetUpWindow()
{
    backgroundImage.SetDrawMode(1);
    backgroundImage.SetOwner(this, kBackgroundImageTimer, 1);
    passwordImage.SetOwner(this, kPasswordImageTimer, 1);
    // The frame is painted inside the client area by DrawBorder, so the system border is taken
    // off; SWP_FRAMECHANGED makes Windows work out the client area anew.
    ModifyStyle(WS_BORDER, 0, SWP_FRAMECHANGED);
    // The two broadcast callbacks look for this same name and code.
    ODMarkControlWindow(m_hWnd, "ODEdit", kODEditCode);
}

// Puts the edit in the place of an existing dialog control, with its rectangle and id. FALSE
// leaves the placeholder untouched.
BOOL CODEdit::CreateFromDlgItem(DWORD style, UINT id, CWnd* parent)
{
    if (!parent || !parent->GetSafeHwnd())
        return FALSE;
    const HWND item = ::GetDlgItem(parent->GetSafeHwnd(), int(id));
    if (!item)
        return FALSE;
    // Comes in screen coordinates and is mapped to the parent's client area, which is what a child
    // window is created in.
    RECT r;
    ::GetWindowRect(item, &r);
    ::MapWindowPoints(nullptr, parent->GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
    // The placeholder is destroyed only after this has succeeded. Before that the new window is
    // put right behind it in the z-order, so it takes over its position in the tab order.
    if (!Create("ODEDIT", "", style, r, parent, id))
        return FALSE;
    ::SetWindowPos(m_hWnd, item, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
    ::DestroyWindow(item);
    return TRUE;
}

// Style and id come from the placeholder, so ES_PASSWORD, ES_READONLY or ES_NUMBER set in the
// dialog template end up in storedStyle. Its text is not taken over.
BOOL CODEdit::ReplaceDlgItem(HWND placeholder)
{
    if (!::IsWindow(placeholder))
        return FALSE;
    const HWND parent = ::GetParent(placeholder);
    return CreateFromDlgItem(DWORD(::GetWindowLongPtrA(placeholder, GWL_STYLE)), UINT(::GetDlgCtrlID(placeholder)),
                             CWnd::FromHandle(parent));
}

// Takes the font of the nearest dialog above, else that of the direct parent, else the system's
// icon title font.
void CODEdit::InitFont()
{
    HFONT found = nullptr;
    const HWND parent = ::GetParent(m_hWnd);
    for (HWND up = parent; up; up = ::GetParent(up)) {
        char name[16] = "";
        ::GetClassNameA(up, name, sizeof name);
        // "#32770" is the system's class name for dialogs. A longer name is cut to 15 characters
        // in the buffer and cannot match by accident.
        if (std::strcmp(name, "#32770") == 0) {
            found = HFONT(::SendMessageA(up, WM_GETFONT, 0, 0));
            break;
        }
    }
    if (!found) {
        const HWND source = parent ? parent : m_hWnd;
        if (::IsWindow(source))
            found = HFONT(::SendMessageA(source, WM_GETFONT, 0, 0));
    }
    LOGFONTA logical;
    // WM_GETFONT answers null for a window that uses the system font, which leads to the icon
    // title font. Only the SetLogFont path sets flags.textFont.
    if (found && ::GetObjectA(found, sizeof logical, &logical))
        SetLogFont(&logical, TRUE);
    else
        ::SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof font, &font, 0);
}

LRESULT CODEdit::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The message number is known only at run time, so it is compared here and not listed in the
    // message map. The base class still gets the message.
    if (message == ODRegisterThemeMsg()) {
        ApplySkin();
        if (m_hWnd)
            Invalidate(TRUE);
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL CODEdit::PreTranslateMessage(MSG* msg)
{
    // The text is refreshed before the relay, so a tip that this very message brings up already
    // shows the current defaultTip.
    if (tooltip.GetSafeHwnd()) {
        tooltip.UpdateTipText(defaultTip, this, 0);
        tooltip.RelayEvent(msg);
    }
    return CWnd::PreTranslateMessage(msg);
}

// Only marks the window for painting. WM_PAINT comes later and sees the final state, so callers
// may invoke this before they store a value, and several calls end in one paint.
void CODEdit::Repaint()
{
    if (m_hWnd)
        Invalidate(TRUE);
}

BOOL CODEdit::SetUsePwdImg(BOOL use)
{
    const BOOL previous = values.usePwdImg;
    // Set even if the value stays the same: the call itself takes the choice away from the skin.
    flags.usePwdImg = TRUE;
    if (previous != use) {
        values.usePwdImg = use;
        Repaint();
    }
    if (use)
        LoadPasswordImage();
    else
        passwordImage.Release();
    return previous;
}

int CODEdit::SetBkMode(int mode)
{
    const int previous = values.bkMode;
    // LoadBackgroundImage reads the mode from the values, so it must be stored first.
    values.bkMode = mode;
    flags.bkMode = TRUE;
    LoadBackgroundImage();
    if (previous != mode)
        Repaint();
    return previous;
}

// The two halves are independent: SetBorder(3, 0xFFFFFFFF) makes all four sides 3 wide and leaves
// the colour to the skin. Width 0 is a real value and is stored.
void CODEdit::SetBorder(int width, COLORREF colour)
{
    if (colour != 0xFFFFFFFF) {
        if (values.borderColor != colour)
            Repaint();
        values.borderColor = colour;
        flags.borderColor = TRUE;
        CODBorder::SetColor(colour, 0);
    }
    if (width >= 0) {
        if (values.borderWidth != width)
            Repaint();
        values.borderWidth = width;
        flags.borderWidth = TRUE;
        SetBorderWidth(nullptr, width, width, width, width);
    }
    Repaint();
}

// Null is ignored. Only the LOGFONT is kept; drawing and measuring each build a font from it, so
// no handle has to be replaced here.
void CODEdit::SetLogFont(const LOGFONTA* value, BOOL redraw)
{
    if (!value)
        return;
    font = *value;
    flags.textFont = TRUE;
    if (redraw)
        Repaint();
}

// Changes the stored style, not the window's; the editing code asks only the stored one through
// IsReadOnly.
void CODEdit::SetReadOnly(BOOL readOnly)
{
    if (readOnly)
        storedStyle |= ES_READONLY;
    else
        storedStyle &= ~DWORD(ES_READONLY);
}

// The switch is checked by the callers of NotifyChange, not inside it, so a direct call posts
// regardless.
BOOL CODEdit::SetNotify(BOOL value)
{
    const BOOL previous = notify;
    notify = value;
    return previous;
}

// Posted, not sent, so the parent handles it after the current edit step is done. The layout is
// that of a system edit: id in the low word, EN_CHANGE in the high word, the window in lParam.
void CODEdit::NotifyChange()
{
    const HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
    if (parent)
        ::PostMessageA(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), EN_CHANGE), LPARAM(m_hWnd));
}

// Without a window only the text is kept, and a later call made with one creates the tooltip. Null
// counts as empty, and the text returned is the new one.
CString CODEdit::SetTooltipText(LPCSTR text)
{
    defaultTip = text ? text : "";
    if (!tooltip.GetSafeHwnd()) {
        if (m_hWnd && tooltip.Create(this, FALSE) && tooltip.AddTool(this, defaultTip, nullptr, 0)) {
            tooltip.Activate(TRUE);
            // A maximum width lets the tooltip break long text into several lines.
            tooltip.SendMessage(TTM_SETMAXTIPWIDTH, 0, 300);
        }
    } else {
        tooltip.UpdateTipText(defaultTip, this, 0);
    }
    return defaultTip;
}

// The client area less the border: 100 by 20 with a border of 1 gives 1, 1, 99, 19. Without a
// window the start is all zeros, so any border turns the result inside out.
RECT CODEdit::InnerRect() const
{
    RECT r = {0, 0, 0, 0};
    if (m_hWnd)
        GetClientRect(&r);
    const RECT w = GetBorderWidth();
    return {r.left + w.left, r.top + w.top, r.right - w.right, r.bottom - w.bottom};
}

// The snapshot needs the inner rectangle in the edit's coordinates and the same corner in the
// parent's. DrawBackground draws from this snapshot in mode 2.
BOOL CODEdit::CaptureBackground(CDC* parentDC)
{
    CWnd* parent = m_hWnd ? GetParent() : nullptr;
    if (!parent || !parent->GetSafeHwnd())
        return FALSE;
    const RECT inner = InnerRect();
    POINT at = {inner.left, inner.top};
    ::MapWindowPoints(m_hWnd, parent->GetSafeHwnd(), &at, 1);
    return snapshot.Capture(parentDC, &inner, &at);
}

// The caret timer comes back with the next OnSetFocus. The caret keeps the phase it had when the
// timer stopped.
void CODEdit::StopTimers()
{
    if (!m_hWnd)
        return;
    KillTimer(kCaretTimer);
    KillTimer(kPasswordImageTimer);
    KillTimer(kBackgroundImageTimer);
}

// Has the form of a window enumeration callback: the record travels as an LPARAM, so it must stay
// alive until the enumeration ends.
BOOL CALLBACK CODEdit::BroadcastMessage(HWND hwnd, LPARAM record)
{
    return ODBroadcastToMarked(hwnd, reinterpret_cast<const ODBroadcastRecord*>(record), "ODEdit", kODEditCode, TRUE);
}

BOOL CALLBACK CODEdit::BroadcastChildMessage(HWND hwnd, LPARAM record)
{
    return ODBroadcastToMarked(hwnd, reinterpret_cast<const ODBroadcastRecord*>(record), "ODEdit", kODEditCode, FALSE);
}

// Returning TRUE stops further handling, which would set the class arrow again. Over the border
// the base class decides.
BOOL CODEdit::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    POINT p;
    ::GetCursorPos(&p);
    ScreenToClient(&p);
    const RECT inner = InnerRect();
    if (::PtInRect(&inner, p)) {
        ::SetCursor(::LoadCursor(nullptr, IDC_IBEAM));
        return TRUE;
    }
    return CWnd::OnSetCursor(wnd, hitTest, message);
}

void CODEdit::OnTimer(UINT_PTR id)
{
    switch (id) {
    case kCaretTimer:
        // Drawing also asks for the focus, so this phase shows only while the edit has it.
        caretVisible = !caretVisible;
        Repaint();
        break;
    case kPasswordImageTimer:
        passwordImage.Tick();
        Repaint();
        break;
    case kBackgroundImageTimer:
        backgroundImage.Tick();
        Repaint();
        break;
    default: break;
    }
}

// OnEraseBkgnd erases nothing, so the background must fill the whole inner area. The border comes
// last and covers text that runs onto it.
void CODEdit::OnPaint()
{
    CPaintDC paint(this);
    RECT client;
    GetClientRect(&client);
    // Declared after the paint DC and therefore destroyed before it, while that DC is still open.
    CODMemDC mem(&paint, &client, FALSE);
    const RECT inner = InnerRect();
    DrawBackground(&mem, &inner);
    DrawContent(&mem, &inner);
    DrawBorder(&mem, &client);
}

// Mode 2 without a parent and mode 1 without an image both fall through to the plain colour, so
// the area is painted in every case.
void CODEdit::DrawBackground(CDC* dc, LPCRECT inner)
{
    CWnd* parent = GetParent();
    const bool enabled = IsWindowEnabled();
    if (values.bkMode == 2 && parent && parent->GetSafeHwnd()) {
        CClientDC parentDC(parent);
        POINT at = {inner->left, inner->top};
        ::MapWindowPoints(m_hWnd, parent->GetSafeHwnd(), &at, 1);
        snapshot.Draw(dc, &parentDC, inner, &at);
        return;
    }
    if (values.bkMode == 1 && !backgroundImage.IsEmpty()) {
        backgroundImage.Draw(dc, inner, enabled ? 0 : 1);
        return;
    }
    CBrush fill(enabled ? values.bkgndColor : values.disableBkgndColor);
    ::FillRect(*dc, inner, fill);
}

void CODEdit::DrawBorder(CDC* dc, LPCRECT client) { CODBorder::Draw(dc, client, hover); }

void CODEdit::DrawContent(CDC* dc, LPCRECT inner)
{
    if (UsesPasswordImage())
        DrawPasswordImage(dc, inner);
    else
        DrawText(dc, inner);
}

// One mask character per byte keeps the shown string as long as the text, so caret and selection
// indexes fit both. An empty pwdChar gives '*'.
std::string CODEdit::ShownText() const
{
    if (!IsPassword())
        return core.Text();
    return std::string(core.Text().size(), values.pwdChar[0] ? values.pwdChar[0] : '*');
}

// Room for the caret, the spacing on both sides and the image: 1 + 2 * 1 + 16 = 19 for an image 16
// wide.
int CODEdit::PasswordCellWidth() const { return values.caretWidth + 2 * imageSpacing + passwordImage.GetSize().cx; }

// Measures with whatever font is selected on dc, so the caller must select the edit's font first.
// For text, n is cut to the length; with images it is simply multiplied, 3 bytes of 19 giving 57.
int CODEdit::PrefixWidth(HDC dc, int n) const
{
    if (n <= 0)
        return 0;
    if (UsesPasswordImage())
        return n * PasswordCellWidth();
    const std::string shown = ShownText();
    SIZE extent = {0, 0};
    ::GetTextExtentPoint32A(dc, shown.data(), n < int(shown.size()) ? n : int(shown.size()), &extent);
    return extent.cx;
}

void CODEdit::DrawText(CDC* dc, LPCRECT inner)
{
    if (!dc)
        return;
    const bool enabled = IsWindowEnabled();
    const COLORREF textColour = enabled ? values.textColor : values.disableTextColor;
    CFont textFont;
    textFont.CreateFontIndirect(&font);
    CFont* oldFont = dc->SelectObject(&textFont);
    const int oldMode = ::SetBkMode(*dc, TRANSPARENT);
    const COLORREF oldColour = ::SetTextColor(*dc, textColour);
    TEXTMETRICA metrics;
    ::GetTextMetricsA(*dc, &metrics);
    // Centres the line: an inner area from 1 to 19 and a font 14 high give 1 + (18 - 14) / 2 = 3.
    const int y = inner->top + (inner->bottom - inner->top - metrics.tmHeight) / 2;
    // Scrolling moves the start to the left: inner left 1, inset 2 and scroll 30 give -27.
    const int x0 = inner->left + textInset - core.GetScroll();
    const std::string shown = ShownText();
    const int length = int(shown.size());
    if (core.HasSelection() && core.SelStart() < length) {
        const int start = core.SelStart();
        // The length may be negative; its size is used, with SelStart as the left end, and is then
        // cut so that it stays within the shown text.
        int count = core.SelLength() < 0 ? -core.SelLength() : core.SelLength();
        if (start + count > length)
            count = length - start;
        // Three pieces are placed by measured widths: for "abcdef" with start 2 and count 3, "ab"
        // at x0, "cde" after the width a, "f" after a and b. OPAQUE mode lets TextOut fill the
        // selection's background itself.
        SIZE a = {0, 0}, b = {0, 0};
        ::GetTextExtentPoint32A(*dc, shown.data(), start, &a);
        ::TextOutA(*dc, x0, y, shown.data(), start);
        ::GetTextExtentPoint32A(*dc, shown.data() + start, count, &b);
        ::SetBkMode(*dc, OPAQUE);
        const COLORREF oldBk = ::SetBkColor(*dc, values.selBkgndColor);
        ::SetTextColor(*dc, values.selTextColor);
        ::TextOutA(*dc, x0 + a.cx, y, shown.data() + start, count);
        ::SetBkColor(*dc, oldBk);
        ::SetBkMode(*dc, TRANSPARENT);
        // The text after the selection in the colour of the text before it, also when disabled.
        ::SetTextColor(*dc, textColour);
        ::TextOutA(*dc, x0 + a.cx + b.cx, y, shown.data() + start + count, length - start - count);
    } else {
        ::TextOutA(*dc, x0, y, shown.data(), length);
    }
    if (caretVisible && focused) {
        // Must come while the edit's font is still selected, since the prefix is measured with it.
        const int cx = PrefixWidth(*dc, core.Caret()) + textInset;
        CPen pen(PS_SOLID, values.caretWidth, values.caretColor);
        CPen* oldPen = dc->SelectObject(&pen);
        // R2_NOT inverts the pixels beneath, so the caret stands out on text and selection alike;
        // the pen gives only its width, its colour has no effect in this mode.
        const int oldRop = ::SetROP2(*dc, R2_NOT);
        const int x = inner->left - core.GetScroll() + cx;
        ::MoveToEx(*dc, x, y, nullptr);
        ::LineTo(*dc, x, y + metrics.tmHeight);
        ::SetROP2(*dc, oldRop);
        // A GDI object must not be deleted while selected, so the old pen goes back before this
        // one leaves its scope. The same holds for the font below.
        dc->SelectObject(oldPen);
    }
    ::SetTextColor(*dc, oldColour);
    ::SetBkMode(*dc, oldMode);
    dc->SelectObject(oldFont);
}

void CODEdit::DrawPasswordImage(CDC* dc, LPCRECT inner)
{
    if (!dc)
        return;
    const CSize cell = passwordImage.GetSize();
    const int p = imageSpacing, c = values.caretWidth, W = PasswordCellWidth();
    const int x0 = inner->left + textInset - core.GetScroll();
    // The band reaches 2 * p above and below the image. With an inner height of 20, an image 10
    // high and p = 1, it runs from 3 to 17 and the image from 5 to 15.
    const int top = inner->top + (inner->bottom - inner->top - cell.cy) / 2 - 2 * p;
    const int bottom = top + cell.cy + 4 * p;
    const int length = core.Length();
    auto drawCell = [&](int i) {
        // The first c pixels of a cell stay free for the caret. With x0 = 3, W = 19 and c = p = 1,
        // cell 0 draws from 5 to 21, the 16 pixels of the image.
        const RECT r = {x0 + i * W + c + p, top + 2 * p, x0 + (i + 1) * W - p, bottom - 2 * p};
        passwordImage.Draw(dc, &r, 0);
    };
    for (int i = 0; i < length; ++i) drawCell(i);
    if (core.HasSelection()) {
        const int start = core.SelStart();
        const int count = core.SelLength() < 0 ? -core.SelLength() : core.SelLength();
        const RECT sel = {x0 + start * W, top, x0 + (start + count) * W, bottom};
        CBrush fill(values.selBkgndColor);
        ::FillRect(*dc, &sel, fill);
        // The fill has covered these images, so they are drawn a second time on top of it.
        for (int i = start; i < start + count && i < length; ++i) drawCell(i);
    }
    if (caretVisible && focused) {
        // Selected only to learn the line height, so the caret is as tall here as in text mode.
        CFont textFont;
        textFont.CreateFontIndirect(&font);
        CFont* oldFont = dc->SelectObject(&textFont);
        TEXTMETRICA metrics;
        ::GetTextMetricsA(*dc, &metrics);
        dc->SelectObject(oldFont);
        // All cells are equally wide, so the caret's place needs no measuring.
        const int x = x0 + core.Caret() * W;
        const int y = inner->top + (inner->bottom - inner->top - metrics.tmHeight) / 2;
        CPen pen(PS_SOLID, values.caretWidth, values.caretColor);
        CPen* oldPen = dc->SelectObject(&pen);
        const int oldRop = ::SetROP2(*dc, R2_NOT);
        ::MoveToEx(*dc, x, y, nullptr);
        ::LineTo(*dc, x, y + metrics.tmHeight);
        ::SetROP2(*dc, oldRop);
        dc->SelectObject(oldPen);
    }
}
