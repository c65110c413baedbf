// The message map: each window class lists the messages, command ids and notifications it
// handles as table entries; CWnd::OnWndMsg searches the class's table, then its base's, and
// calls the first entry that matches. Entries are made by the ON_ macros below, which call
// a member of the class that writes the map (see README.md for the order of dispatch). The
// application object has a map too, for the commands that no window handled (ON_COMMAND).
#pragma once
#include <windows.h>

class CObject;
class CWnd;

// One entry serves all the WM_CTLCOLOR* messages, under the old message's number.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif

// The message being dispatched; a handler sets result when the message has one.
struct WndMsg {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result;
};

// Reflected entries carry their message offset by this base, so a control's own table can
// hold both what it receives and what its parent hands back to it.
constexpr UINT kReflectBase = 0xBC00;

struct MessageMapEntry {
    UINT message;            // window message; WM_COMMAND / WM_NOTIFY for commands and notifications
    UINT code;               // notification code; 0 for plain messages and menu commands
    UINT idFirst, idLast;    // control or command ids; both 0 for plain messages
    const UINT* registered;  // a registered message's id, read when dispatching; else NULL
    BOOL (*handler)(CObject* self, WndMsg& msg);  // FALSE: not handled after all
};

struct MessageMap {
    const MessageMap* (*base)();
    const MessageMapEntry* entries;
};

// The first entry of map, then of its bases, that matches; entries of any id (both 0) match
// every id. NULL when none does.
const MessageMapEntry* FindMessageMapEntry(const MessageMap* map, UINT message, UINT code, UINT id);

// The map macros and their entries are kept as written: one entry a line, and braces that
// close in another macro, which the formatter would take apart.
// clang-format off
#define DECLARE_MESSAGE_MAP()                            \
protected:                                               \
    static const MessageMap* GetThisMessageMap();        \
    const MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                        \
    const MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); }  \
    const MessageMap* theClass::GetThisMessageMap()                                   \
    {                                                                                 \
        using ThisClass = theClass;                                                   \
        using TheBaseClass = baseClass;                                               \
        static const MessageMapEntry entries[] = {

#define END_MESSAGE_MAP()                                                        \
            {0, 0, 0, 0, nullptr, nullptr}};                                     \
        static const MessageMap map = {&TheBaseClass::GetThisMessageMap, entries}; \
        return &map;                                                             \
    }

#define CLASSLIB_ENTRY(message, code, id1, id2, body) \
    {message, code, id1, id2, nullptr, [](CObject* object, WndMsg& m) -> BOOL { auto self = static_cast<ThisClass*>(object); (void)self; (void)m; body }},

// Generic entries.
#define ON_MESSAGE(message, fn) CLASSLIB_ENTRY(message, 0, 0, 0, m.result = self->fn(m.wParam, m.lParam); return TRUE;)
#define ON_REGISTERED_MESSAGE(idVariable, fn) \
    {0, 0, 0, 0, &idVariable, [](CObject* object, WndMsg& m) -> BOOL { m.result = static_cast<ThisClass*>(object)->fn(m.wParam, m.lParam); return TRUE; }},
#define ON_COMMAND(id, fn) CLASSLIB_ENTRY(WM_COMMAND, 0, id, id, self->fn(); return TRUE;)
#define ON_COMMAND_RANGE(id1, id2, fn) CLASSLIB_ENTRY(WM_COMMAND, 0, id1, id2, self->fn(UINT(LOWORD(m.wParam))); return TRUE;)
#define ON_CONTROL(code, id, fn) CLASSLIB_ENTRY(WM_COMMAND, code, id, id, self->fn(); return TRUE;)
#define ON_NOTIFY(code, id, fn) \
    CLASSLIB_ENTRY(WM_NOTIFY, UINT(code), id, id, self->fn(reinterpret_cast<NMHDR*>(m.lParam), &m.result); return TRUE;)
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)

