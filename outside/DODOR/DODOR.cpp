// DODOR.dll: JPEG images decoded with stb_image into 32-bit DIB sections; the image-data,
// writing and handle exports exist for the binding and answer failure.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>

#include "CodecBinding.h"
#include "StbImageDecode.h"

#include <type_traits>

extern "C" {

int WINAPI LoadJpgFromMem(const void* data, int size, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height)
{
    return DecodeWithStb(data, size, bitmap, palette, width, height);
}

int WINAPI LoadJpgFile(const char* path, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height)
{
    return DecodeFileWithStb(path, bitmap, palette, width, height);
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
DWORD_PTR WINAPI WriteBitmapToJpeg(DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR,
                                   DWORD_PTR)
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
