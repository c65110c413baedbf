// Builds GIF streams for the tests and benchmarks: header, colour tables, extensions and
// LZW-coded frames, plus hand-made code streams. Plain C++; no Windows header.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace giftest {

// Packs codes of varying widths least significant bit first and cuts them into sub-blocks.
class CodeWriter {
public:
    void Put(uint32_t code, uint32_t width)
    {
        acc |= uint64_t(code) << count;
        count += width;
        while (count >= 8) {
            bytes.push_back(uint8_t(acc));
            acc >>= 8;
            count -= 8;
        }
    }
    // The packed codes as sub-blocks, with the terminator when asked.
    std::vector<uint8_t> SubBlocks(bool terminate = true)
    {
        if (count)
            bytes.push_back(uint8_t(acc));
        acc = count = 0;
        std::vector<uint8_t> out;
        for (size_t i = 0; i < bytes.size(); i += 255) {
            const size_t n = std::min<size_t>(255, bytes.size() - i);
            out.push_back(uint8_t(n));
            out.insert(out.end(), bytes.begin() + i, bytes.begin() + i + n);
        }
        if (terminate)
            out.push_back(0);
        return out;
    }

private:
    std::vector<uint8_t> bytes;
    uint64_t acc = 0;
    uint32_t count = 0;
};

// A real LZW encoder (dictionary of (prefix, byte) pairs), clearing when the table is full.
inline std::vector<uint8_t> LzwEncode(const std::vector<uint8_t>& pixels, uint32_t minCodeSize)
{
    const uint32_t clear = 1u << minCodeSize, end = clear + 1;
    std::vector<int16_t> next(4096 * 256, -1);
    CodeWriter w;
    uint32_t size = minCodeSize + 1, free = clear + 2;
    w.Put(clear, size);
    if (pixels.empty()) {
        w.Put(end, size);
        return w.SubBlocks();
    }
    uint32_t cur = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
        const uint8_t p = pixels[i];
        const int16_t found = next[cur * 256 + p];
        if (found >= 0) {
            cur = uint32_t(found);
            continue;
        }
        w.Put(cur, size);
        if (free < 4096) {
            next[cur * 256 + p] = int16_t(free++);
            if (free - 1 == (1u << size) && size < 12)
                ++size;
        }
        if (free == 4096) {
            w.Put(clear, size);
            std::fill(next.begin(), next.end(), int16_t(-1));
            size = minCodeSize + 1;
            free = clear + 2;
        }
        cur = p;
    }
    w.Put(cur, size);
    // The decoder adds one more entry on reading the last code, which may widen the end code.
    if (free < 4096 && free != clear + 2) {
        ++free;
        if (free - 1 == (1u << size) && size < 12)
            ++size;
    }
    w.Put(end, size);
    return w.SubBlocks();
}

struct FrameSpec {
    uint16_t left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> indices;  // width * height, in picture row order
    bool interlaced = false;
    std::vector<uint8_t> localRgb;  // a power of two of entries, or empty
    bool control = false;           // with a graphic control extension
    uint8_t disposal = 0;
    bool transparent = false;
    uint8_t transparentIndex = 0;
    uint16_t delayCs = 0;
    uint32_t minCodeSize = 8;
    std::vector<uint8_t> data;  // ready-made LZW sub-blocks in place of the encoded indices
};

