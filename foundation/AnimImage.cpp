// CAnimImage: GIF frames as palette indices with RGB565 palettes, composed per image on its own
// surface and then onto the target buffer. Every write is clipped to the image's area inside
// the target, so frames reaching past the image and images past the canvas stay harmless.
#include "AnimImage.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <vector>

#include "BitmapUtil.h"
#include "Clock.h"
#include "GdiHandles.h"
#include "WholeFile.h"

// Turns GIFs into a list of images with indexed frames and draws them as 16-bit pixels. Loading
// moves each raw frame into a record, converts palettes to RGB565 and gives the image a canvas.
// Drawing goes through Compose, which steps the image's clock, puts the frame on the canvas and
// copies the canvas to a target. Canvas and current frame carry over between calls, so drawing
// changes the object, and a frame asked for by number is reached by replaying from frame 0. The
// static members hold one rendered bitmap shared by all instances.
int CAnimImage::instanceCount = 0;
HBITMAP CAnimImage::sharedBitmap = nullptr;
void* CAnimImage::sharedBits = nullptr;

AnimFrameRecord::~AnimFrameRecord()
{
    // The index buffer comes from the GIF reader and is released with free, while the colour table
    // was made here with new[].
    std::free(indices);
    delete[] localPalette;
    if (palette)
        ::DeleteObject(palette);
}

AnimImageRecord::~AnimImageRecord()
{
    delete[] globalPalette;
    for (int32_t i = 0; i < frames.count; ++i) delete frames.items[i];
    delete canvas;
}

// A 16-bit buffer with rows stride bytes apart.
struct CAnimImage::Target {
    BYTE* bits;
    int stride;
    int width, height;
    WORD* Row(int y) const { return reinterpret_cast<WORD*>(bits + size_t(y) * stride); }
};

