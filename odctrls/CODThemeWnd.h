// CODThemeWnd: the library's hidden top-level window; "ChangeThemeMsg" sent to it reloads the
// skin. Rests on the class-library layer's CWnd.
#pragma once
#include "CWnd.h"

class CODThemeWnd : public CWnd {
public:
    BOOL Create();
    // Enumeration callbacks for windows carrying "ODThemeWnd" (lParam: an ODBroadcastRecord*).
    static BOOL CALLBACK BroadcastMessage(HWND hwnd, LPARAM record);
    static BOOL CALLBACK BroadcastChildMessage(HWND hwnd, LPARAM record);

protected:
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int OnCreate(LPCREATESTRUCTA cs);
    DECLARE_MESSAGE_MAP()
};
