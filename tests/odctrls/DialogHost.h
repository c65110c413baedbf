// The dialog tests' host: a skinned dialog from a template of the test program, run modally,
// that runs a script once it is shown and records the button clicks it is told of. A bounded
// timer ends a dialog whose script left it open too long.
#pragma once
#include <windows.h>

#include <array>
#include <functional>
#include <vector>

#include "CDataExchange.h"
#include "CODButton.h"
#include "CODDialog.h"
#include "CODStatic.h"
#include "CursorInput.h"
#include "DialogTestRes.h"
#include "PixelCanvas.h"

// DoModal's result when the script ran to its end, and when the time ran out.
constexpr int kScriptDone = 100, kTimedOut = -2;

class ScriptedDialog : public CODDialog {
public:
    // The script returns false to leave the dialog open (it ends some other way).
    using Script = std::function<bool(ScriptedDialog&)>;
    ScriptedDialog(UINT templateId, Script run) : CODDialog(templateId), script(std::move(run)) {}

    // The buttons of the captioned template: one per style, then the radios.
    static constexpr int kStyles[] = {0, 1, 2, 3, 4, 5, 6, 7, 9};
    static constexpr int kRadios[] = {IDC_RADIO_A1, IDC_RADIO_A2, IDC_RADIO_A3, IDC_RADIO_B1};
    CODButton& Style(int type)
    {
        for (int i = 0; i < int(std::size(kStyles)); ++i)
            if (kStyles[i] == type)
                return styles[size_t(i)];
        return styles[0];
    }
    CODButton& Radio(int index) { return radios[size_t(index)]; }
    CODButton& Push() { return styles[0]; }

    // The window's pixel at (x, y) of the window rectangle, after a full repaint.
    COLORREF WindowPixel(int x, int y)
    {
        CWindowDC dc(this);
        return dc.GetPixel(x, y);
    }
    void RepaintAll()
    {
        RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    SIZE WindowSize() const
    {
        RECT r;
        GetWindowRect(&r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    }
    // The screen point at the middle of a caption part, found by its hit test.
    bool CaptionPartCentre(int part, POINT* screen)
    {
        RECT window;
        GetWindowRect(&window);
        const RECT caption = {0, 0, window.right - window.left, GetCaptionHeight()};
        const int y = GetCaptionHeight() / 2;
        int first = -1, last = -1;
        for (int x = 0; x < caption.right; ++x) {
            if (CODTitleBar::HitTest(&caption, POINT{x, y}) == part) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
        if (first < 0)
            return false;
        *screen = POINT{window.left + (first + last) / 2, window.top + y};
        return true;
    }
    LRESULT SendNc(UINT message, POINT screen)
    {
        return SendMessage(message, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    }

    std::vector<int> clicked;  // ids of BN_CLICKED notifications

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        CODDialog::DoDataExchange(dx);
        if (::GetDlgItem(m_hWnd, IDC_RADIO_A1)) {
            for (size_t i = 0; i < std::size(kStyles); ++i) DDX_Control(dx, IDC_STYLE + kStyles[i], styles[i]);
            for (size_t i = 0; i < std::size(kRadios); ++i) DDX_Control(dx, kRadios[i], radios[i]);
            DDX_Control(dx, IDC_LABEL, label);
        } else {
            DDX_Control(dx, IDC_STYLE, styles[0]);
        }
    }
    BOOL OnInitDialog() override
    {
        if (!CODDialog::OnInitDialog())
            return FALSE;
        SetTimer(kGuardTimer, 10000);
        PostMessage(kRunScript);
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kRunScript) {
            ::SetWindowPos(m_hWnd, HWND_TOP, 40, 40, 0, 0, SWP_NOSIZE);
            SetForegroundWindow();
            RepaintAll();
            if (script(*this))
                EndDialog(kScriptDone);
            return 0;
        }
        if (message == WM_TIMER && wParam == kGuardTimer) {
            EndDialog(kTimedOut);
            return 0;
        }
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
            clicked.push_back(LOWORD(wParam));
        return CODDialog::WindowProc(message, wParam, lParam);
    }

private:
    static constexpr UINT kRunScript = WM_APP + 1;
    static constexpr UINT_PTR kGuardTimer = 999;
    Script script;
    std::array<CODButton, std::size(kStyles)> styles;
    std::array<CODButton, std::size(kRadios)> radios;
    CODStatic label;
};

// The stand-in skin's frame colours (exact in RGB565) and client gradient ends.
const COLORREF kFrameDark = RGB(40, 88, 168), kFrameLight = RGB(96, 144, 216);
const COLORREF kClientStart = RGB(236, 240, 248), kClientEnd = RGB(216, 226, 242);
