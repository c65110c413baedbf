// Whole files as bytes over the C runtime's files, for the portable cores and the Win32 code
// alike. Portable: no Windows header.
#pragma once
#include "KOBaseTypes.h"

#include <cstddef>
#include <vector>

// The whole file into *bytes (resized to fit). FALSE when the file cannot be opened, is
// larger than 2 GiB - 1, or fewer bytes arrive than it holds; *bytes is then empty.
BOOL ReadFileBytes(const char* path, std::vector<BYTE>* bytes);
// Creates or truncates the file and writes size bytes. FALSE unless every byte was written
// and the file closed cleanly. It rewrites in place: a file that others read goes through a
// replacement (WriteFileReplacing, or CIniFile's ReplaceFileSafely) that writes a new file
// with this and only then puts it in place.
BOOL WriteNewFileBytes(const char* path, const void* data, size_t size);
