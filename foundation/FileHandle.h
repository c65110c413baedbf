// CFileHandle: an owned Win32 file handle with positioned reads and writes, and the safe
// replacement of a whole file through a temporary that the INI class, the icon files and the
// package rest on. Rests on Win32 files; whole files are read with WholeFile.h.
#pragma once
#include <windows.h>

#include "FileReplace.h"
#include "WholeFile.h"

#include <string>
#include <vector>

class CFileHandle {
public:
    enum class Mode {
        kRead,          // existing file, read only
        kReadWrite,     // existing file
        kCreateNew,     // read and write; fails when the file exists
        kOpenOrCreate,  // read only; a missing file is created empty
        kCreateAlways,  // read and write; replaces any file of that name
    };

    CFileHandle() = default;
    ~CFileHandle() { Close(); }
    CFileHandle(const CFileHandle&) = delete;
    CFileHandle& operator=(const CFileHandle&) = delete;

    BOOL Open(const char* path, Mode mode);
    void Close();
    BOOL IsOpen() const { return handle != INVALID_HANDLE_VALUE; }

    // The length, or -1 when it cannot be had.
    long long Length() const;
    // Where the last read or write ended (0 after opening), or -1 when it cannot be had.
    long long Position() const;
    // TRUE only when exactly size bytes were read or written at offset.
    BOOL ReadAt(long long offset, void* data, DWORD size) const;
    BOOL WriteAt(long long offset, const void* data, DWORD size);
    BOOL Truncate(long long length);
    BOOL Flush();

private:
    HANDLE handle = INVALID_HANDLE_VALUE;
};

// The two halves of WriteFileReplacing, for a writer that builds the new file itself (the
// package tool): a new empty file beside path, its name empty when none could be made; and
// its move over path, which refuses a read-only path and deletes the temporary file when it
// fails.
std::string CreateTemporaryBeside(const char* path);
BOOL MoveTemporaryOver(const char* temporary, const char* path);
// True when path is a file with the read-only attribute, which MoveTemporaryOver refuses.
bool IsReadOnlyFile(const char* path);
