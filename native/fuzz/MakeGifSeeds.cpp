// Writes the seed corpus of gif_reader_fuzz: the project's GIF fixture and streams built
// with the tests' GIF builder (interlaced, local tables, transparency, several frames, odd
// code sizes).
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GifTestStream.h"
#include "SeedWriter.h"

using namespace giftest;

namespace {

FrameSpec Spec(uint16_t w, uint16_t h, uint32_t colours)
{
    FrameSpec f = PatternFrame(w, h, colours);
    uint32_t bits = 1;
    while ((1u << bits) < colours) ++bits;
    f.minCodeSize = bits < 2 ? 2 : bits;
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    SeedWriter seeds(argc, argv);
    if (!seeds.Usable())
        return 2;

    std::ifstream fixture(ZURIZ_GIF_FIXTURE, std::ios::binary);
    std::vector<char> ramp((std::istreambuf_iterator<char>(fixture)), std::istreambuf_iterator<char>());
    if (!ramp.empty())
        seeds.Write("three-by-two-ramp.gif", ramp);

    seeds.Write("plain-16x8.gif", Builder().Header("GIF87a", 16, 8, Ramp(16)).Frame(Spec(16, 8, 16)).Trailer().bytes);

    FrameSpec interlaced = Spec(9, 19, 4);
    interlaced.interlaced = true;
    seeds.Write("interlaced.gif", Builder().Header("GIF89a", 9, 19, Ramp(4)).Frame(interlaced).Trailer().bytes);

    FrameSpec local = Spec(5, 3, 8);
    local.localRgb = Ramp(8);
    local.left = 2;
    local.top = 1;
    seeds.Write("local-table.gif", Builder().Header("GIF89a", 8, 6, {}).Comment("local").Frame(local).Trailer().bytes);

    Builder animation;
    animation.Header("GIF89a", 12, 12, Ramp(256), 3).Loop();
    for (uint8_t disposal = 0; disposal < 4; ++disposal) {
        FrameSpec f = Spec(uint16_t(12 - disposal * 2), uint16_t(6 + disposal), 256);
        f.control = true;
        f.disposal = disposal;
        f.transparent = disposal % 2 == 1;
        f.transparentIndex = 7;
        f.delayCs = uint16_t(disposal * 5);
        animation.Frame(f);
    }
    seeds.Write("animation.gif", animation.Trailer().bytes);

    FrameSpec wide = Spec(300, 2, 2);
    wide.minCodeSize = 2;
    seeds.Write("two-colour-wide.gif", Builder().Header("GIF89a", 300, 2, Ramp(2)).Frame(wide).Trailer().bytes);
    return seeds.Result();
}
