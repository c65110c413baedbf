// WriteFileReplacingKeepingPrevious over the C runtime's remove and rename, for the portable
// cores and the Win32 code alike.
#include "FileReplace.h"

#include "WholeFile.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

// ENOENT counts as success, so a first replacement, with no path.y to delete, goes on; any other
// error stops it.
bool RemoveIfPresent(const std::string& file) { return std::remove(file.c_str()) == 0 || errno == ENOENT; }

}  // namespace

BOOL WriteFileReplacingKeepingPrevious(const char* path, const void* data, size_t size)
{
    if (!path)
        return FALSE;
    const std::string target = path, next = target + ".x", previous = target + ".y";
    if (!WriteNewFileBytes(next.c_str(), data, size)) {
        std::remove(next.c_str());
        return FALSE;
    }
    // Runs only once path.x is fully written, so a failed write leaves both path and path.y
    // untouched.
    if (!RemoveIfPresent(previous)) {
        std::remove(next.c_str());
        return FALSE;
    }
    const bool hadFile = std::rename(target.c_str(), previous.c_str()) == 0;
    // errno is tested before std::remove can change it. ENOENT means path is new, so path.x moves
    // in with nothing to restore.
    if (!hadFile && errno != ENOENT) {
        std::remove(next.c_str());
        return FALSE;
    }
    if (std::rename(next.c_str(), target.c_str()) != 0) {
        if (hadFile)
            std::rename(previous.c_str(), target.c_str());
        std::remove(next.c_str());
        return FALSE;
    }
    return TRUE;
}
