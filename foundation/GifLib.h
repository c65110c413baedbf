// The GIF library: ten C-style operations on a GifContext handle, the same as the exports of
// the GIF codec library, delivering frames as 8-bit DIB sections with palettes or as raw
// index records. Rests on the portable CGifReader and on Win32 GDI.
#pragma once
#include <windows.h>

#include <cstdint>

struct GifContext;

// A frame undecoded into a bitmap. The caller owns the record (delete), the index data
// (free) and the palette (DeleteObject). Fourteen 32-bit fields on the 32-bit platform.
struct GifRawFrame {
    uint32_t recordSize;  // sizeof(GifRawFrame)
    uint32_t left, top;
    uint32_t width, height;
    uint32_t stride;
    uint32_t transparentFlag;
    uint32_t transparentIndex;
    uint32_t delay;  // milliseconds; 50 when the frame gives none
    uint32_t disposal;
    uint32_t dataSize;        // stride * height
    uint32_t paletteEntries;  // of the local colour table, 0 without one
    HPALETTE palette;         // the local colour table, or NULL
    uint8_t* indices;         // top-down rows of stride bytes
};
static_assert(sizeof(GifRawFrame) == 12 * 4 + 2 * sizeof(void*));

// withSignature: the data begins with "GIF87a"/"GIF89a" (0: at the logical screen descriptor).
GifContext* GifLoadFromMem(const uint8_t* data, int size, int withSignature);
GifContext* GifLoadFile(const char* path);
// Frees the context; bitmaps, palettes and records already handed out stay with their owners.
void GifClose(GifContext* context);
// The logical screen size and background colour; FALSE, with nothing written, when the stream
// holds no data behind its header and global table.
BOOL GifGetImageSize(GifContext* context, uint32_t* width, uint32_t* height, COLORREF* colour);
int GifGetGlobalColorIndexTotal(GifContext* context, uint32_t* backgroundIndex);
BOOL GifGetGlobalColorIndexData(GifContext* context, uint8_t* buffer, int bytes);
// 1: a frame delivered (bitmap and palette then belong to the caller), 2: no frame left, 0: an
// error. With a palette pointer, *transparent becomes the colour of the transparent index.
int GifGetNextImage(GifContext* context, uint32_t* left, uint32_t* top, uint32_t* width, uint32_t* height,
                    HBITMAP* bitmap, uint32_t* transparentFlag, uint32_t* transparent, HPALETTE* palette,
                    uint32_t* disposal, uint32_t* delay);
GifRawFrame* GifGetNextRawFrameData(GifContext* context);
void GifReset(GifContext* context);
// The current frame as an 8-bit top-down DIB section; it takes the frame's index rows.
HBITMAP GifCreateCurrentBmp(GifContext* context);
