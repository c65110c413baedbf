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
// replacement (WriteFileReplacing, or WriteFileReplacingKeepingPrevious) that writes a new file
// with this and only then puts it in place.
BOOL WriteNewFileBytes(const char* path, const void* data, size_t size);

// A file or a part of it in a new malloc block that the caller frees with free(): leadRoom
// free bytes, then the bytes read, a terminating zero and room up to leadRoom + the whole
// file's length + tailRoom (a tailRoom of 0 counts as 1). length 0, or one larger than what
// follows offset, reads everything behind offset. *size (when given) receives the number of
// bytes read. NULL when the file cannot be read, offset lies at or past its end, or the
// block would not fit in 2 GiB - 1.
BYTE* ReadFileToBuffer(const char* path, DWORD* size, DWORD leadRoom, DWORD tailRoom, DWORD offset, DWORD length);
// The file's length in bytes; -1 when it cannot be opened or is larger than 2 GiB - 1.
int GetFileLength(const char* path);
// The same with 0 for a file that cannot be opened or is too large.
DWORD GetFileSizeByName(const char* path);
// HashBytes32 over the whole file: the map checksum that the game compares with the server's.
// FALSE, *checksum untouched, when the file cannot be read or is empty.
BOOL FileChecksum(const char* path, DWORD* checksum);
