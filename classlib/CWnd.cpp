// CWnd: the handle map, the creation hook, the window procedure and message dispatch.
#include "CWnd.h"

#include "CMenu.h"
#include "ControlContainer.h"
#include "Controls.h"
#include "Exceptions.h"
#include "CWinApp.h"
#include "CreationHook.h"
#include "MessageBox.h"
#include "ModuleState.h"

#include <exception>
#include <memory>
#include <string>
#include <unordered_map>

IMPLEMENT_DYNCREATE(CWnd, CObject)

namespace {

std::unordered_map<HWND, CWnd*>& PermanentMap()
{
    thread_local std::unordered_map<HWND, CWnd*> map;
    return map;
}

// The message the window procedure is handling now, for Default().
thread_local MSG currentMessage = {};

// Borrowed wrappers are forgotten, not destroyed with their windows, when the thread ends.
struct ForgetWindow {
    void operator()(CWnd* w) const
    {
        w->m_hWnd = nullptr;
        delete w;
    }
};

void ReportHandlerException(const char* what)
{
    // An exception must not unwind through the system's window code; the handler's message
    // is lost and the user is told.
    CString text;
    text.Format("An exception left a message handler: %s", what);
    ShowMessageBox(nullptr, text, "Error", MB_OK | MB_ICONSTOP);
}

}  // namespace

thread_local CWnd* CreationHook::pending = nullptr;
thread_local HHOOK CreationHook::hook = nullptr;
thread_local int CreationHook::depth = 0;

CreationHook::CreationHook(CWnd* wnd) : previous(pending)
{
    pending = wnd;
    if (depth++ == 0)
        hook = ::SetWindowsHookExA(WH_CBT, Filter, nullptr, ::GetCurrentThreadId());
}

CreationHook::~CreationHook()
{
    pending = previous;
    if (--depth == 0 && hook) {
        ::UnhookWindowsHookEx(hook);
        hook = nullptr;
    }
}

LRESULT CALLBACK CreationHook::Filter(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && pending) {
        CWnd* wnd = pending;
        pending = nullptr;  // only the window being created, not the children it makes
        wnd->BindCreated(HWND(wParam));
    }
    return ::CallNextHookEx(hook, code, wParam, lParam);
}

LRESULT CALLBACK ClassLibWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
    if (!wnd)
        return ::DefWindowProcA(hwnd, message, wParam, lParam);
    MSG saved = currentMessage;
    currentMessage = MSG{hwnd, message, wParam, lParam, 0, {0, 0}};
    LRESULT result = 0;
    try {
        result = wnd->WindowProc(message, wParam, lParam);
    } catch (const CException& e) {
        ReportHandlerException(e.What());
    } catch (const std::exception& e) {
        ReportHandlerException(e.what());
    }
    if (message == WM_NCDESTROY)
        wnd->AfterNcDestroy();
    currentMessage = saved;
    return result;
}

CWnd::~CWnd()
{
    if (m_pCtrlSite) {
        // The control ends its own window; the object lets go of it first.
        UnsubclassWindow();
        DestroyControlSite();
    }
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
        ::DestroyWindow(m_hWnd);
}

CWnd* CWnd::FromHandlePermanent(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    auto& map = PermanentMap();
    auto it = map.find(hwnd);
    return it == map.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hwnd)
{
    if (!hwnd)
        return nullptr;
    if (CWnd* bound = FromHandlePermanent(hwnd))
        return bound;
    thread_local std::unordered_map<HWND, std::unique_ptr<CWnd, ForgetWindow>> borrowed;
    auto& slot = borrowed[hwnd];
    if (!slot) {
        slot.reset(new CWnd);
        slot->m_hWnd = hwnd;
    }
    return slot.get();
}

const char* CWnd::PlainClassName()
{
    static const char* const name = [] {
        WNDCLASSA wc = {};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
        wc.lpszClassName = "ClassLibWnd";
        ::RegisterClassA(&wc);
        return "ClassLibWnd";
    }();
    return name;
}

LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, HBRUSH background, HICON icon)
{
    // Names are kept for the process, so every pointer handed out stays valid.
    static std::unordered_map<std::string, std::unique_ptr<std::string>> registered;
    char name[96];
    wsprintfA(name, "ClassLib:%p:%x:%p:%p:%p", static_cast<void*>(AfxGetInstanceHandle()), classStyle,
              static_cast<void*>(cursor), static_cast<void*>(background), static_cast<void*>(icon));
    auto found = registered.find(name);
    if (found != registered.end())
        return found->second->c_str();
    WNDCLASSA wc = {};
    if (!::GetClassInfoA(AfxGetInstanceHandle(), name, &wc)) {
        wc = {};
        wc.style = classStyle;
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hCursor = cursor;
        wc.hbrBackground = background;
        wc.hIcon = icon;
        wc.lpszClassName = name;
        if (!::RegisterClassA(&wc))
            return nullptr;
    }
    auto kept = std::make_unique<std::string>(name);
    const char* result = kept->c_str();
    registered.emplace(name, std::move(kept));
    return result;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = PlainClassName();
    return TRUE;
}

BOOL CWnd::Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                  CCreateContext* /*context*/)
{
    return CreateEx(0, className, windowName, style | WS_CHILD, rect, parent, id);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                    UINT idOrMenu, void* param)
{
    return CreateEx(exStyle, className, windowName, style, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr, HMENU(UINT_PTR(idOrMenu)), param);
}

BOOL CWnd::CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int w, int h,
                    HWND parent, HMENU idOrMenu, void* param)
{
    if (m_hWnd)
        return FALSE;
    CREATESTRUCTA cs = {
        param, AfxGetInstanceHandle(), idOrMenu, parent, h, w, y, x, LONG(style), windowName, className, exStyle};
    if (!PreCreateWindow(cs))
        return FALSE;
    HWND made;
    {
        CreationHook hook(this);
        made = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, DWORD(cs.style), cs.x, cs.y, cs.cx, cs.cy,
                                 cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    }
    return made && m_hWnd == made;
}

BOOL CWnd::DestroyWindow()
{
    if (m_pCtrlSite) {
        const BOOL hadWindow = m_hWnd != nullptr;
        DestroyControlSite();  // the control destroys its window, which unbinds this object
        if (m_hWnd && ::IsWindow(m_hWnd))
            ::DestroyWindow(m_hWnd);
        return hadWindow;
    }
    if (!m_hWnd)
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

BOOL CWnd::Attach(HWND hwnd)
{
    if (!hwnd || m_hWnd || FromHandlePermanent(hwnd))
        return FALSE;
    PermanentMap()[hwnd] = this;
    m_hWnd = hwnd;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hwnd = m_hWnd;
    if (hwnd && FromHandlePermanent(hwnd) == this)
        PermanentMap().erase(hwnd);
    m_hWnd = nullptr;
    return hwnd;
}

void CWnd::BindCreated(HWND hwnd)
{
    if (!Attach(hwnd))
        return;
    PreSubclassWindow();
    auto previous = WNDPROC(::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, LONG_PTR(ClassLibWndProc)));
    m_pfnSuper = previous == ClassLibWndProc ? ::DefWindowProcA : previous;
}

BOOL CWnd::SubclassWindow(HWND hwnd)
{
    if (!::IsWindow(hwnd) || !Attach(hwnd))
        return FALSE;
    PreSubclassWindow();
    auto previous = WNDPROC(::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, LONG_PTR(ClassLibWndProc)));
    if (!previous) {
        Detach();
        return FALSE;
    }
    m_pfnSuper = previous == ClassLibWndProc ? ::DefWindowProcA : previous;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent)
{
    return parent && SubclassWindow(::GetDlgItem(parent->m_hWnd, int(id)));
}

