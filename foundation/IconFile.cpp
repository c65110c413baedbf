// The .ico file format: icons from .ico bytes, .ico writing and appending, and icon groups
// of other modules extracted to .ico files.
//
// File layout (little-endian): ICONDIR {u16 reserved 0, u16 type 1, u16 count}; count
// ICONDIRENTRY {u8 width, u8 height, u8 colours, u8 0, u16 planes, u16 bit count, u32 image
// bytes, u32 image offset}; then the images, each a BITMAPINFOHEADER of twice the icon's
// height, its colour table, the colour (XOR) pixels and the 1-bit mask (AND) pixels. A group
// resource (RT_GROUP_ICON) has 14-byte entries ending in the u16 id of an RT_ICON resource
// in place of the offset.
#include "IconUtils.h"

#include "FileBytes.h"
#include "FileHandle.h"
#include "FileHelpers.h"
#include "GdiHandles.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

#pragma pack(push, 1)
struct IconDirHeader {
    uint16_t reserved;
    uint16_t type;
    uint16_t count;
};
struct IconDirEntry {
    uint8_t width;
    uint8_t height;
    uint8_t colourCount;
    uint8_t reserved;
    uint16_t planes;
    uint16_t bitCount;
    uint32_t bytes;
    uint32_t offset;
};
struct GroupIconEntry {
    uint8_t width;
    uint8_t height;
    uint8_t colourCount;
    uint8_t reserved;
    uint16_t planes;
    uint16_t bitCount;
    uint32_t bytes;
    uint16_t id;
};
#pragma pack(pop)
static_assert(sizeof(IconDirHeader) == 6);
static_assert(sizeof(IconDirEntry) == 16);
static_assert(sizeof(GroupIconEntry) == 14);

constexpr uint16_t kIconType = kIconFileType;
constexpr DWORD kIconVersion = 0x30000;
constexpr size_t kInfoHeaderSize = sizeof(BITMAPINFOHEADER);

struct ModuleFreer {
    void operator()(HMODULE m) const { ::FreeLibrary(m); }
};
using DataModule = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer>;

