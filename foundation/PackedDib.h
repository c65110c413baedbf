// The one check of a packed DIB before GDI reads it: a BITMAPINFOHEADER (or a later version),
// the three bit-field masks a 40-byte header is followed by, the colour table and the rows, all
// inside the block. Portable: bytes in memory, no Windows header.
#pragma once
#include <cstddef>
#include <cstdint>

// Where the header, colour table, masks and pixels of a checked packed DIB lie, as byte offsets
// into its block.
struct PackedDibLayout {
    uint32_t headerSize = 0;  // biSize: 40, or a later header's size
    int32_t width = 0;
    int32_t height = 0;        // negative: rows top-down
    uint16_t bitCount = 0;     // 1, 4, 8, 16, 24 or 32
    uint32_t compression = 0;  // 0 (BI_RGB) or 3 (BI_BITFIELDS, 16 and 32 bits only)
    uint32_t colours = 0;      // entries of the colour table (RGBQUADs)
    uint32_t maskBytes = 0;    // 12 when the masks follow a 40-byte header, else 0
    size_t tableOffset = 0;    // headerSize + maskBytes
    size_t bitsOffset = 0;     // the first row
    size_t rowBytes = 0;
    size_t imageBytes = 0;  // rowBytes * rows
};

// Larger images overflow the 32-bit image size of a DIB header.
constexpr uint64_t kMaxPackedDibImage = 0x7FFFFFFF;

// Checks the packed DIB in block[0, size). bitsOffset 0: the rows follow the colour table (a
// packed DIB as resources hold it); otherwise the rows start there (the offset a .bmp file's
// header gives, less the file header), which must not lie inside the header or table.
// Refused: a cut header, a core (12-byte) header, planes other than 1, a width of 0 or less, a
// height of 0, a depth of 2 or one not in the list, compression other than those above, more
// colours than the depth has (or above 256), masks that are zero or overlap, and a table or
// rows reaching past the block. FALSE with *layout untouched when refused.
bool CheckPackedDib(const uint8_t* block, size_t size, size_t bitsOffset, PackedDibLayout* layout);
