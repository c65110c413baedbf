// The ways a press can lose the mouse capture without a release, as rows for the tests of every
// window that holds one: another window takes the capture, or the holder gets WM_CANCELMODE.
#pragma once
#include <windows.h>

struct CaptureLoss {
    const char* how;
    void (*end)(HWND holder, HWND other);
};

inline const CaptureLoss kCaptureLosses[] = {
    {"another window takes the capture", [](HWND, HWND other) { ::SetCapture(other); }},
    {"WM_CANCELMODE", [](HWND holder, HWND) { ::SendMessageA(holder, WM_CANCELMODE, 0, 0); }},
};
