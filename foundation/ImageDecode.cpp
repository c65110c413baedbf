// Format sniffing and decoding of image bytes through the codec libraries and the BMP reader.
#include "ImageDecode.h"

#include "BitmapUtil.h"
#include "CodecBinding.h"
#include "FileBytes.h"
#include "GifDecoder.h"
#include "GifFile.h"
#include "GifReader.h"

#include <cstdint>
#include <cstring>

namespace {

enum class ImageFormat { gif, png, bmp, jpeg };

// In this order; anything unrecognised is offered to the JPEG library.
ImageFormat SniffFormat(const uint8_t* d)
{
    // The six bytes assumed here are guaranteed by the size check in CreateBitmapFromImageData,
    // the caller; the tests below stay within them too.
    if (IsGifSignature(d, 6))
        return ImageFormat::gif;
    // The comparison starts at the second byte, so the first byte of the PNG signature is not
    // examined.
    if (std::memcmp(d + 1, "PNG\r\n", 5) == 0)
        return ImageFormat::png;
    if (d[0] == 'B' && d[1] == 'M')
        return ImageFormat::bmp;
    return ImageFormat::jpeg;
}

HBITMAP FirstGifFrame(const void* data, int size)
{
    CGifFile gif;
    if (gif.OpenFromMemory(data, size, 1) != 0)
        return nullptr;
    return FirstGifFrameBitmap<int>(gif);
}

// The PNG and JPEG loaders share one signature, so either can be passed as load.
HBITMAP FromCodec(decltype(&CallLoadPNGFromMem) load, const void* data, int size)
{
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    int width = 0, height = 0;
    if (!load(data, size, &bitmap, &palette, &width, &height)) {
        // A loader that fails may already have set one of the handles, so each is released if
        // present.
        if (bitmap)
            ::DeleteObject(bitmap);
        if (palette)
            ::DeleteObject(palette);
        return nullptr;
    }
    return ToScreenBitmap(bitmap, palette, width, height);
}

}  // namespace

HBITMAP CreateBitmapFromImageData(const void* data, int size)
{
    // This also turns away negative sizes before the later cast to size_t.
    if (!data || size < 6)
        return nullptr;
    // The content alone picks the decoder; no file name or resource type is consulted.
    switch (SniffFormat(static_cast<const uint8_t*>(data))) {
    case ImageFormat::gif: return FirstGifFrame(data, size);
    case ImageFormat::png: return FromCodec(CallLoadPNGFromMem, data, size);
    case ImageFormat::bmp: return CreateBitmapFromBmpData(data, size_t(size));
    case ImageFormat::jpeg: return FromCodec(CallLoadJpgFromMem, data, size);
    }
    return nullptr;
}

HBITMAP LoadImageBitmap(HMODULE module, const char* name, const char* type, WORD language)
{
    SourceBytes bytes;
    // Sizes above the largest int are refused because the cast below would turn 0x80000000
    // negative.
    if (!LoadSourceBytes(module, name, type, language, bytes) || bytes.size > 0x7FFFFFFF)
        return nullptr;
    return CreateBitmapFromImageData(bytes.data, int(bytes.size));
}
