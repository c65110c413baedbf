// Keys in window tests: modifier keys held through this thread's keyboard state (what
// GetKeyState reads while a posted key message is handled), keys injected through the system's
// input queue, and posted key messages taken the way the layer's message loop takes them.
#pragma once
#include <windows.h>

#include <vector>

#include "CWnd.h"

inline void HoldKey(int key, bool down)
{
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[key] = down ? 0x80 : 0;
    SetKeyboardState(state);
}

// A key going down, or up, as the keyboard sends it.
inline INPUT KeyEvent(WORD key, bool up)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = key;
    in.ki.wScan = WORD(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

// The key events, in order, into the system's input queue: GetAsyncKeyState follows them, and
// their messages go to the foreground window's thread. False when not every event was taken.
inline bool InjectKeys(std::vector<INPUT> events)
{
    return SendInput(UINT(events.size()), events.data(), sizeof(INPUT)) == events.size();
}

// This thread's queued messages, each offered to the window tree's pre-translation first, then
// translated and dispatched, until the queue is empty.
inline void TakeQueuedMessages()
{
    MSG msg;
    for (int i = 0; i < 1000 && ::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (!WalkPreTranslateTree(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}
