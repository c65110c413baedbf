// WriteFileReplacing in the native build: a temporary beside the path, then rename, which
// replaces the old file in one step on POSIX systems.
#include "FileReplace.h"

#include <unistd.h>

#include <cstdio>
#include <string>

BOOL WriteFileReplacing(const char* path, const void* data, DWORD size)
{
    if (!path)
        return FALSE;
    const std::string temporary = std::string(path) + ".kot" + std::to_string(getpid());
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return FALSE;
    bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    written = std::fclose(file) == 0 && written;
    if (written && std::rename(temporary.c_str(), path) == 0)
        return TRUE;
    std::remove(temporary.c_str());
    return FALSE;
}
