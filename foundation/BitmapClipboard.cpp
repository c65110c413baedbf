// Bitmaps on the clipboard.
#include "BitmapUtil.h"

HBITMAP GetClipboardBitmap()
{
    if (!::OpenClipboard(nullptr))
        return nullptr;
    HBITMAP bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
    ::CloseClipboard();
    return bitmap;
}

// On success the clipboard owns the bitmap: the caller must not delete it.
BOOL SetClipboardBitmap(HBITMAP bitmap)
{
    if (!::OpenClipboard(nullptr))
        return FALSE;
    const BOOL ok = ::EmptyClipboard() && bitmap && ::SetClipboardData(CF_BITMAP, bitmap) != nullptr;
    ::CloseClipboard();
    return ok;
}
