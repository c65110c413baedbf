// The last-substring search, skin numbers and the port-80 table path of the client environment.
#include "EnvText.h"

#include <cstdlib>
#include <cstring>

namespace {

uint32_t Rgb(long red, long green, long blue)
{
    return uint32_t(red & 0xFF) | (uint32_t(green & 0xFF) << 8) | (uint32_t(blue & 0xFF) << 16);
}

}  // namespace

int FindLastSubstring(const char* text, const char* pattern, int start)
{
    if (!text || !pattern || !*pattern || start < 0)
        return -1;
    const int textLength = int(std::strlen(text));
    const int patternLength = int(std::strlen(pattern));
    for (int i = textLength - patternLength; i >= start; --i)
        if (std::strncmp(text + i, pattern, size_t(patternLength)) == 0)
            return i;
    return -1;
}

uint32_t ParseSkinColor(const char* text, uint32_t fallback)
{
    if (!text || !*text)
        return fallback;
    if (std::strlen(text) < 2)
        return uint32_t(ParseIntSaturating(text));
    if (!std::strchr(text, ',')) {
        const uint32_t value = uint32_t(ParseIntAuto(text));
        return Rgb(long(value >> 16), long(value >> 8), long(value));
    }
    long parts[3] = {0, 0, 0};
    const char* p = text;
    for (int i = 0; i < 3 && p; ++i) {
        parts[i] = ParseIntSaturating(p);
        p = std::strchr(p, ',');
        if (p)
            ++p;
    }
    return Rgb(parts[0], parts[1], parts[2]);
}

void ParseSkinPair(const char* text, int* first, int* second)
{
    if (!text || !*text)
        return;
    if (first)
        *first = ParseIntSaturating(text);
    const char* comma = std::strchr(text, ',');
    if (comma && second)
        *second = ParseIntSaturating(comma + 1);
}

std::string ProgramLangRscPath(const std::string& folder)
{
    const std::string lower = StrLowerAscii(folder);
    const int share = FindLastSubstring(lower.c_str(), "\\share", 0);
    std::string base;
    // The base keeps the folder's own bytes: lower-casing would change the trail bytes of
    // double-byte characters.
    if (share > 0) {
        base = folder.substr(0, size_t(share));
    } else {
        const size_t slash = folder.rfind('\\');
        if (slash != std::string::npos)
            base = folder.substr(0, slash);
    }
    return base + "\\Share\\LangRsc.ini";
}
