// Paths, files and folders over Win32. Separators are found character by character in the
// ANSI code page, so the trail byte 0x5C of a double-byte character is never one.
#include "FileHelpers.h"

#include <cstring>
#include <string>

namespace {

// Both sharing flags, as the C runtime opens files.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;

BOOL Fits(const char* path)
{
    return path && std::strlen(path) < MAX_PATH;
}

// The position of the last '\\' of text at or after from, NULL when there is none.
char* LastBackslash(char* text, size_t from = 0)
{
    char* last = nullptr;
    for (char* p = text; *p; ++p) {
        if (*p == '\\' && size_t(p - text) >= from)
            last = p;
        else if (IsDBCSLeadByte(BYTE(*p)) && p[1])
            ++p;
    }
    return last;
}

using ExistsTest = BOOL (*)(const char*);

// Creates the folder at path unless exists says it is there. An empty prefix (the text before
// a leading '\\' of a root-relative path) is the root and counts as present.
BOOL EnsureFolder(const char* path, ExistsTest exists)
{
    if (!*path || exists(path))
        return TRUE;
    return CreateDirectoryA(path, nullptr);
}

// Every prefix of path in front of a '\\', then path itself, made a folder unless present.
BOOL MakeFolderChain(const char* path, ExistsTest exists)
{
    if (!Fits(path) || !*path)
        return FALSE;
    char prefix[MAX_PATH];
    std::strcpy(prefix, path);
    for (char* p = prefix; *p; ++p) {
        if (*p == '\\') {
            *p = 0;
            const BOOL made = EnsureFolder(prefix, exists);
            *p = '\\';
            if (!made)
                return FALSE;
        } else if (IsDBCSLeadByte(BYTE(*p)) && p[1]) {
            ++p;
        }
    }
    return EnsureFolder(prefix, exists);
}

HANDLE OpenReadWrite(const char* path, DWORD disposition)
{
    return CreateFileA(path, GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

}  // namespace

void GetModuleDir(char* folder)
{
    const DWORD n = GetModuleFileNameA(nullptr, folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) {
        folder[0] = 0;
        return;
    }
    char* cut = LastBackslash(folder);
    if (cut)
        *cut = 0;
    else
        folder[0] = 0;
}

BOOL PathExists(const char* path)
{
    return path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

BOOL FileExists(const char* path)
{
    if (!path)
        return FALSE;
    const HANDLE file = CreateFileA(path, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    CloseHandle(file);
    return TRUE;
}

HANDLE OpenOrCreateFile(const char* path)
{
    if (!Fits(path))
        return INVALID_HANDLE_VALUE;
    HANDLE file = OpenReadWrite(path, OPEN_EXISTING);
    if (file != INVALID_HANDLE_VALUE)
        return file;
    // CREATE_NEW: a file that exists but would not open (shared, read-only) is never emptied.
    file = OpenReadWrite(path, CREATE_NEW);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_PATH_NOT_FOUND)
        return file;
    char folder[MAX_PATH];
    std::strcpy(folder, path);
    char* cut = LastBackslash(folder, 1);
    if (!cut)
        return INVALID_HANDLE_VALUE;
    *cut = 0;
    if (!CreateDirectoryChain(folder))
        return INVALID_HANDLE_VALUE;
    return OpenReadWrite(path, CREATE_NEW);
}

BOOL IsDirectory(const char* path)
{
    if (!path || !*path)
        return FALSE;
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

BOOL CreateDirectoryChain(const char* path)
{
    return MakeFolderChain(path, IsDirectory);
}
