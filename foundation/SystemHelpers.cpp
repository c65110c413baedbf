// The display mode and screen queries over EnumDisplaySettings, ChangeDisplaySettings and
// GetDeviceCaps.
#include "SystemHelpers.h"

#include "GdiHandles.h"

namespace {

DisplaySettingsCalls displayCalls = {EnumDisplaySettingsA, ChangeDisplaySettingsA};

}  // namespace

DisplaySettingsCalls SetDisplaySettingsCalls(DisplaySettingsCalls calls)
{
    const DisplaySettingsCalls previous = displayCalls;
    displayCalls = calls;
    return previous;
}

BOOL ChangeDisplayMode(int width, int height, int bitsPerPixel)
{
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    if (!displayCalls.enumSettings(nullptr, ENUM_CURRENT_SETTINGS, &mode))
        return FALSE;
    mode.dmBitsPerPel = DWORD(bitsPerPixel);
    mode.dmPelsWidth = DWORD(width);
    mode.dmPelsHeight = DWORD(height);
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    // Flags 0: the new mode takes effect at once and is not written to the registry.
    return displayCalls.changeSettings(&mode, 0) == DISP_CHANGE_SUCCESSFUL;
}

int GetScreenBitsPerPixel()
{
    const ScreenDC screen;
    return screen ? GetDeviceCaps(screen, BITSPIXEL) : 0;
}

void GetScreenSize(int* width, int* height)
{
    const ScreenDC screen;
    if (!screen)
        return;
    if (width)
        *width = GetDeviceCaps(screen, HORZRES);
    if (height)
        *height = GetDeviceCaps(screen, VERTRES);
}
