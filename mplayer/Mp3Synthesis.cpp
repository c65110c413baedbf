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

// Three 6-line IMDCTs, each windowed and placed 6 samples after the one before.
void Imdct12x3(const DecoderTables& tables, const float* in, float* out)
{
    std::memset(out, 0, sizeof(float) * 36);
    for (int w = 0; w < 3; ++w) {
        for (int i = 0; i < 12; ++i) {
            float sum = 0;
            for (int k = 0; k < 6; ++k) sum += in[3 * k + w] * tables.ImdctCos12[i][k];
            out[6 + 6 * w + i] += sum * tables.ImdctWindow[2][i];
        }
    }
}

// The 9-point DCT, out[k] = sum of x[n] cos((2n + 1) k pi / 18), from the sums and
// differences of x[n] and x[8 - n]: even outputs take the sums, odd ones the differences.
template <class T> [[gnu::always_inline]] inline void Dct9(const T* x, T* out, const DecoderTables& tables)
{
    const float(*c)[4] = tables.Dct9Cos;
    T p[4], q[4];
    for (int n = 0; n < 4; ++n) {
        p[n] = x[n] + x[8 - n];
        q[n] = x[n] - x[8 - n];
    }
    out[0] = p[0] + p[1] + p[2] + p[3] + x[4];
    for (int k = 2; k < 9; k += 2) {
        T middle = k % 4 == 0 ? x[4] : -x[4];
        out[k] = p[0] * c[k][0] + p[1] * c[k][1] + p[2] * c[k][2] + p[3] * c[k][3] + middle;
    }
    for (int k = 1; k < 9; k += 2) out[k] = q[0] * c[k][0] + q[1] * c[k][1] + q[2] * c[k][2] + q[3] * c[k][3];
}

// The 18-line IMDCT of a long block, windowed: its 18 independent outputs are those of
// the 18-point DCT-IV y[m] = sum of x[k] cos((2m + 1)(2k + 1) pi / 72), as y[9 + r] and
// -y[8 - r] for r < 9. The DCT-IV comes from an 18-point DCT-II D of x[n] / (2 cos((2n
// + 1) pi / 72)) as y[m] = D[m] + D[m + 1]; that DCT-II from two 9-point ones of the
// folded sums and scaled differences, D[2k] = even[k], D[2k + 1] = odd[k] + odd[k + 1].
// The 36 outputs follow from the 18: z[17 - i] = -z[i] and z[53 - i] = z[i].
template <class T>
[[gnu::always_inline]] inline void Imdct36(const T* x, const float* window, T* z, const DecoderTables& tables)
{
    T sums[9], differences[9];
    for (int n = 0; n < 9; ++n) {
        T a = x[n] * tables.ImdctPre[n], b = x[17 - n] * tables.ImdctPre[17 - n];
        sums[n] = a + b;
        differences[n] = (a - b) * tables.DctSecant18[n];
    }
    T even[9], odd[9], d[19];
    Dct9(sums, even, tables);
    Dct9(differences, odd, tables);
    for (int k = 0; k < 9; ++k) d[2 * k] = even[k];
    for (int k = 0; k < 8; ++k) d[2 * k + 1] = odd[k] + odd[k + 1];
    d[17] = odd[8];
    T y[18];
    for (int m = 0; m < 17; ++m) y[m] = d[m] + d[m + 1];
    y[17] = d[17];
    for (int r = 0; r < 9; ++r) {
        T first = y[9 + r], second = -y[8 - r];
        z[r] = first * window[r];
        z[17 - r] = -first * window[17 - r];
        z[18 + r] = second * window[18 + r];
        z[35 - r] = second * window[35 - r];
    }
}

