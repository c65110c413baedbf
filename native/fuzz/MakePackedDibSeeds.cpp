// Writes the seed corpus of packed_dib_fuzz: packed DIBs of each depth, with masks behind and
// inside the header, a short colour table and top-down rows. The first byte of each seed is
// the fuzz target's row offset (in units of four bytes; 0: behind the table).
#include <string>
#include <vector>

#include "PackedDibStream.h"
#include "SeedWriter.h"

using dibtest::DibSpec;

namespace {

std::vector<uint8_t> Seed(const DibSpec& s, uint8_t offsetQuads = 0)
{
    std::vector<uint8_t> seed{offsetQuads};
    const std::vector<uint8_t> dib = dibtest::PackedDib(s);
    seed.insert(seed.end(), dib.begin(), dib.end());
    return seed;
}

using dibtest::Spec;

}  // namespace

int main(int argc, char** argv)
{
    SeedWriter seeds(argc, argv);
    if (!seeds.Usable())
        return 2;
    for (uint16_t bits : {1, 4, 8, 16, 24, 32})
        seeds.Write("rgb-" + std::to_string(bits) + ".dib", Seed(Spec(7, 3, bits)));
    seeds.Write("top-down.dib", Seed(Spec(5, -4, 24)));
    DibSpec few = Spec(9, 2, 8);
    few.clrUsed = 5;
    few.table.resize(5);
    seeds.Write("five-colours.dib", Seed(few));
    DibSpec masks = Spec(4, 2, 16);
    masks.compression = 3;
    masks.masks = {0xF800, 0x07E0, 0x001F};
    seeds.Write("masks-behind-header.dib", Seed(masks));
    DibSpec v4 = Spec(3, 3, 32);
    v4.compression = 3;
    v4.headerSize = 108;
    v4.masks = {0xFF0000, 0xFF00, 0xFF};
    seeds.Write("masks-inside-header.dib", Seed(v4));
    seeds.Write("rows-at-offset.dib", Seed(Spec(2, 2, 24), 10));
    return seeds.Result();
}
