// Image helpers of the game over the foundation's decoders and GDI.
#include "GameImages.h"

#include "GameLog.h"
#include "ImageDecode.h"
#include "KOMemBitmap.h"

BOOL LoadImageFromBytes(CKOMemBitmap* image, const void* data, int size, const char* sourceFile, int line)
{
    image->Destroy();
    HBITMAP bitmap = data && size > 0 ? CreateBitmapFromImageData(data, size) : nullptr;
    if (!bitmap) {
        WriteErrorLog("load image error", sourceFile, line, "");
        return FALSE;
    }
    const BOOL made = image->CreateFromBitmap(bitmap);
    ::DeleteObject(bitmap);
    if (!made) {
        WriteErrorLog("load image error", sourceFile, line, "");
        return FALSE;
    }
    image->SetColorKeyFromFirstPixel();
    return TRUE;
}

BOOL StretchImageToBitmap(CKOMemBitmap* source, CKOMemBitmap* destination, const RECT* srcRect, const RECT* dstRect)
{
    const int w = dstRect->right - dstRect->left, h = dstRect->bottom - dstRect->top;
    if (w <= 0 || h <= 0) return FALSE;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, w, h);
    ::ReleaseDC(nullptr, screen);
    BOOL ok = FALSE;
    if (memory && bitmap) {
        HGDIOBJ old = ::SelectObject(memory, bitmap);
        const RECT target = {0, 0, w, h};
        ok = source->StretchDraw(memory, srcRect, &target);
        ::SelectObject(memory, old);
        if (ok) ok = destination->CreateFromBitmap(bitmap);
    }
    if (bitmap) ::DeleteObject(bitmap);
    if (memory) ::DeleteDC(memory);
    return ok;
}
