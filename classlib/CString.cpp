// CString over std::string; double-byte characters are told by the ANSI code page's lead bytes.
#include "CString.h"

#include "Exceptions.h"
#include "ModuleState.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace {

using classlib_detail::Guarded;

bool IsLead(char c) { return IsDBCSLeadByte(BYTE(c)) != FALSE; }

// Byte length of the character that starts at i (2 for a lead byte followed by a trail byte).
size_t CharLength(const std::string& s, size_t i) { return (IsLead(s[i]) && i + 1 < s.size()) ? 2 : 1; }

// The start offset of the first character, from the left, for which test(offset, length)
// holds; npos when none does.
template <class Test>
size_t FirstChar(const std::string& s, Test test)
{
    for (size_t i = 0; i < s.size(); i += CharLength(s, i))
        if (test(i, CharLength(s, i)))
            return i;
    return std::string::npos;
}

int ToPosition(size_t offset) { return offset == std::string::npos ? -1 : int(offset); }

char FoldUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
char FoldLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

template <class Fold>
void FoldCase(std::string& s, Fold fold)
{
    for (size_t i = 0; i < s.size(); i += CharLength(s, i))
        if (CharLength(s, i) == 1)
            s[i] = fold(s[i]);
}

bool InSet(char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }

const char* const kWhitespace = " \t\r\n";

}  // namespace

CString::CString(const char* s)
{
    // MAKEINTRESOURCE(id) in place of a text names a string of the resource module.
    if (s && IS_INTRESOURCE(s))
        LoadString(UINT(UINT_PTR(s)));
    else if (s)
        Guarded([&] { text = s; });
}
CString::CString(const char* s, int length)
{
    if (s && length > 0)
        Guarded([&] { text.assign(s, size_t(length)); });
}
CString::CString(char ch, int repeat)
{
    if (repeat > 0)
        Guarded([&] { text.assign(size_t(repeat), ch); });
}
CString::CString(const std::string& s)
{
    Guarded([&] { text = s; });
}

CString& CString::operator=(const char* s)
{
    Guarded([&] { text = s ? s : ""; });
    return *this;
}
CString& CString::operator=(char ch)
{
    Guarded([&] { text.assign(1, ch); });
    return *this;
}
CString& CString::operator+=(const CString& s)
{
    Guarded([&] { text += s.text; });
    return *this;
}
CString& CString::operator+=(const char* s)
{
    if (s)
        Guarded([&] { text += s; });
    return *this;
}
CString& CString::operator+=(char ch)
{
    Guarded([&] { text += ch; });
    return *this;
}
CString operator+(const CString& a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, const char* b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(const char* a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, char b)
{
    CString r(a);
    r += b;
    return r;
}
bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }

int CString::Compare(const char* s) const { return std::strcmp(text.c_str(), s ? s : ""); }

int CString::CompareNoCase(const char* s) const
{
    std::string a = text, b = s ? s : "";
    FoldCase(a, FoldLower);
    FoldCase(b, FoldLower);
    return std::strcmp(a.c_str(), b.c_str());
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    if (first < 0)
        first = 0;
    if (first >= GetLength() || count <= 0)
        return CString();
    if (count > GetLength() - first)
        count = GetLength() - first;
    return CString(text.c_str() + first, count);
}
CString CString::Left(int count) const { return Mid(0, count); }
CString CString::Right(int count) const
{
    if (count <= 0)
        return CString();
    return count >= GetLength() ? *this : Mid(GetLength() - count);
}

CString& CString::MakeUpper()
{
    FoldCase(text, FoldUpper);
    return *this;
}
CString& CString::MakeLower()
{
    FoldCase(text, FoldLower);
    return *this;
}

int CString::Find(char ch, int start) const
{
    return ToPosition(
        FirstChar(text, [&](size_t i, size_t len) { return int(i) >= start && len == 1 && text[i] == ch; }));
}

int CString::Find(const char* sub, int start) const
{
    if (!sub || !*sub)
        return -1;
    return ToPosition(FirstChar(
        text, [&](size_t i, size_t) { return int(i) >= start && text.compare(i, std::strlen(sub), sub) == 0; }));
}

int CString::ReverseFind(char ch) const
{
    int found = -1;
    FirstChar(text, [&](size_t i, size_t len) {
        if (len == 1 && text[i] == ch)
            found = int(i);
        return false;
    });
    return found;
}

int CString::FindOneOf(const char* chars) const
{
    if (!chars)
        return -1;
    return ToPosition(FirstChar(text, [&](size_t i, size_t len) { return len == 1 && InSet(text[i], chars); }));
}

