// Pictures and skin packages made by the game's skin tests: BMP files of solid or given pixels
// in memory, a package written from named entries into a folder, a package's entries read
// back, and a skin opened from its package as a view loads it. Rests on Win32 and the
// foundation's package reader and writer.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "IniFile.h"
#include "PackFile.h"
#include "TempFolder.h"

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

inline std::vector<BYTE> SolidBmp(int w, int h, DWORD rgb)
{
    return Bmp24(w, h, std::vector<DWORD>(size_t(w) * h, rgb));
}

inline std::vector<BYTE> Bytes(const std::string& text) { return std::vector<BYTE>(text.begin(), text.end()); }

using Entries = std::vector<std::pair<std::string, std::vector<BYTE>>>;

// Writes a new package of the entries (stored plain) at path.
inline bool WritePackage(const std::string& path, const Entries& entries)
{
    DeleteFileA(path.c_str());
    CPackFile package;
    if (!package.Open(path.c_str(), TRUE))
        return false;
    for (const auto& [name, data] : entries)
        if (!package.AddEntry(name.c_str(), data.data(), DWORD(data.size()), 0, nullptr, 0, FALSE))
            return false;
    package.Close();
    return true;
}

// Every entry of the package at path; empty when it cannot be read.
inline Entries ReadPackage(const std::string& path)
{
    Entries entries;
    CPackFile package;
    if (!package.Open(path.c_str(), FALSE))
        return entries;
    PackPosition position = package.GetFirstEntryPosition();
    while (position) {
        PackEntryInfo* info = package.GetNextEntry(&position);
        if (!info)
            continue;
        BYTE* data = nullptr;
        DWORD size = 0;
        if (package.ReadEntry(info->name, &data, &size, nullptr, nullptr))
            entries.push_back({info->name, std::vector<BYTE>(data, data + size)});
        std::free(data);
        std::free(info);
    }
    return entries;
}

// The entry's bytes as text; empty when the entries have no such name.
inline std::string EntryText(const Entries& entries, const std::string& name)
{
    for (const auto& [entry, data] : entries)
        if (entry == name)
            return std::string(data.begin(), data.end());
    return {};
}

// The text with its first from replaced by to (unchanged without one), as a skin's INI is edited.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// A skin as a view's LoadSkin takes it: a package of Skin.ini (the INI text) and the entries
// written into a scratch folder and opened, and the same INI text loaded.
class PackedSkin {
public:
    PackedSkin(const std::string& packageName, Entries entries, const std::string& iniText)
    {
        entries.insert(entries.begin(), {"Skin.ini", Bytes(iniText)});
        EXPECT_TRUE(WritePackage(folder / packageName, entries));
        EXPECT_TRUE(package.Open((folder / packageName).c_str(), FALSE));
        EXPECT_TRUE(ini.LoadFromMemory(iniText.data(), iniText.size()));
    }
    TempFolder folder;
    CPackFile package;
    CIniFile ini;
};

}  // namespace skintest
