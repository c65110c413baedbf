// Moving the real cursor in window tests: SetCursorPos, then a bounded wait until the desktop
// keeps reporting the new place.
#pragma once
#include <windows.h>

// Moves the cursor and waits, 2 s at most, until the desktop keeps reporting it there: the
// display's events, which only a look at the queue takes in, may still bring an older place.
inline void MoveCursor(int x, int y)
{
    SetCursorPos(x, y);
    for (int i = 0, steady = 0; i < 200 && steady < 5; ++i) {
        MSG pending;
        PeekMessageA(&pending, nullptr, 0, 0, PM_NOREMOVE);
        POINT p;
        GetCursorPos(&p);
        if (p.x == x && p.y == y) {
            ++steady;
        } else {
            steady = 0;
            SetCursorPos(x, y);
        }
        Sleep(10);
    }
}
