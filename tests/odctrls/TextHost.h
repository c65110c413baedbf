// A test window for the moving text: paints it in WM_PAINT, passes its timer on and counts
// the WM_NCPAINT messages it is sent.
#pragma once
#include <windows.h>

#include "CODTxtMov.h"
#include "CWnd.h"
#include "MessagePump.h"

// Make has to run before the window exists; text, area and timerId are set from outside. Until
// text is set, a paint only counts itself and timer ticks are dropped. The text object is
// borrowed, never deleted here.
class TextHost : public CWnd {
public:
    TextHost() = default;
    BOOL Make(int width, int height)
    {
        return CreateEx(WS_EX_TOOLWINDOW, nullptr, nullptr, WS_POPUP | WS_VISIBLE, 10, 10, width, height, nullptr,
                        nullptr);
    }
    ~TextHost() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
    CODTxtMov* text = nullptr;
    RECT area = {0, 0, 0, 0};
    UINT timerId = 0;
    int ncPaints = 0;
    int paints = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case WM_PAINT: {
            CPaintDC dc(this);
            ++paints;
            if (text)
                text->Draw(&dc, area);
            return 0;
        }
        case WM_ERASEBKGND: return 1;
        case WM_TIMER:
            if (text && wParam == timerId)
                text->OnTimer();
            return 0;
        case WM_NCPAINT:
            // Only a WM_NCPAINT with both parameters zero counts. The system's own carries a
            // region in wParam, so it falls through uncounted to the base class.
            if (wParam == 0 && lParam == 0)
                ++ncPaints;
            break;
        default: break;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
