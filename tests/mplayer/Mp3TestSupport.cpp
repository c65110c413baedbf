// Stream decoding for the decoder's tests; see Mp3TestSupport.h.
#include "Mp3TestSupport.h"

#include <cstring>
#include <memory>

#include "Mp3DecodeLoop.h"

std::vector<DecodedFrame> DecodeStream(const std::vector<uint8_t>& stream, DecodeOptions options)
{
    std::vector<DecodedFrame> frames;
    auto decoder = std::make_unique<CMp3Decoder>();
    decoder->Configure(options.reduction, options.convert, options.frequencyLimit);
    // Only frames that reach the callback are stored, so ok is 1 in each entry and a frame without
    // PCM leaves no gap or placeholder.
    DecodeFrames(*decoder, stream, [&](const MpegDecodeRequest& request) {
        DecodedFrame frame;
        frame.ok = 1;
        frame.pcmBytes = request.pcmBytes;
        frame.pcm.assign(request.pcm, request.pcm + request.pcmBytes);
        frames.push_back(frame);
    });
    return frames;
}

std::vector<int16_t> Samples16(const std::vector<DecodedFrame>& frames)
{
    std::vector<int16_t> samples;
    for (const DecodedFrame& f : frames) {
        size_t at = samples.size();
        samples.resize(at + f.pcm.size() / 2);
        // The mask drops an odd last byte, which would run past the resized vector: 5 bytes make
        // room for 2 samples, and 4 bytes are copied.
        std::memcpy(samples.data() + at, f.pcm.data(), f.pcm.size() & ~size_t(1));
    }
    return samples;
}