int CString::Replace(char from, char to)
{
    int count = 0;
    FirstChar(text, [&](size_t i, size_t len) {
        if (len == 1 && text[i] == from) {
            text[i] = to;
            ++count;
        }
        return false;
    });
    return count;
}

int CString::Replace(const char* from, const char* to)
{
    if (!from || !*from)
        return 0;
    std::string_view f(from), t(to ? to : "");
    return Guarded([&] {
        std::string out;
        int count = 0;
        for (size_t i = 0; i < text.size();) {
            if (text.compare(i, f.size(), f) == 0) {
                out += t;
                i += f.size();
                ++count;
                continue;
            }
            size_t len = CharLength(text, i);
            out.append(text, i, len);
            i += len;
        }
        text.swap(out);
        return count;
    });
}

int CString::Remove(char ch)
{
    return Guarded([&] {
        std::string out;
        int count = 0;
        for (size_t i = 0; i < text.size();) {
            size_t len = CharLength(text, i);
            if (len == 1 && text[i] == ch)
                ++count;
            else
                out.append(text, i, len);
            i += len;
        }
        text.swap(out);
        return count;
    });
}

int CString::Insert(int index, char ch)
{
    if (index < 0)
        index = 0;
    if (index > GetLength())
        index = GetLength();
    Guarded([&] { text.insert(size_t(index), 1, ch); });
    return GetLength();
}

int CString::Insert(int index, const char* s)
{
    if (index < 0)
        index = 0;
    if (index > GetLength())
        index = GetLength();
    if (s)
        Guarded([&] { text.insert(size_t(index), std::string(s)); });
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index < 0)
        index = 0;
    if (count > 0 && index < GetLength())
        text.erase(size_t(index), size_t(count));
    return GetLength();
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const char* chars) { return TrimRight(chars).TrimLeft(chars); }
CString& CString::TrimLeft() { return TrimLeft(kWhitespace); }
CString& CString::TrimLeft(char ch)
{
    char s[2] = {ch, 0};
    return TrimLeft(s);
}
CString& CString::TrimRight() { return TrimRight(kWhitespace); }
CString& CString::TrimRight(char ch)
{
    char s[2] = {ch, 0};
    return TrimRight(s);
}

CString& CString::TrimLeft(const char* chars)
{
    size_t i = 0;
    while (i < text.size() && CharLength(text, i) == 1 && InSet(text[i], chars)) ++i;
    text.erase(0, i);
    return *this;
}

CString& CString::TrimRight(const char* chars)
{
    // Only whole single-byte characters go: a trail byte equal to a trimmed byte stays.
    size_t keep = 0;
    FirstChar(text, [&](size_t i, size_t len) {
        if (len == 2 || !InSet(text[i], chars))
            keep = i + len;
        return false;
    });
    text.erase(keep);
    return *this;
}

void CString::FormatV(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) {
        text.clear();
        return;
    }
    Guarded([&] {
        std::string out(size_t(n) + 1, '\0');
        std::vsnprintf(out.data(), out.size(), format, args);
        out.resize(size_t(n));
        text.swap(out);
    });
}

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::AppendFormat(const char* format, ...)
{
    CString more;
    va_list args;
    va_start(args, format);
    more.FormatV(format, args);
    va_end(args);
    *this += more;
}

BOOL CString::LoadString(UINT id) { return LoadString(AfxGetResourceHandle(), id); }

BOOL CString::LoadString(HINSTANCE module, UINT id)
{
    // LoadString truncates silently, so the buffer grows until the text leaves room over
    // (a string resource has at most 65535 characters, two bytes each at most).
    constexpr int kLargest = 2 * 65536;
    for (int size = 256;; size *= 2) {
        std::vector<char> buffer(size_t(size), '\0');
        int n = ::LoadStringA(module, id, buffer.data(), size);
        if (n <= 0) {
            text.clear();
            return FALSE;
        }
        if (n < size - 2 || size >= kLargest) {
            *this = CString(buffer.data(), n);
            return TRUE;
        }
    }
}

char* CString::GetBuffer(int minLength)
{
    if (minLength > GetLength())
        Guarded([&] { text.resize(size_t(minLength)); });
    return text.data();
}

char* CString::GetBufferSetLength(int length)
{
    Guarded([&] { text.resize(size_t(length < 0 ? 0 : length)); });
    return text.data();
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        newLength = int(std::strlen(text.c_str()));
    if (newLength < GetLength())
        text.resize(size_t(newLength));
}
