// CFileHandle and the safe replacement over CreateFile, ReadFile, WriteFile and MoveFileEx.
#include "FileHandle.h"

namespace {

// Both sharing flags, as the C runtime opens files: a package may be open for writing in the
// game while the control library reads it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;

BOOL Seek(HANDLE handle, long long offset)
{
    LARGE_INTEGER to;
    to.QuadPart = offset;
    return SetFilePointerEx(handle, to, nullptr, FILE_BEGIN);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

}  // namespace

BOOL CFileHandle::Open(const char* path, Mode mode)
{
    Close();
    if (!path)
        return FALSE;
    DWORD access = GENERIC_READ | GENERIC_WRITE;
    DWORD disposition = OPEN_EXISTING;
    switch (mode) {
    case Mode::kRead: access = GENERIC_READ; break;
    case Mode::kReadWrite: break;
    case Mode::kCreateNew: disposition = CREATE_NEW; break;
    case Mode::kOpenOrCreate:
        access = GENERIC_READ;
        disposition = OPEN_ALWAYS;
        break;
    case Mode::kCreateAlways: disposition = CREATE_ALWAYS; break;
    }
    handle = CreateFileA(path, access, kShareAll, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    return IsOpen();
}

void CFileHandle::Close()
{
    if (IsOpen())
        CloseHandle(handle);
    handle = INVALID_HANDLE_VALUE;
}

long long CFileHandle::Length() const
{
    LARGE_INTEGER size;
    if (!IsOpen() || !GetFileSizeEx(handle, &size))
        return -1;
    return size.QuadPart;
}

long long CFileHandle::Position() const
{
    LARGE_INTEGER none, at;
    none.QuadPart = 0;
    if (!IsOpen() || !SetFilePointerEx(handle, none, &at, FILE_CURRENT))
        return -1;
    return at.QuadPart;
}

BOOL CFileHandle::ReadAt(long long offset, void* data, DWORD size) const
{
    if (!IsOpen() || !Seek(handle, offset))
        return FALSE;
    DWORD read = 0;
    return ReadFile(handle, data, size, &read, nullptr) && read == size;
}

BOOL CFileHandle::WriteAt(long long offset, const void* data, DWORD size)
{
    if (!IsOpen() || !Seek(handle, offset))
        return FALSE;
    DWORD written = 0;
    return WriteFile(handle, data, size, &written, nullptr) && written == size;
}

BOOL CFileHandle::Truncate(long long length) { return IsOpen() && Seek(handle, length) && SetEndOfFile(handle); }

BOOL CFileHandle::Flush() { return IsOpen() && FlushFileBuffers(handle); }

std::string CreateTemporaryBeside(const char* path)
{
    char temporary[MAX_PATH];
    if (!path || !GetTempFileNameA(FolderOf(path).c_str(), "kot", 0, temporary))
        return std::string();
    return temporary;
}

bool IsReadOnlyFile(const char* path)
{
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

BOOL MoveTemporaryOver(const char* temporary, const char* path)
{
    // Windows refuses to replace a read-only file, Wine's MoveFileEx does not: ask first.
    const BOOL moved =
        !IsReadOnlyFile(path) && MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!moved)
        DeleteFileA(temporary);
    return moved;
}

BOOL WriteFileReplacing(const char* path, const void* data, DWORD size)
{
    const std::string temporary = CreateTemporaryBeside(path);
    if (temporary.empty())
        return FALSE;
    CFileHandle file;
    const BOOL written = file.Open(temporary.c_str(), CFileHandle::Mode::kCreateAlways) &&
                         (size == 0 || file.WriteAt(0, data, size)) && file.Flush();
    file.Close();
    if (!written) {
        DeleteFileA(temporary.c_str());
        return FALSE;
    }
    return MoveTemporaryOver(temporary.c_str(), path);
}
