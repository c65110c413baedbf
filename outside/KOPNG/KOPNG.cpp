// KOPNG.dll: PNG images decoded with stb_image into 32-bit DIB sections; the writing exports
// exist for the binding and answer failure.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

#include "BitmapUtil.h"
#include "CodecBinding.h"
#include "FileHandle.h"

#include <type_traits>

extern "C" {

// The bitmap belongs to the caller; PNG images come without a palette.
int WINAPI LoadPNGFromMem(const void* data, int size, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height)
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

int WINAPI LoadPNGFile(const char* path, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height)
{
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, &bytes)) return 0;
    return LoadPNGFromMem(bytes.data(), int(bytes.size()), bitmap, palette, width, height);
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
