// Writes the seed corpus of mp3_decoder_fuzz into the folder given as argument: streams
// built with the tests' frame builder (MPEG-1, MPEG-2 and 2.5; mono, mid/side,
// intensity; short and mixed blocks), in the fuzz target's input form.
#include <cstdio>
#include <string>
#include <vector>

#include "Mp3FrameBuilder.h"

namespace {

BuiltFrame Frame(int version, int rateIndex, int mode, int extension, int blockType, bool mixed, int seed)
{
    BuiltFrame f;
    f.version = version;
    f.sampleRateIndex = rateIndex;
    f.bitrateIndex = version == 1 ? 11 : 12;
    f.mode = mode;
    f.modeExtension = extension;
    f.crc = seed & 1;
    for (int gr = 0; gr < (version == 1 ? 2 : 1); ++gr)
        for (int ch = 0; ch < 2; ++ch) {
            BuiltChannel& c = f.granule[gr][ch];
            c.windowSwitching = blockType != 0;
            c.blockType = blockType;
            c.mixedBlock = mixed;
            c.scalefacCompress = version == 1 ? 15 : 202;
            for (int i = 0; i < 22; ++i) c.scaleLong[i] = (i + seed) % 5;
            int end = ch == 1 && (extension & 1) ? 60 : 300;
            for (int i = 0; i < end; i += 2 + (i + seed) % 5) c.lines[i] = ((i * 7 + seed) % 9) - 4;
        }
    return f;
}

void Write(const std::string& path, uint8_t options, const std::vector<uint8_t>& stream, size_t frameBytes)
{
    std::vector<uint8_t> input = {options};
    for (size_t at = 0; at < stream.size(); at += frameBytes) {
        size_t n = std::min(frameBytes, stream.size() - at);
        input.push_back(uint8_t(n >> 8));
        input.push_back(uint8_t(n));
        input.insert(input.end(), stream.begin() + long(at), stream.begin() + long(at + n));
    }
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(input.data(), 1, input.size(), out);
        std::fclose(out);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::string folder = argv[1];
    struct Seed {
        int version, rate, mode, extension, blockType;
        bool mixed;
    } seeds[] = {{1, 0, 3, 0, 0, false}, {1, 1, 1, 2, 2, false}, {1, 2, 1, 3, 2, true}, {2, 0, 1, 1, 1, false},
                 {2, 1, 0, 0, 2, true},  {3, 2, 3, 0, 3, false}, {3, 0, 1, 3, 0, false}};
    int n = 0;
    for (const Seed& s : seeds) {
        std::vector<BuiltFrame> frames;
        for (int i = 0; i < 4; ++i)
            frames.push_back(Frame(s.version, s.rate, s.mode, s.extension, s.blockType, s.mixed, i));
        std::vector<uint8_t> stream = BuildStream(frames);
        size_t frameBytes = size_t(BuiltFrameBytes(frames[0]));
        Write(folder + "/seed-" + std::to_string(n), 0, stream, frameBytes);
        Write(folder + "/seed-" + std::to_string(n + 1), uint8_t((n + 1) * 37), stream, frameBytes);
        n += 2;
    }
    return 0;
}
