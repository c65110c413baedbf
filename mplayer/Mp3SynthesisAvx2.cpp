// The hybrid filter and alias reduction compiled for AVX2: eight subbands side by side.
#include "Mp3SynthesisKernels.h"

#ifdef MP3_HAS_AVX2_PATH
namespace mp3 {
namespace {

[[gnu::target("avx2")]] void HybridAvx2(const DecoderTables& tables, const float* xr, const HybridPlan& plan,
                                        float (*overlap)[32], float (*samples)[kSlotStride])
{
    HybridGroups<F8>(tables, xr, plan, overlap, samples);
}

[[gnu::target("avx2")]] void AntialiasAvx2(const DecoderTables& tables, float* xr, int boundaries)
{
    AntialiasBoundaries<F8>(tables, xr, boundaries);
}

}  // namespace

const FilterBankRoutines kAvx2FilterBanks = {HybridAvx2, AntialiasAvx2, {kAvx2Pcm16Synthesis, kAvx2Pcm8Synthesis}};

}  // namespace mp3
#endif
