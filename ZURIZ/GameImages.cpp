// Image helpers of the game over the foundation's decoders and GDI.
#include "GameImages.h"

#include "GameLog.h"
#include "GdiHandles.h"
#include "ImageDecode.h"
#include "KOMemBitmap.h"
#include "PackFile.h"

#include <cstdlib>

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
    ScreenDC screen;
    GdiObject<HBITMAP> bitmap(::CreateCompatibleBitmap(screen, w, h));
    if (!bitmap.Get()) return FALSE;
    {
        // The bitmap leaves the memory DC before the copy selects it into one of its own.
        MemoryDC memory(screen, bitmap.Get());
        const RECT target = {0, 0, w, h};
        if (!memory.Ready() || !source->StretchDraw(memory, srcRect, &target)) return FALSE;
    }
    return destination->CreateFromBitmap(bitmap.Get());
}

std::vector<BYTE> ReadPackageBytes(CPackFile* package, const char* name)
{
    std::vector<BYTE> bytes;
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!package || !name || !*name || !package->ReadEntry(name, &data, &size, nullptr, nullptr)) return bytes;
    if (data) bytes.assign(data, data + size);
    std::free(data);
    return bytes;
}

BOOL LoadPackageImage(CPackFile* package, const char* name, CKOMemBitmap* image, const char* sourceFile, int line)
{
    const std::vector<BYTE> bytes = ReadPackageBytes(package, name);
    if (bytes.empty()) {
        image->Destroy();
        return FALSE;
    }
    return LoadImageFromBytes(image, bytes.data(), int(bytes.size()), sourceFile, line);
}
