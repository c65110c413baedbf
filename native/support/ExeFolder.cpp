// GetExeFolder in the native build: the folder of /proc/self/exe, as the Win32 layer gives
// the folder of the running program file.
#include "GameLog.h"

#include <unistd.h>

#include <cstring>

void GetExeFolder(char* folder)
{
    constexpr size_t kFolderSize = 260;
    ssize_t n = readlink("/proc/self/exe", folder, kFolderSize - 1);
    if (n <= 0) {
        strcpy(folder, ".");
        return;
    }
    folder[n] = '\0';
    char* cut = strrchr(folder, '/');
    if (cut && cut != folder)
        *cut = '\0';
    else
        strcpy(folder, ".");
}
