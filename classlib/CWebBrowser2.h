// CWebBrowser2: the wrapper of the system's HTML browser control, hosted through the control
// container. Its events (MinGW's DWebBrowserEvents2, ids in exdispid.h) reach the owner's
// event table like any control's. Thread: the user-interface thread.
#pragma once
#include "CWnd.h"
#include "ControlContainer.h"

#include <exdispid.h>

class CWebBrowser2 : public CWnd {
public:
    // {8856F961-340A-11D0-A96B-00C04FD705A2}
    static const CLSID kClassId;
    static constexpr DISPID kNavigateId = 104;

    const CLSID* GetControlClassId() const override { return &kClassId; }
    // The control as a child of parent at rect (the parent's client coordinates); FALSE when
    // no browser is registered or it cannot be made.
    BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE);
    // Navigate (104): the address, then the four optional VARIANT* arguments left empty (no
    // flags, target frame, post data or headers).
    void Navigate(LPCSTR url);

    // The window-closing event (263): the Boolean "is a child window" and the Boolean that
    // the handler may set to cancel; the cancel flag is null when the event's form is wrong.
    struct WindowClosing {
        BOOL childWindow = FALSE;
        VARIANT_BOOL* cancel = nullptr;
    };
    static WindowClosing ReadWindowClosing(const DISPPARAMS* params);
};
