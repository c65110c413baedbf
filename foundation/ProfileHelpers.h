// Values of INI files through Win32's private-profile functions, and host:port texts with
// their dotted addresses (inet_addr). Rest on Win32 and WinSock's address parser.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <cstdint>

// A host text with its address and port, as ParseHostPort fills it.
struct HostPort {
    char host[40];     // at most 39 characters
    uint32_t address;  // inet_addr of host: network order, 0xFFFFFFFF for no dotted address
    int32_t port;
};

// address = inet_addr(text), also returned.
DWORD ParseIpNet(DWORD* address, const char* text);
// "host:port" or "host port" (leading blanks skipped) into *out; FALSE, out untouched, when
// the host runs to the end or no digit follows it. text is given back as it came.
BOOL ParseHostPort(char* text, HostPort* out);

DWORD IniGetString(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR out, DWORD size, LPCSTR file);
UINT IniGetInt(LPCSTR section, LPCSTR key, int fallback, LPCSTR file);
// These read the value as text: a missing or empty value gives the fallback.
long long IniGetInt64(LPCSTR section, LPCSTR key, long long fallback, LPCSTR file);
int IniGetIntAuto(LPCSTR section, LPCSTR key, int fallback, LPCSTR file);  // ParseIntLoose
DWORD IniGetIp(LPCSTR section, LPCSTR key, DWORD fallback, LPCSTR file);   // ParseIpHost
BOOL IniGetHostPort(LPCSTR section, LPCSTR key, HostPort* out, LPCSTR file);
BOOL IniWriteString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);
BOOL IniWriteInt(LPCSTR section, LPCSTR key, int value, LPCSTR file);
BOOL IniWriteInt64(LPCSTR section, LPCSTR key, long long value, LPCSTR file);
