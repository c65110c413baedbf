// The Win32 scalar types and truth values for the portable cores, which include no Windows
// header; each matches the definition of <windows.h>, so both may meet in one source.
#pragma once
#include <cstdint>

#ifdef _WIN32
typedef unsigned long DWORD;  // LLP64: 32 bits, as <windows.h> spells it
typedef long LONG;
#else
typedef std::uint32_t DWORD;
typedef std::int32_t LONG;
#endif
typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned int UINT;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

static_assert(sizeof(DWORD) == 4 && sizeof(WORD) == 2 && sizeof(LONG) == 4, "Win32 scalar sizes");
