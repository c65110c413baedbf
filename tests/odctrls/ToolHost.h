// The test windows of the tooltip and static tests.
#pragma once
#include <windows.h>

#include <functional>

#include "CODTooltip.h"
#include "CWnd.h"

// A visible parent (300 x 200 at (100, 100), filled green) with two static children; it
// records the tooltip's notification, moves the display point 40 pixels right when told to and
// runs onNotify, when set, inside the notification.
class ToolHost : public CWnd {
public:
    ToolHost()
    {
        CreateEx(WS_EX_TOOLWINDOW, nullptr, nullptr, WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr);
        for (int i = 0; i < 2; ++i)
            children[i] = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 20 + 150 * i, 20, 100, 100, m_hWnd,
                                          HMENU(INT_PTR(10 + i)), nullptr, nullptr);
        SetForegroundWindow();
    }
    ~ToolHost() override { DestroyWindow(); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ERASEBKGND) {
            RECT all;
            GetClientRect(&all);
            CBrush green(RGB(0, 200, 0));
            ::FillRect(HDC(wParam), &all, green);
            return 1;
        }
        if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == kODTooltipShowCode) {
            auto* record = reinterpret_cast<ODTooltipNotify*>(lParam);
            ++notifications;
            if (movePoint)
                record->point->x += 40;
            record->tool->text = "changed";
            if (onNotify)
                onNotify();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    CWnd* Child(int i) { return CWnd::FromHandle(children[i]); }
    HWND children[2] = {};
    int notifications = 0;
    bool movePoint = false;
    std::function<void()> onNotify;
};
