// KOPNG.dll: PNG images decoded with stb_image into 32-bit DIB sections; the writing exports
// exist for the binding and answer failure.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

#include "CodecBinding.h"
#include "StbImageDecode.h"

#include <type_traits>

extern "C" {

int WINAPI LoadPNGFromMem(const void* data, int size, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height)
{
    return DecodeWithStb(data, size, bitmap, palette, width, height);
}

int WINAPI LoadPNGFile(const char* path, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height)
{
    return DecodeFileWithStb(path, bitmap, palette, width, height);
}

DWORD_PTR WINAPI WriteBmpToPNGMem(DWORD_PTR, DWORD_PTR) { return 0; }
DWORD_PTR WINAPI WriteBmpToPNGFile(DWORD_PTR, DWORD_PTR) { return 0; }
DWORD_PTR WINAPI WriteImageDataToPNGMem(DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR, DWORD_PTR)
{
    return 0;
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&LoadPNGFromMem), LoadImageFromMemFn>);
static_assert(std::is_same_v<decltype(&LoadPNGFile), LoadImageFileFn>);
static_assert(std::is_same_v<decltype(&WriteBmpToPNGMem), Pass2Fn>);
static_assert(std::is_same_v<decltype(&WriteImageDataToPNGMem), Pass7Fn>);
