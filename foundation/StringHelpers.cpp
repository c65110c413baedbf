// The string helpers; standard C library only.
#include "StringHelpers.h"

#include <climits>
#include <cstring>

namespace {

// Folds a to z only, whatever the locale; other bytes compare as they are.
char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    const char upper = FoldAscii(c);
    return (upper >= 'A' && upper <= 'F') ? upper - 'A' + 10 : -1;
}

// Unsigned arithmetic lets long numbers wrap modulo 2^32 without undefined behaviour: "4294967297"
// gives 1.
int DecimalAt(const char* p)
{
    DWORD value = 0;
    for (; IsDigit(*p); ++p) value = value * 10 + DWORD(*p - '0');
    return int(value);
}

const char* FindExact(const char* text, const char* pattern) { return std::strstr(text, pattern); }

// Overwrites length bytes at at with replacement, moving the rest of the text.
void Splice(char* at, size_t length, const char* replacement, size_t replacementLength)
{
    // The tail moves first, terminator included, because a longer replacement would overwrite it.
    // The ranges may overlap, hence memmove. The size of the buffer is not known here: the caller
    // provides room for the growth.
    std::memmove(at + replacementLength, at + length, std::strlen(at + length) + 1);
    std::memcpy(at, replacement, replacementLength);
}

}  // namespace

BOOL StrReplaceFirstWith(char* text, const char* pattern, const char* replacement, StrFindFn find)
{
    if (!text || !pattern || !*pattern || !replacement)
        return FALSE;
    char* hit = const_cast<char*>(find(text, pattern));
    if (!hit)
        return FALSE;
    // The match is taken to be as long as pattern, so find must return a match of exactly that
    // length.
    Splice(hit, std::strlen(pattern), replacement, std::strlen(replacement));
    return TRUE;
}

BOOL StrReplaceAllWith(char* text, const char* pattern, const char* replacement, StrFindFn find)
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
        // The search resumes behind the inserted text, so a replacement containing the pattern is
        // not replaced again: "a" to "aa" turns "aba" into "aabaa" and ends.
        from = hit + replacementLength;
    }
    return replaced;
}

const char* StrSearchNoCase(const char* text, const char* pattern)
{
    if (!text || !pattern || !*text || !*pattern)
        return nullptr;
    for (const char* start = text; *start; ++start) {
        const char* t = start;
        const char* p = pattern;
        // The end of text needs no test of its own: its terminator never equals a pattern
        // character that is not zero.
        while (*p && FoldAscii(*t) == FoldAscii(*p)) {
            ++t;
            ++p;
        }
        if (!*p)
            return start;
        // The text ended inside a partial match, and later starts have even fewer characters left.
        if (!*t)
            return nullptr;
    }
    return nullptr;
}

BOOL StrEqualNoCase(const char* a, const char* b)
{
    // Two null pointers are equal; null and an empty string are not.
    if (!a || !b)
        return a == b;
    for (; *a && FoldAscii(*a) == FoldAscii(*b); ++a, ++b) {}
    // The loop stops at a difference or at the end of a, so this is true only when both strings
    // ended together.
    return FoldAscii(*a) == FoldAscii(*b);
}

BOOL StrReplaceFirstNoCase(char* text, const char* pattern, const char* replacement)
{
    return StrReplaceFirstWith(text, pattern, replacement, StrSearchNoCase);
}

BOOL StrReplaceAllForward(char* text, const char* pattern, const char* replacement)
{
    return StrReplaceAllWith(text, pattern, replacement, FindExact);
}

BOOL StrReplaceAllForwardNoCase(char* text, const char* pattern, const char* replacement)
{
    return StrReplaceAllWith(text, pattern, replacement, StrSearchNoCase);
}

BOOL StrInsertAt(char* text, int position, const char* insert)
{
    // Nothing to insert counts as success, even with a null text or a position out of range.
    if (!insert || !*insert)
        return TRUE;
    // A position equal to the length is allowed and appends.
    if (!text || position < 0 || size_t(position) > std::strlen(text))
        return FALSE;
    Splice(text + position, 0, insert, std::strlen(insert));
    return TRUE;
}

int StrIndexOfNoCase(const std::string& text, const char* pattern)
{
    const char* hit = StrSearchNoCase(text.c_str(), pattern);
    return hit ? int(hit - text.c_str()) : -1;
}

bool StrReplaceAllNoCase(std::string& text, const char* pattern, const std::string& replacement)
{
    if (!pattern || !*pattern)
        return false;
    const size_t patternLength = std::strlen(pattern);
    bool replaced = false;
    for (size_t from = 0; from < text.size();) {
        // c_str() is fetched anew each round because replace may move the string's storage. The
        // search stops at a zero byte inside the string.
        const char* hit = StrSearchNoCase(text.c_str() + from, pattern);
        if (!hit)
            break;
        const size_t at = size_t(hit - text.c_str());
        text.replace(at, patternLength, replacement);
        from = at + replacement.size();
        replaced = true;
    }
    return replaced;
}

