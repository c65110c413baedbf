// Image helpers of the game over the foundation's decoders and GDI.
#include "GameImages.h"

#include "GameLog.h"
#include "GdiHandles.h"
#include "ImageDecode.h"
#include "KOMemBitmap.h"
#include "PackFile.h"

#include <cstdint>
#include <cstdlib>

BOOL LoadImageFromBytes(CKOMemBitmap* image, const void* data, int size, const char* sourceFile, int line)
{
    image->Destroy();
    const GdiObject<HBITMAP> bitmap(data && size > 0 ? CreateBitmapFromImageData(data, size) : nullptr);
    if (!bitmap.Get()) {
        WriteErrorLog("load image error", sourceFile, line, "");
        return FALSE;
    }
    if (!image->CreateFromBitmap(bitmap.Get())) {
        WriteErrorLog("load image error", sourceFile, line, "");
        return FALSE;
    }
    image->SetColorKeyFromFirstPixel();
    return TRUE;
}

LOGFONTA FontLook(HFONT font)
{
    LOGFONTA look = {};
    if (!font || !::GetObjectA(font, sizeof look, &look))
        ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof look, &look);
    return look;
}

BOOL StretchImageToBitmap(CKOMemBitmap* source, CKOMemBitmap* destination, const RECT* srcRect, const RECT* dstRect)
{
    // Nearest pixel, in memory: the game stretches a picture every frame (the countdown, an
    // item hitting its target), where a round trip through GDI costs milliseconds.
    const int w = dstRect->right - dstRect->left, h = dstRect->bottom - dstRect->top;
    if (w <= 0 || h <= 0 || !source->GetBits())
        return FALSE;
    RECT part = srcRect ? *srcRect : RECT{0, 0, source->GetWidth(), source->GetHeight()};
    const RECT whole = {0, 0, source->GetWidth(), source->GetHeight()};
    if (!::IntersectRect(&part, &part, &whole))
        return FALSE;
    const int sw = part.right - part.left, sh = part.bottom - part.top;
    if (!destination->Create(w, h))
        return FALSE;
    std::vector<int> columns(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) columns[size_t(x)] = part.left + int(int64_t(x) * sw / w);
    for (int y = 0; y < h; ++y) {
        const WORD* from = reinterpret_cast<const WORD*>(
            source->GetBits() + size_t(part.top + int(int64_t(y) * sh / h)) * source->GetStride());
        WORD* to = reinterpret_cast<WORD*>(destination->GetBits() + size_t(y) * destination->GetStride());
        for (int x = 0; x < w; ++x) to[x] = from[columns[size_t(x)]];
    }
    return TRUE;
}

std::vector<BYTE> ReadPackageBytes(CPackFile* package, const char* name)
{
    std::vector<BYTE> bytes;
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!package || !name || !*name || !package->ReadEntry(name, &data, &size, nullptr, nullptr))
        return bytes;
    if (data)
        bytes.assign(data, data + size);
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
