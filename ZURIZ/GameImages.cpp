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

namespace {

// The source places of target places 0, 1, ... spread over `size` source places from
// `first` on: first + floor(i * size / count), stepped by the quotient and remainder of
// size / count (a 64-bit division per place is a library call on i686).
class SpreadSteps {
public:
    SpreadSteps(int first, int size, int count)
        : at_(first), whole_(size / count), part_(unsigned(size % count)), count_(unsigned(count))
    {
    }
    int Next()
    {
        const int at = at_;
        at_ += whole_;
        rest_ += part_;
        if (rest_ >= count_) {
            rest_ -= count_;
            ++at_;
        }
        return at;
    }

private:
    int at_, whole_;
    unsigned part_, count_, rest_ = 0;
};

}  // namespace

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
    SpreadSteps column(part.left, sw, w);
    for (int& c : columns) c = column.Next();
    SpreadSteps row(part.top, sh, h);
    for (int y = 0; y < h; ++y) {
        const WORD* from = reinterpret_cast<const WORD*>(source->GetBits() + size_t(row.Next()) * source->GetStride());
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
