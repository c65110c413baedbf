// Paths, files and folders of the ANSI code page over Win32: the program's folder, existence
// tests, opening and renaming files, folder chains, tree deletion and file searches. Paths
// live in MAX_PATH (260-byte) buffers; a path that would not fit is refused, never cut.
// The portable readers (ReadFileToBuffer, GetFileSizeByName, FileChecksum) are WholeFile.h's.
#pragma once
#include <windows.h>

#include "WholeFile.h"

// The running program's folder, without a trailing backslash, into a MAX_PATH buffer; the
// empty text when the program's name cannot be had whole.
void GetModuleDir(char* folder);

// TRUE when a file or folder exists at path (Win32 reports attributes for it).
BOOL PathExists(const char* path);
// TRUE when path is a file that can be opened for reading.
BOOL FileExists(const char* path);

// Opens an existing file for reading and writing, or creates it empty together with any
// missing folders of its path. INVALID_HANDLE_VALUE (-1) when neither works; the caller
// closes the handle. An existing file keeps its contents.
HANDLE OpenOrCreateFile(const char* path);

// TRUE when path exists and is a folder; NULL and the empty text give FALSE.
BOOL IsDirectory(const char* path);
// Creates every missing folder of path. FALSE for NULL, the empty text, a path that does not
// fit MAX_PATH, or a folder that cannot be created (a file in the way included).
BOOL CreateDirectoryChain(const char* path);

// The module's file name kept up to and including its last '\\' (MAX_PATH buffer). FALSE when
// the name cannot be had whole.
BOOL GetModuleFolder(char* folder, HMODULE module);
// In place: a path that is neither root-relative ('\\' first) nor drive-qualified (':'
// second) gets the program's folder and a '\\' in front. Left as it is when that would not
// fit MAX_PATH.
void MakeAbsolutePath(char* path);
// Makes path's drive (its first character) and then path the current folder; NULL means the
// program's folder.
BOOL SetCurrentDirTo(const char* path);
// Inserts the local "YYMM" (or "YYMMDD") before the first '.' of the file name, or at its
// end; name is left as it is when the result would not fit MAX_PATH.
void InsertMonthStamp(char* name);
void InsertDayStamp(char* name);
// Moves path to path + suffix (append nonzero), or to path with the file name cut at its
// first '.' and suffix behind it. A file of the new name is replaced in one move, so a failed
// move keeps both files.
BOOL RenameWithSuffix(const char* path, const char* suffix, BOOL append);
// Cuts path at its last '\\' after the first character; FALSE when there is none.
BOOL CutAtLastBackslash(char* path);
// Behind the last '\\', or path itself when there is none.
char* FindFileNamePart(char* path);
void AppendBackslash(char* path);          // to a non-empty path that lacks one; if it fits
void RemoveTrailingBackslash(char* path);  // one, from a non-empty path
// Creates every missing folder along path; a file or folder at path itself counts as there.
BOOL CreateFolderPath(const char* path);

// One listing of a folder: visit is called for every entry other than "." and ".." that the
// pattern (a folder, '\\' and wildcards) finds, in the platform's order, until it returns
// false.
enum class ListOutcome { kNotStarted, kStopped, kFinished };
typedef bool (*ListVisitor)(const WIN32_FIND_DATAA& entry, void* user);
ListOutcome ListFolder(const char* pattern, ListVisitor visit, void* user);

// A file, or a folder with everything in it. The walk stops at the first entry that cannot be
// deleted (a read-only file, say) with FALSE; what was deleted stays deleted.
// DeleteTree passes over folders whose names begin with '.' (so their parent stays) and
// removes a folder it cannot list directly; DeleteTreeAll and DeleteFolderTree take every
// entry and fail on a folder they cannot list.
BOOL DeleteTree(const char* path);
BOOL DeleteTreeAll(const char* path);
BOOL DeleteFolderTree(const char* path);

// Calls callback(folder, entry, user) for every file matching pattern in folder and, with
// recurse, below it (subfolders first and depth first, passing over folders whose names begin
// with '.'). A callback that returns 0 ends the whole search. FALSE when folder is no folder.
typedef BOOL (*SearchCallback)(const char* folder, const WIN32_FIND_DATAA* entry, void* user);
BOOL SearchFiles(const char* folder, SearchCallback callback, const char* pattern, void* user, BOOL recurse);

// Creates or empties the file and writes size bytes: TRUE only when all of them were written.
// The file is replaced whole (WriteFileReplacing): a failed write leaves the old one.
BOOL WriteWholeFile(const char* path, const void* data, DWORD size);
// Appends to the file, creating it; the number of bytes written, 0 when it cannot be opened.
DWORD AppendToFile(const char* path, const void* data, DWORD size);
