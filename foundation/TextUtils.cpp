// The utility module's text helpers; standard C library only. The replaces rest on the string
// helpers' replace cores, the loose number reader on ParseIntSkip and atoi on ParseAtoi.
#include "TextUtils.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "StringHelpers.h"

namespace {

constexpr size_t kSearchWindow = 1023;  // bytes of text and pattern compared
constexpr size_t kSplitLimit = 4094;    // longest text SplitString takes
constexpr int kNameMin = 2, kNameMax = 19;
constexpr int kTextLimit = 20;
constexpr int kShortAsciiMax = 15;
// Replacing until no occurrence is left can grow a text without end for some patterns; no
// caller's buffer holds more replacements than this.
constexpr int kMaxRepeats = 65536;

// The lead bytes of a double-byte character as the checks and copies here see them; 0x80 and 0xFF
// count as single bytes.
bool IsLead(BYTE c) { return c >= 0x81 && c <= 0xFE; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// At most kSearchWindow bytes of text, lower-cased, into a buffer of kSearchWindow + 1.
void LowerWindow(char* out, const char* text)
{
    size_t i = 0;
    for (; i < kSearchWindow && text[i]; ++i) out[i] = LowerAscii(text[i]);
    out[i] = 0;
}

const char* FindNoCaseWindow(const char* text, const char* pattern) { return StrFindNoCase(text, pattern); }

const char* FindExact(const char* text, const char* pattern) { return std::strstr(text, pattern); }

// The result is that of the first pass alone, which tells whether the pattern occurred at all.
// Later passes catch occurrences that the replacing itself has formed.
BOOL ReplaceRepeatedly(char* text, const char* pattern, const char* replacement,
                       BOOL (*pass)(char*, const char*, const char*))
{
    BOOL first = pass(text, pattern, replacement);
    for (int i = 0; first && i < kMaxRepeats && pass(text, pattern, replacement); ++i) {}
    return first;
}

// The zero byte must not be passed in, since strchr also finds the terminator of its set.
// IsValidName stops before it.
bool IsNameByte(BYTE c)
{
    return (c < 0x80 && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) ||
           std::strchr("_~*!%#^.-@", c) != nullptr;
}

bool IsListSeparator(char c) { return c == ' ' || c == ','; }

const char* SkipListSeparators(const char* p)
{
    while (IsListSeparator(*p)) ++p;
    return p;
}

bool IsTokenSeparator(char c) { return (BYTE(c) >= 0x01 && BYTE(c) <= 0x20) || c == ','; }

char* LastPathSeparator(char* path)
{
    // i runs one above the index looked at, so the unsigned counter can stop at 0 without
    // wrapping.
    for (size_t i = std::strlen(path); i > 0; --i)
        if (path[i - 1] == '\\' || path[i - 1] == ':')
            return path + i - 1;
    return nullptr;
}

Hook2 hook2A, hook2B;
Hook3 hook3A, hook3B;

}  // namespace

char* StrFindNoCase(const char* text, const char* pattern)
{
    if (!text || !pattern)
        return nullptr;
    char lowText[kSearchWindow + 1], lowPattern[kSearchWindow + 1];
    LowerWindow(lowText, text);
    LowerWindow(lowPattern, pattern);
    const char* hit = std::strstr(lowText, lowPattern);
    // Lower-casing keeps every byte at its place, so the offset found in the copy holds in the
    // caller's text. An empty pattern is found at the start of the text.
    return hit ? const_cast<char*>(text) + (hit - lowText) : nullptr;
}

BOOL StrReplaceFirst(char* text, const char* pattern, const char* replacement)
{
    return StrReplaceFirstWith(text, pattern, replacement, FindExact);
}

// Ignores case, as does StrReplaceAllRepeat, which is built on it. StrReplaceAllCase is the one
// that compares exactly.
BOOL StrReplaceAll(char* text, const char* pattern, const char* replacement)
{
    return StrReplaceAllWith(text, pattern, replacement, FindNoCaseWindow);
}

BOOL StrReplaceAllCase(char* text, const char* pattern, const char* replacement)
{
    // A replacement that contains the pattern would be found again on every pass, so such a text
    // gets a single forward pass. Otherwise first occurrences are replaced until none is left:
    // "aaaa" with "aa" to "a" goes through "aaa" and "aa" to "a".
    if (replacement && pattern && *pattern && std::strstr(replacement, pattern))
        return StrReplaceAllWith(text, pattern, replacement, FindExact);
    return ReplaceRepeatedly(text, pattern, replacement, StrReplaceFirst);
}

BOOL StrReplaceAllRepeat(char* text, const char* pattern, const char* replacement)
{
    // The test ignores case like the replacing does: the replacement "AB" would be found again by
    // the pattern "ab".
    if (replacement && pattern && *pattern && StrFindNoCase(replacement, pattern))
        return StrReplaceAll(text, pattern, replacement);
    return ReplaceRepeatedly(text, pattern, replacement, StrReplaceAll);
}

// Takes up to count char* buffers behind count, each large enough for its field. The result is the
// number of fields in the text, which may exceed count: "a,b,,c" with count 2 fills "a" and "b"
// and returns 4. Buffers beyond the last field are not touched, and an empty text is one empty
// field.
int SplitString(char separator, const char* text, int count, ...)
{
    if (count <= 0 || !text || std::strlen(text) > kSplitLimit)
        return 0;
    va_list outputs;
    va_start(outputs, count);
    int field = 0;
    const char* start = text;
    for (const char* p = text;; ++p) {
        // The terminator ends a field just as a separator does, so the last field is stored by the
        // same code before the loop is left.
        if (*p != separator && *p)
            continue;
        if (field < count) {
            char* out = va_arg(outputs, char*);
            std::memcpy(out, start, size_t(p - start));
            out[p - start] = 0;
        }
        ++field;
        if (!*p)
            break;
        start = p + 1;
    }
    va_end(outputs);
    return field;
}

BOOL ReplaceQuotes(char* text)
{
    BOOL replaced = FALSE;
    for (char* p = text; *p; ++p)
        if (*p == '\'') {
            *p = ' ';
            replaced = TRUE;
        }
    return replaced;
}

BOOL ReplaceTabs(char* text)
{
    BOOL replaced = FALSE;
    for (char* p = text; *p; ++p)
        if (*p == '\t') {
            *p = ' ';
            replaced = TRUE;
        }
    return replaced;
}

// Counts columns: 1 for a byte below 0x80 and 2 for a higher byte together with the one behind it,
// so a letter and a pair give 3.
int TextWidth(const char* text)
{
    int width = 0;
    for (const BYTE* p = reinterpret_cast<const BYTE*>(text); *p; ++p) {
        if (*p < 0x80) {
            ++width;
            continue;
        }
        width += 2;
        // A high byte at the very end still counts 2; stopping here keeps p from stepping over the
        // terminator.
        if (!p[1])
            break;
        ++p;
    }
    return width;
}

BOOL IsHighByte(BYTE c) { return (c & 0x80) != 0; }

BOOL IsValidName(const char* text)
{
    int n = 0;
    // The length is tested before the byte, so 19 bytes pass and a twentieth is refused without
    // reading on.
    for (const BYTE* p = reinterpret_cast<const BYTE*>(text); *p; ++p, ++n)
        if (n >= kNameMax || !IsNameByte(*p))
            return FALSE;
    return n >= kNameMin;
}

BOOL IsValidText(const char* text)
{
    int count = 0;
    for (const BYTE* p = reinterpret_cast<const BYTE*>(text); *p; ++p) {
        if (*p < 0x20 || *p == '\'')
            return FALSE;
        if (IsLead(*p)) {
            if (!p[1])
                return FALSE;
            // The trail byte is stepped over unchecked, since its value may equal a character
            // refused above.
            ++p;
            ++count;
        }
        // A pair counts 2, and the total must stay below 20: nine pairs and one letter pass, ten
        // pairs do not. An empty text passes.
        if (++count >= kTextLimit)
            return FALSE;
    }
    return TRUE;
}

// Changes the text in place: control bytes become blanks and the text is cut before the character
// that brings the count to maxLen. A quote ends the work with FALSE, with the blanks put in so far
// left standing.
BOOL ClampText(char* text, int minLen, int maxLen)
{
    int count = 0;
    for (BYTE* p = reinterpret_cast<BYTE*>(text); *p; ++p) {
        if (*p < 0x20)
            *p = ' ';
        if (*p == '\'')
            return FALSE;
        int width = 1;
        if (IsLead(*p)) {
            // A lead byte without its trail byte is cut off, so the text ends with a whole
            // character.
            if (!p[1]) {
                *p = 0;
                return count >= minLen;
            }
            width = 2;
            ++p;
        }
        count += width;
        if (count >= maxLen) {
            // p stands on the last byte of the character, so 1 - width leads back to its first
            // byte, and a pair is removed whole. With maxLen 5, "abcde" becomes "abcd".
            p[1 - width] = 0;
            return count >= minLen;
        }
    }
    return count >= minLen;
}

BOOL IsShortAscii(const char* text)
{
    int n = 0;
    for (const BYTE* p = reinterpret_cast<const BYTE*>(text); *p; ++p, ++n)
        if (n >= kShortAsciiMax || *p < 0x20 || *p > 0x7F || *p == '\'')
            return FALSE;
    return TRUE;
}

// A high first byte is enough for TRUE; the rest of the text is then not looked at.
BOOL IsShortAsciiOrWide(const char* text) { return IsHighByte(BYTE(text[0])) || IsShortAscii(text); }

int ParseIntLoose(const char* text) { return ParseIntSkip(text); }

// Made for a loop that runs until NULL: on "12, 7" the first call gives 12 and returns the text at
// "7", the second gives 7 and returns the terminator, and the third returns NULL. When only
// separators are left, value keeps its old content and the result is not yet NULL.
const char* ParseNextInt(const char* text, int* value)
{
    if (!text || !*text)
        return nullptr;
    const char* p = ParseIntToken(SkipListSeparators(text), value);
    return SkipListSeparators(p);
}

// The whole token is passed over, not only its digits: "12abc 5" gives 12 and returns the text at
// the blank before 5.
const char* ParseIntToken(const char* text, int* value)
{
    if (!text)
        return nullptr;
    const char* p = SkipListSeparators(text);
    if (!*p)
        return p;
    *value = ParseAtoi(p);
    while (*p && !IsListSeparator(*p)) ++p;
    return p;
}

const char* CopyNextToken(const char* text, char* out, int size)
{
    const char* p = text;
    while (IsTokenSeparator(*p)) ++p;
    int n = 0;
    for (; *p && !IsTokenSeparator(*p); ++p)
        if (size == 0 || n < size - 1)
            out[n++] = *p;
    out[n] = 0;
    while (IsTokenSeparator(*p)) ++p;
    return p;
}

DWORD RoundToU32(const double* value)
{
    const double v = *value;
    // From here on v + 0.5 would reach 4294967295 or more, so the largest value is returned before
    // the conversion could overflow.
    if (v >= 4294967294.5)
        return 0xFFFFFFFFu;
    // Written as a negation so that NaN, which fails every comparison, gives 0 as negative values
    // do.
    if (!(v >= 0.5))
        return 0;
    return DWORD(v + 0.5);
}

int CompareU32(const DWORD* a, const DWORD* b) { return int(DWORD(*a - *b)); }

void HexEncode(char* out, const void* data, int n)
{
    // Nothing is written here, not even a terminator. Otherwise out needs 2 * n + 1 bytes.
    if (n <= 0)
        return;
    static const char kDigits[] = "0123456789ABCDEF";
    const BYTE* bytes = static_cast<const BYTE*>(data);
    for (int i = 0; i < n; ++i) {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    out[2 * n] = 0;
}

BYTE HexDigitValue(char c)
{
    if (IsDigit(c))
        return BYTE(c - '0');
    if (c >= 'A' && c <= 'F')
        return BYTE(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return BYTE(c - 'a' + 10);
    return 0;
}

BOOL HexDecode(void* out, const char* hex, int n)
{
    if (n % 2)
        return FALSE;
    // n counts hex digits, not bytes. All of them are checked before the first byte is stored, so
    // a bad digit leaves out unchanged.
    for (int i = 0; i < n; ++i) {
        const char c = hex[i];
        if (!IsDigit(c) && !((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return FALSE;
    }
    BYTE* bytes = static_cast<BYTE*>(out);
    for (int i = 0; i < n / 2; ++i) bytes[i] = BYTE(HexDigitValue(hex[2 * i]) << 4 | HexDigitValue(hex[2 * i + 1]));
    return TRUE;
}

int FormatIpNet(DWORD address, char* buffer)
{
    BYTE b[4];
    std::memcpy(b, &address, 4);
    return std::sprintf(buffer, "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
}

char* FormatIpHost(DWORD address, char* buffer)
{
    std::sprintf(buffer, "%d.%d.%d.%d", int(address >> 24), int(address >> 16 & 255), int(address >> 8 & 255),
                 int(address & 255));
    return buffer;
}

DWORD ParseIpHost(const char* text)
{
    const char* p = text;
    while (*p && !IsDigit(*p) && *p != ',') ++p;
    // A comma before the first digit means an empty list entry, so the digits of the next entry
    // are not taken for this one.
    if (*p == ',')
        return 0;
    DWORD result = 0;
    for (int part = 0; part < 4; ++part) {
        BYTE value = 0;
        for (; IsDigit(*p); ++p) value = BYTE(value * 10 + (*p - '0'));
        // The first part goes into the highest byte, and parts that are absent stay 0: "10.1"
        // gives 0x0A010000.
        result |= DWORD(value) << (24 - 8 * part);
        if (*p != '.')
            break;
        ++p;
    }
    return result;
}

BOOL CutPathToFolder(char* path)
{
    if (!path)
        return FALSE;
    // The separator goes too, so "C:\a\b.txt" becomes "C:\a". A path without a separator stays as
    // it is.
    if (char* cut = LastPathSeparator(path))
        *cut = 0;
    return TRUE;
}

BOOL CutPathToFileName(char* path)
{
    if (!path)
        return FALSE;
    if (char* cut = LastPathSeparator(path))
        std::memmove(path, cut + 1, std::strlen(cut + 1) + 1);
    return TRUE;
}

void SetHooks(Hook2 a2, Hook2 b2, Hook3 a3, Hook3 b3)
{
    // All four are replaced together, and a NULL removes a hook. The HookCall functions return
    // FALSE for a hook that is not set and otherwise narrow its result to a byte.
    hook2A = a2;
    hook2B = b2;
    hook3A = a3;
    hook3B = b3;
}

BOOL HookCall2A(DWORD a, DWORD b) { return hook2A ? BYTE(hook2A(a, b)) : FALSE; }

BOOL HookCall2B(DWORD a, DWORD b) { return hook2B ? BYTE(hook2B(a, b)) : FALSE; }

BOOL HookCall3A(DWORD a, DWORD b, DWORD c) { return hook3A ? BYTE(hook3A(a, b, c)) : FALSE; }

BOOL HookCall3B(DWORD a, DWORD b, DWORD c) { return hook3B ? BYTE(hook3B(a, b, c)) : FALSE; }

void NoOperation() {}

size_t CopyWholeCharacters(char* dest, size_t destSize, const char* source)
{
    if (!dest || !destSize)
        return 0;
    size_t n = 0;
    const BYTE* p = reinterpret_cast<const BYTE*>(source ? source : "");
    while (p[n]) {
        const size_t width = (IsLead(p[n]) && p[n + 1]) ? 2 : 1;
        // One byte is kept for the terminator. With destSize 4 and two letters followed by a pair,
        // the pair would end at 4, above 3, so only the letters are copied.
        if (n + width > destSize - 1 || (width == 1 && IsLead(p[n])))
            break;  // a cut pair ends the text
        n += width;
    }
    for (size_t i = 0; i < n; ++i) dest[i] = char(p[i]);
    dest[n] = '\0';
    return n;
}
