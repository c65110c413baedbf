// The filter banks' routines of each vector path, as the dispatch (Mp3Synthesis.cpp) takes
// them from the units that compile them for the path's instruction set: the hybrid filter
// and alias reduction in one (Mp3SynthesisSse2.cpp), the polyphase synthesis into 16-bit
// and into 8-bit samples in two more (Mp3SynthesisSse2Pcm16.cpp, Mp3SynthesisSse2Pcm8.cpp).
// Internal to the synthesis units. The vector paths' tables are all that their units export:
// their objects define no function but the routines the tables hold (tests/objects).
#pragma once

#include <cstdint>

#include "Mp3Decoder.h"
#include "Mp3DecoderTables.h"

#if defined(__x86_64__) || defined(__i386__)
#define MP3_HAS_SSE2_PATH 1
// MinGW's GCC does not align the stack for 32-byte spills on Windows (it keeps 16 bytes
// or less there), so its build of the synthesis units encodes aligned vector moves as
// unaligned ones (mplayer/CMakeLists.txt); AVX's other instructions take any address.
// Without that the Windows build stops at SSE2.
#if !(defined(_WIN32) && !defined(__clang__) && !defined(MP3_UNALIGNED_VECTOR_MOVES))
#define MP3_HAS_AVX2_PATH 1
#endif
#endif

namespace mp3 {

// Which IMDCT each subband of a granule takes: subbands [0, longCount) the long one with
// `window`, but those below lowCount with `lowWindow`; [longCount, audible) the three
// short ones; those from audible on hold no lines, so only their overlap comes out. The
// mixed-block flag on a start or stop block gives its two lowest subbands the normal
// window (lowCount 2) and the rest the block type's.
struct HybridPlan {
    int audible;
    int longCount;
    const float* window;
    int lowCount;
    const float* lowWindow;
};

using HybridRoutine = void (*)(const DecoderTables&, const float*, const HybridPlan&, float (*)[32],
                               float (*)[CMp3Decoder::kSlotStride]);
using AntialiasRoutine = void (*)(const DecoderTables&, float*, int);
using SynthesisRoutine = void (*)(const DecoderTables&, const float (*)[32][CMp3Decoder::kSlotStride],
                                  float (*)[32][CMp3Decoder::kHistorySlots], uint8_t*);

struct FilterBankRoutines {
    HybridRoutine hybrid;
    AntialiasRoutine antialias;
    // The synthesis into 16-bit samples, then into 8-bit ones; each indexed by reduction × 2
    // + output channels − 1.
    const SynthesisRoutine* synthesis[2];
};

extern const SynthesisRoutine kScalarPcm16Synthesis[6];
extern const SynthesisRoutine kScalarPcm8Synthesis[6];
#ifdef MP3_HAS_SSE2_PATH
extern const FilterBankRoutines kSse2FilterBanks;
extern const SynthesisRoutine kSse2Pcm16Synthesis[6];
extern const SynthesisRoutine kSse2Pcm8Synthesis[6];
#endif
#ifdef MP3_HAS_AVX2_PATH
extern const FilterBankRoutines kAvx2FilterBanks;
extern const SynthesisRoutine kAvx2Pcm16Synthesis[6];
extern const SynthesisRoutine kAvx2Pcm8Synthesis[6];
#endif

}  // namespace mp3
