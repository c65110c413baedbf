// CGifReader: the GIF87a/GIF89a stream reader under the GIF library: screen descriptor, colour
// tables, extensions and frames with their LZW index rows. Plain C++ over bytes in memory; no
// Windows header, so it also builds natively for fuzzing and benchmarks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

// "GIF87a" or "GIF89a" at the start of size bytes.
inline bool IsGifSignature(const uint8_t* data, size_t size)
{
    return size >= 6 && data[0] == 'G' && data[1] == 'I' && data[2] == 'F' && data[3] == '8' &&
           (data[4] == '7' || data[4] == '9') && data[5] == 'a';
}

// A colour table as the stream stores it: red, green, blue per entry.
struct GifPalette {
    uint32_t count = 0;
    uint8_t rgb[256 * 3] = {};
};

struct GifFreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};
using GifPixels = std::unique_ptr<uint8_t, GifFreeDeleter>;

// One frame: its place in the logical screen, what its graphic control extension said, its
// local colour table and its index rows (top-down, stride bytes each, malloc'ed; rows the
// stream does not decode are 0). A frame of no pixels has no rows.
struct GifFrame {
    uint32_t left = 0, top = 0, width = 0, height = 0;
    uint32_t stride = 0;  // width rounded up to a multiple of 4
    bool interlaced = false;
    uint32_t transparentFlag = 0;
    uint32_t transparentIndex = 0;
    uint32_t disposal = 0;
    uint32_t delay = 0;     // milliseconds; kDefaultDelayMs when the stream gives none
    GifPalette localTable;  // count 0 without one
    GifPixels pixels;
};

enum class GifStep {
    frame,  // a frame was read
    end,    // the stream has no further frame (trailer, end of data or an unknown block)
    error,  // a truncated header or extension, a bad extension or a corrupt LZW code
};

class CGifReader {
public:
    // A frame that gives no delay (or 0) is shown for this long, as browsers do.
    static constexpr uint32_t kDefaultDelayMs = 50;
    // Frames above this many pixels are refused: a 20-byte file must not ask for 4 GB.
    static constexpr uint64_t kMaxFramePixels = uint64_t(1) << 26;

    // withSignature: the data starts with "GIF87a" or "GIF89a"; otherwise at the logical
    // screen descriptor. False when the header or the global table is cut short or the
    // signature is wrong. The data is copied.
    bool Open(const uint8_t* data, size_t size, bool withSignature);

    uint32_t ScreenWidth() const { return screenWidth; }
    uint32_t ScreenHeight() const { return screenHeight; }
    bool HasGlobalTable() const { return globalTable.count != 0; }
    const GifPalette& GlobalTable() const { return globalTable; }
    uint32_t BackgroundIndex() const { return backgroundIndex; }

    // Reads the next frame with its pixels; the read position moves past it even on error.
    GifStep ReadFrame(GifFrame& frame);
    void Rewind() { readPos = 0; }
    bool AtEnd() const { return readPos >= stream.size(); }
    // False when nothing follows the header and global table.
    bool HasData() const { return !stream.empty(); }

private:
    std::vector<uint8_t> stream;  // the data behind the header and global table
    size_t readPos = 0;
    uint32_t screenWidth = 0, screenHeight = 0;
    uint32_t backgroundIndex = 0;
    GifPalette globalTable;
};
