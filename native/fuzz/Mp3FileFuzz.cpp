// libFuzzer target of the audio start and the frame walk over whole files: the input is
// the file. It is walked twice over, as a looping sound plays it, with the decoder going on
// between the passes; every frame's PCM goes to a buffer of exactly the walk's size.
#include <cstdint>
#include <memory>
#include <vector>

#include "FuzzCheck.h"
#include "Mp3FrameWalk.h"
#include "Mp3FuzzPath.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ForceMp3VectorPathFromEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto decoder = std::make_unique<CMp3Decoder>();
    Mp3AudioSpan span;
    if (!FindAudioSpan(*decoder, data, size, &span))
        return 0;
    FUZZ_CHECK(span.start < size && span.length <= size - span.start);
    Mp3FrameWalk walk;
    if (!walk.Open(decoder.get(), data + span.start, span.length))
        return 0;
    FUZZ_CHECK(walk.PcmBytes() > 0 && walk.PcmBytes() <= 1152 * 2 * 2);
    std::vector<uint8_t> pcm(size_t(walk.PcmBytes()));
    for (int pass = 0; pass < 2; ++pass) {
        size_t before = walk.Offset();
        while (walk.Next(pass == 0 ? pcm.data() : (walk.Offset() & 1 ? nullptr : pcm.data()))) {
            FUZZ_CHECK(walk.Offset() > before && walk.Offset() <= span.length);
            before = walk.Offset();
        }
        walk.Rewind();
    }
    return 0;
}
