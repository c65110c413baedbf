// CMp3Decoder's filter banks: alias reduction, the hybrid filter (IMDCT of long and short
// blocks with overlap-add and frequency inversion) and the polyphase synthesis (a DCT per
// time slot, then the window sum) in its twelve output variants, each with a vector path
// chosen at run time. The arithmetic is in Mp3SynthesisKernels.h, compiled for each path
// in units of its own (Mp3SynthesisRoutines.h); this one holds the scalar hybrid filter and
// alias reduction, and chooses the path.
#include <atomic>
#include <cstring>

#include "Mp3Decoder.h"
#include "Mp3DecoderTables.h"
#include "Mp3SynthesisKernels.h"
#include "Mp3SynthesisRoutines.h"
#include "Mp3VectorPath.h"

using namespace mp3;

namespace {

void HybridScalar(const DecoderTables& tables, const float* xr, const HybridPlan& plan, float (*overlap)[32],
                  float (*samples)[kSlotStride])
{
    HybridGroups<float>(tables, xr, plan, overlap, samples);
}
void AntialiasScalar(const DecoderTables& tables, float* xr, int boundaries)
{
    AntialiasBoundaries<float>(tables, xr, boundaries);
}

const FilterBankRoutines kScalarFilterBanks = {
    HybridScalar, AntialiasScalar, {kScalarPcm16Synthesis, kScalarPcm8Synthesis}};

Mp3VectorPath BestVectorPath()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
#endif
#ifdef MP3_HAS_AVX2_PATH
    if (__builtin_cpu_supports("avx2"))
        return Mp3VectorPath::Avx2;
#endif
#ifdef MP3_HAS_SSE2_PATH
    if (__builtin_cpu_supports("sse2"))
        return Mp3VectorPath::Sse2;
#endif
    return Mp3VectorPath::Scalar;
}

std::atomic<int> forcedPath{-1};

const FilterBankRoutines& FilterBanks()
{
    switch (Mp3ActiveVectorPath()) {
#ifdef MP3_HAS_AVX2_PATH
    case Mp3VectorPath::Avx2: return kAvx2FilterBanks;
#endif
#ifdef MP3_HAS_SSE2_PATH
    case Mp3VectorPath::Sse2: return kSse2FilterBanks;
#endif
    default: return kScalarFilterBanks;
    }
}

}  // namespace

void CMp3Decoder::HybridFilter(const GranuleChannel& gc, float* xr, int outCh, int extent)
{
    bool shortBlock = gc.windowSwitching && gc.blockType == 2;
    // Above the subband limit nothing is output, and nothing carries over: with their lines
    // cleared, the groups leave the overlap there as zero as Init made it, with no clearing
    // of the rows here.
    const int limit = 18 * subbandLimit_;
    if (extent > limit)
        std::memset(xr + limit, 0, sizeof(float) * size_t(576 - limit));
    // Subbands from the one that holds the last non-zero line on are silent.
    int line = extent < limit ? extent : limit;
    while (line > 0 && xr[line - 1] == 0.0f) --line;
    HybridPlan plan;
    plan.audible = (line + 17) / 18;
    plan.longCount = shortBlock ? (gc.mixedBlock ? 2 : 0) : 32;
    plan.window = Tables().ImdctWindow[gc.windowSwitching && !shortBlock ? gc.blockType : 0];
    plan.lowCount = gc.windowSwitching && gc.mixedBlock && !shortBlock ? 2 : 0;
    plan.lowWindow = Tables().ImdctWindow[0];
    FilterBanks().hybrid(Tables(), xr, plan, overlap_[outCh], subbandSamples_[outCh]);
}

int CMp3Decoder::Antialias(const GranuleChannel& gc, float* xr, int extent)
{
    // The butterflies join long-block subbands only: none for short blocks, and only
    // the first boundary of a mixed block; none beyond the last non-zero line.
    int nonZero = extent;
    while (nonZero > 0 && xr[nonZero - 1] == 0.0f) --nonZero;
    int boundaries = gc.windowSwitching && gc.blockType == 2 ? (gc.mixedBlock ? 1 : 0) : 31;
    int reached = (nonZero + 8 + 17) / 18 - 1;  // the last boundary with 18 sb - 8 < nonZero
    if (boundaries > reached)
        boundaries = reached;
    if (boundaries <= 0)
        return nonZero;
    FilterBanks().antialias(Tables(), xr, boundaries);
    // The butterflies at boundary sb write the 8 lines above it.
    const int written = 18 * boundaries + 8;
    return written > nonZero ? written : nonZero;
}

void CMp3Decoder::Synthesize(uint8_t* pcm)
{
    FilterBanks().synthesis[variant_ / 6][variant_ % 6](Tables(), subbandSamples_, history_, pcm);
}

Mp3VectorPath Mp3ActiveVectorPath()
{
    static const Mp3VectorPath best = BestVectorPath();
    int forced = forcedPath.load(std::memory_order_relaxed);
    return forced >= 0 ? Mp3VectorPath(forced) : best;
}

bool Mp3VectorPathAvailable(Mp3VectorPath path)
{
    static const Mp3VectorPath best = BestVectorPath();
    return int(path) <= int(best);
}

bool Mp3ForceVectorPath(Mp3VectorPath path)
{
    if (!Mp3VectorPathAvailable(path))
        return false;
    forcedPath.store(int(path), std::memory_order_relaxed);
    return true;
}

void Mp3ChooseVectorPath() { forcedPath.store(-1, std::memory_order_relaxed); }

const char* Mp3VectorPathName(Mp3VectorPath path)
{
    switch (path) {
    case Mp3VectorPath::Avx2: return "AVX2";
    case Mp3VectorPath::Sse2: return "SSE2";
    default: return "scalar";
    }
}

bool Mp3ForceVectorPathByName(const char* name)
{
    for (Mp3VectorPath path : {Mp3VectorPath::Scalar, Mp3VectorPath::Sse2, Mp3VectorPath::Avx2}) {
        const char* pathName = Mp3VectorPathName(path);
        size_t i = 0;
        while (name[i] && pathName[i] && (name[i] | 0x20) == (pathName[i] | 0x20)) ++i;
        if (!name[i] && !pathName[i])
            return Mp3ForceVectorPath(path);
    }
    return false;
}