// The long-block subbands [0, count) of a granule, kLanes<T> at a time: IMDCT, overlap-
// add with the overlap (kept [value][subband] for this) and the frequency inversion
// (odd samples of odd subbands negated).
template <class T>
[[gnu::always_inline]] inline void LongBlocks(const DecoderTables& tables, const float* xr, int count,
    const float* window, float (*overlap)[32], float (*samples)[kSlotStride])
{
    constexpr int L = kLanes<T>;
    for (int sb0 = 0; sb0 < count; sb0 += L) {
        const int lanes = count - sb0 < L ? count - sb0 : L;
        alignas(32) float in[18][L] = {};
        for (int lane = 0; lane < lanes; ++lane)
            for (int k = 0; k < 18; ++k) in[k][lane] = xr[18 * (sb0 + lane) + k];
        alignas(32) float signs[L];
        for (int lane = 0; lane < L; ++lane) signs[lane] = ((sb0 + lane) & 1) ? -1.0f : 1.0f;
        const T inversion = Load<T>(signs);
        T x[18], z[36];
        for (int k = 0; k < 18; ++k) x[k] = Load<T>(in[k]);
        Imdct36(x, window, z, tables);
        alignas(32) float out[18][L], next[18][L];
        for (int i = 0; i < 18; ++i) {
            T v = z[i] + Load<T>(&overlap[i][sb0]);
            Store(out[i], (i & 1) ? v * inversion : v);
            Store(next[i], z[18 + i]);
        }
        for (int lane = 0; lane < lanes; ++lane)
            for (int i = 0; i < 18; ++i) {
                samples[sb0 + lane][i] = out[i][lane];
                overlap[i][sb0 + lane] = next[i][lane];
            }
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

using LongBlockRoutine = void (*)(
    const DecoderTables&, const float*, int, const float*, float (*)[32], float (*)[kSlotStride]);

void LongBlocksScalar(const DecoderTables& tables, const float* xr, int count, const float* window,
    float (*overlap)[32], float (*samples)[kSlotStride])
{
    LongBlocks<float>(tables, xr, count, window, overlap, samples);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("sse2")]] void LongBlocksSse2(const DecoderTables& tables, const float* xr, int count,
    const float* window, float (*overlap)[32], float (*samples)[kSlotStride])
{
    LongBlocks<F4>(tables, xr, count, window, overlap, samples);
}
#if !(defined(_WIN32) && !defined(__clang__))
[[gnu::target("avx2")]] void LongBlocksAvx2(const DecoderTables& tables, const float* xr, int count,
    const float* window, float (*overlap)[32], float (*samples)[kSlotStride])
{
    LongBlocks<F8>(tables, xr, count, window, overlap, samples);
}
#endif
#endif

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

LongBlockRoutine LongBlockRoutines()
{
    switch (Mp3ActiveVectorPath()) {
#ifdef MP3_HAS_AVX2_PATH
    case Mp3VectorPath::Avx2: return LongBlocksAvx2;
#endif
#ifdef MP3_HAS_SSE2_PATH
    case Mp3VectorPath::Sse2: return LongBlocksSse2;
#endif
    default: return LongBlocksScalar;
    }
}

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
    const DecoderTables& tables = Tables();
    float(*overlap)[32] = overlap_[outCh];
    bool shortBlock = gc.windowSwitching && gc.blockType == 2;
    // Subbands from the one that holds the last non-zero line on are silent.
    int line = 18 * subbandLimit_;
    while (line > 0 && xr[line - 1] == 0.0f) --line;
    const int audible = (line + 17) / 18;
    int longCount = shortBlock ? (gc.mixedBlock ? 2 : 0) : audible;
    if (longCount > audible)
        longCount = audible;
    if (longCount > 0) {
        int type = gc.windowSwitching && !shortBlock ? gc.blockType : 0;
        LongBlockRoutines()(tables, xr, longCount, tables.ImdctWindow[type], overlap, subbandSamples_);
    }
    for (int sb = longCount; sb < 32; ++sb) {
        float z[36];
        if (sb < audible) {
            Imdct12x3(tables, xr + 18 * sb, z);
        } else {
            std::memset(z, 0, sizeof(z));
        }
        // Above the subband limit nothing is output, and nothing carries over.
        if (sb >= subbandLimit_)
            for (int i = 0; i < 18; ++i) overlap[i][sb] = 0.0f;
        for (int i = 0; i < 18; ++i) {
            float v = z[i] + overlap[i][sb];
            overlap[i][sb] = z[i + 18];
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
