// The hybrid filter and alias reduction compiled for SSE2: four subbands side by side.
#include "Mp3SynthesisKernels.h"

#ifdef MP3_HAS_SSE2_PATH
namespace mp3 {
namespace {

[[gnu::target("sse2")]] void HybridSse2(const DecoderTables& tables, const float* xr, const HybridPlan& plan,
                                        float (*overlap)[32], float (*samples)[kSlotStride])
{
    HybridGroups<F4>(tables, xr, plan, overlap, samples);
}

[[gnu::target("sse2")]] void AntialiasSse2(const DecoderTables& tables, float* xr, int boundaries)
{
    AntialiasBoundaries<F4>(tables, xr, boundaries);
}

}  // namespace

const FilterBankRoutines kSse2FilterBanks = {HybridSse2, AntialiasSse2, {kSse2Pcm16Synthesis, kSse2Pcm8Synthesis}};

}  // namespace mp3
#endif
