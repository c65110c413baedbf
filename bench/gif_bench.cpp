// Decodes one set of GIF files with the project's GIF reader and with stb_image's GIF decoder
// and prints megapixels per second for each and their ratio. The files are made here: small
// animated ones and one large still image. Both decoders deliver RGBA pixels of every frame.
#include "GifReader.h"
#include "GifTestStream.h"

#include <stb_image.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct GifFile {
    std::vector<uint8_t> bytes;
    uint64_t pixels;  // of all frames
};

// Scenes with flat areas and noise, as pictures have: what LZW sees in practice.
std::vector<uint8_t> Scene(uint32_t w, uint32_t h, uint32_t seed)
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

GifFile Animated(uint32_t seed)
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

GifFile Still()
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

// The project's reader, each frame's index rows turned into RGBA through its colour table.
uint64_t DecodeOurs(const GifFile& file, std::vector<uint8_t>& rgba)
{
    CGifReader reader;
    if (!reader.Open(file.bytes.data(), file.bytes.size(), true)) return 0;
    uint64_t checksum = 0;
    GifFrame frame;
    while (reader.ReadFrame(frame) == GifStep::frame) {
        const GifPalette& table = frame.localTable.count ? frame.localTable : reader.GlobalTable();
        uint32_t colours[256] = {};
        for (uint32_t i = 0; i < table.count; ++i)
            colours[i] = table.rgb[3 * i] | (table.rgb[3 * i + 1] << 8) | (table.rgb[3 * i + 2] << 16) | 0xFF000000u;
        rgba.resize(size_t(frame.width) * frame.height * 4);
        auto* out = reinterpret_cast<uint32_t*>(rgba.data());
        for (uint32_t y = 0; y < frame.height; ++y) {
            const uint8_t* row = frame.pixels.get() + size_t(y) * frame.stride;
            for (uint32_t x = 0; x < frame.width; ++x) *out++ = colours[row[x]];
        }
        checksum += rgba[rgba.size() / 2];
    }
    return checksum;
}

uint64_t DecodeStb(const GifFile& file)
{
    int* delays = nullptr;
    int w = 0, h = 0, frames = 0, comp = 0;
    stbi_uc* rgba = stbi_load_gif_from_memory(file.bytes.data(), int(file.bytes.size()), &delays, &w, &h, &frames, &comp, 4);
    if (!rgba) return 0;
    uint64_t checksum = 0;
    const size_t frameBytes = size_t(w) * h * 4;
    for (int f = 0; f < frames; ++f) checksum += rgba[f * frameBytes + frameBytes / 2];
    stbi_image_free(rgba);
    std::free(delays);
    return checksum;
}

// Megapixels per second over repeated passes of at least half a second.
template <class Decode>
double Measure(const std::vector<GifFile>& files, Decode decode)
{
    LARGE_INTEGER frequency, start, now;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    uint64_t pixels = 0, sink = 0;
    double seconds = 0;
    do {
        for (const GifFile& f : files) {
            sink += decode(f);
            pixels += f.pixels;
        }
        ::QueryPerformanceCounter(&now);
        seconds = double(now.QuadPart - start.QuadPart) / double(frequency.QuadPart);
    } while (seconds < 0.5);
    if (sink == 1) std::puts("");  // keeps the decoding from being optimised away
    return pixels / seconds / 1e6;
}

void Report(const char* set, const std::vector<GifFile>& files)
{
    std::vector<uint8_t> rgba;
    const double ours = Measure(files, [&](const GifFile& f) { return DecodeOurs(f, rgba); });
    const double stb = Measure(files, [](const GifFile& f) { return DecodeStb(f); });
    std::printf("%-22s ours %8.1f MP/s   stb_image %8.1f MP/s   ratio %.2f\n", set, ours, stb, ours / stb);
}

}  // namespace

int main()
{
    std::vector<GifFile> animated;
    for (uint32_t i = 0; i < 20; ++i) animated.push_back(Animated(i));
    std::vector<GifFile> still = {Still()};
    std::vector<uint8_t> rgba;
    for (const std::vector<GifFile>* set : {&animated, &still}) {
        for (const GifFile& f : *set) {
            if (DecodeOurs(f, rgba) != DecodeStb(f)) {
                std::printf("the decoders disagree on a file\n");
                return 1;
            }
        }
    }
    std::printf("GIF decoding, RGBA pixels of every frame (ratio above 1: ours faster)\n");
    Report("20 animated 96x96x12", animated);
    Report("one still 2048x1536", still);
    return 0;
}