// text is read only within length and needs no terminator; prefix needs one. An empty prefix
// matches.
BOOL StrStartsNoCase(const char* text, size_t length, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    if (n > length)
        return FALSE;
    for (size_t i = 0; i < n; ++i)
        if (FoldAscii(text[i]) != FoldAscii(prefix[i]))
            return FALSE;
    return TRUE;
}

std::string StrLowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

const char* StrSkipChar(const char* text, char c)
{
    while (*text && *text == c) ++text;
    return text;
}

char* StrTrimRightChar(char* text, char c)
{
    size_t length = std::strlen(text);
    while (length && text[length - 1] == c) --length;
    text[length] = '\0';
    return text;
}

// The test of c is needed because strchr finds the terminator when asked for 0; without it
// StrSkipSet would run past the end of the text.
BOOL StrCharInSet(const char* set, char c) { return set && c && std::strchr(set, c) != nullptr; }

const char* StrSkipSet(const char* text, const char* set)
{
    while (StrCharInSet(set, *text)) ++text;
    return text;
}

char* StrTrimRightSet(char* text, const char* set)
{
    size_t length = std::strlen(text);
    while (length && StrCharInSet(set, text[length - 1])) --length;
    text[length] = '\0';
    return text;
}

char* StrCutAt(char* text, char c)
{
    // With c 0, strchr returns the terminator; the test of c makes that case an explicit no-op.
    if (char* at = std::strchr(text, c); at && c)
        *at = '\0';
    return text;
}

const char* StrSkipPast(const char* text, char c)
{
    if (!*text)
        return text;
    const char* at = std::strchr(text, c);
    // When c is absent or 0 the result points at the terminator, so callers get an empty string
    // and not null.
    if (!at || !c)
        return text + std::strlen(text);
    return at + 1;
}

char* StrExtractAfter(char* text, char open, char close)
{
    char* start = text;
    if (open) {
        char* at = std::strchr(text, open);
        // An opening character that ends the text counts as not found, so no empty result comes
        // from it.
        if (!at || !at[1])
            return nullptr;
        start = at + 1;
    }
    // A missing closing character is no failure here: the rest of the text is returned. "k=v;x"
    // with '=' and ';' gives "v".
    if (close)
        StrCutAt(start, close);
    return start;
}

char* StrExtractBetween(char* text, char open, char close)
{
    // Passing 0 for close keeps StrExtractAfter from cutting, so a missing closing character can
    // be told apart below: "a(b" gives null here and stays uncut.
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
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    const DWORD magnitude = DWORD(DecimalAt(text));
    // The sign is applied in unsigned arithmetic, so "-2147483648" gives the lowest int without
    // overflow.
    return int(negative ? 0u - magnitude : magnitude);
}

namespace {
constexpr int64_t kDecimalLimit = INT64_C(1) << 62;
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
}  // namespace

DecimalValue ParseDecimal(const char* begin, const char* end)
{
    const char* p = begin;
    while (p < end && IsSpace(*p)) ++p;
    bool negative = false;
    // Either sign is consumed, but only a minus sets the flag.
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    DecimalValue result{0, false};
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        // Tells a real "0" from text without digits, since both have the value 0.
        result.hasDigits = true;
        // Saturate before the step that would pass the limit: the step itself must never
        // overflow, however many digits follow.
        const int digit = *p - '0';
        // Once at 2^62 the value lies above the tested bound, so every further digit leaves it
        // there.
        result.value = result.value > (kDecimalLimit - digit) / 10 ? kDecimalLimit : result.value * 10 + digit;
    }
    if (negative)
        result.value = -result.value;
    return result;
}

DecimalValue ParseDecimal(const char* text) { return ParseDecimal(text, text + strlen(text)); }

int SaturateToInt(int64_t value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

int ParseIntAuto(const char* text)
{
    if (!text)
        return 0;
    // The prefix must be the very first characters: " 0x10" and "-0x10" go to ParseAtoi, which
    // stops at the x and gives 0.
    if (text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return ParseAtoi(text);
    uint32_t value = 0;
    // Longer numbers keep their last eight hex digits; "0xFFFFFFFF" gives -1.
    for (const char* p = text + 2; HexDigitValue(*p) >= 0; ++p) value = value * 16 + uint32_t(HexDigitValue(*p));
    return int(value);
}

// Out-of-range numbers stop at the limits of int: "3000000000" gives 2147483647, where ParseAtoi
// wraps to -1294967296.
int ParseIntSaturating(const char* text) { return text ? SaturateToInt(ParseDecimal(text).value) : 0; }

// A sign is skipped with everything else before the first digit, so "x=-12" gives 12; "id 0x1F"
// gives 31. Unlike its neighbours' text, this one must not be null.
int ParseIntSkip(const char* text)
{
    while (*text && !IsDigit(*text)) ++text;
    if (!*text)
        return 0;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        DWORD value = 0;
        for (const char* p = text + 2; HexDigitValue(*p) >= 0; ++p) value = value * 16 + DWORD(HexDigitValue(*p));
        return int(value);
    }
    return DecimalAt(text);
}
