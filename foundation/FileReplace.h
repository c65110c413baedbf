// The safe replace as the portable cores call it: the bytes go to a temporary file beside
// path, which takes the place of path only when every write succeeded, so a failure leaves
// the old file whole. FileHandle.cpp holds WriteFileReplacing under Windows,
// native/support/FileReplace.cpp in the native build; FileReplaceKeeping.cpp holds the
// replacement that keeps the old file, in both. No Windows header.
#pragma once
#include "KOBaseTypes.h"

#include <cstddef>

BOOL WriteFileReplacing(const char* path, const void* data, DWORD size);

// The replacement through two companion files, which keeps the replaced file as path.y: the
// bytes go to path.x, an older path.y is deleted, path is renamed to path.y and path.x to
// path, each step checked. On any failure path.x is removed, the previous file is back at
// path and the result is FALSE.
BOOL WriteFileReplacingKeepingPrevious(const char* path, const void* data, size_t size);
