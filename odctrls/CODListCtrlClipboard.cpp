// CODListCtrl: the selected rows copied to the clipboard as text lines, the cells of a line
// apart by the class-wide export separator. Rests on GetRowText.
#include <cstring>

#include "CODListCtrl.h"

namespace {

// Appends text behind the used bytes of a moveable block, a zero after it; a new block when
// there is none. FALSE when memory runs out, the block then as it was.
BOOL AppendToBlock(HGLOBAL* block, size_t* used, const CString& text)
{
    const size_t length = size_t(text.GetLength());
    const size_t wanted = *used + 2 * length + 1;  // room for the zero even for an empty line
    HGLOBAL grown = *block ? ::GlobalReAlloc(*block, wanted, GMEM_MOVEABLE | GMEM_DDESHARE)
                           : ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, wanted);
    if (!grown)
        return FALSE;
    *block = grown;
    auto* bytes = static_cast<char*>(::GlobalLock(grown));
    if (!bytes)
        return FALSE;
    std::memcpy(bytes + *used, static_cast<LPCSTR>(text), length);
    bytes[*used + length] = '\0';
    *used += length;
    ::GlobalUnlock(grown);
    return TRUE;
}

}  // namespace

void CODListCtrl::CopyToClipboard()
{
    if (!m_hWnd || !::OpenClipboard(m_hWnd))
        return;
    if (!::EmptyClipboard()) {
        ::CloseClipboard();
        return;
    }
    HGLOBAL block = nullptr;
    size_t used = 0;
    for (int position : GetSelectedPositions()) {
        if (position == -2)  // a selected row inside a collapsed item
            continue;
        if (!AppendToBlock(&block, &used, GetRowText(RowAtPosition(position), exportSeparator)))
            break;
    }
    if (block && !::SetClipboardData(CF_TEXT, block))
        ::GlobalFree(block);
    ::CloseClipboard();
}
