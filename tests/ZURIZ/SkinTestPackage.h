// Pictures and skin packages made by the game's skin tests: BMP files of solid or given pixels
// in memory, and a package written from named entries into a folder. Rests on Win32 and the
// foundation's package writer.
#pragma once
#include <windows.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "PackFile.h"

namespace skintest {

// A bottom-up 24-bit BMP file in memory; pixels given top row first as 0xRRGGBB.
inline std::vector<BYTE> Bmp24(int w, int h, const std::vector<DWORD>& topDown)
{
    const int row = (w * 3 + 3) & ~3;
    BITMAPFILEHEADER file = {};
    BITMAPINFOHEADER info = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + row * h;
    info.biSize = sizeof info;
    info.biWidth = w;
    info.biHeight = h;
    info.biPlanes = 1;
    info.biBitCount = 24;
    std::vector<BYTE> out(file.bfSize);
    std::memcpy(out.data(), &file, sizeof file);
    std::memcpy(out.data() + sizeof file, &info, sizeof info);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const DWORD c = topDown[size_t(y) * w + x];
            BYTE* p = out.data() + file.bfOffBits + (h - 1 - y) * row + x * 3;
            p[0] = BYTE(c), p[1] = BYTE(c >> 8), p[2] = BYTE(c >> 16);
        }
    return out;
}

inline std::vector<BYTE> SolidBmp(int w, int h, DWORD rgb) { return Bmp24(w, h, std::vector<DWORD>(size_t(w) * h, rgb)); }

inline std::vector<BYTE> Bytes(const std::string& text) { return std::vector<BYTE>(text.begin(), text.end()); }

using Entries = std::vector<std::pair<std::string, std::vector<BYTE>>>;

// Writes a new package of the entries (stored plain) at path.
inline bool WritePackage(const std::string& path, const Entries& entries)
{
    DeleteFileA(path.c_str());
    CPackFile package;
    if (!package.Open(path.c_str(), TRUE)) return false;
    for (const auto& [name, data] : entries)
        if (!package.AddEntry(name.c_str(), data.data(), DWORD(data.size()), 0, nullptr, 0, FALSE)) return false;
    package.Close();
    return true;
}

}  // namespace skintest
