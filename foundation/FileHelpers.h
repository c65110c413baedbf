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
