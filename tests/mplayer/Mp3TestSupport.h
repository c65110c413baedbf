// Helpers shared by the decoder's tests: decoding a whole stream frame by frame.
#pragma once

#include <cstdint>
#include <vector>

#include "Mp3Decoder.h"
#include "Mp3VectorPath.h"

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

// Every vector path, scalar first; a test forces each in turn (Mp3ForceVectorPath refuses one
// this machine cannot run).
constexpr Mp3VectorPath kEveryVectorPath[] = {Mp3VectorPath::Scalar, Mp3VectorPath::Sse2, Mp3VectorPath::Avx2};

// Gives the decoder back its own choice of path when a test that forced one ends, however it ends.
struct VectorPathRestore {
    ~VectorPathRestore() { Mp3ChooseVectorPath(); }
};
