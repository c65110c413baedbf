// Helpers shared by the decoder's tests: decoding a whole stream frame by frame.
#pragma once

#include <cstdint>
#include <vector>

#include "Mp3Decoder.h"

struct DecodedFrame {
    int ok = 0;  // DecodeFrame's result
    int pcmBytes = 0;
    std::vector<uint8_t> pcm;  // pcmBytes bytes
};

struct DecodeOptions {
    int reduction = 0;
    int convert = 0;
    int frequencyLimit = 24000;
};

// Each frame that decodes, in order (Mp3DecodeLoop.h), with the given output options.
std::vector<DecodedFrame> DecodeStream(const std::vector<uint8_t>& stream, DecodeOptions options = {});
// The 16-bit samples of all frames that gave PCM.
std::vector<int16_t> Samples16(const std::vector<DecodedFrame>& frames);