class Builder {
public:
    Builder& Header(const char* signature, uint16_t width, uint16_t height, const std::vector<uint8_t>& globalRgb,
                    uint8_t background = 0)
    {
        for (int i = 0; i < 6; ++i) bytes.push_back(uint8_t(signature[i]));
        Word(width);
        Word(height);
        bytes.push_back(globalRgb.empty() ? 0 : uint8_t(0x80 | TableBits(globalRgb)));
        bytes.push_back(background);
        bytes.push_back(0);
        bytes.insert(bytes.end(), globalRgb.begin(), globalRgb.end());
        return *this;
    }
    Builder& Comment(const std::string& text)
    {
        bytes.insert(bytes.end(), {0x21, 0xFE, uint8_t(text.size())});
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return *this;
    }
    Builder& Loop()
    {
        const char app[] = "NETSCAPE2.0";
        bytes.insert(bytes.end(), {0x21, 0xFF, 11});
        bytes.insert(bytes.end(), app, app + 11);
        bytes.insert(bytes.end(), {3, 1, 0, 0, 0});
        return *this;
    }
    Builder& Frame(const FrameSpec& f)
    {
        if (f.control) {
            bytes.insert(bytes.end(), {0x21, 0xF9, 4, uint8_t((f.disposal << 2) | (f.transparent ? 1 : 0))});
            Word(f.delayCs);
            bytes.insert(bytes.end(), {f.transparentIndex, 0});
        }
        bytes.push_back(0x2C);
        Word(f.left);
        Word(f.top);
        Word(f.width);
        Word(f.height);
        uint8_t packed = f.interlaced ? 0x40 : 0;
        if (!f.localRgb.empty())
            packed |= uint8_t(0x80 | TableBits(f.localRgb));
        bytes.push_back(packed);
        bytes.insert(bytes.end(), f.localRgb.begin(), f.localRgb.end());
        bytes.push_back(uint8_t(f.minCodeSize));
        const std::vector<uint8_t> data = f.data.empty() ? LzwEncode(Ordered(f), f.minCodeSize) : f.data;
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    Builder& Trailer()
    {
        bytes.push_back(0x3B);
        return *this;
    }
    std::vector<uint8_t> bytes;

private:
    void Word(uint16_t v)
    {
        bytes.push_back(uint8_t(v));
        bytes.push_back(uint8_t(v >> 8));
    }
    static uint8_t TableBits(const std::vector<uint8_t>& rgb)
    {
        uint8_t bits = 0;
        while ((2u << bits) * 3 < rgb.size()) ++bits;
        return bits;
    }
    // Rows in the order the stream carries them: the four interlace passes, or top to bottom.
    static std::vector<uint8_t> Ordered(const FrameSpec& f)
    {
        if (!f.interlaced)
            return f.indices;
        std::vector<uint8_t> out;
        const uint32_t starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
        for (int p = 0; p < 4; ++p)
            for (uint32_t r = starts[p]; r < f.height; r += steps[p])
                out.insert(out.end(), f.indices.begin() + r * f.width, f.indices.begin() + (r + 1) * f.width);
        return out;
    }
};

// A looping GIF of width x height frames, frame i all palette entry entries[i] and delayCs
// long; with keyed, every frame's top-left pixel is entry 0 (frame lists key on it). The
// palette is given as 0xRRGGBB colours, at most 256.
inline std::vector<uint8_t> SolidFramesGif(uint16_t width, uint16_t height, const std::vector<uint32_t>& palette,
                                           const std::vector<uint8_t>& entries, uint16_t delayCs, bool keyed)
{
    uint32_t bits = 1;
    while ((1u << bits) < palette.size()) ++bits;
    std::vector<uint8_t> rgb(size_t(3) << bits, 0);
    for (size_t i = 0; i < palette.size(); ++i) {
        rgb[i * 3] = uint8_t(palette[i] >> 16);
        rgb[i * 3 + 1] = uint8_t(palette[i] >> 8);
        rgb[i * 3 + 2] = uint8_t(palette[i]);
    }
    Builder b;
    b.Header("GIF89a", width, height, rgb, 0).Loop();
    for (const uint8_t entry : entries) {
        FrameSpec f;
        f.width = width, f.height = height;
        f.indices.assign(size_t(width) * height, entry);
        if (keyed)
            f.indices[0] = 0;
        f.control = true;
        f.delayCs = delayCs;
        f.minCodeSize = bits < 2 ? 2 : bits;
        b.Frame(f);
    }
    b.Trailer();
    return b.bytes;
}

// A palette of n entries whose channels are all multiples of 8, so that they survive RGB555
// and RGB565 screens unchanged.
inline std::vector<uint8_t> Ramp(uint32_t n)
{
    std::vector<uint8_t> rgb;
    for (uint32_t i = 0; i < n; ++i) {
        rgb.push_back(uint8_t(8 * i));
        rgb.push_back(uint8_t(248 - 8 * (i % 32)));
        rgb.push_back(uint8_t(16 * (i % 16)));
    }
    return rgb;
}

inline std::vector<uint8_t> Pattern(uint32_t width, uint32_t height, uint32_t colours)
{
    std::vector<uint8_t> v(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            v[size_t(y) * width + x] = uint8_t((x / 3 + y * 7 + (x * y) % 5) % colours);
    return v;
}

// A frame at the picture's corner whose indices are the Pattern of that many colours.
inline FrameSpec PatternFrame(uint16_t width, uint16_t height, uint32_t colours)
{
    FrameSpec f;
    f.width = width;
    f.height = height;
    f.indices = Pattern(width, height, colours);
    return f;
}

}  // namespace giftest
