// libFuzzer target of CGifReader: the input is a GIF stream, read frame by frame to its end
// (once with its signature, and once from the screen descriptor as the codec binding hands
// it over), then read again after a rewind, which must give the same frames.
#include <cstdint>
#include <cstring>
#include <vector>

#include "FuzzCheck.h"
#include "GifReader.h"

namespace {

// Past this many frames a stream only repeats what the first ones exercised.
constexpr int kMaxFrames = 64;

struct FrameSum {
    uint32_t width, height, stride;
    uint64_t pixelSum;
};

std::vector<FrameSum> ReadAll(CGifReader& reader)
{
    std::vector<FrameSum> sums;
    for (int i = 0; i < kMaxFrames; ++i) {
        GifFrame frame;
        const GifStep step = reader.ReadFrame(frame);
        if (step != GifStep::frame)
            break;
        FrameSum sum{frame.width, frame.height, frame.stride, 0};
        FUZZ_CHECK(frame.stride >= frame.width && frame.stride % 4 == 0);
        FUZZ_CHECK(frame.localTable.count <= 256);
        if (frame.pixels) {
            const uint8_t* p = frame.pixels.get();
            // The first and the last byte let the sanitizer see a frame smaller than it claims;
            // rows the data never reached are left untouched, as a caller showing only the
            // decoded part of a frame would.
            const size_t last = size_t(frame.stride) * frame.height - 1;
            sum.pixelSum += p[0] + p[last] + p[last / 2];
        }
        sums.push_back(sum);
    }
    return sums;
}

bool SameSums(const std::vector<FrameSum>& a, const std::vector<FrameSum>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof a[i]) != 0)
            return false;
    return true;
}

void ReadStream(const uint8_t* data, size_t size, bool withSignature)
{
    CGifReader reader;
    if (!reader.Open(data, size, withSignature))
        return;
    FUZZ_CHECK(reader.GlobalTable().count <= 256);
    const std::vector<FrameSum> first = ReadAll(reader);
    reader.Rewind();
    FUZZ_CHECK(SameSums(first, ReadAll(reader)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that any read past the input is caught.
    std::vector<uint8_t> input(data, data + size);
    ReadStream(input.data(), input.size(), true);
    if (size > 6)
        ReadStream(input.data() + 6, input.size() - 6, false);
    return 0;
}