// Files are assembled in memory and written in one piece through WriteFileReplacing, so a
// failed write never leaves a half-written icon file.
void AppendBytes(std::vector<BYTE>& out, const void* data, size_t size)
{
    const BYTE* bytes = static_cast<const BYTE*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

template <class T>
void AppendRecord(std::vector<BYTE>& out, const T& record)
{
    AppendBytes(out, &record, sizeof record);
}

BOOL WriteWhole(const char* path, const std::vector<BYTE>& bytes)
{
    return bytes.size() <= MAXDWORD && WriteFileReplacing(path, bytes.data(), DWORD(bytes.size()));
}

// A bitmap as a packed DIB in the display's terms: the header with room for its colour
// table (16- and 32-bit pixels as plain BI_RGB), and the pixels.
struct Dib {
    std::vector<BYTE> header;
    std::vector<BYTE> pixels;
    const BITMAPINFOHEADER& Info() const { return *reinterpret_cast<const BITMAPINFOHEADER*>(header.data()); }
};

bool ReadDib(HBITMAP bitmap, Dib& out)
{
    if (!bitmap)
        return false;
    HDC display = ::CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    if (!display)
        return false;
    // Room for the masks or colours GetDIBits may add after the header.
    std::vector<BYTE> probe(kInfoHeaderSize + 256 * sizeof(RGBQUAD), 0);
    auto* info = reinterpret_cast<BITMAPINFOHEADER*>(probe.data());
    info->biSize = kInfoHeaderSize;
    bool ok = ::GetDIBits(display, bitmap, 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(info), DIB_RGB_COLORS) != 0;
    if (ok) {
        DWORD entries = info->biClrUsed ? info->biClrUsed : (info->biBitCount <= 8 ? 1u << info->biBitCount : 0);
        if (entries > 256)
            entries = 256;
        out.header.assign(kInfoHeaderSize + entries * sizeof(RGBQUAD), 0);
        auto* h = reinterpret_cast<BITMAPINFOHEADER*>(out.header.data());
        std::memcpy(h, info, kInfoHeaderSize);
        if (h->biBitCount == 16 || h->biBitCount == 32)
            h->biCompression = BI_RGB;
        LONG lines = h->biHeight < 0 ? -h->biHeight : h->biHeight;
        DWORD rowBytes = ((DWORD(h->biWidth) * h->biBitCount + 31) / 32) * 4;
        h->biSizeImage = rowBytes * DWORD(lines);
        out.pixels.assign(h->biSizeImage, 0);
        ok = ::GetDIBits(display, bitmap, 0, UINT(lines), out.pixels.data(), reinterpret_cast<BITMAPINFO*>(h),
                         DIB_RGB_COLORS) != 0;
    }
    ::DeleteDC(display);
    return ok;
}

// One icon as the image bytes of a .ico file and its directory entry (offset still 0).
struct IconImage {
    IconDirEntry entry = {};
    std::vector<BYTE> bytes;
};

bool MakeIconImage(HICON icon, IconImage& out)
{
    ICONINFO info = {};
    if (!icon || !::GetIconInfo(icon, &info))
        return false;
    GdiObject<HBITMAP> colour(info.hbmColor), mask(info.hbmMask);
    Dib colourDib, maskDib;
    if (!ReadDib(info.hbmColor, colourDib) || !ReadDib(info.hbmMask, maskDib))
        return false;

    const BITMAPINFOHEADER& c = colourDib.Info();
    unsigned product = unsigned(c.biPlanes) * c.biBitCount;
    out.entry.width = BYTE(c.biWidth);
    out.entry.height = BYTE(c.biHeight);
    out.entry.colourCount = product < 8 ? BYTE(1u << product) : 0;
    out.entry.planes = c.biPlanes;
    out.entry.bitCount = c.biBitCount;

    out.bytes = colourDib.header;
    reinterpret_cast<BITMAPINFOHEADER*>(out.bytes.data())->biHeight = c.biHeight * 2;
    out.bytes.insert(out.bytes.end(), colourDib.pixels.begin(), colourDib.pixels.end());
    out.bytes.insert(out.bytes.end(), maskDib.pixels.begin(), maskDib.pixels.end());
    out.entry.bytes = uint32_t(out.bytes.size());
    return true;
}

// An existing .ico file's directory and the image data after it, read whole.
struct ExistingIcons {
    std::vector<IconDirEntry> entries;
    std::vector<BYTE> images;
};

enum class ReadResult { Missing, Read, Failed };

ReadResult ReadExistingIcons(const char* path, ExistingIcons& out)
{
    if (!PathExists(path))
        return ReadResult::Missing;
    std::vector<BYTE> data;
    if (!ReadFileBytes(path, &data))
        return ReadResult::Failed;
    // A file of six bytes or less holds no image and is started afresh.
    if (data.size() <= sizeof(IconDirHeader))
        return ReadResult::Read;

    IconDirHeader header;
    std::memcpy(&header, data.data(), sizeof header);
    size_t directoryEnd = sizeof header + size_t(header.count) * sizeof(IconDirEntry);
    if (header.reserved != 0 || header.type != kIconType || directoryEnd > data.size())
        return ReadResult::Failed;
    out.entries.resize(header.count);
    if (header.count)
        std::memcpy(out.entries.data(), data.data() + sizeof header, header.count * sizeof(IconDirEntry));
    out.images.assign(data.begin() + std::ptrdiff_t(directoryEnd), data.end());
    return ReadResult::Read;
}

// The old file's icons with one more: its directory, the old images, then the new one.
std::vector<BYTE> AppendedIconFile(const ExistingIcons& old, IconImage& added)
{
    std::vector<BYTE> out;
    IconDirHeader header = {0, kIconType, uint16_t(old.entries.size() + 1)};
    AppendRecord(out, header);
    for (IconDirEntry e : old.entries) {
        e.offset += sizeof(IconDirEntry);  // the directory grows by one entry
        AppendRecord(out, e);
    }
    // The new image goes where it is really written: after all the old image data.
    added.entry.offset = uint32_t(sizeof header + header.count * sizeof(IconDirEntry) + old.images.size());
    AppendRecord(out, added.entry);
    AppendBytes(out, old.images.data(), old.images.size());
    AppendBytes(out, added.bytes.data(), added.bytes.size());
    return out;
}

}  // namespace

bool FirstIconFileImage(const BYTE* data, DWORD size, WORD type, IconFileImage* image)
{
    if (!data || size < sizeof(IconDirHeader) + sizeof(IconDirEntry))
        return false;
    IconDirHeader header;
    std::memcpy(&header, data, sizeof header);
    if (header.reserved != 0 || header.type != type || header.count == 0)
        return false;
    IconDirEntry first;
    std::memcpy(&first, data + sizeof header, sizeof first);
    if (first.offset > size || first.bytes > size - first.offset || first.bytes < kInfoHeaderSize)
        return false;
    *image = IconFileImage{data + first.offset, first.bytes, first.width, first.height, first.planes, first.bitCount};
    return true;
}

HICON CreateIconFromIcoData(const BYTE* data, DWORD size)
{
    IconFileImage first;
    if (!FirstIconFileImage(data, size, kIconType, &first))
        return nullptr;

    BYTE* image = const_cast<BYTE*>(first.bytes);
    BITMAPINFOHEADER imageHeader;
    std::memcpy(&imageHeader, image, sizeof imageHeader);
    // A PNG image has no bitmap header to take the size from; its entry has it (0 = 256).
    bool bitmapImage = imageHeader.biSize == kInfoHeaderSize;
    int width = bitmapImage ? imageHeader.biWidth : (first.width ? first.width : 256);
    int height = bitmapImage ? imageHeader.biHeight / 2 : (first.height ? first.height : 256);
    HICON icon = ::CreateIconFromResourceEx(image, first.size, TRUE, kIconVersion, width, height, LR_DEFAULTCOLOR);
    if (!icon && imageHeader.biBitCount != 16)
        icon = ::CreateIconFromResource(image, first.size, TRUE, kIconVersion);
    return icon;
}

