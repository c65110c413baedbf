// The display mode and screen queries, over Win32's display settings and the screen's device
// context.
#pragma once
#include <windows.h>

// Switches the primary display to width x height at bitsPerPixel, keeping its refresh rate.
// The mode is applied for this session only, never stored as the default in the registry, so
// a program that ends without restoring it leaves the user's stored mode as it was. FALSE
// when the current mode cannot be read or the display refuses the new one.
BOOL ChangeDisplayMode(int width, int height, int bitsPerPixel);
// The screen's bits per pixel; 0 when no screen device context can be had.
int GetScreenBitsPerPixel();
// The screen's width and height in pixels; either pointer may be NULL. Nothing is stored when
// no screen device context can be had.
void GetScreenSize(int* width, int* height);

// The two display-settings calls ChangeDisplayMode makes, replaceable so that tests can watch
// them without switching a display that other programs share. The previous pair is returned.
struct DisplaySettingsCalls {
    BOOL(WINAPI* enumSettings)(LPCSTR device, DWORD mode, DEVMODEA* settings);
    LONG(WINAPI* changeSettings)(DEVMODEA* settings, DWORD flags);
};
DisplaySettingsCalls SetDisplaySettingsCalls(DisplaySettingsCalls calls);
