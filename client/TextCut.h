// Copying a text into a fixed field of the ANSI code page: cut so that it ends inside the
// field on a whole double-byte character, and always terminated.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string_view>

// Copies text into field (size bytes, size >= 1): at most size - 1 bytes, never half a
// double-byte character, then a NUL. The bytes after it are left as they are. Returns the
// number of bytes copied.
size_t CopyWholeCharacters(char* field, size_t size, std::string_view text);
