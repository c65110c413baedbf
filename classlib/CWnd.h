// CWnd: a C++ object bound to a window handle, by creation or by subclassing an existing
// window (a dialog item, say). Messages reach the object through its message map (see
// MessageMap.h and README.md); what no entry handles goes to DefWindowProc, which calls the
// window's previous procedure. User-interface thread only: the handle map is per thread.
#pragma once
#include "CObject.h"
#include "CString.h"
#include "DispatchArgs.h"
#include "DeviceContexts.h"
#include "Geometry.h"
#include "MessageMap.h"

#include <commctrl.h>

#include <memory>

// windows.h spells this one as a two-argument macro.
#undef GetNextWindow

#include <initializer_list>
#include <oaidl.h>

class CMenu;
class CDataExchange;
class COleControlSite;
struct ControlEventEntry;
struct CCreateContext;  // creation context of document views; the layer passes it through

class CWnd : public CObject {
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    // A window still bound to the object is destroyed with it.
    ~CWnd() override;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    // The handle of a window that may be NULL.
    static HWND SafeHwnd(const CWnd* wnd) { return wnd ? wnd->m_hWnd : nullptr; }
    operator HWND() const { return m_hWnd; }

    // The object bound to a handle; FromHandle gives a borrowed wrapper when none is, which
    // lives for the rest of the thread and holds nothing but the handle.
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd);

    // Creation: the object is bound from the window's first message on (WM_NCCREATE), and
    // PreSubclassWindow runs before it. A NULL class name uses the layer's plain class.
    // Create makes a child window (WS_CHILD is added); CreateEx makes any kind.
    virtual BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                        CCreateContext* context = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                  UINT idOrMenu, void* param = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int w, int h,
                  HWND parent, HMENU idOrMenu, void* param = nullptr);
    virtual BOOL DestroyWindow();
    static const char* PlainClassName();

    // Hosting an ActiveX control (ControlContainer.h): the control is created in-process by
    // class id and activated in place at rect in the parent; its window is bound to this
    // object with the id. Moves and the end go through its site, which DestroyWindow (or the
    // destructor) lets go with every reference. FALSE, and nothing made, when it fails.
    BOOL CreateControl(REFCLSID classId, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The class id of the control this wrapper hosts; DDX_Control creates it in place of the
    // template's placeholder item. NULL for windows that are no control wrappers.
    virtual const CLSID* GetControlClassId() const { return nullptr; }
    // Calls the hosted control by dispatch id (DISPATCH_METHOD, DISPATCH_PROPERTYPUT or
    // DISPATCH_PROPERTYGET), arguments in the method's order; the result coerced to
    // resultType as a long (VT_BOOL: TRUE or FALSE, VT_EMPTY: 0). 0 when the call fails or
    // no control is hosted; never throws.
    long InvokeHelper(DISPID id, WORD flags, VARTYPE resultType, std::initializer_list<DispArg> args = {});
    COleControlSite* GetControlSite() const { return m_pCtrlSite; }
    // The owner's table of its controls' events (BEGIN_EVENTSINK_MAP); NULL: none.
    virtual const ControlEventEntry* GetControlEvents() const { return nullptr; }

    // Binding to an existing window. SubclassWindow fails for a window that is bound already.
    BOOL Attach(HWND hwnd);
    HWND Detach();
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    // Dispatch.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A notification the parent hands back to the control that sent it; TRUE keeps it
    // from the parent.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The message being handled, passed on to DefWindowProc.
    LRESULT Default();
    // TRUE when the message was dealt with and must not be dispatched.
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual BOOL PreCreateWindow(CREATESTRUCTA& cs);
    virtual void PreSubclassWindow() {}
    // After the window's last message; the object may delete itself here.
    virtual void PostNcDestroy() {}

    // Tooltips of the window's tools: EnableToolTips makes a tooltip control, which the
    // window's PreTranslateMessage feeds with the mouse messages of the window and its
    // children; OnToolHitTest names the tool under a client point (its id, or -1 for none) and
    // fills the tool's record. The layer's own test finds a child window with its id.
    BOOL EnableToolTips(BOOL enable = TRUE);
    virtual INT_PTR OnToolHitTest(CPoint point, TOOLINFOA* info) const;
    HWND GetToolTipWindow() const;

    // Dialog data exchange: DoDataExchange lists the DDX_ calls; UpdateData(TRUE) reads the
    // controls into the members, FALSE writes the members into the controls. FALSE when a
    // DDX_ step failed (the user was told and the control has the focus).
    virtual void DoDataExchange(CDataExchange* /*dx*/) {}
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Window state and geometry.
    BOOL ShowWindow(int cmd) { return ::ShowWindow(m_hWnd, cmd); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    // A hosted control moves through its site.
    void MoveWindow(int x, int y, int w, int h, BOOL repaint = TRUE);
    void MoveWindow(const RECT* r, BOOL repaint = TRUE)
    {
        MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, repaint);
    }
    BOOL SetWindowPos(const CWnd* after, int x, int y, int w, int h, UINT flags);
    // The insert-after value HWND_NOTOPMOST as a window for SetWindowPos.
    static const CWnd& wndNoTopMost;
    void GetWindowRect(RECT* r) const { ::GetWindowRect(m_hWnd, r); }
    void GetClientRect(RECT* r) const { ::GetClientRect(m_hWnd, r); }
    void ClientToScreen(POINT* p) const { ::ClientToScreen(m_hWnd, p); }
    void ClientToScreen(RECT* r) const;
    void ScreenToClient(POINT* p) const { ::ScreenToClient(m_hWnd, p); }
    void ScreenToClient(RECT* r) const;
    void CenterWindow(CWnd* alternateOwner = nullptr);
    DWORD GetStyle() const { return DWORD(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return DWORD(::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE)); }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);
    BOOL BringWindowToTop() { return ::BringWindowToTop(m_hWnd); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }

    // The window's own scroll bars (SB_HORZ, SB_VERT; SB_BOTH where the system takes it).
    int GetScrollPos(int bar) const { return ::GetScrollPos(m_hWnd, bar); }
    int SetScrollPos(int bar, int pos, BOOL redraw = TRUE) { return ::SetScrollPos(m_hWnd, bar, pos, redraw); }
    void GetScrollRange(int bar, int* min, int* max) const { ::GetScrollRange(m_hWnd, bar, min, max); }
    void SetScrollRange(int bar, int min, int max, BOOL redraw = TRUE)
    {
        ::SetScrollRange(m_hWnd, bar, min, max, redraw);
    }
    // The structure's size is filled in; GetScrollInfo also sets its mask.
    BOOL SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, SCROLLINFO* info, UINT mask = SIF_ALL) const;
    void ShowScrollBar(UINT bar, BOOL show = TRUE) { ::ShowScrollBar(m_hWnd, int(bar), show); }
    BOOL EnableScrollBar(int bar, UINT arrows = ESB_ENABLE_BOTH)
    {
        return ::EnableScrollBar(m_hWnd, UINT(bar), arrows);
    }
    // The largest position the thumb can reach: the maximum less the page's extra.
    int GetScrollLimit(int bar) const;
    // Grows a client rectangle to the window rectangle that holds it: adjustBorder adds the
    // frame of the style (without the client edge), adjustOutside that of the extended style.
    enum AdjustType { adjustBorder = 0, adjustOutside = 1 };
    virtual void CalcWindowRect(RECT* clientRect, UINT adjustType = adjustBorder);

    // Texts.
    void SetWindowText(LPCSTR text) { ::SetWindowTextA(m_hWnd, text); }
    int GetWindowText(LPSTR buffer, int size) const { return ::GetWindowTextA(m_hWnd, buffer, size); }
    void GetWindowText(CString& out) const;
    int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;

    // Relations.
    CWnd* GetParent() const;
    CWnd* GetOwner() const { return FromHandle(::GetWindow(m_hWnd, GW_OWNER)); }
    CWnd* GetTopLevelParent() const;
    // The first window up the parent chain that is no child window.
    CWnd* GetParentOwner() const;
    CWnd* GetWindow(UINT cmd) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
    CWnd* GetTopWindow() const { return FromHandle(::GetTopWindow(m_hWnd)); }
    CWnd* GetNextWindow(UINT cmd = GW_HWNDNEXT) const { return FromHandle(::GetWindow(m_hWnd, cmd)); }
    BOOL IsChild(const CWnd* wnd) const { return wnd && ::IsChild(m_hWnd, wnd->m_hWnd); }
    // The child under point (client coordinates) by CWP_ flags; this window when none is.
    CWnd* ChildWindowFromPoint(POINT point, UINT flags) const
    {
        return FromHandle(::ChildWindowFromPointEx(m_hWnd, point, flags));
    }
    CWnd* GetDlgItem(int id) const { return FromHandle(::GetDlgItem(m_hWnd, id)); }
    // The next (or previous) control of control's group in this dialog, wrapping round.
    CWnd* GetNextDlgGroupItem(const CWnd* control, BOOL previous = FALSE) const
    {
        return FromHandle(::GetNextDlgGroupItem(m_hWnd, SafeHwnd(control), previous));
    }
    CWnd* GetNextDlgTabItem(const CWnd* control, BOOL previous = FALSE) const
    {
        return FromHandle(::GetNextDlgTabItem(m_hWnd, SafeHwnd(control), previous));
    }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    void SetDlgItemText(int id, LPCSTR text) { ::SetDlgItemTextA(m_hWnd, id, text); }
    int GetDlgItemText(int id, CString& out) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
    UINT GetDlgItemInt(int id, BOOL* ok = nullptr, BOOL isSigned = TRUE) const
    {
        return ::GetDlgItemInt(m_hWnd, id, ok, isSigned);
    }
    void CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
    UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
    CMenu* GetMenu() const;

    // Messages.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::SendMessageA(m_hWnd, message, wParam, lParam);
    }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return ::PostMessageA(m_hWnd, message, wParam, lParam);
    }
    // Sends the message to every child window (and their children when deep).
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE);

    // Painting, regions, capture, focus, timers, properties.
    void Invalidate(BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, erase); }
    void InvalidateRect(const RECT* r, BOOL erase = TRUE) { ::InvalidateRect(m_hWnd, r, erase); }
    void InvalidateRgn(CRgn* region, BOOL erase = TRUE)
    {
        ::InvalidateRgn(m_hWnd, region ? HRGN(*region) : nullptr, erase);
    }
    void ValidateRect(const RECT* r) { ::ValidateRect(m_hWnd, r); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    BOOL RedrawWindow(const RECT* r = nullptr, CRgn* region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    void SetRedraw(BOOL redraw = TRUE) { SendMessage(WM_SETREDRAW, redraw); }
    CDC* GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }
    CDC* GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }
    int ReleaseDC(CDC* dc) { return dc ? ::ReleaseDC(m_hWnd, dc->m_hDC) : 0; }
    // The window owns the region from then on.
    int SetWindowRgn(HRGN region, BOOL redraw) { return ::SetWindowRgn(m_hWnd, region, redraw); }
    int GetWindowRgn(HRGN out) const { return ::GetWindowRgn(m_hWnd, out); }
    CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
    static CWnd* GetCapture() { return FromHandle(::GetCapture()); }
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
    static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
    static CWnd* GetDesktopWindow() { return FromHandle(::GetDesktopWindow()); }
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr)
    {
        return ::SetTimer(m_hWnd, id, elapse, proc);
    }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
    BOOL SetProp(LPCSTR name, HANDLE value) { return ::SetPropA(m_hWnd, name, value); }
    HANDLE GetProp(LPCSTR name) const { return ::GetPropA(m_hWnd, name); }
    HANDLE RemoveProp(LPCSTR name) { return ::RemovePropA(m_hWnd, name); }
    // Through the layer's message box function (AfxMessageBox), which tests redirect.
    int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);

    // Default handlers of the ON_WM_ entries: each passes the message to Default().
    int OnCreate(LPCREATESTRUCTA cs);
    BOOL OnNcCreate(LPCREATESTRUCTA cs);
    void OnDestroy();
    void OnClose();
    void OnPaint();
    void OnNcPaint();
    BOOL OnEraseBkgnd(CDC* dc);
    void OnTimer(UINT_PTR id);
    void OnSize(UINT type, int cx, int cy);
    void OnMove(int x, int y);
    void OnShowWindow(BOOL show, UINT status);
    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    LRESULT OnNcHitTest(CPoint point);
    BOOL OnNcActivate(BOOL active);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnNcMouseMove(UINT hitTest, CPoint point);
    void OnNcLButtonDown(UINT hitTest, CPoint point);
    void OnNcLButtonUp(UINT hitTest, CPoint point);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnKeyUp(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    void OnCaptureChanged(CWnd* wnd);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    UINT OnGetDlgCode();
    // point: screen coordinates, (-1, -1) for the menu key.
    void OnContextMenu(CWnd* wnd, CPoint point);
    void OnEnable(BOOL enabled);
    void OnActivateApp(BOOL active, DWORD threadId);
    void OnSysCommand(UINT id, LPARAM lParam);
    void OnMouseLeave();
    HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlType);
    void OnHScroll(UINT code, UINT pos, CWnd* scrollBar);
    void OnVScroll(UINT code, UINT pos, CWnd* scrollBar);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item);
    BOOL OnCopyData(CWnd* from, COPYDATASTRUCT* data);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnCancelMode();
    void OnSysColorChange();
    int OnSetText(LPCSTR text);

