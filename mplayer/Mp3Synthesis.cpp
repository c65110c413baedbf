// CMp3Decoder's filter banks: the hybrid filter (IMDCT of long and short blocks with
// overlap-add and frequency inversion) and the polyphase synthesis (a DCT per time slot,
// then the window sum) in its twelve output variants, with a vector path chosen at run time.
#include <atomic>
#include <cstring>

#include "Mp3Decoder.h"
#include "Mp3DecoderTables.h"
#include "Mp3VectorPath.h"

using namespace mp3;

namespace {

constexpr int kSlotStride = CMp3Decoder::kSlotStride;
constexpr int kHistorySlots = CMp3Decoder::kHistorySlots;

// The 36 outputs of the 18-line IMDCT follow from 18 of them: x[17 - i] = -x[i] and
// x[53 - i] = x[i].
void Imdct18(const float* in, const float* window, float* out)
{
    // Line by line over all 18 outputs, which the compiler can do several at a time.
    float sums[18] = {};
    for (int k = 0; k < 18; ++k) {
        const float* c = Tables().ImdctCos36[k];
        float x = in[k];
        for (int r = 0; r < 18; ++r) sums[r] += x * c[r];
    }
    for (int r = 0; r < 9; ++r) {
        out[r] = sums[r] * window[r];
        out[17 - r] = -sums[r] * window[17 - r];
        out[18 + r] = sums[9 + r] * window[18 + r];
        out[35 - r] = sums[9 + r] * window[35 - r];
    }
}

// Three 6-line IMDCTs, each windowed and placed 6 samples after the one before.
void Imdct12x3(const float* in, float* out)
{
    std::memset(out, 0, sizeof(float) * 36);
    for (int w = 0; w < 3; ++w) {
        for (int i = 0; i < 12; ++i) {
            float sum = 0;
            for (int k = 0; k < 6; ++k) sum += in[3 * k + w] * Tables().ImdctCos12[i][k];
            out[6 + 6 * w + i] += sum * Tables().ImdctWindow[2][i];
        }
    }
}

constexpr int Log2(int n) { return n <= 1 ? 0 : 1 + Log2(n / 2); }

// The filter bank's arithmetic is written once over T: a float, or a vector of floats
// that holds as many time slots side by side. The vector types are GCC's extension; each
// instruction set's routine is the same template compiled for its target.
typedef float F4 __attribute__((vector_size(16)));
typedef float F8 __attribute__((vector_size(32)));
typedef int32_t I4 __attribute__((vector_size(16)));
typedef int32_t I8 __attribute__((vector_size(32)));

// The helpers that take or give vectors are always inlined into the routine of their
// target, so no vector crosses a call and the ABI note does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

template <class T> constexpr int kLanes = int(sizeof(T) / sizeof(float));

template <class T> [[gnu::always_inline]] inline T Load(const float* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T> [[gnu::always_inline]] inline void Store(float* p, T v) { std::memcpy(p, &v, sizeof v); }

inline int Clip16(float v)
{
    // Clipped before the conversion: a corrupt frame can give sums far outside any int.
    if (v >= 32767.0f)
        return 32767;
    if (v <= -32768.0f)
        return -32768;
    return int(v >= 0 ? v + 0.5f : v - 0.5f);
}

// Clip16 of each lane.
template <class T> [[gnu::always_inline]] inline void Clip16Lanes(T v, int32_t* out)
{
    if constexpr (kLanes<T> == 1) {
        out[0] = Clip16(v);
    } else {
        using I = decltype(v < v);
        T high = T{} + 32767.0f, low = T{} - 32768.0f, half = T{} + 0.5f;
        I above = v >= high, below = v <= low;
        v = T((I(v) & ~above) | (I(high) & above));
        v = T((I(v) & ~below) | (I(low) & below));
        // Rounded half away from zero, as Clip16: ±0.5 with the sign of v, then truncated.
        I sign = I(v) & (I{} + int32_t(0x80000000u));
        I rounded = __builtin_convertvector(v + T(sign | I(half)), I);
        std::memcpy(out, &rounded, sizeof rounded);
    }
}

// out[k] = sum of in[n] cos((2n + 1) k pi / 2N), by halving (even outputs from the
// folded sums, odd ones from the scaled differences).
template <int N, class T> [[gnu::always_inline]] inline void Fdct(const T* in, T* out, const DecoderTables& tables)
{
    if constexpr (N == 1) {
        out[0] = in[0];
    } else {
        constexpr int H = N / 2;
        const float* secant = tables.DctSecant[Log2(N)];
        T sums[H], differences[H], even[H], odd[H];
        for (int n = 0; n < H; ++n) {
            sums[n] = in[n] + in[N - 1 - n];
            differences[n] = (in[n] - in[N - 1 - n]) * secant[n];
        }
        Fdct<H>(sums, even, tables);
        Fdct<H>(differences, odd, tables);
        for (int k = 0; k < H; ++k) {
            out[2 * k] = even[k];
            out[2 * k + 1] = k + 1 < H ? odd[k] + odd[k + 1] : odd[k];
        }
    }
}

// One granule of one channel through the polyphase synthesis. Full rate uses all 32
// subbands; half and quarter rate the lowest 16 or 8, a 16- or 8-point DCT and every
// second or fourth window coefficient (SynthesisCoefficients). The DCT of each slot is
// kept in the channel's history, N rows of kHistorySlots slots (the 15 of the granules
// before, then this granule's 18); output slot t sums the 16 slots up to its own. The
// matrixed values of a slot, in the standard's form, are its DCT values with signs: the
// first N of V are dct[H + j], 0, -dct[N + H - j]; the last N are -dct[|j - H|]; the
// signs are folded into the coefficients. Outputs j and N - j read the same two rows.
template <class T, int Shift, bool EightBit, bool Stereo>
[[gnu::always_inline]] inline void SynthesizeGranule(const DecoderTables& tables, const float (*subband)[kSlotStride],
    float (*history)[kHistorySlots], uint8_t* out, int channel)
{
    constexpr int N = 32 >> Shift;
    constexpr int H = N / 2;
    constexpr int L = kLanes<T>;
    constexpr int kFirst = 15; // this granule's first slot
    static_assert(kFirst + kSlotStride <= kHistorySlots, "the history holds 15 slots and a padded granule");
    for (int t0 = 0; t0 < 18; t0 += L) {
        T in[N], dct[N];
        for (int sb = 0; sb < N; ++sb) in[sb] = Load<T>(&subband[sb][t0]);
        Fdct<N>(in, dct, tables);
        for (int k = 0; k < N; ++k) Store(&history[k][kFirst + t0], dct[k]);
    }
    const float(*coefficients)[16] = tables.SynthesisCoefficients[Shift];
    auto emit = [&](T sum, int t0, int j) {
        int32_t samples[L];
        Clip16Lanes(sum, samples);
        for (int lane = 0; lane < L && t0 + lane < 18; ++lane) {
            int index = ((t0 + lane) * N + j) * (Stereo ? 2 : 1) + channel;
            if constexpr (EightBit) {
                out[index] = uint8_t((samples[lane] >> 8) ^ 0x80);
            } else {
                int16_t s16 = int16_t(samples[lane]);
                std::memcpy(out + 2 * index, &s16, 2);
            }
        }
    };
    for (int t0 = 0; t0 < 18; t0 += L) {
        const int newest = kFirst + t0;
        // j = 0 and j = H stand alone; j = H has no even term.
        {
            T first = T{}, middle = T{};
            const float* c0 = coefficients[0];
            const float* cH = coefficients[H];
            for (int m = 0; m < 8; ++m) {
                T even = Load<T>(&history[H][newest - 2 * m]);
                T odd = Load<T>(&history[H][newest - 1 - 2 * m]);
                first = first + (c0[2 * m] * even + c0[2 * m + 1] * odd);
                middle = middle + cH[2 * m + 1] * Load<T>(&history[0][newest - 1 - 2 * m]);
            }
            emit(first, t0, 0);
            emit(middle, t0, H);
        }
        for (int j = 1; j < H; ++j) {
            T low = T{}, high = T{};
            const float* evenRow = history[H + j];
            const float* oddRow = history[H - j];
            const float* cl = coefficients[j];
            const float* ch = coefficients[N - j];
            for (int m = 0; m < 8; ++m) {
                T even = Load<T>(evenRow + newest - 2 * m);
                T odd = Load<T>(oddRow + newest - 1 - 2 * m);
                low = low + (cl[2 * m] * even + cl[2 * m + 1] * odd);
                high = high + (ch[2 * m] * even + ch[2 * m + 1] * odd);
            }
            emit(low, t0, j);
            emit(high, t0, N - j);
        }
    }
    for (int k = 0; k < N; ++k) std::memmove(history[k], history[k] + 18, sizeof(float) * kFirst);
}

using SynthesisRoutine = void (*)(
    const DecoderTables&, const float (*)[kSlotStride], float (*)[kHistorySlots], uint8_t*, int);

template <int Shift, bool EightBit, bool Stereo>
void SynthesizeScalar(const DecoderTables& tables, const float (*subband)[kSlotStride], float (*history)[kHistorySlots],
    uint8_t* out, int channel)
{
    SynthesizeGranule<float, Shift, EightBit, Stereo>(tables, subband, history, out, channel);
}

#if defined(__x86_64__) || defined(__i386__)
#define MP3_HAS_SSE2_PATH 1
template <int Shift, bool EightBit, bool Stereo>
[[gnu::target("sse2")]] void SynthesizeSse2(const DecoderTables& tables, const float (*subband)[kSlotStride],
    float (*history)[kHistorySlots], uint8_t* out, int channel)
{
    SynthesizeGranule<F4, Shift, EightBit, Stereo>(tables, subband, history, out, channel);
}
// MinGW's GCC cannot align the stack for 32-byte spills (its Windows targets keep 16 or
// less), so the Windows build stops at SSE2.
#if !(defined(_WIN32) && !defined(__clang__))
#define MP3_HAS_AVX2_PATH 1
template <int Shift, bool EightBit, bool Stereo>
[[gnu::target("avx2")]] void SynthesizeAvx2(const DecoderTables& tables, const float (*subband)[kSlotStride],
    float (*history)[kHistorySlots], uint8_t* out, int channel)
{
    SynthesizeGranule<F8, Shift, EightBit, Stereo>(tables, subband, history, out, channel);
}
#endif
#endif

// Indexed by (reduction + 3 for 8-bit output) × 2 + output channels − 1.
#define MP3_SYNTHESIS_ROUTINES(Name)                                                                                   \
    {                                                                                                                  \
        Name<0, false, false>, Name<0, false, true>, Name<1, false, false>, Name<1, false, true>,                      \
            Name<2, false, false>, Name<2, false, true>, Name<0, true, false>, Name<0, true, true>,                    \
            Name<1, true, false>, Name<1, true, true>, Name<2, true, false>, Name<2, true, true>,                      \
    }

const SynthesisRoutine kScalarRoutines[12] = MP3_SYNTHESIS_ROUTINES(SynthesizeScalar);
#ifdef MP3_HAS_SSE2_PATH
const SynthesisRoutine kSse2Routines[12] = MP3_SYNTHESIS_ROUTINES(SynthesizeSse2);
#endif
#ifdef MP3_HAS_AVX2_PATH
const SynthesisRoutine kAvx2Routines[12] = MP3_SYNTHESIS_ROUTINES(SynthesizeAvx2);
#endif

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

const SynthesisRoutine* SynthesisRoutines()
{
    switch (Mp3ActiveVectorPath()) {
#ifdef MP3_HAS_AVX2_PATH
    case Mp3VectorPath::Avx2: return kAvx2Routines;
#endif
#ifdef MP3_HAS_SSE2_PATH
    case Mp3VectorPath::Sse2: return kSse2Routines;
#endif
    default: return kScalarRoutines;
    }
}

} // namespace

void CMp3Decoder::HybridFilter(const GranuleChannel& gc, float* xr, int outCh)
{
    bool shortBlock = gc.windowSwitching && gc.blockType == 2;
    for (int sb = 0; sb < 32; ++sb) {
        float* overlap = overlap_[outCh][sb];
        const float* in = xr + 18 * sb;
        bool silent = sb >= subbandLimit_;
        if (!silent) {
            silent = true;
            for (int k = 0; k < 18; ++k)
                if (in[k] != 0.0f) {
                    silent = false;
                    break;
                }
        }
        float z[36];
        if (silent || sb >= subbandLimit_) {
            std::memset(z, 0, sizeof(z));
        } else if (shortBlock && !(gc.mixedBlock && sb < 2)) {
            Imdct12x3(in, z);
        } else {
            int type = gc.windowSwitching && !(gc.mixedBlock && sb < 2) ? gc.blockType : 0;
            Imdct18(in, Tables().ImdctWindow[type], z);
        }
        if (sb >= subbandLimit_)
            std::memset(overlap, 0, sizeof(float) * 18);
        for (int i = 0; i < 18; ++i) {
            float v = z[i] + overlap[i];
            overlap[i] = z[i + 18];
            if ((sb & 1) && (i & 1))
                v = -v;
            subbandSamples_[sb][i] = v;
        }
    }
}

void CMp3Decoder::Synthesize(int outCh, uint8_t* pcm)
{
    SynthesisRoutines()[variant_](Tables(), subbandSamples_, history_[outCh], pcm, outCh);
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
