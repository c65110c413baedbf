// The client code page and the code-page converter codecvt.dll, bound by name when present.
#include <cstdlib>
#include <cstring>

#include "ClientEnv.h"
#include "codecvt.h"

namespace {

const UINT kDefaultCodePage = 936;

template <typename Fn>
Fn Bind(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}
const UINT kCodePageStringId = 29936;

struct CodePageLibrary {
    UINT codePage = kDefaultCodePage;
    HMODULE module = nullptr;
    TranCodePageFn tranCodePage = nullptr;
    TranDatCodePageFn tranDatCodePage = nullptr;
    TranStrCodePageFn tranStrCodePage = nullptr;
};
CodePageLibrary library;

// Copies as much of source as fits, never ending inside a double-byte character of codePage.
void CopyCut(LPSTR dest, int destSize, LPCSTR source, UINT codePage)
{
    int n = 0;
    while (source[n]) {
        const int unit = (::IsDBCSLeadByteEx(codePage, BYTE(source[n])) && source[n + 1]) ? 2 : 1;
        if (n + unit > destSize - 1) break;
        n += unit;
    }
    std::memcpy(dest, source, size_t(n));
    dest[n] = 0;
}

}  // namespace

UINT ClientCodePage() { return library.codePage; }

BOOL LoadCodePageLibrary()
{
    CString text;
    if (!text.LoadString(kCodePageStringId) || text.IsEmpty()) return FALSE;
    UnloadCodePageLibrary();
    library.codePage = UINT(std::atoi(text));
    library.module = ::LoadLibraryA("codecvt.dll");
    if (!library.module) return FALSE;
    library.tranCodePage = Bind<TranCodePageFn>(library.module, "TranCodePage");
    if (!library.tranCodePage) return FALSE;
    library.tranDatCodePage = Bind<TranDatCodePageFn>(library.module, "TranDatCodePage");
    if (!library.tranDatCodePage) return FALSE;
    library.tranStrCodePage = Bind<TranStrCodePageFn>(library.module, "TranStrCodePage");
    return library.tranStrCodePage != nullptr;
}

void UnloadCodePageLibrary()
{
    if (library.module) ::FreeLibrary(library.module);
    const UINT codePage = library.codePage;
    library = CodePageLibrary{};
    library.codePage = codePage;
}

int ConvertText(LPSTR dest, int destSize, LPCSTR source, UINT destCodePage, UINT sourceCodePage, WORD replacement)
{
    if (!dest || destSize < 1) return 0;
    if (!source) source = "";
    // The sized entry point: a text that grows (GBK to UTF-8 by half again) is cut at the
    // destination's end instead of at the source's length.
    if (library.tranStrCodePage && library.tranCodePage) {
        library.tranCodePage(source, dest, destSize, sourceCodePage, destCodePage, replacement);
        dest[destSize - 1] = 0;
        return 1;
    }
    CopyCut(dest, destSize, source, sourceCodePage);
    return 0;
}
