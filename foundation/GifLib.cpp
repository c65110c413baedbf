// The GIF library over CGifReader: contexts, palettes and bitmaps of frames, raw frame records.
// Each context decodes on its own, so different threads may use different contexts.
#include "GifLib.h"

#include "BitmapUtil.h"
#include "FileHandle.h"
#include "GdiHandles.h"
#include "GifReader.h"

#include <cstring>
#include <new>

struct GifContext {
    CGifReader reader;
    GifFrame frame;
    // The palette of the current frame; it belongs to whoever it was delivered to.
    HPALETTE palette = nullptr;
    uint32_t paletteEntries = 0;
};

namespace {

HPALETTE CreatePaletteFromTable(const GifPalette& table)
{
    if (table.count == 0)
        return nullptr;
    struct {
        WORD version, entries;
        PALETTEENTRY entry[256];
    } logical{0x300, WORD(table.count), {}};
    for (uint32_t i = 0; i < table.count; ++i)
        logical.entry[i] = {table.rgb[3 * i], table.rgb[3 * i + 1], table.rgb[3 * i + 2], 0};
    return ::CreatePalette(reinterpret_cast<LOGPALETTE*>(&logical));
}

// Palette-based screens lend their system palette to frames without a colour table; other
// screens have none, and such frames cannot be shown.
HPALETTE CreateSystemPalette(uint32_t* entries)
{
    GifPalette table;
    PALETTEENTRY system[256] = {};
    ScreenDC screen;
    table.count = screen ? ::GetSystemPaletteEntries(screen, 0, 256, system) : 0;
    for (uint32_t i = 0; i < table.count; ++i) {
        table.rgb[3 * i] = system[i].peRed;
        table.rgb[3 * i + 1] = system[i].peGreen;
        table.rgb[3 * i + 2] = system[i].peBlue;
    }
    *entries = table.count;
    return CreatePaletteFromTable(table);
}

// The step shared by both ways of taking a frame: the next frame's fields and index rows.
GifStep ReadNextFrame(GifContext* context)
{
    context->palette = nullptr;
    context->paletteEntries = 0;
    return context->reader.ReadFrame(context->frame);
}

}  // namespace

GifContext* GifLoadFromMem(const uint8_t* data, int size, int withSignature)
{
    if (!data || size <= 0)
        return nullptr;
    auto* context = new (std::nothrow) GifContext;
    if (!context)
        return nullptr;
    if (!context->reader.Open(data, size_t(size), withSignature != 0)) {
        delete context;
        return nullptr;
    }
    return context;
}

GifContext* GifLoadFile(const char* path)
{
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, &bytes) || bytes.empty())
        return nullptr;
    return GifLoadFromMem(bytes.data(), int(bytes.size()), 1);
}

void GifClose(GifContext* context) { delete context; }

BOOL GifGetImageSize(GifContext* context, uint32_t* width, uint32_t* height, COLORREF* colour)
{
    // A stream that ends behind its screen descriptor and colour table has no image to size.
    if (!context || !context->reader.HasData())
        return FALSE;
    const CGifReader& reader = context->reader;
    if (width)
        *width = reader.ScreenWidth();
    if (height)
        *height = reader.ScreenHeight();
    if (colour) {
        const GifPalette& table = reader.GlobalTable();
        const uint32_t i = reader.BackgroundIndex();
        *colour = i < table.count ? PALETTERGB(table.rgb[3 * i], table.rgb[3 * i + 1], table.rgb[3 * i + 2]) : 0;
    }
    return TRUE;
}

int GifGetGlobalColorIndexTotal(GifContext* context, uint32_t* backgroundIndex)
{
    if (!context)
        return 0;
    if (backgroundIndex)
        *backgroundIndex = context->reader.BackgroundIndex();
    return int(context->reader.GlobalTable().count);
}

BOOL GifGetGlobalColorIndexData(GifContext* context, uint8_t* buffer, int bytes)
{
    if (!context || !buffer)
        return FALSE;
    const GifPalette& table = context->reader.GlobalTable();
    if (bytes < 0 || uint32_t(bytes) < 3 * table.count)
        return FALSE;
    std::memcpy(buffer, table.rgb, 3 * table.count);
    return TRUE;
}

