// The Win32 scalar names that the game's window-free cores use in their interfaces, without
// any Windows header, so that those cores also build natively. Same types as <windows.h>.
#pragma once
#include <cstdint>

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned short WORD;
#ifdef _WIN32
typedef unsigned long DWORD; // 32 bits on Windows, and the spelling <windows.h> uses
#else
typedef uint32_t DWORD;
#endif
static_assert(sizeof(DWORD) == 4 && sizeof(WORD) == 2, "Win32 widths");

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
