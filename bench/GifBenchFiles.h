// The GIF files both GIF benchmarks decode, made here: small animated ones and one large
// still image with flat areas and noise, and the project's reader turning them into RGBA.
#pragma once
#include "GifReader.h"
#include "GifTestStream.h"

#include <cstdint>
#include <vector>

namespace gifbench {

struct GifFile {
    std::vector<uint8_t> bytes;
    uint64_t pixels;  // of all frames
};

// Scenes with flat areas and noise, as pictures have: what LZW sees in practice.
inline std::vector<uint8_t> Scene(uint32_t w, uint32_t h, uint32_t seed)
{
    std::vector<uint8_t> v(size_t(w) * h);
    uint32_t s = seed * 2654435761u + 1;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            s = s * 1103515245 + 12345;
            const uint32_t base = ((x + seed * 3) / 16 + (y / 12) * 5) % 200;
            v[size_t(y) * w + x] = uint8_t((s >> 28) == 0 ? (s >> 16) % 256 : base);
        }
    return v;
}

inline GifFile Animated(uint32_t seed)
{
    const uint16_t w = 96, h = 96;
    giftest::Builder b;
    b.Header("GIF89a", w, h, giftest::Ramp(256)).Loop();
    for (uint32_t f = 0; f < 12; ++f) {
        giftest::FrameSpec frame;
        frame.width = w;
        frame.height = h;
        frame.control = true;
        frame.delayCs = 5;
        frame.disposal = 1;
        frame.indices = Scene(w, h, seed * 31 + f);
        b.Frame(frame);
    }
    b.Trailer();
    return {b.bytes, uint64_t(w) * h * 12};
}

inline GifFile Still()
{
    const uint16_t w = 2048, h = 1536;
    giftest::FrameSpec frame;
    frame.width = w;
    frame.height = h;
    frame.indices = Scene(w, h, 7);
    giftest::Builder b;
    b.Header("GIF89a", w, h, giftest::Ramp(256)).Frame(frame).Trailer();
    return {b.bytes, uint64_t(w) * h};
}

// Index rows through a colour table into RGBA; returns the frame's middle byte for the
// checksum that shows the decoders agree.
struct RgbaTable {
    uint32_t colours[256] = {};
    RgbaTable(const uint8_t* rgb, uint32_t count)
    {
        for (uint32_t i = 0; i < count && i < 256; ++i)
            colours[i] = rgb[3 * i] | (rgb[3 * i + 1] << 8) | (rgb[3 * i + 2] << 16) | 0xFF000000u;
    }
    uint8_t Convert(const uint8_t* indices, size_t stride, uint32_t width, uint32_t height,
                    std::vector<uint8_t>& rgba) const
    {
        rgba.resize(size_t(width) * height * 4);
        auto* out = reinterpret_cast<uint32_t*>(rgba.data());
        for (uint32_t y = 0; y < height; ++y) {
            const uint8_t* row = indices + y * stride;
            for (uint32_t x = 0; x < width; ++x) *out++ = colours[row[x]];
        }
        return rgba[rgba.size() / 2];
    }
};

inline uint64_t DecodeOurs(const GifFile& file, std::vector<uint8_t>& rgba)
{
    CGifReader reader;
    if (!reader.Open(file.bytes.data(), file.bytes.size(), true))
        return 0;
    uint64_t checksum = 0;
    GifFrame frame;
    while (reader.ReadFrame(frame) == GifStep::frame) {
        const GifPalette& table = frame.localTable.count ? frame.localTable : reader.GlobalTable();
        checksum += RgbaTable(table.rgb, table.count)
                        .Convert(frame.pixels.get(), frame.stride, frame.width, frame.height, rgba);
    }
    return checksum;
}

}  // namespace gifbench
