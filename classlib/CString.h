// CString: a byte string in the ANSI code page (GBK), over std::string. Searching, trimming,
// case changes and comparing without case step over double-byte characters whole, so a
// trail byte is never matched, trimmed or case-folded; lengths and positions are in bytes.
// An allocation failure raises CMemoryException.
#pragma once
#include <windows.h>

#include <cstdarg>
#include <string>

class CString {
public:
    CString() = default;
    // A MAKEINTRESOURCE id in place of s loads that string (LoadString).
    CString(const char* s);
    CString(const char* s, int length);
    CString(char ch, int repeat = 1);
    CString(const std::string& s);

    int GetLength() const { return int(text.size()); }
    BOOL IsEmpty() const { return text.empty(); }
    void Empty() { text.clear(); }
    char GetAt(int index) const { return text[size_t(index)]; }
    void SetAt(int index, char ch) { text[size_t(index)] = ch; }
    char operator[](int index) const { return GetAt(index); }
    operator LPCSTR() const { return text.c_str(); }
    LPCSTR GetString() const { return text.c_str(); }
    const std::string& str() const { return text; }

    CString& operator=(const char* s);
    CString& operator=(char ch);
    CString& operator+=(const CString& s);
    CString& operator+=(const char* s);
    CString& operator+=(char ch);
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char* b);
    friend CString operator+(const char* a, const CString& b);
    friend CString operator+(const CString& a, char b);

    int Compare(const char* s) const;
    // Folds only single-byte letters A-Z; double-byte characters compare as bytes.
    int CompareNoCase(const char* s) const;
    bool operator==(const char* s) const { return Compare(s) == 0; }
    bool operator==(const CString& s) const { return text == s.text; }
    bool operator<(const CString& s) const { return text < s.text; }

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString& MakeUpper();
    CString& MakeLower();

    // Positions are byte offsets of character starts; -1 when not found.
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* chars) const;

    int Replace(char from, char to);
    int Replace(const char* from, const char* to);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, const char* s);
    int Delete(int index, int count = 1);

    // Without arguments, trimming removes spaces, tabs, CR and LF.
    CString& Trim();
    CString& Trim(char ch);
    CString& Trim(const char* chars);
    CString& TrimLeft();
    CString& TrimLeft(char ch);
    CString& TrimLeft(const char* chars);
    CString& TrimRight();
    CString& TrimRight(char ch);
    CString& TrimRight(const char* chars);

    void Format(const char* format, ...);
    void FormatV(const char* format, va_list args);
    void AppendFormat(const char* format, ...);

    // From the resource module (AfxGetResourceHandle) or the given one; FALSE, and the
    // string emptied, when there is no such string.
    BOOL LoadString(UINT id);
    BOOL LoadString(HINSTANCE module, UINT id);

    // A writable buffer of at least minLength bytes plus the NUL; ReleaseBuffer(-1) takes the
    // length up to the first NUL. Other operations must wait for ReleaseBuffer.
    char* GetBuffer(int minLength = 0);
    char* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

private:
    std::string text;
};

bool operator==(const char* a, const CString& b);