HWND CWnd::UnsubclassWindow()
{
    if (!m_hWnd)
        return nullptr;
    if (m_pfnSuper)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, LONG_PTR(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

void CWnd::AfterNcDestroy()
{
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        if (app->m_bRunning)
            ::PostQuitMessage(0);
    }
    Detach();
    m_pfnSuper = nullptr;
    PostNcDestroy();
}

const MessageMap* CWnd::GetThisMessageMap()
{
    static const MessageMapEntry entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
    static const MessageMap map = {nullptr, entries};
    return &map;
}

const MessageMap* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

const MessageMapEntry* FindMessageMapEntry(const MessageMap* map, UINT message, UINT code, UINT id)
{
    for (; map; map = map->base ? map->base() : nullptr) {
        for (const MessageMapEntry* e = map->entries; e->handler; ++e) {
            if (e->registered) {
                if (*e->registered == message && message != 0)
                    return e;
                continue;
            }
            if (e->message != message || e->code != code)
                continue;
            bool anyId = e->idFirst == 0 && e->idLast == 0;
            if (anyId || (id >= e->idFirst && id <= e->idLast))
                return e;
        }
    }
    return nullptr;
}

const MessageMapEntry* CWnd::FindEntry(UINT message, UINT code, UINT id) const
{
    return FindMessageMapEntry(GetMessageMap(), message, code, id);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::ReflectToChild(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    CWnd* control = FromHandlePermanent(child);
    if (!control || control == this)
        return FALSE;
    LRESULT r = 0;
    if (!control->OnChildNotify(message, wParam, lParam, &r))
        return FALSE;
    if (result)
        *result = r;
    return TRUE;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    UINT lookup = message;
    switch (message) {
    case WM_COMMAND:
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *result = 0;
        return TRUE;
    case WM_NOTIFY: return OnNotify(wParam, lParam, result);
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        if (ReflectToChild(HWND(lParam), message, wParam, lParam, result))
            return TRUE;
        lookup = WM_CTLCOLOR;
        break;
    case WM_DRAWITEM: {
        auto* item = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        if (item->CtlType == ODT_MENU) {
            // Owner-drawn menu items are drawn by the menu object that holds them.
            if (CMenu* menu = CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(item->hwndItem))) {
                menu->DrawItem(item);
                *result = TRUE;
                return TRUE;
            }
        } else if (ReflectToChild(item->hwndItem, message, wParam, lParam, result)) {
            return TRUE;
        }
        break;
    }
    case WM_MEASUREITEM: {
        auto* item = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
        if (item->CtlType == ODT_MENU) {
            if (CMenu* menu = CMenu::FindMenuOfCommand(item->itemID)) {
                menu->MeasureItem(item);
                *result = TRUE;
                return TRUE;
            }
        } else if (ReflectToChild(::GetDlgItem(m_hWnd, int(item->CtlID)), message, wParam, lParam, result)) {
            return TRUE;
        }
        break;
    }
    case WM_DELETEITEM:
        if (ReflectToChild(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)->hwndItem, message, wParam, lParam, result))
            return TRUE;
        break;
    case WM_COMPAREITEM:
        if (ReflectToChild(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam)->hwndItem, message, wParam, lParam, result))
            return TRUE;
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (lParam && ReflectToChild(HWND(lParam), message, wParam, lParam, result))
            return TRUE;
        break;
    default:
        // The drag-list steps come to the parent; the list box they name handles them.
        if (message >= 0xC000 && lParam && message == DragListMessage() &&
            ReflectToChild(reinterpret_cast<const DRAGLISTINFO*>(lParam)->hWnd, message, wParam, lParam, result))
            return TRUE;
        break;
    }
    const MessageMapEntry* entry = FindEntry(lookup, 0, 0);
    if (!entry)
        return FALSE;
    WndMsg m = {message, wParam, lParam, 0};
    if (!entry->handler(this, m))
        return FALSE;
    *result = m.result;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT id = LOWORD(wParam), code = HIWORD(wParam);
    HWND control = HWND(lParam);
    if (control && ReflectToChild(control, WM_COMMAND, wParam, lParam, nullptr))
        return TRUE;
    if (!control && code == 1)
        code = 0;  // accelerators run the menu command
    const MessageMapEntry* entry = FindEntry(WM_COMMAND, code, id);
    if (!entry)
        return FALSE;
    WndMsg m = {WM_COMMAND, wParam, lParam, 0};
    return entry->handler(this, m);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (!header)
        return FALSE;
    if (ReflectToChild(header->hwndFrom, WM_NOTIFY, wParam, lParam, result))
        return TRUE;
    const MessageMapEntry* entry = FindEntry(WM_NOTIFY, header->code, UINT(header->idFrom));
    if (!entry)
        return FALSE;
    WndMsg m = {WM_NOTIFY, wParam, lParam, 0};
    if (!entry->handler(this, m))
        return FALSE;
    *result = m.result;
    return TRUE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    UINT code = 0;
    UINT lookup = message;
    if (message == WM_COMMAND)
        code = HIWORD(wParam);
    else if (message == WM_NOTIFY)
        code = reinterpret_cast<NMHDR*>(lParam)->code;
    else if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC)
        lookup = WM_CTLCOLOR;
    const MessageMapEntry* entry = FindEntry(kReflectBase + lookup, code, 0);
    if (!entry)
        return FALSE;
    WndMsg m = {message, wParam, lParam, 0};
    if (!entry->handler(this, m))
        return FALSE;
    if (result)
        *result = m.result;
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default() { return DefWindowProc(currentMessage.message, currentMessage.wParam, currentMessage.lParam); }

