// CAnimImage: a canvas of animated GIF images decoded into RGB565 frames through CGifFile and
// composed as a GIF viewer does (positions, transparent index, disposal, per-frame delays).
// Rests on CGifFile, CKOMemBitmap and the DIB sections of BitmapUtil.h.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "GifFile.h"
#include "KOMemBitmap.h"

// A growable array of owned pointers in the layout callers read directly: grow step, capacity,
// count, items. Its destructor frees the item block only; the owner deletes what it points to.
template <class T>
class AnimPtrArray {
public:
    AnimPtrArray() = default;
    virtual ~AnimPtrArray() { std::free(items); }
    AnimPtrArray(const AnimPtrArray&) = delete;
    AnimPtrArray& operator=(const AnimPtrArray&) = delete;

    // Inserts before index (clamped to 0..count); FALSE when the block cannot grow.
    BOOL InsertAt(int32_t index, T* item)
    {
        if (count == capacity) {
            const int32_t grown = capacity + growBy;
            void* block = std::realloc(items, sizeof(T*) * size_t(grown));
            if (!block)
                return FALSE;
            items = static_cast<T**>(block);
            capacity = grown;
        }
        if (index < 0 || index > count)
            index = count;
        for (int32_t i = count; i > index; --i) items[i] = items[i - 1];
        items[index] = item;
        ++count;
        return TRUE;
    }
    BOOL Add(T* item) { return InsertAt(count, item); }
    // Takes the item out (the caller deletes it); NULL outside 0..count - 1.
    T* RemoveAt(int32_t index)
    {
        if (index < 0 || index >= count)
            return nullptr;
        T* item = items[index];
        for (int32_t i = index; i + 1 < count; ++i) items[i] = items[i + 1];
        --count;
        return item;
    }

    int32_t growBy = 10;
    int32_t capacity = 0;
    int32_t count = 0;
    T** items = nullptr;
};

// One decoded frame: fields 0-13 as GifRawFrame delivers them, then the local palette in RGB565.
// Sixteen 32-bit fields on the 32-bit platform; handles and pointers are pointer-sized.
struct AnimFrameRecord {
    AnimFrameRecord() = default;
    ~AnimFrameRecord();
    AnimFrameRecord(const AnimFrameRecord&) = delete;
    AnimFrameRecord& operator=(const AnimFrameRecord&) = delete;

    uint32_t recordSize = 0;     // as delivered; not used
    uint32_t left = 0, top = 0;  // inside the image
    uint32_t width = 0, height = 0;
    uint32_t stride = 0;  // of the index rows, in bytes
    uint32_t transparentFlag = 0;
    uint32_t transparentIndex = 0;
    uint32_t delay = 0;            // milliseconds before the next frame
    uint32_t disposal = 0;         // 2 restore to background, 3 restore to previous, else leave
    uint32_t dataSize = 0;         // as delivered; not used
    uint32_t paletteEntries = 0;   // of the frame's local palette
    HPALETTE palette = nullptr;    // deleted and cleared once converted
    uint8_t* indices = nullptr;    // top-down rows of stride bytes; a malloc block, freed with free
    uint32_t localEntries = 0;     // paletteEntries once the HPALETTE was converted, table or not
    WORD* localPalette = nullptr;  // owned (new[]); NULL without a local palette
};
static_assert(sizeof(void*) != 4 || sizeof(AnimFrameRecord) == 64, "sixteen 32-bit fields");
static_assert(sizeof(void*) != 4 ||
              (offsetof(AnimFrameRecord, delay) == 32 && offsetof(AnimFrameRecord, disposal) == 36 &&
               offsetof(AnimFrameRecord, palette) == 48 && offsetof(AnimFrameRecord, indices) == 52 &&
               offsetof(AnimFrameRecord, localPalette) == 60));

// One GIF image of the canvas. Callers read frameCount and frames.count / frames.items directly.
struct AnimImageRecord {
    AnimImageRecord() = default;
    ~AnimImageRecord();
    AnimImageRecord(const AnimImageRecord&) = delete;
    AnimImageRecord& operator=(const AnimImageRecord&) = delete;

    int32_t width = 0, height = 0;  // the GIF's logical screen
    int32_t x = 0, y = 0;           // on the canvas
    WORD globalInfo = 0;            // GetGlobalColorIndexTotal's out value (stored only)
    WORD background565 = 0;
    int32_t globalCount = 0;
    WORD* globalPalette = nullptr;  // owned (new[])
    int32_t frameCount = 0;
    int32_t currentFrame = 0;
    AnimPtrArray<AnimFrameRecord> frames;  // owned records
    DWORD lastTick = 0;                    // tick count of the last frame change
    CKOMemBitmap* canvas = nullptr;        // owned; the image's composition surface
};
// The fields that callers read directly, where they lie on the 32-bit platform. The records
// hold a polymorphic array, which makes offsetof conditionally supported: GCC and clang give it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(void*) != 4 ||
              (sizeof(AnimPtrArray<AnimFrameRecord>) == 20 && offsetof(AnimPtrArray<AnimFrameRecord>, count) == 12 &&
               offsetof(AnimPtrArray<AnimFrameRecord>, items) == 16));
