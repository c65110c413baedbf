// The one loop over a whole stream in memory with CMp3Decoder, for the decoder's tests and
// the benchmarks of both builds: the decoder set up on the first frame, then frame after
// frame, stepping by the bytes each takes, as the playback stream does. Plain C++ over the
// portable decoder, header only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Mp3Decoder.h"

// Decodes the stream with a decoder that Configure has set or left at its defaults, until a
// frame fails or no more than 4 bytes are left. onFrame(const MpegDecodeRequest&) sees each
// decoded frame: its PCM at request.pcm (request.pcmBytes bytes, overwritten by the next
// frame), and the decoder's LastSideInfo() is that frame's. Gives the first frame's
// information, or nothing when Init refused the stream.
template <class OnFrame>
std::optional<MpegFrameInfo> DecodeFrames(CMp3Decoder& decoder, const std::vector<uint8_t>& stream, OnFrame onFrame)
{
    if (!decoder.Init(stream.data(), int(stream.size())))
        return std::nullopt;
    MpegFrameInfo first{};
    decoder.ParseFrameInfo(stream.data(), int(stream.size()), &first, 0);
    std::vector<uint8_t> pcm(size_t(decoder.StoredPcmBytes()));
    size_t offset = 0;
    while (offset + 4 < stream.size()) {
        MpegDecodeRequest request{};
        request.frame = stream.data() + offset;
        request.bytes = int(stream.size() - offset);
        request.pcm = pcm.data();
        request.pcmCapacity = int(pcm.size());
        if (!decoder.DecodeFrame(&request))
            break;
        onFrame(static_cast<const MpegDecodeRequest&>(request));
        offset += size_t(request.bytes);
    }
    return first;
}
