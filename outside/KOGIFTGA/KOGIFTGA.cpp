// KOGIFTGA.dll: the GIF exports over the project's own GIF library, a handle being the
// library's context; the TGA exports exist for the binding and answer failure.
#include "CodecBinding.h"
#include "GifLib.h"

#include <type_traits>

namespace {

GifContext* Context(GifHandle handle) { return reinterpret_cast<GifContext*>(handle); }
GifHandle Handle(GifContext* context) { return reinterpret_cast<GifHandle>(context); }
uint32_t* Out(int* p) { return reinterpret_cast<uint32_t*>(p); }

}  // namespace

extern "C" {

GifHandle WINAPI LoadGifFromMem(const void* data, int size, int withSignature)
{
    return Handle(GifLoadFromMem(static_cast<const uint8_t*>(data), size, withSignature));
}

GifHandle WINAPI LoadGifFile(const char* path) { return Handle(GifLoadFile(path)); }

void WINAPI CloseGifHandle(GifHandle handle) { GifClose(Context(handle)); }

int WINAPI GetImageSize(GifHandle handle, int* width, int* height, COLORREF* colour)
{
    return GifGetImageSize(Context(handle), Out(width), Out(height), colour);
}

int WINAPI GetNextImage(GifHandle handle, int* left, int* top, int* width, int* height, HBITMAP* bitmap,
                        int* transparentFlag, int* transparent, HPALETTE* palette, int* disposal, int* delay)
{
    return GifGetNextImage(Context(handle), Out(left), Out(top), Out(width), Out(height), bitmap, Out(transparentFlag),
                           Out(transparent), palette, Out(disposal), Out(delay));
}

// The background index goes out as 16 bits: the caller's variable is a WORD.
int WINAPI GetGlobalColorIndexTotal(GifHandle handle, WORD* backgroundIndex)
{
    uint32_t index = 0;
    const int count = GifGetGlobalColorIndexTotal(Context(handle), &index);
    if (backgroundIndex)
        *backgroundIndex = WORD(index);
    return count;
}

int WINAPI GetGlobalColorIndexData(GifHandle handle, void* buffer, int bytes)
{
    return GifGetGlobalColorIndexData(Context(handle), static_cast<uint8_t*>(buffer), bytes);
}

GifRawFrame* WINAPI GetNextRawFrameData(GifHandle handle) { return GifGetNextRawFrameData(Context(handle)); }

void WINAPI Reset(GifHandle handle) { GifReset(Context(handle)); }

HBITMAP WINAPI CreateCurrentBmp(GifHandle handle) { return GifCreateCurrentBmp(Context(handle)); }

DWORD_PTR WINAPI LoadTGAFile(const char*) { return 0; }
DWORD_PTR WINAPI LoadTgaFromMem(const void*, int) { return 0; }
HBITMAP WINAPI CreateBitmapFromTGA(DWORD_PTR) { return nullptr; }
void WINAPI CloseTGAHandle(DWORD_PTR) {}
int WINAPI GetTgaWidth(DWORD_PTR) { return 0; }
int WINAPI GetTgaHeight(DWORD_PTR) { return 0; }
int WINAPI GetTgaPalNum(DWORD_PTR) { return 0; }
int WINAPI GetTgaPixelDepth(DWORD_PTR) { return 0; }
void* WINAPI GetTgaGetImageData(DWORD_PTR) { return nullptr; }
void* WINAPI GetTgaGetImagePalData(DWORD_PTR) { return nullptr; }
void* WINAPI GetTgaGetImageAlphaData(DWORD_PTR) { return nullptr; }

}  // extern "C"

// The program calls these through its own function types: they must agree.
static_assert(std::is_same_v<decltype(&LoadGifFromMem), LoadGifFromMemFn>);
static_assert(std::is_same_v<decltype(&LoadGifFile), LoadGifFileFn>);
static_assert(std::is_same_v<decltype(&CloseGifHandle), CloseGifHandleFn>);
static_assert(std::is_same_v<decltype(&GetImageSize), GetImageSizeFn>);
static_assert(std::is_same_v<decltype(&GetNextImage), GetNextImageFn>);
static_assert(std::is_same_v<decltype(&GetGlobalColorIndexTotal), GetGlobalColorIndexTotalFn>);
static_assert(std::is_same_v<decltype(&GetGlobalColorIndexData), GetGlobalColorIndexDataFn>);
static_assert(std::is_same_v<decltype(&GetNextRawFrameData), GetNextRawFrameDataFn>);
static_assert(std::is_same_v<decltype(&Reset), ResetFn>);
static_assert(std::is_same_v<decltype(&CreateCurrentBmp), CreateCurrentBmpFn>);