namespace {

// Keeps the top 5, 6 and 5 bits: 255, 128, 0 becomes 31 << 11 | 32 << 5 | 0 = 0xFC00.
WORD Rgb565(BYTE r, BYTE g, BYTE b) { return WORD((r >> 3) << 11 | (g >> 2) << 5 | b >> 3); }

// The part of a buffer that one image may write: its area there, cut to the buffer.
struct Area {
    int left, top, right, bottom;
    bool Empty() const { return left >= right || top >= bottom; }
};

// The sums are made in 64 bits so that x + width cannot overflow. An image 100 wide at x = -20 on
// a buffer 50 wide gets columns 0 to 50; one wholly outside gets an area for which Empty is true.
Area ImageArea(int x, int y, int width, int height, int bufferWidth, int bufferHeight)
{
    return {std::max(x, 0), std::max(y, 0), int(std::min<int64_t>(int64_t(x) + width, bufferWidth)),
            int(std::min<int64_t>(int64_t(y) + height, bufferHeight))};
}

// Frames that can be shown: the record's count, never more than the array holds.
int32_t FrameTotal(const AnimImageRecord& image) { return std::max(0, std::min(image.frameCount, image.frames.count)); }

// The palette a frame's indices refer to: its own when it has one, else the image's.
void FramePalette(const AnimImageRecord& image, const AnimFrameRecord& frame, const WORD** palette, int32_t* entries)
{
    // The pointer is tested as well as the count, because ConvertLocalPalette keeps the count when
    // it could not make the table. Such a frame falls back to the image's palette.
    if (frame.localPalette && frame.localEntries > 0) {
        *palette = frame.localPalette;
        *entries = int32_t(frame.localEntries);
    } else {
        *palette = image.globalPalette;
        *entries = image.globalPalette ? image.globalCount : 0;
    }
}

// The colour of the first frame's transparent index; background565 when that index has none.
WORD TransparentColour(const AnimImageRecord& image)
{
    // Needs at least one frame; Compose and DrawImage check FrameTotal before they call this.
    const AnimFrameRecord& first = *image.frames.items[0];
    const WORD* palette;
    int32_t entries;
    FramePalette(image, first, &palette, &entries);
    // Without a palette entries is 0, so the comparison fails before the null pointer could be
    // read.
    return first.transparentIndex < uint32_t(entries) ? palette[first.transparentIndex] : image.background565;
}

// The frame's index rows onto the buffer with the image's top-left corner at (ox, oy); only
// pixels inside area are written, the transparent index and indices past the palette skipped.
void DrawIndices(const AnimImageRecord& image, const AnimFrameRecord& frame, BYTE* bits, int stride, int ox, int oy,
                 const Area& area)
{
    // Keeps the row reads inside the index data: stride 12 and height 10 need 120 bytes. The
    // product is taken in 64 bits so that a large stride and height do not wrap.
    if (!frame.indices || frame.stride < frame.width || uint64_t(frame.stride) * frame.height > frame.dataSize)
        return;
    const WORD* palette;
    int32_t entries;
    FramePalette(image, frame, &palette, &entries);
    if (!palette || entries <= 0)
        return;
    // The frame's rectangle is cut to the area, and the differences y - fy and x0 - fx below skip
    // the indices that were cut off. A frame at left 5 in an image at ox = -8 starts at -3, so the
    // first 3 indices of each row are passed over.
    const int64_t fx = int64_t(ox) + frame.left, fy = int64_t(oy) + frame.top;
    const int64_t x0 = std::max<int64_t>(fx, area.left), x1 = std::min<int64_t>(fx + frame.width, area.right);
    const int64_t y0 = std::max<int64_t>(fy, area.top), y1 = std::min<int64_t>(fy + frame.height, area.bottom);
    for (int64_t y = y0; y < y1; ++y) {
        const uint8_t* from = frame.indices + size_t(y - fy) * frame.stride + size_t(x0 - fx);
        WORD* to = reinterpret_cast<WORD*>(bits + size_t(y) * stride);
        for (int64_t x = x0; x < x1; ++x, ++from) {
            const uint8_t index = *from;
            if (frame.transparentFlag && index == frame.transparentIndex)
                continue;
            if (index < entries)
                to[x] = palette[index];
        }
    }
}

// The image's surface onto the buffer at (ox, oy) inside area; keyed skips pixels equal to key.
void CopySurface(const CKOMemBitmap& surface, BYTE* bits, int stride, int ox, int oy, const Area& area, bool keyed,
                 WORD key)
{
    for (int y = area.top; y < area.bottom; ++y) {
        // The area is in buffer coordinates, and taking off ox and oy gives the surface's own.
        // They stay in range because ImageArea never reaches past the image.
        const WORD* from = reinterpret_cast<const WORD*>(surface.GetBits() + size_t(y - oy) * surface.GetStride());
        WORD* to = reinterpret_cast<WORD*>(bits + size_t(y) * stride);
        for (int x = area.left; x < area.right; ++x) {
            const WORD p = from[x - ox];
            if (!keyed || p != key)
                to[x] = p;
        }
    }
}

// The animation clock: the current frame moves on once more than its delay has passed since
// the last change (or at once when forced), wrapping after the last frame.
int32_t AdvanceFrame(AnimImageRecord& image, bool force)
{
    const int32_t total = FrameTotal(image);
    // total must be at least 1, both for the clamp and for the remainder below. The clamp also
    // turns the start value set by ComposeFrames, one past the end, into the last frame.
    image.currentFrame = std::clamp(image.currentFrame, 0, total - 1);
    const DWORD now = Clock().tickCount();
    // Unsigned subtraction gives the right age even when the tick count has wrapped: 0x10 -
    // 0xFFFFFFF0 is 0x20.
    if (force || DWORD(now - image.lastTick) > image.frames.items[image.currentFrame]->delay) {
        // Moves one frame at most, however late the call is. Later frames may build on earlier
        // ones, so skipping one would leave its pixels out of the canvas.
        image.currentFrame = (image.currentFrame + 1) % total;
        image.lastTick = now;
    }
    return image.currentFrame;
}

// The global palette in RGB565: the GIF's own table, or the screen's system palette without one.
void ReadGlobalPalette(CGifFile* gif, AnimImageRecord* image)
{
    BYTE rgb[3 * 256];
    int32_t n = gif->GetGlobalColorIndexTotal(&image->globalInfo);
    if (n > 0) {
        n = std::min(n, 256);
        // With n at 0 the image gets no global palette, and frames without a palette of their own
        // then draw nothing.
        if (!gif->GetGlobalColorIndexData(rgb, 3 * n))
            n = 0;
    } else {
        PALETTEENTRY system[256] = {};
        ScreenDC screen;
        n = int32_t(::GetSystemPaletteEntries(screen, 0, 256, system));
        n = std::clamp(n, 0, 256);
        for (int32_t i = 0; i < n; ++i) {
            rgb[3 * i] = system[i].peRed;
            rgb[3 * i + 1] = system[i].peGreen;
            rgb[3 * i + 2] = system[i].peBlue;
        }
    }
    if (n <= 0)
        return;
    image->globalPalette = new (std::nothrow) WORD[size_t(n)];
    if (!image->globalPalette)
        return;
    for (int32_t i = 0; i < n; ++i) image->globalPalette[i] = Rgb565(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    image->globalCount = n;
}

// The frame's HPALETTE into its RGB565 table; the handle is deleted either way. The entry
// count is the frame's whether or not the table could be made: a frame without one has a
// NULL table, which is what readers test.
void ConvertLocalPalette(AnimFrameRecord* frame)
{
    frame->localEntries = frame->paletteEntries;
    const UINT n = std::min<UINT>(frame->paletteEntries, 256);
    if (n > 0) {
        PALETTEENTRY entries[256];
        // The table is made only when every entry was read and there are no more than 256, so
        // localEntries never exceeds what an existing table holds.
        if (::GetPaletteEntries(frame->palette, 0, n, entries) == n && n == frame->paletteEntries) {
            frame->localPalette = new (std::nothrow) WORD[n];
            if (frame->localPalette)
                for (UINT i = 0; i < n; ++i)
                    frame->localPalette[i] = Rgb565(entries[i].peRed, entries[i].peGreen, entries[i].peBlue);
        }
    }
    ::DeleteObject(frame->palette);
    // Null keeps the record's destructor from deleting the handle a second time.
    frame->palette = nullptr;
}

// The raw frames of the open GIF appended to the image; a record that cannot be made ends the
// list early.
void ReadFrames(CGifFile* gif, AnimImageRecord* image)
{
    while (GifRawFrame* raw = gif->GetNextRawFrameData()) {
        AnimFrameRecord* frame = new (std::nothrow) AnimFrameRecord;
        if (frame) {
            frame->recordSize = raw->recordSize;
            frame->left = raw->left;
            frame->top = raw->top;
            frame->width = raw->width;
            frame->height = raw->height;
            frame->stride = raw->stride;
            frame->transparentFlag = raw->transparentFlag;
            frame->transparentIndex = raw->transparentIndex;
            frame->delay = raw->delay;
            frame->disposal = raw->disposal;
            frame->dataSize = raw->dataSize;
            frame->paletteEntries = raw->paletteEntries;
            frame->palette = raw->palette;
            frame->indices = raw->indices;
        } else {
            // No record took these over, so they are released here.
            std::free(raw->indices);
            if (raw->palette)
                ::DeleteObject(raw->palette);
        }
        // By now the index buffer and the palette handle belong to the record or have been
        // released, so nothing more is needed from raw.
        delete raw;
        if (!frame)
            return;
        if (frame->palette)
            ConvertLocalPalette(frame);
        // A record the list did not take is deleted here. The frames added before it stay, and
        // AddImage goes on with those.
        if (!image->frames.Add(frame)) {
            delete frame;
            return;
        }
    }
}

}  // namespace

CAnimImage::CAnimImage() { ++instanceCount; }

CAnimImage::~CAnimImage()
{
    Clear();
    // The last instance to go frees the shared bitmap, so a handle obtained from RenderShared must
    // not outlive it.
    if (--instanceCount == 0 && sharedBitmap) {
        ::DeleteObject(sharedBitmap);
        sharedBitmap = nullptr;
        sharedBits = nullptr;
    }
}

BOOL CAnimImage::SetSize(int w, int h)
{
    // Must come first, since it also sets the size back to 0.
    Clear();
    width = w;
    height = h;
    // Two bytes a pixel, rounded up to a multiple of 4: width 5 gives (10 + 3) & ~3 = 12. A
    // negative width counts as 0, and the 64-bit sum is capped before it goes back to 32 bits.
    stride = int32_t(std::min<int64_t>((int64_t(std::max(w, 0)) * 2 + 3) & ~int64_t(3), INT_MAX & ~3));
    return TRUE;
}

void CAnimImage::Clear()
{
    RemoveAllImages();
    width = height = stride = 0;
}

BOOL CAnimImage::RemoveAllImages()
{
    while (images.count > 0) delete images.RemoveAt(images.count - 1);
    return TRUE;
}

BOOL CAnimImage::RemoveImage(int index)
{
    AnimImageRecord* image = images.RemoveAt(index);
    if (!image)
        return FALSE;
    delete image;
    return TRUE;
}

AnimImageRecord* CAnimImage::GetImage(int index) const
{
    return index >= 0 && index < images.count ? images.items[index] : nullptr;
}

int CAnimImage::GetFrameCount(int index) const
{
    const AnimImageRecord* image = GetImage(index);
    return image ? image->frameCount : 0;
}

BOOL CAnimImage::LoadFromMemory(const void* data, int size, int flag)
{
    CGifFile gif;
    if (!data || size <= 0 || gif.OpenFromMemory(data, size, flag) != 0)
        return FALSE;
    int w = 0, h = 0;
    COLORREF colour = 0;
    if (!gif.GetImageSize(&w, &h, &colour))
        return FALSE;
    // Drops the images held so far. A GIF that cannot be opened or measured has returned before
    // this and leaves them in place; a failure in AddImage afterwards leaves the object without
    // images.
    SetSize(w, h);
    return AddImage(0, &gif, 0, 0);
}

BOOL CAnimImage::LoadFromFile(const char* path, int flag)
{
    std::vector<BYTE> bytes;
    if (!path || !ReadFileBytes(path, &bytes) || bytes.empty())
        return FALSE;
    return LoadFromMemory(bytes.data(), int(bytes.size()), flag);
}

BOOL CAnimImage::AddFromGifData(int index, const void* data, int size, int x, int y, int flag)
{
    CGifFile gif;
    if (!data || size <= 0 || gif.OpenFromMemory(data, size, flag) != 0)
        return FALSE;
    return AddImage(index, &gif, x, y);
}

BOOL CAnimImage::AddFromGifFile(int index, const char* path, int x, int y, int flag)
{
    std::vector<BYTE> bytes;
    if (!path || !ReadFileBytes(path, &bytes) || bytes.empty())
        return FALSE;
    return AddFromGifData(index, bytes.data(), int(bytes.size()), x, y, flag);
}

BOOL CAnimImage::AddFromMemory(const void* data, int size, int x, int y, int flag)
{
    // AddImage reads a negative index as the end of the list.
    return AddFromGifData(-1, data, size, x, y, flag);
}

BOOL CAnimImage::InsertFromMemory(int index, const void* data, int size, int x, int y, int flag)
{
    return AddFromGifData(index, data, size, x, y, flag);
}

BOOL CAnimImage::AddFromFile(const char* path, int x, int y, int flag) { return AddFromGifFile(-1, path, x, y, flag); }

BOOL CAnimImage::InsertFromFile(int index, const char* path, int x, int y, int flag)
{
    return AddFromGifFile(index, path, x, y, flag);
}

BOOL CAnimImage::AddImage(int index, CGifFile* gif, int x, int y)
{
    if (!gif)
        return FALSE;
    // Owned here until the list takes it, so each early return below also deletes the frames and
    // canvas made so far.
    std::unique_ptr<AnimImageRecord> image(new (std::nothrow) AnimImageRecord);
    if (!image)
        return FALSE;
    COLORREF colour = 0;
    if (!gif->GetImageSize(&image->width, &image->height, &colour))
        return FALSE;
    image->x = x;
    image->y = y;
    image->background565 = CKOMemBitmap::RGBTo565(colour);
    ReadGlobalPalette(gif, image.get());
    image->canvas = new (std::nothrow) CKOMemBitmap;
    if (!image->canvas || !image->canvas->Create(image->width, image->height))
        return FALSE;
    // A first step that is not frame 0 finds a defined surface.
    image->canvas->FillRect(0, 0, image->width, image->height, image->background565);
    ReadFrames(gif, image.get());
    // A GIF that gave no frames is still added as an image; drawing passes over it because
    // FrameTotal is 0.
    image->frameCount = image->frames.count;
    image->currentFrame = 0;
    // Frame 0 counts as shown from now on, so its delay runs from loading and not from the first
    // draw.
    image->lastTick = Clock().tickCount();
    if (!images.InsertAt(index < 0 ? images.count : index, image.get()))
        return FALSE;
    // The list owns the record from here. Releasing it before InsertAt had succeeded would leak it
    // on failure.
    image.release();
    return TRUE;
}

void CAnimImage::Compose(const Target& target, int which, bool atOrigin, bool forceStep)
{
    // A negative which takes all images in list order, later ones over earlier ones. An index past
    // the end gives an empty range.
    const int first = which < 0 ? 0 : which, last = which < 0 ? images.count : std::min(which + 1, images.count);
    for (int i = first; i < last; ++i) {
        AnimImageRecord& image = *images.items[i];
        CKOMemBitmap& canvas = *image.canvas;
        if (FrameTotal(image) == 0 || !canvas.GetBits())
            continue;
        WORD key = image.background565;
        bool keyed = false;
        if (image.frames.items[0]->transparentFlag) {
            key = TransparentColour(image);
            // The copy skips transparent pixels, except for the first image when its transparent
            // colour equals its background: nothing lies beneath it in the list, so it is copied
            // whole.
            keyed = !(i == 0 && key == image.background565);
        }
        // atOrigin ignores the image's place on the common canvas, for targets that are just as
        // large as this one image.
        const int ox = atOrigin ? 0 : image.x, oy = atOrigin ? 0 : image.y;
        // This area bounds what is written to the target, and whole bounds what is written to the
        // image's canvas.
        const Area area = ImageArea(ox, oy, image.width, image.height, target.width, target.height);
        const Area whole = {0, 0, canvas.GetWidth(), canvas.GetHeight()};

        const int32_t f = AdvanceFrame(image, forceStep);
        // Each round starts from a cleared canvas. Filling it with key means that pixels no frame
        // has touched are skipped by a keyed copy.
        if (f == 0)
            canvas.FillRect(0, 0, canvas.GetWidth(), canvas.GetHeight(), key);
        const AnimFrameRecord& frame = *image.frames.items[f];
        // Disposal 3 wants the earlier picture back after the frame. The frame is therefore drawn
        // on the target over a copy of the canvas, and the canvas never receives it.
        if (frame.disposal == 3) {
            if (!area.Empty()) {
                CopySurface(canvas, target.bits, target.stride, ox, oy, area, keyed, key);
                DrawIndices(image, frame, target.bits, target.stride, ox, oy, area);
            }
            continue;
        }
        // Runs even when the clock did not move, which brings back a frame whose rectangle
        // disposal 2 cleared after the last copy.
        DrawIndices(image, frame, canvas.GetBits(), int(canvas.GetStride()), 0, 0, whole);
        if (!area.Empty())
            CopySurface(canvas, target.bits, target.stride, ox, oy, area, keyed, key);
        // Cleared after the copy, so the frame is seen this time and gone before the next one is
        // drawn. The caps keep values above INT_MAX from turning negative in the casts.
        if (frame.disposal == 2)
            canvas.FillRect(int(std::min<uint32_t>(frame.left, INT_MAX)), int(std::min<uint32_t>(frame.top, INT_MAX)),
                            int(std::min<uint32_t>(frame.width, INT_MAX)),
                            int(std::min<uint32_t>(frame.height, INT_MAX)), image.background565);
    }
}

BOOL CAnimImage::ComposeFrames(int index, int frame, const Target& target)
{
    AnimImageRecord* image = GetImage(index);
    if (frame < 0 || !image || FrameTotal(*image) == 0)
        return FALSE;
    // From "past the last frame", so that the first forced step wraps to frame 0.
    image->currentFrame = image->frameCount;
    // Frames build on each other, so reaching frame 2 takes three passes. A number past the end
    // wraps: frame 5 of 4 ends on frame 1. The replay moves currentFrame and lastTick, so the
    // running animation goes on from the frame reached here.
    for (int pass = 0; pass <= frame; ++pass) Compose(target, index, true, true);
    return TRUE;
}

HBITMAP CAnimImage::RenderFrame(int index, int frame)
{
    const AnimImageRecord* image = GetImage(index);
    if (frame < 0 || !image || FrameTotal(*image) == 0)
        return nullptr;
    void* bits = nullptr;
    // The wrapper holds the bitmap until Release, so the returns in between do not leak it. After
    // Release it is the caller's to delete.
    GdiObject<HBITMAP> section(CreateTopDownDIBSection(image->width, image->height, 16, &bits));
    if (!section.Get() || !bits)
        return nullptr;
    const Target target = {static_cast<BYTE*>(bits), int(DibRowBytes(image->width, 16)), image->width, image->height};
    if (!ComposeFrames(index, frame, target))
        return nullptr;
    return section.Release();
}

BOOL CAnimImage::DrawFrame(int index, int frame, HDC hdc, int x, int y, BOOL transparent)
{
    const AnimImageRecord* image = GetImage(index);
    if (frame < 0 || !image || FrameTotal(*image) == 0)
        return FALSE;
    CKOMemBitmap surface;
    if (!surface.Create(image->width, image->height))
        return FALSE;
    // A keyed copy leaves pixels unwritten, so the surface needs a defined colour first.
    surface.FillRect(0, 0, image->width, image->height, 0);
    const Target target = {surface.GetBits(), int(surface.GetStride()), image->width, image->height};
    if (!ComposeFrames(index, frame, target))
        return FALSE;
    if (!transparent)
        return surface.Draw(hdc, nullptr, x, y);
    surface.SetColorKeyFromFirstPixel();
    return surface.DrawTransparent(hdc, nullptr, x, y);
}

HBITMAP CAnimImage::RenderCanvas(void** bits)
{
    // bits must point to a variable. The address stored there is valid only as long as the
    // returned bitmap exists.
    GdiObject<HBITMAP> section(CreateTopDownDIBSection(width, height, 16, bits));
    if (!section.Get() || !*bits)
        return nullptr;
    const Target target = {static_cast<BYTE*>(*bits), int(DibRowBytes(width, 16)), width, height};
    // Takes all images at their own places, each moving on only when its delay has passed.
    Compose(target, -1, false, false);
    return section.Release();
}

HBITMAP CAnimImage::Render()
{
    void* bits = nullptr;
    return RenderCanvas(&bits);
}

HBITMAP CAnimImage::RenderShared()
{
    // Each call, from whichever instance, deletes the bitmap of the call before. Callers must not
    // keep the old handle or delete the one they get.
    if (sharedBitmap)
        ::DeleteObject(sharedBitmap);
    sharedBits = nullptr;
    sharedBitmap = RenderCanvas(&sharedBits);
    if (!sharedBitmap)
        sharedBits = nullptr;
    return sharedBitmap;
}

BOOL CAnimImage::Draw(HDC hdc, int x, int y)
{
    CKOMemBitmap surface;
    if (!surface.Create(width, height))
        return FALSE;
    surface.FillRect(0, 0, width, height, 0);
    Compose({surface.GetBits(), int(surface.GetStride()), width, height}, -1, false, false);
    surface.Draw(hdc, nullptr, x, y);
    // TRUE says that the surface was made and composed, whatever the copy to hdc returned.
    return TRUE;
}

BOOL CAnimImage::DrawImage(int index, HDC hdc, int x, int y, BOOL transparent)
{
    const AnimImageRecord* image = GetImage(index);
    if (!image || FrameTotal(*image) == 0)
        return FALSE;
    CKOMemBitmap surface;
    if (!surface.Create(image->width, image->height))
        return FALSE;
    surface.FillRect(0, 0, image->width, image->height, 0);
    // Unlike DrawFrame, this leaves the choice of frame to the clock: the current one is shown, or
    // the next when its delay has passed.
    Compose({surface.GetBits(), int(surface.GetStride()), image->width, image->height}, index, true, false);
    if (!transparent)
        return surface.Draw(hdc, nullptr, x, y);
    surface.SetColorKey565(TransparentColour(*image));
    return surface.DrawTransparent(hdc, nullptr, x, y);
}
