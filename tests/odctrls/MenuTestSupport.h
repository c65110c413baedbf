// Pieces of the popup menu and edit tests: a top-level owner window that records the commands
// and change notifications it is posted, bounded pumping, held keys through SendInput (so that
// GetAsyncKeyState sees Shift and Ctrl), and posted keys and mouse messages.
#pragma once
#include <windows.h>

#include <map>
#include <vector>

#include "CWnd.h"
#include "KeyInput.h"
#include "TextHost.h"

// Receives WM_COMMAND: menu commands by id, EN_CHANGE notifications counted per control id.
class CommandOwner : public CWnd {
public:
    BOOL Make(int x = 600, int y = 500)
    {
        return CreateEx(WS_EX_TOOLWINDOW, nullptr, "owner", WS_POPUP | WS_VISIBLE, x, y, 60, 40, nullptr, nullptr);
    }
    ~CommandOwner() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
    std::vector<UINT> commands;
    std::map<int, int> changes;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == EN_CHANGE && lParam)
            ++changes[LOWORD(wParam)];
        else
            commands.push_back(UINT(LOWORD(wParam)));
        return TRUE;
    }
};

// The keys go down (or up) through the input queue; waits, half a second at most, until
// GetAsyncKeyState sees the last of them so.
inline void InjectHeldKeys(const std::vector<WORD>& keys, bool up)
{
    std::vector<INPUT> events;
    for (WORD vk : keys) events.push_back(KeyEvent(vk, up));
    InjectKeys(events);
    PumpUntil([&] { return keys.empty() || ((GetAsyncKeyState(keys.back()) & 0x8000) != 0) != up; }, 500);
}

// The keys of `held` go down through the input queue (GetAsyncKeyState sees them), the key is
// sent to the focus window (sent, not posted: no translation makes a character of it), then the
// held keys go up.
inline void SendKeys(const std::vector<WORD>& held, WORD key)
{
    InjectHeldKeys(held, false);
    SendMessageA(GetFocus(), WM_KEYDOWN, key, 1);
    PumpFor(30);
    InjectHeldKeys(held, true);
    PumpFor(20);
}

// Parks the pointer where no test window lies, so that no real pointer movement reaches them.
inline void ParkPointer() { SetCursorPos(1020, 400); }

// Posts a client-coordinate mouse message and lets it be handled.
inline void PostMouse(HWND hwnd, UINT message, int x, int y)
{
    PostMessageA(hwnd, message, 0, MAKELPARAM(x, y));
    PumpFor(20);
}

inline void PostKey(HWND hwnd, UINT key)
{
    PostMessageA(hwnd, WM_KEYDOWN, key, 1);
    PumpFor(20);
}