static_assert(sizeof(void*) != 4 ||
              (sizeof(AnimImageRecord) == 64 && offsetof(AnimImageRecord, globalInfo) == 16 &&
               offsetof(AnimImageRecord, globalCount) == 20 && offsetof(AnimImageRecord, frameCount) == 28 &&
               offsetof(AnimImageRecord, frames) == 36 && offsetof(AnimImageRecord, lastTick) == 56 &&
               offsetof(AnimImageRecord, canvas) == 60));
#pragma GCC diagnostic pop

class CAnimImage {
public:
    CAnimImage();
    virtual ~CAnimImage();
    CAnimImage(const CAnimImage&) = delete;
    CAnimImage& operator=(const CAnimImage&) = delete;

    // Canvas and images.
    BOOL SetSize(int width, int height);
    void Clear();
    BOOL RemoveAllImages();
    BOOL RemoveImage(int index);
    int GetImageCount() const { return images.count; }
    // NULL outside 0..count - 1.
    AnimImageRecord* GetImage(int index) const;
    int GetFrameCount(int index) const;
    int GetWidth() const { return width; }
    int GetHeight() const { return height; }

    // Loading; flag is passed on to the GIF library (1: the data begins with the signature).
    // LoadFromMemory makes the canvas the GIF's size with the one image at (0, 0).
    BOOL LoadFromMemory(const void* data, int size, int flag);
    BOOL LoadFromFile(const char* path, int flag);
    BOOL AddFromMemory(const void* data, int size, int x, int y, int flag);
    BOOL InsertFromMemory(int index, const void* data, int size, int x, int y, int flag);
    BOOL AddFromFile(const char* path, int x, int y, int flag);
    BOOL InsertFromFile(int index, const char* path, int x, int y, int flag);
    // Decodes every frame of the open GIF into a new record inserted before index (< 0 or
    // >= count: at the end).
    BOOL AddImage(int index, CGifFile* gif, int x, int y);

    // Output. The bitmaps are 16-bit RGB565 top-down DIB sections.
    // Frames 0..frame of the image composed in order, the image at (0, 0) of a bitmap of its
    // size; the caller deletes it. NULL for a negative frame, a missing or frameless image.
    HBITMAP RenderFrame(int index, int frame);
    // RenderFrame's picture drawn to the device, opaque or keyed on its own top-left pixel.
    BOOL DrawFrame(int index, int frame, HDC hdc, int x, int y, BOOL transparent);
    // One animation step of every image on a canvas-size bitmap; the caller deletes it.
    HBITMAP Render();
    // Render into the class's one shared bitmap, which the next RenderShared of any instance
    // replaces and the last instance deletes; callers never delete it. NULL on failure.
    HBITMAP RenderShared();
    BOOL Draw(HDC hdc, int x, int y);
    // One animation step of one image, at its own size; transparent keys on the colour of the
    // first frame's transparent index.
    BOOL DrawImage(int index, HDC hdc, int x, int y, BOOL transparent);

    static HBITMAP GetSharedBitmap() { return sharedBitmap; }
    static int GetInstanceCount() { return instanceCount; }

private:
    struct Target;
    BOOL AddFromGifData(int index, const void* data, int size, int x, int y, int flag);
    BOOL AddFromGifFile(int index, const char* path, int x, int y, int flag);
    // One animation step of image which (every image when which < 0) into target. atOrigin:
    // the image at (0, 0) of a buffer of its own size, else at its place on the canvas.
    // forceStep: each image advances exactly one frame, whatever the clock says.
    void Compose(const Target& target, int which, bool atOrigin, bool forceStep);
    // Frames 0..frame of the image composed in order into target (of the image's size); FALSE
    // for a negative frame or a missing or frameless image.
    BOOL ComposeFrames(int index, int frame, const Target& target);
    HBITMAP RenderCanvas(void** bits);

    int32_t width = 0, height = 0;
    int32_t stride = 0;                    // (width * 2 + 3) & ~3
    AnimPtrArray<AnimImageRecord> images;  // owned records

    static int instanceCount;
    static HBITMAP sharedBitmap;
    static void* sharedBits;
};
