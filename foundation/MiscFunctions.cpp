// The module's small functions; the command interpreter asks Win32 for the platform.
#include "MiscFunctions.h"

#include <windows.h>

DWORD GetVersionWord() { return 0x04000001; }

const char* GetCommandInterpreter()
{
    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT)
        return "CMD";
    return "C:\\COMMAND.COM";
}

int CompareU32Desc(const void* a, const void* b)
{
    const DWORD left = *static_cast<const DWORD*>(a);
    const DWORD right = *static_cast<const DWORD*>(b);
    // Not right - left: that difference overflows an int for values far apart.
    return (right > left) - (right < left);
}

int PassValue(int x) { return x; }

int PassValue2(int x) { return x; }
