// CGifDecoder, the owner of one GIF library handle, and the whole-image loaders of GIF or BMP
// bytes, resources and files. Rests on the GIF library and the bitmap utilities.
#pragma once
#include <windows.h>

#include "BitmapUtil.h"
#include "GifLib.h"

class CGifDecoder {
public:
    CGifDecoder() = default;
    virtual ~CGifDecoder() { Close(); }
    CGifDecoder(const CGifDecoder&) = delete;
    CGifDecoder& operator=(const CGifDecoder&) = delete;

    // 0 when a handle was opened, 3 otherwise; a handle still open is closed first.
    int OpenFromMemory(const uint8_t* data, int size, int withSignature);
    int OpenFile(const char* path);
    void Close();

    // As the GIF library's functions of the same names; 0 without a handle.
    BOOL GetImageSize(uint32_t* width, uint32_t* height, COLORREF* colour);
    int GetGlobalColorIndexTotal(uint32_t* backgroundIndex);
    BOOL GetGlobalColorIndexData(uint8_t* buffer, int bytes);
    int GetNextImage(uint32_t* left, uint32_t* top, uint32_t* width, uint32_t* height, HBITMAP* bitmap,
                     uint32_t* transparentFlag, uint32_t* transparent, HPALETTE* palette, uint32_t* disposal,
                     uint32_t* delay);
    GifRawFrame* GetNextRawFrameData();
    HBITMAP CreateCurrentBmp();
    void Reset();

private:
    GifContext* handle = nullptr;
};

// The first frame of an opened GIF of either GIF library (CGifDecoder in the process, CGifFile
// through KOGIFTGA.dll; Int is the integer type of its GetNextImage) as a screen-compatible
// bitmap; NULL when there is none. What the library made is freed on every path.
template <class Int, class Decoder>
HBITMAP FirstGifFrameBitmap(Decoder& gif)
{
    Int left, top, width = 0, height = 0, flag, transparent, disposal, delay;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    if (gif.GetNextImage(&left, &top, &width, &height, &bitmap, &flag, &transparent, &palette, &disposal, &delay) !=
        1) {
        if (bitmap)
            ::DeleteObject(bitmap);
        if (palette)
            ::DeleteObject(palette);
        return nullptr;
    }
    return ToScreenBitmap(bitmap, palette, int(width), int(height));
}

// The first frame of a GIF, or a .bmp file image, as one bitmap; NULL for anything else.
HBITMAP CreateBitmapFromGifOrBmp(const uint8_t* data, uint32_t size);
// The same from a module's resource, or from a file when module is NULL.
HBITMAP LoadGifBitmap(HMODULE module, const char* nameOrPath, const char* type, WORD language);
