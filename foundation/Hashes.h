// The six simple 32-bit and 16-bit hashes. HashBytes32 is the map checksum that the game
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
