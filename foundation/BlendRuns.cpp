// The constant-alpha blends' runs of pixels compiled for SSE2 and for AVX2, exported as the
// tables of BlendRuns.h: the same template over vectors of 8 and of 16 pixels.
#include "BlendRuns.h"

#include <cstdint>
#include <cstring>

#ifdef BLEND_HAS_VECTOR_PATHS
namespace {

// Runs of pixels, one per 16-bit lane, written with the compiler's vector extensions: they
// become SSE2 or AVX2 code with exactly the scalar formulas of KOMemBitmapBlt.cpp.
typedef uint16_t Lanes8 __attribute__((vector_size(16)));
typedef uint16_t Lanes16 __attribute__((vector_size(32)));

// The helpers are always inlined into the routine of their target, so no vector crosses a call
// and the ABI note about AVX vectors, which GCC gives at the end of the file, does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

template <class U>
struct PixelRun {
    static constexpr int kLanes = sizeof(U) / 2;
    typedef int16_t S __attribute__((vector_size(sizeof(U))));

    // Lane i takes lane i ^ 1: each pixel sees its partner.
    [[gnu::always_inline]] static U SwapPartners(U v)
    {
        U partners;
        for (int i = 0; i < kLanes; ++i) partners[i] = uint16_t(i ^ 1);
        return __builtin_shuffle(v, partners);
    }
    [[gnu::always_inline]] static U Combine(U r, U g, U b) { return U((r << 11) | (g << 5) | b); }
    // One channel of either formula. The pair formula's d + ((s - d + 64) * a >> 8) - (a >> 2)
    // is d + (((s - d) * a + 64 * a - 256 * (a >> 2)) >> 8), and 64 * a - 256 * (a >> 2) is
    // 64 * (a & 3): so it is the single formula with that bias, and bias 0 gives the single one.
    // The sum stays within 16 signed bits, where the shift rounds down as both formulas do.
    [[gnu::always_inline]] static U Channel(U s, U d, uint16_t a, U bias)
    {
        return U(S(d) + ((S(s - d) * int16_t(a) + S(bias)) >> 8));
    }
    [[gnu::always_inline]] static U Blended(U s, U d, uint16_t a, U bias)
    {
        return Combine(Channel(s >> 11, d >> 11, a, bias), Channel((s >> 5) & 63, (d >> 5) & 63, a, bias),
                       Channel(s & 31, d & 31, a, bias));
    }

    // A routine's runs (BlendRuns.h). Keyed: the key test is a mask per pixel, which keeps the
    // destination, and its partner's mask takes the pair bias away.
    template <bool Keyed, bool ConstantSource>
    [[gnu::always_inline]] static int Blend(WORD* dst, const WORD* src, const WORD* keyTest, int w, int a, WORD key)
    {
        const U pairBias = U{} + uint16_t(64 * (a & 3));
        int j = 0;
        for (; j + kLanes <= w; j += kLanes) {
            U s, d;
            if constexpr (ConstantSource)
                s = U{} + src[0];
            else
                std::memcpy(&s, src + j, sizeof s);
            std::memcpy(&d, dst + j, sizeof d);
            U out;
            if constexpr (Keyed) {
                U test;
                std::memcpy(&test, keyTest + j, sizeof test);
                const U keep = U(test == key);
                out = Blended(s, d, uint16_t(a), pairBias & ~SwapPartners(keep));
                out = (out & ~keep) | (d & keep);
            } else {
                out = Blended(s, d, uint16_t(a), pairBias);
            }
            std::memcpy(dst + j, &out, sizeof out);
        }
        return j;
    }
};

template <bool Keyed, bool ConstantSource>
[[gnu::target("sse2")]] int BlendRunsSse2(WORD* dst, const WORD* src, const WORD* keyTest, int w, int a, WORD key)
{
    return PixelRun<Lanes8>::Blend<Keyed, ConstantSource>(dst, src, keyTest, w, a, key);
}
template <bool Keyed, bool ConstantSource>
[[gnu::target("avx2")]] int BlendRunsAvx2(WORD* dst, const WORD* src, const WORD* keyTest, int w, int a, WORD key)
{
    return PixelRun<Lanes16>::Blend<Keyed, ConstantSource>(dst, src, keyTest, w, a, key);
}

}  // namespace

const BlendRunsRoutine kSse2BlendRuns[4] = {BlendRunsSse2<false, false>, BlendRunsSse2<false, true>,
                                            BlendRunsSse2<true, false>, BlendRunsSse2<true, true>};
const BlendRunsRoutine kAvx2BlendRuns[4] = {BlendRunsAvx2<false, false>, BlendRunsAvx2<false, true>,
                                            BlendRunsAvx2<true, false>, BlendRunsAvx2<true, true>};
#endif