BOOL CWnd::PreTranslateMessage(MSG* msg)
{
    if (toolTips)
        RelayToolTipMessage(msg);
    return FALSE;
}

BOOL WalkPreTranslateTree(MSG* msg)
{
    for (HWND hwnd = msg->hwnd; hwnd;) {
        CWnd* wnd = CWnd::FromHandlePermanent(hwnd);
        if (wnd && wnd->PreTranslateMessage(msg))
            return TRUE;
        if (!(::GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD))
            break;
        hwnd = ::GetParent(hwnd);
    }
    return FALSE;
}

BOOL PumpMessage(int* quitCode)
{
    MSG msg;
    BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
    if (got == -1)
        return FALSE;
    if (got == 0) {
        if (quitCode)
            *quitCode = int(msg.wParam);
        else
            ::PostQuitMessage(int(msg.wParam));  // the outer loops end too
        return FALSE;
    }
    if (!WalkPreTranslateTree(&msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    return TRUE;
}

namespace {
// Never destroyed: it holds no window, and must outlive every static that uses it.
const CWnd& InsertAfterWindow(HWND value)
{
    CWnd* wnd = new CWnd;
    wnd->m_hWnd = value;
    return *wnd;
}
}  // namespace

const CWnd& CWnd::wndNoTopMost = InsertAfterWindow(HWND_NOTOPMOST);

BOOL CWnd::SetWindowPos(const CWnd* after, int x, int y, int w, int h, UINT flags)
{
    if (m_pCtrlSite && (flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
        // The place goes through the control; the rest (order, showing) to the window.
        RECT now;
        ::GetWindowRect(m_hWnd, &now);
        ::MapWindowPoints(nullptr, ::GetParent(m_hWnd), reinterpret_cast<POINT*>(&now), 2);
        const int left = (flags & SWP_NOMOVE) ? now.left : x, top = (flags & SWP_NOMOVE) ? now.top : y;
        const int width = (flags & SWP_NOSIZE) ? now.right - now.left : w;
        const int height = (flags & SWP_NOSIZE) ? now.bottom - now.top : h;
        m_pCtrlSite->SetRect(RECT{left, top, left + width, top + height});
        flags |= SWP_NOMOVE | SWP_NOSIZE;
    }
    return ::SetWindowPos(m_hWnd, after ? after->m_hWnd : nullptr, x, y, w, h, flags);
}

void CWnd::MoveWindow(int x, int y, int w, int h, BOOL repaint)
{
    if (m_pCtrlSite) {
        m_pCtrlSite->SetRect(RECT{x, y, x + w, y + h});
        if (repaint)
            ::InvalidateRect(m_hWnd, nullptr, TRUE);
        return;
    }
    ::MoveWindow(m_hWnd, x, y, w, h, repaint);
}

void CWnd::ClientToScreen(RECT* r) const { ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(r), 2); }
void CWnd::ScreenToClient(RECT* r) const { ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(r), 2); }

void CWnd::CenterWindow(CWnd* alternateOwner)
{
    HWND over = alternateOwner ? alternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    RECT area, mine;
    if (over)
        ::GetWindowRect(over, &area);
    else
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
    ::GetWindowRect(m_hWnd, &mine);
    int w = mine.right - mine.left, h = mine.bottom - mine.top;
    int x = (area.left + area.right - w) / 2, y = (area.top + area.bottom - h) / 2;
    if (GetStyle() & WS_CHILD) {
        POINT p = {x, y};
        ::ScreenToClient(::GetParent(m_hWnd), &p);
        x = p.x, y = p.y;
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT swpFlags)
{
    DWORD style = GetStyle(), changed = (style & ~remove) | add;
    if (style == changed)
        return FALSE;
    ::SetWindowLongPtrA(m_hWnd, GWL_STYLE, LONG_PTR(changed));
    if (swpFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, swpFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags)
{
    DWORD style = GetExStyle(), changed = (style & ~remove) | add;
    if (style == changed)
        return FALSE;
    ::SetWindowLongPtrA(m_hWnd, GWL_EXSTYLE, LONG_PTR(changed));
    if (swpFlags)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, swpFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

void CWnd::GetWindowText(CString& out) const
{
    int length = GetWindowTextLength();
    char* buffer = out.GetBufferSetLength(length);
    ::GetWindowTextA(m_hWnd, buffer, length + 1);
    out.ReleaseBuffer();
}

int CWnd::GetDlgItemText(int id, CString& out) const
{
    HWND item = ::GetDlgItem(m_hWnd, id);
    if (!item) {
        out.Empty();
        return 0;
    }
    FromHandle(item)->GetWindowText(out);
    return out.GetLength();
}

void CWnd::SetFont(CFont* font, BOOL redraw)
{
    SendMessage(WM_SETFONT, WPARAM(font ? font->m_hObject : nullptr), redraw);
}
CFont* CWnd::GetFont() const { return CFont::FromHandle(HFONT(SendMessage(WM_GETFONT))); }
CWnd* CWnd::GetParent() const { return FromHandle(::GetParent(m_hWnd)); }

CWnd* CWnd::GetParentOwner() const
{
    HWND hwnd = m_hWnd;
    while (hwnd && (::GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_CHILD)) hwnd = ::GetParent(hwnd);
    return FromHandle(hwnd);
}

CWnd* CWnd::GetTopLevelParent() const { return GetParentOwner(); }

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL deep)
{
    for (HWND child = ::GetTopWindow(m_hWnd); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        ::SendMessageA(child, message, wParam, lParam);
        if (deep)
            FromHandle(child)->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

BOOL CWnd::RedrawWindow(const RECT* r, CRgn* region, UINT flags)
{
    return ::RedrawWindow(m_hWnd, r, region ? HRGN(*region) : nullptr, flags);
}

BOOL CWnd::SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw)
{
    info->cbSize = sizeof(SCROLLINFO);
    ::SetScrollInfo(m_hWnd, bar, info, redraw);
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) const
{
    info->cbSize = sizeof(SCROLLINFO);
    info->fMask = mask;
    return ::GetScrollInfo(m_hWnd, bar, info);
}

int CWnd::GetScrollLimit(int bar) const
{
    int min = 0, max = 0;
    GetScrollRange(bar, &min, &max);
    SCROLLINFO info = {};
    if (GetScrollInfo(bar, &info, SIF_PAGE))
        max -= info.nPage > 0 ? int(info.nPage) - 1 : 0;
    return max;
}

void CWnd::CalcWindowRect(RECT* clientRect, UINT adjustType)
{
    DWORD exStyle = GetExStyle();
    if (adjustType == adjustBorder)
        exStyle &= ~DWORD(WS_EX_CLIENTEDGE);
    ::AdjustWindowRectEx(clientRect, GetStyle(), FALSE, exStyle);
}

int CWnd::MessageBox(LPCSTR text, LPCSTR caption, UINT type) { return ShowMessageBox(m_hWnd, text, caption, type); }

// Default handlers: the message as it came, to the default handling.
int CWnd::OnCreate(LPCREATESTRUCTA) { return int(Default()); }
BOOL CWnd::OnNcCreate(LPCREATESTRUCTA) { return BOOL(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnNcPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return BOOL(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
BOOL CWnd::OnNcActivate(BOOL) { return BOOL(Default()); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return BOOL(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return BOOL(Default()); }
UINT CWnd::OnGetDlgCode() { return UINT(Default()); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnMouseLeave() { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return HBRUSH(Default()); }
void CWnd::OnHScroll(UINT, UINT, CWnd*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CWnd*) { Default(); }
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT) { Default(); }
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return BOOL(Default()); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnSysColorChange() { Default(); }
int CWnd::OnSetText(LPCSTR) { return int(Default()); }
