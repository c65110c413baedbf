// Paths, files and folders over Win32. Separators are found character by character in the
// ANSI code page, so the trail byte 0x5C of a double-byte character is never one.
#include "FileHelpers.h"

#include "Clock.h"
#include "FileReplace.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// Both sharing flags, as the C runtime opens files.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE;

BOOL Fits(const char* path) { return path && std::strlen(path) < MAX_PATH; }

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

BOOL PathExists(const char* path) { return path && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

BOOL FileExists(const char* path)
{
    if (!path)
        return FALSE;
    const HANDLE file =
        CreateFileA(path, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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

BOOL CreateDirectoryChain(const char* path) { return MakeFolderChain(path, IsDirectory); }

namespace {

// a + b + c into out (MAX_PATH bytes); FALSE, out unchanged, when it would not fit.
BOOL JoinPath(char* out, const char* a, const char* b, const char* c = "")
{
    const size_t la = std::strlen(a), lb = std::strlen(b), lc = std::strlen(c);
    if (la + lb + lc >= MAX_PATH)
        return FALSE;
    std::memmove(out, a, la);
    std::memcpy(out + la, b, lb);
    std::memcpy(out + la + lb, c, lc + 1);
    return TRUE;
}

// The first '.' of the file name part of path (behind its last '\\'), or its end.
char* StampPoint(char* path)
{
    char* name = FindFileNamePart(path);
    char* dot = std::strchr(name, '.');
    return dot ? dot : name + std::strlen(name);
}

void InsertStamp(char* name, bool withDay)
{
    tm local = {};
    const time_t now = Clock().now();
    if (localtime_s(&local, &now) != 0)
        return;
    char stamp[16];
    const int n = withDay ? std::snprintf(stamp, sizeof stamp, "%02d%02d%02d", local.tm_year % 100, local.tm_mon + 1,
                                          local.tm_mday)
                          : std::snprintf(stamp, sizeof stamp, "%02d%02d", local.tm_year % 100, local.tm_mon + 1);
    if (std::strlen(name) + size_t(n) >= MAX_PATH)
        return;
    char* at = StampPoint(name);
    std::memmove(at + n, at, std::strlen(at) + 1);
    std::memcpy(at, stamp, size_t(n));
}

bool IsFolder(const WIN32_FIND_DATAA& entry) { return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

// How a tree delete treats what it meets.
struct DeleteRules {
    bool skipDotFolders;      // pass over folders whose names begin with '.'
    bool removeWhenUnlisted;  // a folder that cannot be listed is removed directly
};

BOOL DeleteWithRules(const char* path, const DeleteRules& rules);

struct DeleteWalk {
    const char* folder;
    const DeleteRules* rules;
    bool failed;
};

bool DeleteEntry(const WIN32_FIND_DATAA& entry, void* user)
{
    DeleteWalk& walk = *static_cast<DeleteWalk*>(user);
    if (IsFolder(entry) && walk.rules->skipDotFolders && entry.cFileName[0] == '.')
        return true;
    char child[MAX_PATH];
    const BOOL deleted = JoinPath(child, walk.folder, "\\", entry.cFileName) &&
                         (IsFolder(entry) ? DeleteWithRules(child, *walk.rules) : DeleteFileA(child));
    walk.failed = !deleted;
    return !walk.failed;
}

BOOL DeleteWithRules(const char* path, const DeleteRules& rules)
{
    if (!path)
        return FALSE;
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return DeleteFileA(path);
    char pattern[MAX_PATH];
    if (!JoinPath(pattern, path, "\\*.*"))
        return FALSE;
    DeleteWalk walk = {path, &rules, false};
    const ListOutcome outcome = ListFolder(pattern, DeleteEntry, &walk);
    if (walk.failed || (outcome == ListOutcome::kNotStarted && !rules.removeWhenUnlisted))
        return FALSE;
    return RemoveDirectoryA(path);
}

struct SearchWalk {
    const char* folder;
    SearchCallback callback;
    const char* pattern;
    void* user;
    BOOL recurse;
    bool stopped;
};

bool SearchIn(const char* folder, SearchWalk& walk);

bool SearchSubfolder(const WIN32_FIND_DATAA& entry, void* user)
{
    SearchWalk& walk = *static_cast<SearchWalk*>(user);
    if (!IsFolder(entry) || entry.cFileName[0] == '.')
        return true;
    char child[MAX_PATH];
    if (!JoinPath(child, walk.folder, "\\", entry.cFileName))
        return true;  // too deep for a path: not searched
    return SearchIn(child, walk);
}

bool OfferFile(const WIN32_FIND_DATAA& entry, void* user)
{
    SearchWalk& walk = *static_cast<SearchWalk*>(user);
    if (IsFolder(entry))
        return true;
    walk.stopped = !walk.callback(walk.folder, &entry, walk.user);
    return !walk.stopped;
}

// false once the callback has stopped the search.
bool SearchIn(const char* folder, SearchWalk& walk)
{
    const char* outer = walk.folder;
    walk.folder = folder;
    char pattern[MAX_PATH];
    if (walk.recurse && JoinPath(pattern, folder, "\\*.*"))
        ListFolder(pattern, SearchSubfolder, &walk);
    if (!walk.stopped && JoinPath(pattern, folder, "\\", walk.pattern))
        ListFolder(pattern, OfferFile, &walk);
    walk.folder = outer;
    return !walk.stopped;
}

}  // namespace

BOOL GetModuleFolder(char* folder, HMODULE module)
{
    const DWORD n = GetModuleFileNameA(module, folder, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) {
        folder[0] = 0;
        return FALSE;
    }
    if (char* cut = LastBackslash(folder))
        cut[1] = 0;
    return TRUE;
}

void MakeAbsolutePath(char* path)
{
    if (path[0] == '\\' || (path[0] && path[1] == ':'))
        return;
    char folder[MAX_PATH];
    GetModuleDir(folder);
    char joined[MAX_PATH];
    if (JoinPath(joined, folder, "\\", path))
        std::strcpy(path, joined);
}

BOOL SetCurrentDirTo(const char* path)
{
    char folder[MAX_PATH];
    if (!path) {
        GetModuleDir(folder);
        path = folder;
    }
    if (!path[0])
        return FALSE;
    const char drive[] = {char(toupper(BYTE(path[0]))), ':', 0};
    return SetCurrentDirectoryA(drive) && SetCurrentDirectoryA(path);
}

void InsertMonthStamp(char* name) { InsertStamp(name, false); }

void InsertDayStamp(char* name) { InsertStamp(name, true); }

BOOL RenameWithSuffix(const char* path, const char* suffix, BOOL append)
{
    if (!Fits(path) || !suffix)
        return FALSE;
    char target[MAX_PATH];
    std::strcpy(target, path);
    if (!append)
        *StampPoint(target) = 0;
    if (!JoinPath(target, target, suffix))
        return FALSE;
    return MoveFileExA(path, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
}

BOOL CutAtLastBackslash(char* path)
{
    if (!path || !*path)
        return FALSE;
    char* cut = LastBackslash(path, 1);
    if (!cut)
        return FALSE;
    *cut = 0;
    return TRUE;
}

char* FindFileNamePart(char* path)
{
    if (!path || !*path)
        return path;
    char* last = LastBackslash(path);
    return last ? last + 1 : path;
}

void AppendBackslash(char* path)
{
    const size_t n = std::strlen(path);
    if (n == 0 || n + 1 >= MAX_PATH)
        return;
    char* last = LastBackslash(path);
    if (last && last == path + n - 1)
        return;
    path[n] = '\\';
    path[n + 1] = 0;
}

void RemoveTrailingBackslash(char* path)
{
    const size_t n = std::strlen(path);
    char* last = n ? LastBackslash(path) : nullptr;
    if (last && last == path + n - 1)
        *last = 0;
}

BOOL CreateFolderPath(const char* path) { return MakeFolderChain(path, PathExists); }

ListOutcome ListFolder(const char* pattern, ListVisitor visit, void* user)
{
    WIN32_FIND_DATAA entry;
    const HANDLE search = FindFirstFileA(pattern, &entry);
    if (search == INVALID_HANDLE_VALUE)
        return ListOutcome::kNotStarted;
    ListOutcome outcome = ListOutcome::kFinished;
    do {
        if (std::strcmp(entry.cFileName, ".") == 0 || std::strcmp(entry.cFileName, "..") == 0)
            continue;
        if (!visit(entry, user)) {
            outcome = ListOutcome::kStopped;
            break;
        }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return outcome;
}

BOOL DeleteTree(const char* path) { return DeleteWithRules(path, {true, true}); }

BOOL DeleteTreeAll(const char* path) { return DeleteWithRules(path, {false, false}); }

BOOL DeleteFolderTree(const char* path) { return DeleteWithRules(path, {false, false}); }

BOOL SearchFiles(const char* folder, SearchCallback callback, const char* pattern, void* user, BOOL recurse)
{
    if (!Fits(folder) || !callback || !pattern)
        return FALSE;
    char start[MAX_PATH];
    std::strcpy(start, folder);
    RemoveTrailingBackslash(start);
    if (!IsDirectory(start))
        return FALSE;
    SearchWalk walk = {start, callback, pattern, user, recurse, false};
    SearchIn(start, walk);
    return TRUE;
}

BOOL WriteWholeFile(const char* path, const void* data, DWORD size) { return WriteFileReplacing(path, data, size); }

DWORD AppendToFile(const char* path, const void* data, DWORD size)
{
    if (!path)
        return 0;
    const HANDLE file =
        CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    DWORD written = 0;
    if (size && !WriteFile(file, data, size, &written, nullptr))
        written = 0;
    CloseHandle(file);
    return written;
}
