// The string helpers; standard C library only.
#include "StringHelpers.h"

#include <cstring>

namespace {

char FoldAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexDigitValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    const char upper = FoldAscii(c);
    return (upper >= 'A' && upper <= 'F') ? upper - 'A' + 10 : -1;
}

int DecimalAt(const char* p)
{
    DWORD value = 0;
    for (; IsDigit(*p); ++p)
        value = value * 10 + DWORD(*p - '0');
    return int(value);
}

typedef const char* (*FindFn)(const char* text, const char* pattern);

const char* FindExact(const char* text, const char* pattern)
{
    return std::strstr(text, pattern);
}

// Overwrites length bytes at at with replacement, moving the rest of the text.
void Splice(char* at, size_t length, const char* replacement, size_t replacementLength)
{
    std::memmove(at + replacementLength, at + length, std::strlen(at + length) + 1);
    std::memcpy(at, replacement, replacementLength);
}

BOOL ReplaceAllForward(char* text, const char* pattern, const char* replacement, FindFn find)
{
    if (!text || !pattern || !*pattern || !replacement)
        return FALSE;
    const size_t patternLength = std::strlen(pattern);
    const size_t replacementLength = std::strlen(replacement);
    BOOL replaced = FALSE;
    char* from = text;
    while (*from) {
        char* hit = const_cast<char*>(find(from, pattern));
        if (!hit)
            break;
        Splice(hit, patternLength, replacement, replacementLength);
        replaced = TRUE;
        from = hit + replacementLength;
    }
    return replaced;
}

}  // namespace

const char* StrSearchNoCase(const char* text, const char* pattern)
{
    if (!text || !pattern || !*text || !*pattern)
        return nullptr;
    for (const char* start = text; *start; ++start) {
        const char* t = start;
        const char* p = pattern;
        while (*p && FoldAscii(*t) == FoldAscii(*p)) {
            ++t;
            ++p;
        }
        if (!*p)
            return start;
        if (!*t)
            return nullptr;
    }
    return nullptr;
}

BOOL StrEqualNoCase(const char* a, const char* b)
{
    if (!a || !b)
        return a == b;
    for (; *a && FoldAscii(*a) == FoldAscii(*b); ++a, ++b) {
    }
    return FoldAscii(*a) == FoldAscii(*b);
}

BOOL StrReplaceFirstNoCase(char* text, const char* pattern, const char* replacement)
{
    if (!replacement)
        return FALSE;
    char* hit = const_cast<char*>(StrSearchNoCase(text, pattern));
    if (!hit)
        return FALSE;
    Splice(hit, std::strlen(pattern), replacement, std::strlen(replacement));
    return TRUE;
}

BOOL StrReplaceAllForward(char* text, const char* pattern, const char* replacement)
{
    return ReplaceAllForward(text, pattern, replacement, FindExact);
}

BOOL StrReplaceAllForwardNoCase(char* text, const char* pattern, const char* replacement)
{
    return ReplaceAllForward(text, pattern, replacement, StrSearchNoCase);
}

BOOL StrInsertAt(char* text, int position, const char* insert)
{
    if (!insert || !*insert)
        return TRUE;
    if (!text || position < 0 || size_t(position) > std::strlen(text))
        return FALSE;
    Splice(text + position, 0, insert, std::strlen(insert));
    return TRUE;
}

const char* StrSkipChar(const char* text, char c)
{
    while (*text && *text == c)
        ++text;
    return text;
}

char* StrTrimRightChar(char* text, char c)
{
    size_t length = std::strlen(text);
    while (length && text[length - 1] == c)
        --length;
    text[length] = '\0';
    return text;
}

BOOL StrCharInSet(const char* set, char c)
{
    return set && c && std::strchr(set, c) != nullptr;
}

const char* StrSkipSet(const char* text, const char* set)
{
    while (StrCharInSet(set, *text))
        ++text;
    return text;
}

char* StrTrimRightSet(char* text, const char* set)
{
    size_t length = std::strlen(text);
    while (length && StrCharInSet(set, text[length - 1]))
        --length;
    text[length] = '\0';
    return text;
}

char* StrCutAt(char* text, char c)
{
    if (char* at = std::strchr(text, c); at && c)
        *at = '\0';
    return text;
}

const char* StrSkipPast(const char* text, char c)
{
    if (!*text)
        return text;
    const char* at = std::strchr(text, c);
    if (!at || !c)
        return text + std::strlen(text);
    return at + 1;
}

char* StrExtractAfter(char* text, char open, char close)
{
    char* start = text;
    if (open) {
        char* at = std::strchr(text, open);
        if (!at || !at[1])
            return nullptr;
        start = at + 1;
    }
    if (close)
        StrCutAt(start, close);
    return start;
}

char* StrExtractBetween(char* text, char open, char close)
{
    char* start = StrExtractAfter(text, open, 0);
    if (!start || !close)
        return start;
    char* end = std::strchr(start, close);
    if (!end)
        return nullptr;
    *end = '\0';
    return start;
}

int ParseAtoi(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    const DWORD magnitude = DWORD(DecimalAt(text));
    return int(negative ? 0u - magnitude : magnitude);
}

int ParseIntSkip(const char* text)
{
    while (*text && !IsDigit(*text))
        ++text;
    if (!*text)
        return 0;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        DWORD value = 0;
        for (const char* p = text + 2; HexDigitValue(*p) >= 0; ++p)
            value = value * 16 + DWORD(HexDigitValue(*p));
        return int(value);
    }
    return DecimalAt(text);
}
