// codecvt.dll: code-page conversion over MultiByteToWideChar and WideCharToMultiByte.
// The destination is filled one whole character at a time, so a conversion that grows is
// cut at a character boundary and never past the buffer. A conversion within one code page
// takes the same path, so it is cut the same way.
#include "codecvt.h"

#include <cstring>
#include <vector>

namespace {

// Code pages for which WideCharToMultiByte takes no flags and no used-default flag, so an
// unmappable character there gets the code page's own default instead of the replacement.
bool RefusesDefaultChar(UINT codePage)
{
    return codePage == CP_UTF8 || codePage == CP_UTF7 || (codePage >= 50220 && codePage <= 50229) ||
           codePage == 52936 || codePage == 54936 || (codePage >= 57002 && codePage <= 57011) || codePage == 42;
}

std::vector<wchar_t> ToWide(const char* source, int length, UINT codePage)
{
    if (length <= 0)
        return {};
    const int n = MultiByteToWideChar(codePage, 0, source, length, nullptr, 0);
    if (n <= 0)
        return {};
    std::vector<wchar_t> wide(static_cast<size_t>(n));
    MultiByteToWideChar(codePage, 0, source, length, wide.data(), n);
    return wide;
}

// One character (a surrogate pair is one) in the destination code page, or the replacement.
int EncodeUnit(const wchar_t* unit, int units, UINT codePage, WORD replacement, char (&out)[16])
{
    BOOL usedDefault = FALSE;
    const bool askDefault = replacement != 0 && !RefusesDefaultChar(codePage);
    const int n = WideCharToMultiByte(codePage, askDefault ? WC_NO_BEST_FIT_CHARS : 0, unit, units, out, sizeof out,
                                      nullptr, askDefault ? &usedDefault : nullptr);
    if (n > 0 && !usedDefault)
        return n;
    if (replacement == 0)
        return n > 0 ? n : 0;
    out[0] = static_cast<char>(replacement & 0xFF);
    const char high = static_cast<char>(replacement >> 8);
    if (!high)
        return 1;
    out[1] = high;
    return 2;
}

// Fills at most capacity bytes with whole characters; returns the bytes written.
int Convert(const char* source, int length, char* dest, int capacity, UINT from, UINT to, WORD replacement)
{
    if (capacity <= 0)
        return 0;
    const std::vector<wchar_t> wide = ToWide(source, length, from);
    int used = 0;
    for (size_t i = 0; i < wide.size();) {
        const bool pair = wide[i] >= 0xD800 && wide[i] < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
                          wide[i + 1] < 0xE000;
        const int units = pair ? 2 : 1;
        char bytes[16];
        const int n = EncodeUnit(&wide[i], units, to, replacement, bytes);
        if (used + n > capacity)
            break;
        std::memcpy(dest + used, bytes, static_cast<size_t>(n));
        used += n;
        i += static_cast<size_t>(units);
    }
    return used;
}

}  // namespace

extern "C" {

int WINAPI TranCodePage(const char* source, char* dest, int destSize, UINT sourceCodePage, UINT destCodePage,
                        WORD replacement)
{
    if (!source || !dest || destSize <= 0)
        return 0;
    const int length = static_cast<int>(std::strlen(source));
    const int n = Convert(source, length, dest, destSize - 1, sourceCodePage, destCodePage, replacement);
    dest[n] = '\0';
    return n;
}

int WINAPI TranDatCodePage(const char* source, int sourceLength, char* dest, int destSize, UINT sourceCodePage,
                           UINT destCodePage, WORD replacement)
{
    if (!source || !dest || sourceLength <= 0 || destSize <= 0)
        return 0;
    return Convert(source, sourceLength, dest, destSize, sourceCodePage, destCodePage, replacement);
}

int WINAPI TranStrCodePage(const char* source, char* dest, UINT sourceCodePage, UINT destCodePage, WORD replacement)
{
    if (!source)
        return 0;
    const size_t size = std::strlen(source) + 1;
    return TranCodePage(source, dest, size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size), sourceCodePage,
                        destCodePage, replacement);
}

}  // extern "C"
