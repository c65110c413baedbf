// CheckPackedDib: the header's fields in the order GDI reads them, every size in 64 bits.
//   0 biSize  4 biWidth  8 biHeight  12 biPlanes  14 biBitCount  16 biCompression
//   20 biSizeImage  24, 28 resolution  32 biClrUsed  36 biClrImportant  (40 bytes)
//   40 red, green, blue masks (inside headers of 52 bytes and more, else behind the header)
#include "PackedDib.h"

#include "ByteOrder.h"

namespace {

constexpr uint32_t kInfoHeader = 40;
constexpr uint32_t kRgb = 0, kBitfields = 3;
constexpr uint32_t kMaxColours = 256;

bool IsPackedDibDepth(uint16_t bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Three masks, each non-zero, within the pixel and apart from the others.
bool MasksUsable(const uint8_t* masks, uint16_t bits)
{
    const uint64_t limit = bits == 32 ? 0xFFFFFFFFull : (1ull << bits) - 1;
    uint32_t seen = 0;
    for (int i = 0; i < 3; ++i) {
        const uint32_t m = LoadU32(masks + 4 * i);
        if (m == 0 || m > limit || (m & seen))
            return false;
        seen |= m;
    }
    return true;
}

}  // namespace

bool CheckPackedDib(const uint8_t* block, size_t size, size_t bitsOffset, PackedDibLayout* layout)
{
    if (!block || !layout || size < kInfoHeader)
        return false;
    PackedDibLayout l;
    l.headerSize = LoadU32(block);
    if (l.headerSize < kInfoHeader || l.headerSize > size)
        return false;
    l.width = LoadI32(block + 4);
    l.height = LoadI32(block + 8);
    const uint16_t planes = LoadU16(block + 12);
    l.bitCount = LoadU16(block + 14);
    l.compression = LoadU32(block + 16);
    const uint32_t clrUsed = LoadU32(block + 32);
    if (l.width <= 0 || l.height == 0 || l.height == INT32_MIN || planes != 1)
        return false;
    if (!IsPackedDibDepth(l.bitCount))
        return false;
    const bool bitfields = l.compression == kBitfields;
    if (l.compression != kRgb && !(bitfields && (l.bitCount == 16 || l.bitCount == 32)))
        return false;

    if (l.bitCount <= 8) {
        if (clrUsed > (1u << l.bitCount))
            return false;
        l.colours = clrUsed ? clrUsed : 1u << l.bitCount;
    } else {
        if (clrUsed > kMaxColours)
            return false;
        l.colours = clrUsed;
    }
    if (bitfields) {
        const size_t maskAt = kInfoHeader;
        l.maskBytes = l.headerSize == kInfoHeader ? 12 : 0;
        if (l.headerSize != kInfoHeader && l.headerSize < kInfoHeader + 12)
            return false;
        if (maskAt + 12 > size || !MasksUsable(block + maskAt, l.bitCount))
            return false;
    }
    l.tableOffset = size_t(l.headerSize) + l.maskBytes;
    const uint64_t tableEnd = uint64_t(l.tableOffset) + uint64_t(l.colours) * 4;
    if (tableEnd > size)
        return false;
    if (bitsOffset == 0)
        bitsOffset = size_t(tableEnd);
    if (bitsOffset < tableEnd || bitsOffset > size)
        return false;
    l.bitsOffset = bitsOffset;

    const uint64_t rows = l.height < 0 ? uint64_t(-int64_t(l.height)) : uint64_t(l.height);
    const uint64_t rowBytes = (uint64_t(l.width) * l.bitCount + 31) / 32 * 4;
    const uint64_t image = rowBytes * rows;
    if (image > kMaxPackedDibImage || image > size - bitsOffset)
        return false;
    l.rowBytes = size_t(rowBytes);
    l.imageBytes = size_t(image);
    *layout = l;
    return true;
}
