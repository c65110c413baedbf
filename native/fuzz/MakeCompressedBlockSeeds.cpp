// Writes the seed corpus of compressed_block_fuzz: blocks made over zlib from texts, runs
// and noise, at the lengths around the smallest compressed block.
#include <cstdlib>
#include <string>
#include <vector>

#include "CompressedBlock.h"
#include "SeedWriter.h"
#include "ZlibBlock.h"

int main(int argc, char** argv)
{
    SeedWriter seeds(argc, argv);
    if (!seeds.Usable())
        return 2;
    std::vector<std::vector<BYTE>> samples;
    const std::string text = "[Maps]\r\nName=Lake\r\n[Datas]\r\nRow01=3,3,1\r\n[Zuriz]\r\nZuriz1=9,6,3\r\n";
    std::string longText;
    while (longText.size() < 3000) longText += text;
    samples.emplace_back(longText.begin(), longText.end());
    samples.emplace_back(size_t(kMinCompressibleLength), BYTE('a'));
    std::vector<BYTE> noise(700);
    unsigned seed = 1;
    for (BYTE& b : noise) b = BYTE((seed = seed * 1103515245u + 12345u) >> 16);
    samples.push_back(noise);
    int index = 0;
    for (const std::vector<BYTE>& sample : samples) {
        int size = int(sample.size());
        BYTE* block = MakeCompressedBlock(sample.data(), &size, 6, 0, ZlibCompress);
        if (!block)
            return 1;
        seeds.Write("block-" + std::to_string(index++), block, size_t(size));
        std::free(block);
    }
    return seeds.Result();
}
