// The simple 32-bit and 16-bit hashes. HashBytes32 is the map checksum that the game
// compares with the server's, so every one of them is bit-exact with the stored values.
// Portable; no Windows header.
#pragma once
#include "KOBaseTypes.h"

DWORD HashBytes32(const void* data, int length);
DWORD HashString32(const char* text);
DWORD HashStringNoCase32(const char* text);  // ASCII letters hashed upper-cased
WORD HashBytes16(const void* data, int length);
WORD HashString16(const char* text);
WORD HashStringNoCase16(const char* text);

// The plain sums: the same groups added up with no key. "abcde" sums to
// 0x61626364 + 0x65.
DWORD SumHashBytes(const void* data, int length);
DWORD SumHashString(const char* text);
DWORD SumHashStringNoCase(const char* text);  // ASCII letters summed upper-cased
WORD SumHashString16(const char* text);
WORD SumHashStringNoCase16(const char* text);
