// Decodes one set of GIF files with the project's GIF reader and with stb_image's GIF decoder
// and prints megapixels per second for each and their ratio. The files are made here: small
// animated ones and one large still image. Both decoders deliver RGBA pixels of every frame.
#include "GifBenchFiles.h"

#include <stb_image.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using namespace gifbench;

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
    if (sink == 1)
        std::puts("");  // keeps the decoding from being optimised away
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
