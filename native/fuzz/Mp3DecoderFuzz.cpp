// libFuzzer target of CMp3Decoder: the input is cut into frames of sizes that the
// input itself chooses, each copied into a buffer of exactly that size so that any
// read past a frame is caught, and decoded in order with output options from the
// input's first byte.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Mp3Decoder.h"
#include "Mp3FuzzPath.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ForceMp3VectorPathFromEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    auto decoder = std::make_unique<CMp3Decoder>();
    uint8_t options = data[0];
    decoder->Configure(options & 3, (options >> 2) & 0x0b, (options & 0x80) ? 8000 : 24000);
    data += 1, size -= 1;

    std::vector<uint8_t> pcm;
    bool initialised = false;
    while (size >= 2) {
        size_t length = size_t(data[0]) << 8 | data[1];
        data += 2, size -= 2;
        if (length > size)
            length = size;
        std::vector<uint8_t> frame(data, data + length);
        data += length, size -= length;
        if (!initialised) {
            MpegFrameInfo info;
            decoder->ParseFrameInfo(frame.data(), int(frame.size()), &info, 0);
            if (!decoder->Init(frame.data(), int(frame.size())))
                continue;
            initialised = true;
            pcm.assign(size_t(decoder->StoredPcmBytes()), 0);
        }
        MpegDecodeRequest request{};
        if (frame.size() <= 4 && frame.size() >= 1) {
            // Header fields given by the caller, unchecked.
            request.version = frame[0] & 3;
            request.layer = 3;
            request.bitrateIndex = frame[0] >> 4;
            request.sampleRateIndex = (frame[0] >> 2) & 3;
            request.mode = frame[0] >> 6;
        }
        request.frame = frame.data();
        request.bytes = int(frame.size());
        request.pcm = pcm.data();
        request.pcmCapacity = int(pcm.size());
        decoder->DecodeFrame(&request);
    }
    return 0;
}
