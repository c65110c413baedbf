// GetExeFolder on Windows: the foundation's program folder.
#include "GameLog.h"

#include "FileHelpers.h"

#include <cstring>

void GetExeFolder(char* folder)
{
    GetModuleDir(folder);
    // No usable program path: the current folder rather than the root.
    if (!folder[0])
        std::strcpy(folder, ".");
}
