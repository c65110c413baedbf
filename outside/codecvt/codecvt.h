// The exports of codecvt.dll, the code-page converter. The client binds all three by name and
// calls only TranStrCodePage, in the form below; TranCodePage and TranDatCodePage must be
// present, and their sized forms are this stand-in's own, which no caller may rely on.
// Every conversion goes through UTF-16 and never writes past its destination: the output is
// cut at the last whole character that fits, and a text output is always NUL-terminated.
#pragma once
#include <windows.h>

#ifdef CODECVT_BUILD
#define CODECVT_API __declspec(dllexport)
#else
#define CODECVT_API
#endif

extern "C" {

// Converts a NUL-terminated text from one code page to another into a destination of
// destSize bytes (at least 1), NUL-terminated. Characters without an equivalent in the
// destination code page become the replacement: its low byte, then its high byte unless
// that is 0 (0x5F5F gives "__"); a replacement of 0 uses the code page's own default.
// Returns the length of the output without its NUL; 0 for no source or destination.
CODECVT_API int WINAPI TranCodePage(const char* source, char* dest, int destSize, UINT sourceCodePage,
                                    UINT destCodePage, WORD replacement);

// The same for a counted block of bytes that may hold NULs: sourceLength bytes are
// converted into at most destSize bytes, with no terminator added. Returns the bytes written.
CODECVT_API int WINAPI TranDatCodePage(const char* source, int sourceLength, char* dest, int destSize,
                                       UINT sourceCodePage, UINT destCodePage, WORD replacement);

// The client's conversion: the destination holds at least the source's length plus one, and
// the output is cut to that size (a text that grows in the conversion is cut to fit). The
// replacement the client passes is 0x5F5F. Returns the output's length; the client ignores it.
CODECVT_API int WINAPI TranStrCodePage(const char* source, char* dest, UINT sourceCodePage, UINT destCodePage,
                                       WORD replacement);

}  // extern "C"

// The same entry points as pointer types, for binding with GetProcAddress.
using TranCodePageFn = int(WINAPI*)(const char*, char*, int, UINT, UINT, WORD);
using TranDatCodePageFn = int(WINAPI*)(const char*, int, char*, int, UINT, UINT, WORD);
using TranStrCodePageFn = int(WINAPI*)(const char*, char*, UINT, UINT, WORD);