protected:
    static const MessageMap* GetThisMessageMap();
    virtual const MessageMap* GetMessageMap() const;
    // Looks a message up in the map chain; reflected messages are looked up with kReflectBase.
    const MessageMapEntry* FindEntry(UINT message, UINT code, UINT id) const;
    BOOL ReflectToChild(HWND child, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

    WNDPROC m_pfnSuper = nullptr;            // the window's procedure before the layer's
    COleControlSite* m_pCtrlSite = nullptr;  // the hosted control's site, else NULL
    // Feeds the tooltip of EnableToolTips; PreTranslateMessage calls it.
    void RelayToolTipMessage(const MSG* msg);

private:
    friend LRESULT CALLBACK ClassLibWndProc(HWND, UINT, WPARAM, LPARAM);
    friend struct CreationHook;
    void BindCreated(HWND hwnd);
    void AfterNcDestroy();
    void DestroyControlSite();
    static const MessageMap* NoBaseMap() { return nullptr; }
    struct ToolTipState;
    struct ToolTipStateDeleter {
        void operator()(ToolTipState* state) const;
    };
    std::unique_ptr<ToolTipState, ToolTipStateDeleter> toolTips;
};

LRESULT CALLBACK ClassLibWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The name of a window class of the application's instance with this style, cursor,
// background brush and icon, registered on first use (DefWindowProc as its procedure: the
// layer subclasses every window it creates). Equal arguments give the same class; the name
// lives as long as the process. NULL when registration fails.
LPCSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                           HICON icon = nullptr);

// Offers msg to PreTranslateMessage of the window it is for and of each parent up to its
// top-level window; TRUE when one of them dealt with it.
BOOL WalkPreTranslateTree(MSG* msg);
// One turn of a message loop: wait for a message, offer it (WalkPreTranslateTree), then
// translate and dispatch it. FALSE on WM_QUIT: with quitCode its code is stored there,
// otherwise the quit is posted again so that the outer loops end too.
BOOL PumpMessage(int* quitCode = nullptr);
