// The INI value wrappers over GetPrivateProfileString and WritePrivateProfileString, and the
// host:port reader over inet_addr.
#include "ProfileHelpers.h"

#include "TextUtils.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr DWORD kNumberText = 32;
constexpr DWORD kHostPortText = 80;
// The last byte of host is kept for the terminator, so 39 characters are copied at most.
constexpr size_t kHostLength = sizeof(HostPort::host) - 1;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

DWORD ParseIpNet(DWORD* address, const char* text)
{
    *address = inet_addr(text);
    return *address;
}

// The host is cut out in place: the separator becomes a terminator while the host is read and is
// put back on both outcomes, so text must be writable even though it ends up unchanged.
BOOL ParseHostPort(char* text, HostPort* out)
{
    if (!text || !*text)
        return FALSE;
    char* host = text;
    while (*host == ' ') ++host;
    char* separator = host;
    while (*separator && *separator != ' ' && *separator != ':') ++separator;
    if (!*separator)
        return FALSE;
    const char kept = *separator;
    *separator = 0;
    // Whatever stands between the separator and the first digit is skipped, so "host : 80" works;
    // a minus sign is skipped too, and "host:-5" gives port 5.
    const char* digits = separator + 1;
    while (*digits && !IsDigit(*digits)) ++digits;
    if (*digits) {
        std::strncpy(out->host, host, kHostLength);
        // strncpy writes no terminator when the host fills all 39 characters.
        out->host[kHostLength] = 0;
        out->address = inet_addr(host);
        out->port = std::atoi(digits);
    }
    *separator = kept;
    return *digits != 0;
}

DWORD IniGetString(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR out, DWORD size, LPCSTR file)
{
    return GetPrivateProfileStringA(section, key, fallback, out, size, file);
}

// The result is unsigned: a fallback of -1 comes back as 0xFFFFFFFF and must be cast to int to be
// compared as negative.
UINT IniGetInt(LPCSTR section, LPCSTR key, int fallback, LPCSTR file)
{
    return GetPrivateProfileIntA(section, key, fallback, file);
}

long long IniGetInt64(LPCSTR section, LPCSTR key, long long fallback, LPCSTR file)
{
    char text[kNumberText];
    // The empty default makes a missing key and an empty value look alike: both return 0
    // characters.
    if (!GetPrivateProfileStringA(section, key, "", text, kNumberText, file))
        return fallback;
    // Text without a leading number gives 0 here, not the fallback.
    return std::atoll(text);
}

int IniGetIntAuto(LPCSTR section, LPCSTR key, int fallback, LPCSTR file)
{
    char text[kNumberText];
    if (!GetPrivateProfileStringA(section, key, "", text, kNumberText, file))
        return fallback;
    return ParseIntLoose(text);
}

DWORD IniGetIp(LPCSTR section, LPCSTR key, DWORD fallback, LPCSTR file)
{
    char text[kNumberText];
    if (!GetPrivateProfileStringA(section, key, "", text, kNumberText, file))
        return fallback;
    return ParseIpHost(text);
}

BOOL IniGetHostPort(LPCSTR section, LPCSTR key, HostPort* out, LPCSTR file)
{
    char text[kHostPortText];
    // The returned length needs no test: a missing key leaves text empty, which ParseHostPort
    // refuses without touching *out.
    GetPrivateProfileStringA(section, key, "", text, kHostPortText, file);
    return ParseHostPort(text, out);
}

BOOL IniWriteString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file)
{
    return WritePrivateProfileStringA(section, key, value, file);
}

BOOL IniWriteInt(LPCSTR section, LPCSTR key, int value, LPCSTR file)
{
    char text[kNumberText];
    std::snprintf(text, sizeof text, "%d", value);
    return WritePrivateProfileStringA(section, key, text, file);
}

BOOL IniWriteInt64(LPCSTR section, LPCSTR key, long long value, LPCSTR file)
{
    char text[kNumberText];
    // The longest value, -9223372036854775808, takes 20 characters and the terminator, well within
    // the buffer.
    std::snprintf(text, sizeof text, "%lld", value);
    return WritePrivateProfileStringA(section, key, text, file);
}
