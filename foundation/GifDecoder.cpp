// CGifDecoder and the GIF-or-BMP whole-image loaders.
#include "GifDecoder.h"

#include "BitmapUtil.h"
#include "FileBytes.h"
#include "GifReader.h"

#include <cstring>

// Gives 0 on success and 3 on failure. The earlier image is closed first, so a failed open leaves
// no image behind, and the other methods then answer 0 or null.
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

// Clearing the handle makes a second Close do nothing and keeps later calls from using a closed
// image.
void CGifDecoder::Close()
{
    if (handle)
        GifClose(handle);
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
    // With no image open none of the outputs is written, so callers must test the result before
    // reading them.
    if (!handle)
        return 0;
    return GifGetNextImage(handle, left, top, width, height, bitmap, transparentFlag, transparent, palette, disposal,
                           delay);
}

GifRawFrame* CGifDecoder::GetNextRawFrameData() { return handle ? GifGetNextRawFrameData(handle) : nullptr; }

HBITMAP CGifDecoder::CreateCurrentBmp() { return handle ? GifCreateCurrentBmp(handle) : nullptr; }

void CGifDecoder::Reset()
{
    if (handle)
        GifReset(handle);
}

// The leading bytes choose the decoder, whatever the file is called; data that is neither kind
// gives null. The minimum of 6 bytes also covers the two read for the BMP test.
HBITMAP CreateBitmapFromGifOrBmp(const uint8_t* data, uint32_t size)
{
    if (!data || size < 6)
        return nullptr;
    if (IsGifSignature(data, size)) {
        // OpenFromMemory takes an int: a size of 0x80000000 would turn negative in the cast.
        if (size > 0x7FFFFFFF)
            return nullptr;
        CGifDecoder gif;
        if (gif.OpenFromMemory(data, int(size), 1) != 0)
            return nullptr;
        return FirstGifFrameBitmap<uint32_t>(gif);
    }
    if (data[0] == 'B' && data[1] == 'M')
        return CreateBitmapFromBmpData(data, size);
    return nullptr;
}

HBITMAP LoadGifBitmap(HMODULE module, const char* nameOrPath, const char* type, WORD language)
{
    // Must outlive the call below, which reads the image through bytes.data.
    SourceBytes bytes;
    // The size is tested before it is narrowed: 0x100000010 would otherwise be cut to 0x10.
    if (!LoadSourceBytes(module, nameOrPath, type, language, bytes) || bytes.size > 0xFFFFFFFF)
        return nullptr;
    return CreateBitmapFromGifOrBmp(bytes.data, uint32_t(bytes.size));
}
