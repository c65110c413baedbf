// GetExeFolder on Windows: the running program's file name cut at its last backslash.
#include "GameLog.h"

#include <windows.h>

#include <cstring>

void GetExeFolder(char* folder)
{
    DWORD n = GetModuleFileNameA(nullptr, folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) {
        // No usable program path: the current folder rather than a cut of garbage.
        strcpy(folder, ".");
        return;
    }
    char* cut = strrchr(folder, '\\');
    if (cut)
        *cut = '\0';
    else
        strcpy(folder, ".");
}
