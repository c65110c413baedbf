// The client code page and the code-page converter codecvt.dll, bound by name when present.
// Only TranStrCodePage is called (source, destination, source code page, destination code
// page, replacement); the other two exports must be present but are never called. It takes
// no destination size, so it converts into a scratch buffer with room for the largest growth
// and the result is then cut into the caller's buffer.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClientEnv.h"
#include "DllBinding.h"
#include "StringHelpers.h"

namespace {

const UINT kDefaultCodePage = 936;
const UINT kCodePageStringId = 29936;

using TranStrCodePageFn = int(WINAPI*)(const char* source, char* dest, UINT sourceCodePage, UINT destCodePage,
                                       WORD replacement);

// Bound in this order, stopping at the first one missing.
enum CodePageExport { kTranCodePage, kTranDatCodePage, kTranStrCodePage };
const char* const kCodePageExports[] = {"TranCodePage", "TranDatCodePage", "TranStrCodePage"};

CDllBinding& CodePageLibrary()
{
    static CDllBinding library("codecvt.dll", kCodePageExports, 3, 0);
    return library;
}
UINT clientCodePage = kDefaultCodePage;

// A conversion grows a text by at most half again (GBK to UTF-8); twice the source's length
// leaves room to spare, and the converter's own cut stays within the source's length.
size_t ScratchSize(size_t sourceLength) { return 2 * sourceLength + 1; }

// The length of the longest whole-character prefix of text (length bytes) of at most limit
// bytes: a UTF-8 text is not cut inside a sequence, a double-byte text not after a lead byte.
size_t WholeCharacterCut(const char* text, size_t length, size_t limit, UINT codePage)
{
    if (length <= limit)
        return length;
    if (codePage == CP_UTF8) {
        size_t n = limit;
        while (n > 0 && (BYTE(text[n]) & 0xC0) == 0x80) --n;
        return n;
    }
    size_t n = 0;
    while (n < length) {
        const size_t unit = (::IsDBCSLeadByteEx(codePage, BYTE(text[n])) && n + 1 < length) ? 2 : 1;
        if (n + unit > limit)
            break;
        n += unit;
    }
    return n;
}

void CopyCut(LPSTR dest, int destSize, const char* source, UINT codePage)
{
    const size_t length = std::strlen(source);
    const size_t n = WholeCharacterCut(source, length, size_t(destSize - 1), codePage);
    std::memcpy(dest, source, n);
    dest[n] = 0;
}

}  // namespace

UINT ClientCodePage() { return clientCodePage; }

BOOL LoadCodePageLibrary()
{
    // A resource library without the string leaves nothing of an earlier one's code page.
    UnloadCodePageLibrary();
    clientCodePage = kDefaultCodePage;
    CString text;
    if (!text.LoadString(kCodePageStringId) || text.IsEmpty())
        return FALSE;
    clientCodePage = UINT(ParseIntSaturating(text));
    return CodePageLibrary().Bind();
}

void UnloadCodePageLibrary() { CodePageLibrary().Unload(); }

BOOL IsCodePageLibraryBound() { return CodePageLibrary().IsBound(); }

int ConvertText(LPSTR dest, int destSize, LPCSTR source, UINT destCodePage, UINT sourceCodePage, WORD replacement)
{
    if (!dest || destSize < 1)
        return 0;
    if (!source)
        source = "";
    const auto convert = CodePageLibrary().Export<TranStrCodePageFn>(kTranStrCodePage);
    if (!convert) {
        CopyCut(dest, destSize, source, sourceCodePage);
        return 0;
    }
    std::vector<char> scratch(ScratchSize(std::strlen(source)), 0);
    convert(source, scratch.data(), sourceCodePage, destCodePage, replacement);
    scratch.back() = 0;
    CopyCut(dest, destSize, scratch.data(), destCodePage);
    return 1;
}
