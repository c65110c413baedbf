// CWnd's tooltips: one tooltip control per window that asks for it, told of the tool under
// the mouse (OnToolHitTest) and relayed the mouse messages from the pre-translate path.
#include "CWnd.h"

#include "Controls.h"
#include "ModuleState.h"

// Drives one tooltip control from the mouse messages that PreTranslateMessage hands over. Each
// message inside the window is hit-tested through OnToolHitTest; when the answer differs from the
// remembered tool, the control's single registered tool is swapped, and then the message is
// relayed. The handle and the last tool live in one state object, present only while tooltips are
// enabled, whose deleter also destroys the control.
struct CWnd::ToolTipState {
    HWND tip = nullptr;
    INT_PTR lastHit = -1;
    TOOLINFOA lastTool = {};
};

void CWnd::ToolTipStateDeleter::operator()(ToolTipState* state) const
{
    if (state->tip)
        ::DestroyWindow(state->tip);
    delete state;
}

BOOL CWnd::EnableToolTips(BOOL enable)
{
    if (!enable) {
        toolTips.reset();
        return TRUE;
    }
    if (toolTips)
        return TRUE;
    // The control is created with this window as its owner, so the window must exist first.
    if (!m_hWnd)
        return FALSE;
    EnsureCommonControls();
    HWND tip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hWnd, nullptr, AfxGetInstanceHandle(),
                                 nullptr);
    if (!tip)
        return FALSE;
    toolTips.reset(new ToolTipState);
    toolTips->tip = tip;
    return TRUE;
}

HWND CWnd::GetToolTipWindow() const { return toolTips ? toolTips->tip : nullptr; }

INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFOA* info) const
{
    HWND child = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
    // The call returns the window itself for a point over no child, and NULL for one outside.
    if (!child || child == m_hWnd)
        return -1;
    const int id = ::GetDlgCtrlID(child);
    // An id of -1 would read as "no tool" to the caller.
    if (id == 0 || id == -1)
        return -1;
    if (info) {
        info->hwnd = m_hWnd;
        // With TTF_IDISHWND the tool is identified by the child's handle; the text callback makes
        // the control ask m_hWnd for the text.
        info->uId = UINT_PTR(child);
        info->uFlags |= TTF_IDISHWND;
        info->lpszText = LPSTR_TEXTCALLBACKA;
    }
    return id;
}

void CWnd::RelayToolTipMessage(const MSG* msg)
{
    if (!toolTips || !toolTips->tip)
        return;
    if (msg->message < WM_MOUSEFIRST || msg->message > WM_MOUSELAST)
        return;
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd))
        return;
    // The message's pt is in screen coordinates whichever child received it, unlike lParam.
    POINT p = msg->pt;
    ::ScreenToClient(m_hWnd, &p);
    TOOLINFOA tool = {};
    tool.cbSize = sizeof tool;
    const INT_PTR hit = OnToolHitTest(CPoint(p.x, p.y), &tool);
    ToolTipState& state = *toolTips;
    // The id alone is not enough: two children that both have id 5 still differ in uId.
    const bool changed = hit != state.lastHit || tool.hwnd != state.lastTool.hwnd || tool.uId != state.lastTool.uId ||
                         !::EqualRect(&tool.rect, &state.lastTool.rect);
    if (changed) {
        // The old tool is deleted before lastTool is overwritten, since the control finds it by
        // that record's hwnd and uId.
        if (state.lastHit != -1)
            ::SendMessageA(state.tip, TTM_DELTOOLA, 0, LPARAM(&state.lastTool));
        state.lastHit = hit;
        state.lastTool = tool;
        if (hit != -1)
            ::SendMessageA(state.tip, TTM_ADDTOOLA, 0, LPARAM(&state.lastTool));
    }
    MSG relayed = *msg;
    ::SendMessageA(state.tip, TTM_RELAYEVENT, 0, LPARAM(&relayed));
}