// Reflected entries, in the control's own table. The plain forms keep the notification from
// the parent; the _EX forms return BOOL: TRUE keeps it from the parent, FALSE lets the
// parent handle it too.
#define ON_CONTROL_REFLECT(code, fn) CLASSLIB_ENTRY(kReflectBase + WM_COMMAND, code, 0, 0, self->fn(); return TRUE;)
#define ON_CONTROL_REFLECT_EX(code, fn) CLASSLIB_ENTRY(kReflectBase + WM_COMMAND, code, 0, 0, return self->fn();)
#define ON_NOTIFY_REFLECT(code, fn) \
    CLASSLIB_ENTRY(kReflectBase + WM_NOTIFY, UINT(code), 0, 0, self->fn(reinterpret_cast<NMHDR*>(m.lParam), &m.result); return TRUE;)
#define ON_NOTIFY_REFLECT_EX(code, fn) \
    CLASSLIB_ENTRY(kReflectBase + WM_NOTIFY, UINT(code), 0, 0, return self->fn(reinterpret_cast<NMHDR*>(m.lParam), &m.result);)
#define ON_BN_CLICKED_REFLECT(fn) ON_CONTROL_REFLECT(BN_CLICKED, fn)
// HBRUSH CtlColor(CDC*, UINT ctlType): a NULL brush leaves the colours to the parent.
#define ON_WM_CTLCOLOR_REFLECT()                                                                    \
    CLASSLIB_ENTRY(kReflectBase + WM_CTLCOLOR, 0, 0, 0,                                             \
                   HBRUSH b = self->CtlColor(CDC::FromHandle(HDC(m.wParam)), CtlColorType(m.message)); \
                   m.result = LRESULT(b); return b != nullptr;)
#define ON_WM_HSCROLL_REFLECT() \
    CLASSLIB_ENTRY(kReflectBase + WM_HSCROLL, 0, 0, 0, self->HScroll(LOWORD(m.wParam), HIWORD(m.wParam)); return TRUE;)
#define ON_WM_VSCROLL_REFLECT() \
    CLASSLIB_ENTRY(kReflectBase + WM_VSCROLL, 0, 0, 0, self->VScroll(LOWORD(m.wParam), HIWORD(m.wParam)); return TRUE;)

// Window messages with cracked arguments; the handlers are CWnd's (which pass the message
// to the default handling) unless the class declares its own.
#define ON_WM_CREATE() CLASSLIB_ENTRY(WM_CREATE, 0, 0, 0, m.result = self->OnCreate(reinterpret_cast<LPCREATESTRUCTA>(m.lParam)); return TRUE;)
#define ON_WM_NCCREATE() CLASSLIB_ENTRY(WM_NCCREATE, 0, 0, 0, m.result = self->OnNcCreate(reinterpret_cast<LPCREATESTRUCTA>(m.lParam)); return TRUE;)
#define ON_WM_DESTROY() CLASSLIB_ENTRY(WM_DESTROY, 0, 0, 0, self->OnDestroy(); return TRUE;)
#define ON_WM_CLOSE() CLASSLIB_ENTRY(WM_CLOSE, 0, 0, 0, self->OnClose(); return TRUE;)
#define ON_WM_PAINT() CLASSLIB_ENTRY(WM_PAINT, 0, 0, 0, self->OnPaint(); return TRUE;)
#define ON_WM_NCPAINT() CLASSLIB_ENTRY(WM_NCPAINT, 0, 0, 0, self->OnNcPaint(); return TRUE;)
#define ON_WM_ERASEBKGND() CLASSLIB_ENTRY(WM_ERASEBKGND, 0, 0, 0, m.result = self->OnEraseBkgnd(CDC::FromHandle(HDC(m.wParam))); return TRUE;)
#define ON_WM_TIMER() CLASSLIB_ENTRY(WM_TIMER, 0, 0, 0, self->OnTimer(UINT_PTR(m.wParam)); return TRUE;)
#define ON_WM_SIZE() CLASSLIB_ENTRY(WM_SIZE, 0, 0, 0, self->OnSize(UINT(m.wParam), short(LOWORD(m.lParam)), short(HIWORD(m.lParam))); return TRUE;)
#define ON_WM_MOVE() CLASSLIB_ENTRY(WM_MOVE, 0, 0, 0, self->OnMove(short(LOWORD(m.lParam)), short(HIWORD(m.lParam))); return TRUE;)
#define ON_WM_SHOWWINDOW() CLASSLIB_ENTRY(WM_SHOWWINDOW, 0, 0, 0, self->OnShowWindow(BOOL(m.wParam), UINT(m.lParam)); return TRUE;)
#define ON_WM_NCCALCSIZE() \
    CLASSLIB_ENTRY(WM_NCCALCSIZE, 0, 0, 0, self->OnNcCalcSize(BOOL(m.wParam), reinterpret_cast<NCCALCSIZE_PARAMS*>(m.lParam)); return TRUE;)
