// Decodes one set of GIF files natively with the project's GIF reader, with giflib and with
// stb_image in one run, and prints megapixels per second for each and the ratios. The files
// are made here, as the Wine benchmark makes them: small animated ones and one large still
// image. Every decoder delivers RGBA pixels of every frame. Built by native/CMakeLists.txt.
#include "GifBenchFiles.h"

#include <gif_lib.h>
#include <stb_image.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace gifbench;

struct MemoryReader {
    const GifFile* file;
    size_t at;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int wanted)
{
    auto* source = static_cast<MemoryReader*>(gif->UserData);
    const size_t left = source->file->bytes.size() - source->at;
    const size_t n = size_t(wanted) < left ? size_t(wanted) : left;
    std::memcpy(out, source->file->bytes.data() + source->at, n);
    source->at += n;
    return int(n);
}

uint64_t DecodeGiflib(const GifFile& file, std::vector<uint8_t>& rgba)
{
    MemoryReader source{&file, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&source, ReadFromMemory, &error);
    if (!gif)
        return 0;
    uint64_t checksum = 0;
    if (DGifSlurp(gif) == GIF_OK) {
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
            if (!map)
                continue;
            std::vector<uint8_t> rgb(size_t(map->ColorCount) * 3);
            for (int c = 0; c < map->ColorCount; ++c) {
                rgb[3 * c] = map->Colors[c].Red;
                rgb[3 * c + 1] = map->Colors[c].Green;
                rgb[3 * c + 2] = map->Colors[c].Blue;
            }
            const uint32_t w = uint32_t(image.ImageDesc.Width), h = uint32_t(image.ImageDesc.Height);
            checksum += RgbaTable(rgb.data(), uint32_t(map->ColorCount)).Convert(image.RasterBits, w, w, h, rgba);
        }
    }
    DGifCloseFile(gif, &error);
    return checksum;
}

uint64_t DecodeStb(const GifFile& file)
{
    int* delays = nullptr;
    int w = 0, h = 0, frames = 0, comp = 0;
    stbi_uc* rgba =
        stbi_load_gif_from_memory(file.bytes.data(), int(file.bytes.size()), &delays, &w, &h, &frames, &comp, 4);
    if (!rgba)
        return 0;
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
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    uint64_t pixels = 0, sink = 0;
    double seconds = 0;
    do {
        for (const GifFile& f : files) {
            sink += decode(f);
            pixels += f.pixels;
        }
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < 0.5);
    if (sink == 1)
        std::puts("");  // keeps the decoding from being optimised away
    return double(pixels) / seconds / 1e6;
}

void Report(const char* set, const std::vector<GifFile>& files)
{
    std::vector<uint8_t> rgba;
    const double ours = Measure(files, [&](const GifFile& f) { return DecodeOurs(f, rgba); });
    const double giflib = Measure(files, [&](const GifFile& f) { return DecodeGiflib(f, rgba); });
    const double stb = Measure(files, [](const GifFile& f) { return DecodeStb(f); });
    std::printf("%-22s ours %7.1f MP/s   giflib %7.1f MP/s   stb_image %7.1f MP/s   ours/giflib %.2f   ours/stb %.2f\n",
                set, ours, giflib, stb, ours / giflib, ours / stb);
}

}  // namespace

int main()
{
    std::vector<GifFile> animated;
    for (uint32_t i = 0; i < 20; ++i) animated.push_back(Animated(i));
    std::vector<GifFile> still = {Still()};
    std::vector<uint8_t> rgba;
    for (const std::vector<GifFile>* set : {&animated, &still})
        for (const GifFile& f : *set) {
            const uint64_t ours = DecodeOurs(f, rgba);
            if (ours == 0 || ours != DecodeGiflib(f, rgba) || ours != DecodeStb(f)) {
                std::printf("the decoders disagree on a file\n");
                return 1;
            }
        }
    std::printf("GIF decoding, native, RGBA pixels of every frame (ratio above 1: ours faster)\n");
    Report("20 animated 96x96x12", animated);
    Report("one still 2048x1536", still);
    return 0;
}
