// The display mode and screen queries, over Win32's display settings and the screen's device
// context.
#pragma once
#include <windows.h>

#include <commctrl.h>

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

// A message box through the program's one box road (classlib's ShowMessageBox and its
// replaceable handler): style as given, and with iconId nonzero the icon resource iconId of
// instance (the program's own for NULL) with MB_USERICON. Returns the button pressed.
int ShowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style, UINT iconId, HINSTANCE instance);
// Starts the default mail program named under HKEY_LOCAL_MACHINE\SOFTWARE\Clients\Mail with
// its shell open command. TRUE only when it was started.
BOOL OpenMailClient();
// The system's image list of file icons, small or large.
HIMAGELIST GetSystemImageList(BOOL small);
// Stores value as the REG_DWORD valueName of root\subkey, creating the key. TRUE when stored.
BOOL RegSetDword(HKEY root, LPCSTR subkey, LPCSTR valueName, DWORD value);
// The process's working set and its peak, in bytes.
BOOL GetProcessMemory(SIZE_T* workingSet, SIZE_T* peakWorkingSet);
