// Keys in window tests: modifier keys held through this thread's keyboard state (what
// GetKeyState reads while a posted key message is handled), and posted key messages taken the
// way the layer's message loop takes them.
#pragma once
#include <windows.h>

#include "CWnd.h"

inline void HoldKey(int key, bool down)
{
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[key] = down ? 0x80 : 0;
    SetKeyboardState(state);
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
