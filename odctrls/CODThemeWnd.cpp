// CODThemeWnd: creation, its properties and the theme message. User-interface thread only.
#include "CODThemeWnd.h"

#include "MessageMap.h"
#include "ODCtrlLib.h"

BEGIN_MESSAGE_MAP(CODThemeWnd, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

BOOL CODThemeWnd::Create() { return CreateEx(0, nullptr, nullptr, 0, 0, 0, 0, 0, nullptr, nullptr); }

int CODThemeWnd::OnCreate(LPCREATESTRUCTA cs)
{
    if (CWnd::OnCreate(cs) == -1)
        return -1;
    ODMarkControlWindow(m_hWnd, "ODThemeWnd", kODThemeWndCode);
    return 0;
}

LRESULT CODThemeWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == ODRegisterThemeMsg()) {
        ODReloadTheme();
        return 0;
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL CALLBACK CODThemeWnd::BroadcastMessage(HWND hwnd, LPARAM record)
{
    return ODBroadcastToMarked(hwnd, reinterpret_cast<const ODBroadcastRecord*>(record), "ODThemeWnd", kODThemeWndCode,
                               TRUE);
}

BOOL CALLBACK CODThemeWnd::BroadcastChildMessage(HWND hwnd, LPARAM record)
{
    return ODBroadcastToMarked(hwnd, reinterpret_cast<const ODBroadcastRecord*>(record), "ODThemeWnd", kODThemeWndCode,
                               FALSE);
}
