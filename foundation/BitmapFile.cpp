// .bmp files: loading one as a bitmap, writing a packed DIB with its file header (through the
// safe replace of FileHandle.h).
#include "BitmapUtil.h"

#include <cstring>
#include <vector>

#include "FileHandle.h"

namespace {

constexpr DWORD kWritePiece = 32768;

}  // namespace

HBITMAP LoadBitmapFile(HINSTANCE instance, const char* path)
{
    if (!path)
        return nullptr;
    return static_cast<HBITMAP>(::LoadImageA(instance, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

UINT WriteBitmapFileHeader(HFILE file, const BITMAPFILEHEADER* header)
{
    const auto* bytes = reinterpret_cast<const char*>(header);
    if (::_lwrite(file, bytes, 2) != 2)
        return HFILE_ERROR;
    return ::_lwrite(file, bytes + 2, sizeof(BITMAPFILEHEADER) - 2);
}

DWORD WriteLarge(HFILE file, const void* data, DWORD size)
{
    const char* p = static_cast<const char*>(data);
    DWORD left = size;
    while (left > kWritePiece) {
        if (::_lwrite(file, p, kWritePiece) != kWritePiece)
            return 0;
        p += kWritePiece;
        left -= kWritePiece;
    }
    if (left && ::_lwrite(file, p, left) != left)
        return 0;
    return size;
}

void FreeGlobal(HGLOBAL block)
{
    if (block)
        ::GlobalFree(block);
}

// The file is assembled in memory and put in place through WriteFileReplacing, so a failed
// write leaves the old file of that name whole.
BOOL WritePackedDibFile(const char* path, const void* packedDib, size_t size, DWORD bitsOffset)
{
    if (!path || !packedDib || size > 0x7FFFFFFF - sizeof(BITMAPFILEHEADER))
        return FALSE;
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;  // "BM"
    header.bfSize = DWORD(size + sizeof(BITMAPFILEHEADER));
    header.bfOffBits = DWORD(sizeof(BITMAPFILEHEADER) + bitsOffset);
    std::vector<BYTE> bytes(header.bfSize);
    std::memcpy(bytes.data(), &header, sizeof header);
    std::memcpy(bytes.data() + sizeof header, packedDib, size);
    return WriteFileReplacing(path, bytes.data(), DWORD(bytes.size()));
}

BOOL WriteDibFile(const char* path, HGLOBAL dib)
{
    if (!path || !dib)
        return FALSE;
    const SIZE_T size = ::GlobalSize(dib);
    const auto* info = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(dib));
    if (!info)
        return FALSE;
    const BOOL written =
        size >= sizeof(BITMAPINFOHEADER) && WritePackedDibFile(path, info, size, info->biSize + DibPaletteSize(info));
    ::GlobalUnlock(dib);
    return written;
}