BOOL WriteIconFile(HICON icon, const char* path)
{
    IconImage image;
    if (!path || !MakeIconImage(icon, image))
        return FALSE;
    IconDirHeader header = {0, kIconType, 1};
    image.entry.offset = sizeof header + sizeof(IconDirEntry);
    std::vector<BYTE> out;
    AppendRecord(out, header);
    AppendRecord(out, image.entry);
    AppendBytes(out, image.bytes.data(), image.bytes.size());
    return WriteWhole(path, out);
}

BOOL SaveIconToFile(HICON icon, const char* path, BOOL append)
{
    if (!append)
        return WriteIconFile(icon, path);
    IconImage image;
    if (!path || !MakeIconImage(icon, image))
        return FALSE;
    ExistingIcons old;
    if (ReadExistingIcons(path, old) == ReadResult::Failed || old.entries.size() >= 0xFFFF)
        return FALSE;
    return WriteWhole(path, AppendedIconFile(old, image));
}

BOOL ExtractIconGroupToFile(const char* modulePath, LPCSTR name, const char* outPath)
{
    if (!modulePath || !outPath)
        return FALSE;
    DataModule module(::LoadLibraryExA(modulePath, nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!module)
        return FALSE;
    HMODULE m = module.get();
    auto resourceBytes = [m](LPCSTR resName, LPCSTR type, DWORD* size) -> const BYTE* {
        const ResourceBytes bytes = ResourceBytesOf(m, ::FindResourceA(m, resName, type));
        *size = bytes.size;
        return bytes.data;
    };

    DWORD groupSize = 0;
    const BYTE* group = resourceBytes(name, MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */, &groupSize);
    if (!group || groupSize < sizeof(IconDirHeader))
        return FALSE;
    IconDirHeader header;
    std::memcpy(&header, group, sizeof header);
    if (header.count == 0 || sizeof header + size_t(header.count) * sizeof(GroupIconEntry) > groupSize)
        return FALSE;

    // Every image is found before the file is made.
    std::vector<IconDirEntry> entries(header.count);
    std::vector<const BYTE*> images(header.count);
    uint32_t offset = uint32_t(sizeof header + header.count * sizeof(IconDirEntry));
    for (size_t i = 0; i < header.count; ++i) {
        GroupIconEntry g;
        std::memcpy(&g, group + sizeof header + i * sizeof g, sizeof g);
        DWORD imageSize = 0;
        images[i] = resourceBytes(MAKEINTRESOURCEA(g.id), MAKEINTRESOURCEA(3) /* RT_ICON */, &imageSize);
        if (!images[i] || imageSize == 0)
            return FALSE;
        std::memcpy(&entries[i], &g, 12);
        entries[i].bytes = imageSize;  // what is written, so the offsets always hold
        entries[i].offset = offset;
        offset += imageSize;
    }

    std::vector<BYTE> out;
    AppendRecord(out, header);
    for (const IconDirEntry& e : entries) AppendRecord(out, e);
    for (size_t i = 0; i < images.size(); ++i) AppendBytes(out, images[i], entries[i].bytes);
    return WriteWhole(outPath, out);
}

BOOL CALLBACK CollectResourceName(HMODULE, LPCSTR, LPSTR name, LONG_PTR param)
{
    auto* names = reinterpret_cast<CResourceNameList*>(param);
    if (!names)
        return TRUE;
    LPSTR stored = name;
    if (!IS_INTRESOURCE(name)) {
        stored = static_cast<LPSTR>(std::malloc(std::strlen(name) + 1));
        if (!stored)
            return FALSE;
        std::strcpy(stored, name);
    }
    try {
        names->AddTail(stored);
    } catch (const CMemoryException&) {
        if (!IS_INTRESOURCE(stored))
            std::free(stored);
        return FALSE;  // ends the enumeration, which then reports failure
    }
    return TRUE;
}

void FreeResourceNames(CResourceNameList& names)
{
    while (!names.IsEmpty()) {
        LPSTR name = names.RemoveHead();
        if (!IS_INTRESOURCE(name))
            std::free(name);
    }
}

BOOL ExtractIconToFile(const char* modulePath, int index, const char* outPath)
{
    if (!modulePath || !outPath)
        return FALSE;
    CResourceNameList names;
    BOOL listed;
    {
        DataModule module(::LoadLibraryExA(modulePath, nullptr, LOAD_LIBRARY_AS_DATAFILE));
        if (!module)
            return FALSE;
        listed = ::EnumResourceNamesA(module.get(), MAKEINTRESOURCEA(14) /* RT_GROUP_ICON */, CollectResourceName,
                                      LONG_PTR(&names));
    }
    BOOL result = FALSE;
    if (listed && index >= 0 && index < names.GetCount())
        result = ExtractIconGroupToFile(modulePath, names.GetAt(names.FindIndex(index)), outPath);
    FreeResourceNames(names);
    return result;
}
