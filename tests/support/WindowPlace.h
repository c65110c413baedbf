// Where a child window lies, in its parent's client coordinates.
#pragma once
#include <windows.h>

inline RECT PlaceInParent(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return r;
}