#define ON_WM_NCHITTEST() CLASSLIB_ENTRY(WM_NCHITTEST, 0, 0, 0, m.result = self->OnNcHitTest(CPoint(m.lParam)); return TRUE;)
#define ON_WM_NCACTIVATE() CLASSLIB_ENTRY(WM_NCACTIVATE, 0, 0, 0, m.result = self->OnNcActivate(BOOL(m.wParam)); return TRUE;)
#define CLASSLIB_MOUSE(message, fn) CLASSLIB_ENTRY(message, 0, 0, 0, self->fn(UINT(m.wParam), CPoint(m.lParam)); return TRUE;)
#define ON_WM_MOUSEMOVE() CLASSLIB_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() CLASSLIB_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() CLASSLIB_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() CLASSLIB_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() CLASSLIB_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() CLASSLIB_MOUSE(WM_RBUTTONUP, OnRButtonUp)
// Non-client mouse messages carry a hit-test code and a screen point.
#define ON_WM_NCMOUSEMOVE() CLASSLIB_MOUSE(WM_NCMOUSEMOVE, OnNcMouseMove)
#define ON_WM_NCLBUTTONDOWN() CLASSLIB_MOUSE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
#define ON_WM_NCLBUTTONUP() CLASSLIB_MOUSE(WM_NCLBUTTONUP, OnNcLButtonUp)
#define ON_WM_MOUSEWHEEL() \
    CLASSLIB_ENTRY(WM_MOUSEWHEEL, 0, 0, 0, m.result = self->OnMouseWheel(LOWORD(m.wParam), short(HIWORD(m.wParam)), CPoint(m.lParam)); return TRUE;)
#define CLASSLIB_KEY(message, fn) \
    CLASSLIB_ENTRY(message, 0, 0, 0, self->fn(UINT(m.wParam), LOWORD(m.lParam), HIWORD(m.lParam)); return TRUE;)
#define ON_WM_KEYDOWN() CLASSLIB_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() CLASSLIB_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() CLASSLIB_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() CLASSLIB_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SETFOCUS() CLASSLIB_ENTRY(WM_SETFOCUS, 0, 0, 0, self->OnSetFocus(CWnd::FromHandle(HWND(m.wParam))); return TRUE;)
#define ON_WM_KILLFOCUS() CLASSLIB_ENTRY(WM_KILLFOCUS, 0, 0, 0, self->OnKillFocus(CWnd::FromHandle(HWND(m.wParam))); return TRUE;)
#define ON_WM_CAPTURECHANGED() CLASSLIB_ENTRY(WM_CAPTURECHANGED, 0, 0, 0, self->OnCaptureChanged(CWnd::FromHandle(HWND(m.lParam))); return TRUE;)
// LRESULT OnMenuChar(UINT character, UINT flags, CMenu* menu): the WM_MENUCHAR answer.
#define ON_WM_MENUCHAR() \
    CLASSLIB_ENTRY(WM_MENUCHAR, 0, 0, 0, m.result = self->OnMenuChar(LOWORD(m.wParam), HIWORD(m.wParam), CMenu::FromHandle(HMENU(m.lParam))); return TRUE;)
#define ON_WM_SETCURSOR() \
    CLASSLIB_ENTRY(WM_SETCURSOR, 0, 0, 0, m.result = self->OnSetCursor(CWnd::FromHandle(HWND(m.wParam)), LOWORD(m.lParam), HIWORD(m.lParam)); return TRUE;)
#define ON_WM_CONTEXTMENU() \
    CLASSLIB_ENTRY(WM_CONTEXTMENU, 0, 0, 0, self->OnContextMenu(CWnd::FromHandle(HWND(m.wParam)), CPoint(m.lParam)); return TRUE;)
