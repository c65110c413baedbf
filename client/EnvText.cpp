// Substring, replacement and skin-number helpers of the client environment.
#include "EnvText.h"

#include <cstdlib>
#include <cstring>

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool MatchesNoCase(const char* text, const char* pattern)
{
    for (; *pattern; ++text, ++pattern)
        if (!*text || LowerAscii(*text) != LowerAscii(*pattern)) return false;
    return true;
}

uint32_t Rgb(long red, long green, long blue)
{
    return uint32_t(red & 0xFF) | (uint32_t(green & 0xFF) << 8) | (uint32_t(blue & 0xFF) << 16);
}

}  // namespace

int FindLastSubstring(const char* text, const char* pattern, int start)
{
    if (!text || !pattern || !*pattern || start < 0) return -1;
    const int textLength = int(std::strlen(text));
    const int patternLength = int(std::strlen(pattern));
    for (int i = textLength - patternLength; i >= start; --i)
        if (std::strncmp(text + i, pattern, size_t(patternLength)) == 0) return i;
    return -1;
}

int FindNoCase(const std::string& text, const char* pattern)
{
    if (!pattern || !*pattern) return -1;
    for (size_t i = 0; i < text.size(); ++i)
        if (MatchesNoCase(text.c_str() + i, pattern)) return int(i);
    return -1;
}

bool ReplaceAllNoCase(std::string& text, const char* pattern, const std::string& replacement)
{
    if (!pattern || !*pattern) return false;
    const size_t patternLength = std::strlen(pattern);
    std::string result;
    bool replaced = false;
    size_t i = 0;
    while (i < text.size()) {
        if (MatchesNoCase(text.c_str() + i, pattern)) {
            result += replacement;
            i += patternLength;
            replaced = true;
        } else {
            result += text[i++];
        }
    }
    text = result;
    return replaced;
}

long ParseIntAuto(const char* text)
{
    if (!text) return 0;
    while (*text == ' ' || *text == '\t') ++text;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return long(std::strtoul(text + 2, nullptr, 16));
    return std::strtol(text, nullptr, 10);
}

uint32_t ParseSkinColor(const char* text, uint32_t fallback)
{
    if (!text || !*text) return fallback;
    if (std::strlen(text) < 2) return uint32_t(std::atoi(text));
    if (!std::strchr(text, ',')) {
        const unsigned long value = (unsigned long)ParseIntAuto(text);
        return Rgb(long(value >> 16), long(value >> 8), long(value));
    }
    long parts[3] = {0, 0, 0};
    const char* p = text;
    for (int i = 0; i < 3 && p; ++i) {
        parts[i] = std::strtol(p, nullptr, 10);
        p = std::strchr(p, ',');
        if (p) ++p;
    }
    return Rgb(parts[0], parts[1], parts[2]);
}

void ParseSkinPair(const char* text, int* first, int* second)
{
    if (!text || !*text) return;
    if (first) *first = std::atoi(text);
    const char* comma = std::strchr(text, ',');
    if (comma && second) *second = std::atoi(comma + 1);
}

std::string ProgramLangRscPath(const std::string& folder)
{
    std::string lower = folder;
    for (char& c : lower) c = LowerAscii(c);
    const int share = FindLastSubstring(lower.c_str(), "\\share", 0);
    std::string base;
    // The base keeps the folder's own bytes: lower-casing would change the trail bytes of
    // double-byte characters.
    if (share > 0) {
        base = folder.substr(0, size_t(share));
    } else {
        const size_t slash = folder.rfind('\\');
        if (slash != std::string::npos) base = folder.substr(0, slash);
    }
    return base + "\\Share\\LangRsc.ini";
}