HBITMAP GifCreateCurrentBmp(GifContext* context)
{
    if (!context || !context->frame.pixels || !context->palette)
        return nullptr;
    GifFrame& frame = context->frame;
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info{};
    PALETTEENTRY entries[256] = {};
    const uint32_t count = context->paletteEntries;
    if (count == 0 || count > 256 || ::GetPaletteEntries(context->palette, 0, count, entries) < count)
        return nullptr;
    for (uint32_t i = 0; i < count; ++i) info.colours[i] = {entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = LONG(frame.width);
    info.header.biHeight = -LONG(frame.height);
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biCompression = BI_RGB;
    info.header.biClrUsed = info.header.biClrImportant = count;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSectionOnScreen(reinterpret_cast<BITMAPINFO*>(&info), &bits);
    if (!section)
        return nullptr;
    // An 8-bit DIB row is the width rounded up to 4 bytes: the frame's own stride.
    std::memcpy(bits, frame.pixels.get(), size_t(frame.stride) * frame.height);
    frame.pixels.reset();
    return section;
}

int GifGetNextImage(GifContext* context, uint32_t* left, uint32_t* top, uint32_t* width, uint32_t* height,
                    HBITMAP* bitmap, uint32_t* transparentFlag, uint32_t* transparent, HPALETTE* palette,
                    uint32_t* disposal, uint32_t* delay)
{
    if (!context)
        return 0;
    const GifStep step = ReadNextFrame(context);
    if (step != GifStep::frame)
        return step == GifStep::end ? 2 : 0;
    GifFrame& frame = context->frame;

    // The frame's own colour table, else the global one, else the screen's.
    GdiObject<HPALETTE> framePalette;
    const GifPalette& global = context->reader.GlobalTable();
    if (frame.localTable.count) {
        framePalette.Reset(CreatePaletteFromTable(frame.localTable));
        context->paletteEntries = frame.localTable.count;
    } else if (global.count) {
        framePalette.Reset(CreatePaletteFromTable(global));
        context->paletteEntries = global.count;
    } else {
        framePalette.Reset(CreateSystemPalette(&context->paletteEntries));
    }
    context->palette = framePalette.Get();

    if (left)
        *left = frame.left;
    if (top)
        *top = frame.top;
    if (width)
        *width = frame.width;
    if (height)
        *height = frame.height;
    if (transparentFlag)
        *transparentFlag = frame.transparentFlag;
    if (transparent)
        *transparent = frame.transparentIndex;
    if (delay)
        *delay = frame.delay;
    if (disposal)
        *disposal = frame.disposal;
    if (palette && context->palette && transparent) {
        PALETTEENTRY entry{};
        ::GetPaletteEntries(context->palette, frame.transparentIndex, 1, &entry);
        *transparent = PALETTERGB(entry.peRed, entry.peGreen, entry.peBlue);
    }
    GdiObject<HBITMAP> frameBitmap;
    if (frame.pixels) {
        frameBitmap.Reset(GifCreateCurrentBmp(context));
        if (!frameBitmap.Get()) {
            frame.pixels.reset();
            context->palette = nullptr;
            return 0;
        }
    }
    // What the caller has no place for is not kept either.
    if (bitmap)
        *bitmap = frameBitmap.Release();
    if (palette)
        *palette = framePalette.Release();
    if (!palette)
        context->palette = nullptr;
    return 1;
}

GifRawFrame* GifGetNextRawFrameData(GifContext* context)
{
    if (!context || ReadNextFrame(context) != GifStep::frame)
        return nullptr;
    GifFrame& frame = context->frame;
    auto* record = new (std::nothrow) GifRawFrame{};
    if (!record)
        return nullptr;
    record->recordSize = sizeof(GifRawFrame);
    record->left = frame.left;
    record->top = frame.top;
    record->width = frame.width;
    record->height = frame.height;
    record->stride = frame.stride;
    record->transparentFlag = frame.transparentFlag;
    record->transparentIndex = frame.transparentIndex;
    record->delay = frame.delay;
    record->disposal = frame.disposal;
    record->dataSize = frame.stride * frame.height;
    record->paletteEntries = frame.localTable.count;
    record->palette = CreatePaletteFromTable(frame.localTable);
    record->indices = frame.pixels.release();
    return record;
}

void GifReset(GifContext* context)
{
    if (context)
        context->reader.Rewind();
}