#define ON_WM_ENABLE() CLASSLIB_ENTRY(WM_ENABLE, 0, 0, 0, self->OnEnable(BOOL(m.wParam)); return TRUE;)
// void OnSysCommand(UINT id, LPARAM lParam): id is the whole wParam (SC_ values and the low bits).
#define ON_WM_SYSCOMMAND() CLASSLIB_ENTRY(WM_SYSCOMMAND, 0, 0, 0, self->OnSysCommand(UINT(m.wParam), m.lParam); return TRUE;)
#define ON_WM_ACTIVATEAPP() CLASSLIB_ENTRY(WM_ACTIVATEAPP, 0, 0, 0, self->OnActivateApp(BOOL(m.wParam), DWORD(m.lParam)); return TRUE;)
#define ON_WM_GETDLGCODE() CLASSLIB_ENTRY(WM_GETDLGCODE, 0, 0, 0, m.result = self->OnGetDlgCode(); return TRUE;)
#define ON_WM_CTLCOLOR()                                                                              \
    CLASSLIB_ENTRY(WM_CTLCOLOR, 0, 0, 0,                                                               \
                   m.result = LRESULT(self->OnCtlColor(CDC::FromHandle(HDC(m.wParam)),                 \
                                                       CWnd::FromHandle(HWND(m.lParam)), CtlColorType(m.message))); \
                   return TRUE;)
#define ON_WM_HSCROLL() \
    CLASSLIB_ENTRY(WM_HSCROLL, 0, 0, 0, self->OnHScroll(LOWORD(m.wParam), HIWORD(m.wParam), CWnd::FromHandle(HWND(m.lParam))); return TRUE;)
#define ON_WM_VSCROLL() \
    CLASSLIB_ENTRY(WM_VSCROLL, 0, 0, 0, self->OnVScroll(LOWORD(m.wParam), HIWORD(m.wParam), CWnd::FromHandle(HWND(m.lParam))); return TRUE;)
#define ON_WM_DRAWITEM() \
    CLASSLIB_ENTRY(WM_DRAWITEM, 0, 0, 0, self->OnDrawItem(int(m.wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(m.lParam)); m.result = TRUE; return TRUE;)
#define ON_WM_MEASUREITEM() \
    CLASSLIB_ENTRY(WM_MEASUREITEM, 0, 0, 0, self->OnMeasureItem(int(m.wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(m.lParam)); m.result = TRUE; return TRUE;)
#define ON_WM_COPYDATA() \
    CLASSLIB_ENTRY(WM_COPYDATA, 0, 0, 0, m.result = self->OnCopyData(CWnd::FromHandle(HWND(m.wParam)), reinterpret_cast<COPYDATASTRUCT*>(m.lParam)); return TRUE;)
#define ON_WM_ACTIVATE() \
    CLASSLIB_ENTRY(WM_ACTIVATE, 0, 0, 0, self->OnActivate(LOWORD(m.wParam), CWnd::FromHandle(HWND(m.lParam)), BOOL(HIWORD(m.wParam))); return TRUE;)
#define ON_WM_CANCELMODE() CLASSLIB_ENTRY(WM_CANCELMODE, 0, 0, 0, self->OnCancelMode(); return TRUE;)
#define ON_WM_SYSCOLORCHANGE() CLASSLIB_ENTRY(WM_SYSCOLORCHANGE, 0, 0, 0, self->OnSysColorChange(); return TRUE;)
#define ON_WM_MOUSELEAVE() CLASSLIB_ENTRY(WM_MOUSELEAVE, 0, 0, 0, self->OnMouseLeave(); m.result = 0; return TRUE;)
// int OnSetText(LPCSTR text): the result of WM_SETTEXT (TRUE when the text was stored).
#define ON_WM_SETTEXT() \
    CLASSLIB_ENTRY(WM_SETTEXT, 0, 0, 0, m.result = self->OnSetText(reinterpret_cast<LPCSTR>(m.lParam)); return TRUE;)
// clang-format on

// The WM_CTLCOLOR* messages are one entry; the handler gets the CTLCOLOR_ type.
inline UINT CtlColorType(UINT message) { return message - WM_CTLCOLORMSGBOX; }
