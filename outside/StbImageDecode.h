// The image decoding the stb-based codec stand-ins share: bytes or a file into a 32-bit DIB
// section. Include after <stb_image.h>, which each DLL compiles for its one format.
#pragma once
#include "BitmapUtil.h"
#include "FileHandle.h"

#include <windows.h>

#include <vector>

// The bitmap belongs to the caller; these formats come without a palette. 1 on success.
inline int DecodeWithStb(const void* data, int size, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height)
{
    if (!data || size <= 0 || !bitmap)
        return 0;
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(static_cast<const stbi_uc*>(data), size, &w, &h, &channels, 4);
    if (!rgba)
        return 0;
    *bitmap = CreateDIBSectionFromRGBA(rgba, w, h);
    stbi_image_free(rgba);
    if (!*bitmap)
        return 0;
    if (palette)
        *palette = nullptr;
    if (width)
        *width = w;
    if (height)
        *height = h;
    return 1;
}

inline int DecodeFileWithStb(const char* path, HBITMAP* bitmap, HPALETTE* palette, int* width, int* height)
{
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(path, &bytes))
        return 0;
    return DecodeWithStb(bytes.data(), int(bytes.size()), bitmap, palette, width, height);
}
