// Writes the seed corpus of mp3_file_fuzz into the folder given as argument: the tests'
// streams in each wrapping, one with a broken frame, and files that must not open.
#include <cstdio>
#include <string>
#include <vector>

#include "Mp3TestFiles.h"

namespace {

void Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::string folder = argv[1];
    const Wrapping wrappings[] = {Wrapping::kPlain,    Wrapping::kId3v2,    Wrapping::kId3v1,
                                  Wrapping::kRiffFact, Wrapping::kRiffData, Wrapping::kRmp3};
    const TestStream streams[] = {ToneStream(3), Mpeg25Stream(3), LowRateStream(4), XingVbrStream()};
    int n = 0;
    for (const TestStream& stream : streams)
        for (Wrapping wrapping : wrappings)
            Write(folder + "/seed-" + std::to_string(n++), Wrap(wrapping, stream.bytes).bytes);
    Write(folder + "/broken-frame", WithBrokenFrame(ToneStream(4), 2));
    Write(folder + "/pcm-wave", PcmWave(300));
    return 0;
}
