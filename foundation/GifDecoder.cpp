// CGifDecoder and the GIF-or-BMP whole-image loaders.
#include "GifDecoder.h"

#include "BitmapUtil.h"
#include "FileBytes.h"

#include <cstring>

int CGifDecoder::OpenFromMemory(const uint8_t* data, int size, int withSignature)
{
    Close();
    handle = GifLoadFromMem(data, size, withSignature);
    return handle ? 0 : 3;
}

int CGifDecoder::OpenFile(const char* path)
{
    Close();
    handle = GifLoadFile(path);
    return handle ? 0 : 3;
}

void CGifDecoder::Close()
{
    if (handle) GifClose(handle);
    handle = nullptr;
}

BOOL CGifDecoder::GetImageSize(uint32_t* width, uint32_t* height, COLORREF* colour)
{
    return handle ? GifGetImageSize(handle, width, height, colour) : 0;
}

int CGifDecoder::GetGlobalColorIndexTotal(uint32_t* backgroundIndex)
{
    return handle ? GifGetGlobalColorIndexTotal(handle, backgroundIndex) : 0;
}

BOOL CGifDecoder::GetGlobalColorIndexData(uint8_t* buffer, int bytes)
{
    return handle ? GifGetGlobalColorIndexData(handle, buffer, bytes) : 0;
}

int CGifDecoder::GetNextImage(uint32_t* left, uint32_t* top, uint32_t* width, uint32_t* height, HBITMAP* bitmap,
                              uint32_t* transparentFlag, uint32_t* transparent, HPALETTE* palette, uint32_t* disposal,
                              uint32_t* delay)
{
    if (!handle) return 0;
    return GifGetNextImage(handle, left, top, width, height, bitmap, transparentFlag, transparent, palette, disposal,
                           delay);
}

GifRawFrame* CGifDecoder::GetNextRawFrameData() { return handle ? GifGetNextRawFrameData(handle) : nullptr; }

HBITMAP CGifDecoder::CreateCurrentBmp() { return handle ? GifCreateCurrentBmp(handle) : nullptr; }

void CGifDecoder::Reset()
{
    if (handle) GifReset(handle);
}

namespace {

bool IsGifSignature(const uint8_t* d) { return std::memcmp(d, "GIF8", 4) == 0 && (d[4] == '7' || d[4] == '9') && d[5] == 'a'; }

}  // namespace

HBITMAP CreateBitmapFromGifOrBmp(const uint8_t* data, uint32_t size)
{
    if (!data || size < 6) return nullptr;
    if (IsGifSignature(data)) {
        if (size > 0x7FFFFFFF) return nullptr;
        CGifDecoder gif;
        if (gif.OpenFromMemory(data, int(size), 1) != 0) return nullptr;
        uint32_t left, top, width = 0, height = 0, flag, transparent, disposal, delay;
        HBITMAP bitmap = nullptr;
        HPALETTE palette = nullptr;
        if (gif.GetNextImage(&left, &top, &width, &height, &bitmap, &flag, &transparent, &palette, &disposal, &delay) != 1) {
            return nullptr;
        }
        return ToScreenBitmap(bitmap, palette, int(width), int(height));
    }
    if (data[0] == 'B' && data[1] == 'M') return CreateBitmapFromBmpData(data, size);
    return nullptr;
}

HBITMAP LoadGifBitmap(HMODULE module, const char* nameOrPath, const char* type, WORD language)
{
    SourceBytes bytes;
    if (!LoadSourceBytes(module, nameOrPath, type, language, bytes) || bytes.size > 0xFFFFFFFF) return nullptr;
    return CreateBitmapFromGifOrBmp(bytes.data, uint32_t(bytes.size));
}
