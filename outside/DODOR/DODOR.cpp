// DODOR.dll: JPEG images decoded with stb_image into 32-bit DIB sections; the image-data,
// writing and handle exports exist for the binding and answer failure.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>

#include "BitmapUtil.h"
#include "CodecBinding.h"
#include "FileHandle.h"

#include <type_traits>

extern "C" {

// The bitmap belongs to the caller; JPEG images come without a palette.
int WINAPI LoadJpgFromMem(const void* data, int size, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height)
{
    if (!data || size <= 0 || !bitmap) return 0;
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(static_cast<const stbi_uc*>(data), size, &w, &h, &channels, 4);
    if (!rgba) return 0;
    *bitmap = CreateDIBSectionFromRGBA(rgba, w, h);
    stbi_image_free(rgba);
    if (!*bitmap) return 0;
    if (palette) *palette = nullptr;
    if (width) *width = w;
    if (height) *height = h;
    return 1;
}

int WINAPI LoadJpgFile(const char* path, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, &bytes)) return 0;
    return LoadJpgFromMem(bytes.data(), int(bytes.size()), bitmap, palette, width, height);
}

DWORD_PTR WINAPI LoadJpgFileImageData(DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR,
                                      DWORD_PTR)
{
    return 0;
}
DWORD_PTR WINAPI LoadJpgImageDataFromMem(DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR,
                                         DWORD_PTR, DWORD_PTR)
{
    return 0;
}
DWORD_PTR WINAPI WriteBitmapToJpeg(DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR)
{
    return 0;
}
DWORD_PTR WINAPI WriteDibToJpeg(DWORD_PTR, DWORD_PTR, DWORD_PTR) { return 0; }
DWORD_PTR WINAPI WriteDibToJpegMEM(DWORD_PTR, DWORD_PTR, DWORD_PTR) { return 0; }
DWORD_PTR WINAPI GetPointerFromHandleLock(DWORD_PTR) { return 0; }
DWORD_PTR WINAPI UnLockDataHandle(DWORD_PTR) { return 0; }
DWORD_PTR WINAPI FreeDataHandle(DWORD_PTR) { return 0; }

}  // extern "C"

static_assert(std::is_same_v<decltype(&LoadJpgFromMem), LoadImageFromMemFn>);
static_assert(std::is_same_v<decltype(&LoadJpgFile), LoadImageFileFn>);
static_assert(std::is_same_v<decltype(&LoadJpgFileImageData), Pass8Fn>);
static_assert(std::is_same_v<decltype(&LoadJpgImageDataFromMem), Pass9Fn>);
static_assert(std::is_same_v<decltype(&WriteDibToJpeg), Pass3Fn>);
static_assert(std::is_same_v<decltype(&FreeDataHandle), Pass1Fn>);
