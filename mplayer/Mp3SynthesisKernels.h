// The filter banks' arithmetic, written once over T: a float, or a vector of floats that
// holds as many time slots side by side. Each synthesis unit compiles part of it for its
// vector path's instruction set (Mp3SynthesisRoutines.h); everything here is internal to
// the unit that includes it.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Mp3Decoder.h"
#include "Mp3DecoderTables.h"
#include "Mp3SynthesisRoutines.h"
#include "Mp3TargetShape.h"

namespace mp3 {
namespace {

constexpr int kSlotStride = CMp3Decoder::kSlotStride;
constexpr int kHistorySlots = CMp3Decoder::kHistorySlots;
constexpr int kFirstSlot = 15;  // this granule's first slot in the history

constexpr int Log2(int n) { return n <= 1 ? 0 : 1 + Log2(n / 2); }

// The vector types are GCC's extension; each instruction set's routine is the same
// template compiled for its target.
typedef float F4 __attribute__((vector_size(16)));
typedef float F8 __attribute__((vector_size(32)));

// The helpers that take or give vectors are always inlined into the routine of their
// target, so no vector crosses a call and the ABI note does not apply. A lambda does not
// take its caller's target, so one that takes or gives vectors is always inlined too, by
// __attribute__((always_inline)) after its parameters ([[gnu::always_inline]] there would
// name the lambda's type and be ignored); four lanes as well as eight, since a lambda out of
// line passes SSE2's vectors in registers only where its unit's own flags enable SSE2. The
// vector units' objects at -O0 hold their routines alone (tests/objects).
#pragma GCC diagnostic ignored "-Wpsabi"

template <class T>
constexpr int kLanes = int(sizeof(T) / sizeof(float));

// The vector registers of the target: 16 on x86-64, 8 on i686 (Mp3TargetShape.h).
constexpr int kVectorRegisters = kMp3TargetBits == 64 ? 16 : 8;

// Whether an L × L transpose of vectors of T, which keeps 2L vectors live, overflows the
// registers: eight lanes on i686. The hybrid filter's transposes then go by halves, which
// keep fewer values live (x86-64 is faster with whole ones), and the synthesis takes shapes
// of its own (Fdct32Rows, WindowOneByOne, StorePackedSlots).
template <class T>
constexpr bool kFewRegisters = 2 * kLanes<T> > kVectorRegisters;

template <class T>
[[gnu::always_inline]] inline T Load(const float* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
[[gnu::always_inline]] inline void Store(float* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

inline int Clip16(float v)
{
    // Clipped before the conversion: a corrupt frame can give sums far outside any int.
    if (v >= 32767.0f)
        return 32767;
    if (v <= -32768.0f)
        return -32768;
    return int(v >= 0 ? v + 0.5f : v - 0.5f);
}

// The int32 vector of T's lanes (int32_t for float).
template <class T>
using IntLanes = std::conditional_t<kLanes<T> == 1, int32_t, decltype(T{} < T{})>;

// Clip16 of each lane.
template <class T>
[[gnu::always_inline]] inline auto Clip16Lanes(T v)
{
    if constexpr (kLanes<T> == 1) {
        return Clip16(v);
    } else {
        using I = IntLanes<T>;
        T high = T{} + 32767.0f, low = T{} - 32768.0f, half = T{} + 0.5f;
        if constexpr (kFewRegisters<T>) {
            // Blended as floats, the bounds serve the compares and the blends alike, so the
            // four constants stay in registers; the int blends take them again as ints.
            v = v >= high ? high : v;
            v = v <= low ? low : v;
        } else {
            I above = v >= high, below = v <= low;
            v = T((I(v) & ~above) | (I(high) & above));
            v = T((I(v) & ~below) | (I(low) & below));
        }
        // Rounded half away from zero, as Clip16: ±0.5 with the sign of v, then truncated.
        I sign = I(v) & (I{} + int32_t(0x80000000u));
        return __builtin_convertvector(v + T(sign | I(half)), I);
    }
}

// The samples of one slot, clipped: as 16-bit numbers, or as the high byte with its top
// bit inverted; with two channels, interleaved.
typedef int16_t S4 __attribute__((vector_size(8)));
typedef int16_t S8 __attribute__((vector_size(16)));
typedef uint8_t B4 __attribute__((vector_size(4)));
typedef uint8_t B8 __attribute__((vector_size(8)));
typedef int16_t S16 __attribute__((vector_size(32)));
typedef uint16_t U16 __attribute__((vector_size(32)));

template <bool EightBit, class I>
[[gnu::always_inline]] inline auto Narrow(I v)
{
    if constexpr (EightBit) {
        I high = ((v >> 8) ^ 0x80) & 0xff;
        if constexpr (sizeof(I) == 16)
            return __builtin_convertvector(high, B4);
        else
            return __builtin_convertvector(high, B8);
    } else {
        if constexpr (sizeof(I) == 16)
            return __builtin_convertvector(v, S4);
        else
            return __builtin_convertvector(v, S8);
    }
}

template <class V>
[[gnu::always_inline]] inline auto Interleave(V a, V b)
{
    if constexpr (sizeof(V) / sizeof(a[0]) == 4)
        return __builtin_shufflevector(a, b, 0, 4, 1, 5, 2, 6, 3, 7);
    else
        return __builtin_shufflevector(a, b, 0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15);
}

// Three 6-line IMDCTs, each windowed and placed 6 samples after the one before; the
// lines of window w are x[3k + w], as the reordering leaves them.
template <class T>
[[gnu::always_inline]] inline void Imdct12x3(const T* x, T* z, const DecoderTables& tables)
{
    for (int i = 0; i < 36; ++i) z[i] = T{};
    for (int w = 0; w < 3; ++w) {
        for (int i = 0; i < 12; ++i) {
            T sum = T{};
            for (int k = 0; k < 6; ++k) sum = sum + x[3 * k + w] * tables.ImdctCos12[i][k];
            z[6 + 6 * w + i] = z[6 + 6 * w + i] + sum * tables.ImdctWindow[2][i];
        }
    }
}

// The rows r[0..L) of an L × L block of floats become its columns, in place.
template <class T>
[[gnu::always_inline]] inline void Transpose(T* r)
{
    if constexpr (kLanes<T> == 4) {
        T t0 = __builtin_shufflevector(r[0], r[1], 0, 4, 1, 5);
        T t1 = __builtin_shufflevector(r[0], r[1], 2, 6, 3, 7);
        T t2 = __builtin_shufflevector(r[2], r[3], 0, 4, 1, 5);
        T t3 = __builtin_shufflevector(r[2], r[3], 2, 6, 3, 7);
        r[0] = __builtin_shufflevector(t0, t2, 0, 1, 4, 5);
        r[1] = __builtin_shufflevector(t0, t2, 2, 3, 6, 7);
        r[2] = __builtin_shufflevector(t1, t3, 0, 1, 4, 5);
        r[3] = __builtin_shufflevector(t1, t3, 2, 3, 6, 7);
    } else if constexpr (kLanes<T> == 8) {
        T t[8], u[8];
        for (int i = 0; i < 8; i += 2) {
            t[i] = __builtin_shufflevector(r[i], r[i + 1], 0, 8, 1, 9, 4, 12, 5, 13);
            t[i + 1] = __builtin_shufflevector(r[i], r[i + 1], 2, 10, 3, 11, 6, 14, 7, 15);
        }
        for (int i = 0; i < 8; i += 4) {
            u[i] = __builtin_shufflevector(t[i], t[i + 2], 0, 1, 8, 9, 4, 5, 12, 13);
            u[i + 1] = __builtin_shufflevector(t[i], t[i + 2], 2, 3, 10, 11, 6, 7, 14, 15);
            u[i + 2] = __builtin_shufflevector(t[i + 1], t[i + 3], 0, 1, 8, 9, 4, 5, 12, 13);
            u[i + 3] = __builtin_shufflevector(t[i + 1], t[i + 3], 2, 3, 10, 11, 6, 7, 14, 15);
        }
        for (int i = 0; i < 4; ++i) {
            r[i] = __builtin_shufflevector(u[i], u[i + 4], 0, 1, 2, 3, 8, 9, 10, 11);
            r[i + 4] = __builtin_shufflevector(u[i], u[i + 4], 4, 5, 6, 7, 12, 13, 14, 15);
        }
    }
}

// Rows r[0..4) of eight lanes: in each half of four lanes, the 4 × 4 block transposed
// (lane 4h + j of row i becomes lane 4h + i of row j). It repeats the first two stages of
// Transpose's eight lanes on purpose: sharing them changes the code of the whole transposes.
template <class T>
[[gnu::always_inline]] inline void TransposeHalves(T* r)
{
    T t0 = __builtin_shufflevector(r[0], r[1], 0, 8, 1, 9, 4, 12, 5, 13);
    T t1 = __builtin_shufflevector(r[0], r[1], 2, 10, 3, 11, 6, 14, 7, 15);
    T t2 = __builtin_shufflevector(r[2], r[3], 0, 8, 1, 9, 4, 12, 5, 13);
    T t3 = __builtin_shufflevector(r[2], r[3], 2, 10, 3, 11, 6, 14, 7, 15);
    r[0] = __builtin_shufflevector(t0, t2, 0, 1, 8, 9, 4, 5, 12, 13);
    r[1] = __builtin_shufflevector(t0, t2, 2, 3, 10, 11, 6, 7, 14, 15);
    r[2] = __builtin_shufflevector(t1, t3, 0, 1, 8, 9, 4, 5, 12, 13);
    r[3] = __builtin_shufflevector(t1, t3, 2, 3, 10, 11, 6, 7, 14, 15);
}

// x[k] = line k of the eight subbands from sb0 on, lane by subband, four lines at a time:
// as two 4 × 4 transposes (subbands 0-3 and 4-7 in the two halves) that keep half the
// values live of one 8 × 8. The last block is the one that ends at line 18.
template <class T>
[[gnu::always_inline]] inline void LoadLinesByHalves(const float* xr, int sb0, T* x)
{
    static_assert(kLanes<T> == 8, "two halves of four lanes");
#pragma GCC unroll 5
    for (int k0 = 0; k0 < 18; k0 += 4) {
        const int first = k0 + 4 <= 18 ? k0 : 18 - 4;
        T block[4];
        for (int s = 0; s < 4; ++s)
            block[s] = __builtin_shufflevector(Load<F4>(xr + 18 * (sb0 + s) + first),
                                               Load<F4>(xr + 18 * (sb0 + s + 4) + first), 0, 1, 2, 3, 4, 5, 6, 7);
        TransposeHalves(block);
        for (int j = k0 - first; j < 4; ++j) x[first + j] = block[j];
    }
}

// samples[sb0 + lane][i] = out[i][lane] for the padded block of the eight subbands, by the
// halves of LoadLinesByHalves.
template <class T>
[[gnu::always_inline]] inline void StoreSamplesByHalves(T* out, int sb0, float (*samples)[kSlotStride])
{
    static_assert(kLanes<T> == 8, "two halves of four lanes");
    constexpr int kPadded = (18 + 7) / 8 * 8;  // the lines padded to whole blocks, as in HybridGroups
#pragma GCC unroll 6
    for (int i0 = 0; i0 < kPadded; i0 += 4) {
        TransposeHalves(out + i0);
        for (int s = 0; s < 4; ++s) {
            Store(&samples[sb0 + s][i0], __builtin_shufflevector(out[i0 + s], out[i0 + s], 0, 1, 2, 3));
            Store(&samples[sb0 + s + 4][i0], __builtin_shufflevector(out[i0 + s], out[i0 + s], 4, 5, 6, 7));
        }
    }
}

// The lanes in reverse order.
template <class T>
[[gnu::always_inline]] inline T Reverse(T v)
{
    if constexpr (kLanes<T> == 4)
        return __builtin_shufflevector(v, v, 3, 2, 1, 0);
    else if constexpr (kLanes<T> == 8)
        return __builtin_shufflevector(v, v, 7, 6, 5, 4, 3, 2, 1, 0);
    else
        return v;
}

// The 9-point DCT, out[k] = sum of x[n] cos((2n + 1) k pi / 18), from the sums and
// differences of x[n] and x[8 - n]: even outputs take the sums, odd ones the differences.
template <class T>
[[gnu::always_inline]] inline void Dct9(const T* x, T* out, const DecoderTables& tables)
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
// The 36 outputs z follow from the 18: z[17 - i] = -z[i] and z[53 - i] = z[i]. `to` is
// where they go: a T* to z[0..36), or a callable that takes them as they come, to(i, z[i],
// z[18 + i]) for i = r and 17 - r, r < 9 in turn, so that none has to stay live.
template <class T, class To>
[[gnu::always_inline]] inline void Imdct18To(const T* x, const float* window, const DecoderTables& tables, To&& to)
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
    if constexpr (std::is_pointer_v<std::remove_reference_t<To>>) {
        for (int r = 0; r < 9; ++r) {
            T first = y[9 + r], second = -y[8 - r];
            to[r] = first * window[r];
            to[17 - r] = -first * window[17 - r];
            to[18 + r] = second * window[18 + r];
            to[35 - r] = second * window[35 - r];
        }
    } else {
        // Unrolled, so that `to` sees each i as a constant.
#pragma GCC unroll 9
        for (int r = 0; r < 9; ++r) {
            T first = y[9 + r], second = -y[8 - r];
            to(r, first * window[r], second * window[18 + r]);
            to(17 - r, -first * window[17 - r], second * window[35 - r]);
        }
    }
}

// Imdct18To into z[0..36).
template <class T>
[[gnu::always_inline]] inline void Imdct18(const T* x, const float* window, T* z, const DecoderTables& tables)
{
    Imdct18To(x, window, tables, z);
}

// z[i] becomes below[i] in the lanes of the subbands under `count` (sb0 is the first
// lane's subband); the other lanes keep their z[i].
template <class T>
[[gnu::always_inline]] inline void TakeLanesBelow(int sb0, int count, const T* below, T* z)
{
    constexpr int L = kLanes<T>;
    if constexpr (L == 1) {
        if (sb0 < count)
            for (int i = 0; i < 36; ++i) z[i] = below[i];
    } else {
        using I = IntLanes<T>;
        alignas(32) float lanes[L];
        for (int lane = 0; lane < L; ++lane) lanes[lane] = sb0 + lane < count ? 1.0f : 0.0f;
        const I take = Load<T>(lanes) != T{};
        for (int i = 0; i < 36; ++i) z[i] = T((I(below[i]) & take) | (I(z[i]) & ~take));
    }
}

// The long IMDCT of a group whose subbands take `window`, or below lowCount `lowWindow`.
template <class T>
[[gnu::always_inline]] inline void LongGroup(const T* x, int sb0, const HybridPlan& plan, T* z,
                                             const DecoderTables& tables)
{
    constexpr int L = kLanes<T>;
    if (sb0 >= plan.lowCount) {
        Imdct18(x, plan.window, z, tables);
        return;
    }
    Imdct18(x, plan.lowWindow, z, tables);
    if (sb0 + L > plan.lowCount) {
        T low[36];
        for (int i = 0; i < 36; ++i) low[i] = z[i];
        Imdct18(x, plan.window, z, tables);
        TakeLanesBelow(sb0, plan.lowCount, low, z);
    }
}

// All 32 subbands of a granule, kLanes<T> side by side: IMDCT, overlap-add with the
// overlap (kept [value][subband] for this) and the frequency inversion (odd samples of
// odd subbands negated), into the subband samples [subband][slot]. The lines and the
// samples pass through L × L transposes: block k0 of the lines holds each lane's lines
// k0 .. k0 + L, and 18 not being a multiple of L, the last block is the one that ends
// at line 18. With few registers the transposes go by halves (LoadLinesByHalves); the
// other paths keep the whole ones inline, where they compile best.
template <class T>
[[gnu::always_inline]] inline void HybridGroups(const DecoderTables& tables, const float* xr, const HybridPlan& plan,
                                                float (*overlap)[32], float (*samples)[kSlotStride])
{
    constexpr int L = kLanes<T>;
    constexpr int kPadded = (18 + L - 1) / L * L;
    static_assert(kPadded <= kSlotStride, "the samples' rows hold a padded block");
    for (int sb0 = 0; sb0 < 32; sb0 += L) {
        alignas(32) float signs[L];
        for (int lane = 0; lane < L; ++lane) signs[lane] = ((sb0 + lane) & 1) ? -1.0f : 1.0f;
        const T inversion = Load<T>(signs);
        T out[kPadded];
        if (sb0 < plan.audible) {
            T x[18];
            if constexpr (kFewRegisters<T>) {
                LoadLinesByHalves(xr, sb0, x);
            } else {
                for (int k0 = 0; k0 + L <= 18; k0 += L) {
                    T block[L];
                    for (int lane = 0; lane < L; ++lane) block[lane] = Load<T>(xr + 18 * (sb0 + lane) + k0);
                    Transpose(block);
                    for (int j = 0; j < L; ++j) x[k0 + j] = block[j];
                }
                if constexpr (18 % L != 0) {
                    constexpr int first = 18 - L, known = 18 / L * L - first;
                    T block[L];
                    for (int lane = 0; lane < L; ++lane) block[lane] = Load<T>(xr + 18 * (sb0 + lane) + first);
                    Transpose(block);
                    for (int j = known; j < L; ++j) x[first + j] = block[j];
                }
            }
            if constexpr (kFewRegisters<T>) {
                if (sb0 >= plan.lowCount && sb0 + L <= plan.longCount) {
                    // A group of one long window: each value joins the overlap as it
                    // comes (the sum of the general case below), so that the 36 are never
                    // live at once, and the samples are stored here, where the outputs
                    // are: joined with the other cases, GCC can pass them through copies.
                    Imdct18To(
                        x, plan.window, tables, [&](int i, T value, T next) __attribute__((always_inline)) {
                            T v = value + Load<T>(&overlap[i][sb0]);
                            out[i] = (i & 1) ? v * inversion : v;
                            Store(&overlap[i][sb0], next);
                        });
                    for (int i = 18; i < kPadded; ++i) out[i] = T{};
                    StoreSamplesByHalves(out, sb0, samples);
                    continue;
                }
            }
            T z[36];
            if (sb0 + L <= plan.longCount) {
                LongGroup(x, sb0, plan, z, tables);
            } else if (sb0 >= plan.longCount) {
                Imdct12x3(x, z, tables);
            } else {
                // A mixed block's long subbands and its short ones share this group.
                T longZ[36];
                Imdct12x3(x, z, tables);
                LongGroup(x, sb0, plan, longZ, tables);
                TakeLanesBelow(sb0, plan.longCount, longZ, z);
            }
            for (int i = 0; i < 18; ++i) {
                T v = z[i] + Load<T>(&overlap[i][sb0]);
                out[i] = (i & 1) ? v * inversion : v;
                Store(&overlap[i][sb0], z[18 + i]);
            }
        } else {
            for (int i = 0; i < 18; ++i) {
                T v = Load<T>(&overlap[i][sb0]);
                out[i] = (i & 1) ? v * inversion : v;
                Store(&overlap[i][sb0], T{});
            }
        }
        for (int i = 18; i < kPadded; ++i) out[i] = T{};
        if constexpr (kFewRegisters<T>) {
            StoreSamplesByHalves(out, sb0, samples);
        } else {
            for (int i0 = 0; i0 < kPadded; i0 += L) {
                Transpose(out + i0);
                for (int lane = 0; lane < L; ++lane) Store(&samples[sb0 + lane][i0], out[i0 + lane]);
            }
        }
    }
}

// The alias-reduction butterflies at the subband boundaries [1, boundaries]: the 8 lines
// below each boundary (read upwards, so reversed against the 8 above) with the 8 above.
template <class T>
[[gnu::always_inline]] inline void AntialiasBoundaries(const DecoderTables& tables, float* xr, int boundaries)
{
    constexpr int L = kLanes<T>;
    constexpr int n = 8 / L;
    for (int sb = 1; sb <= boundaries; ++sb) {
        float* lower = xr + 18 * sb - 8;  // lines 17 - 7 .. 17 of the subband below
        float* upper = xr + 18 * sb;
        T a[n], b[n];
        for (int c = 0; c < n; ++c) {
            a[c] = Load<T>(lower + L * c);
            b[c] = Load<T>(upper + L * c);
        }
        for (int c = 0; c < n; ++c) {
            // Upper line i = L c + lane pairs with lower line 7 - i.
            T pairedLower = Reverse(a[n - 1 - c]);
            T pairedUpper = Reverse(b[n - 1 - c]);
            Store(upper + L * c,
                  b[c] * Load<T>(tables.AliasCs + L * c) + pairedLower * Load<T>(tables.AliasCa + L * c));
            Store(lower + L * c, a[c] * Load<T>(tables.AliasCsReversed + L * c) -
                                     pairedUpper * Load<T>(tables.AliasCaReversed + L * c));
        }
    }
}

// The synthesis DCT of 32 points (16 or 8 at the reduced rates): out[k] = sum of in[n]
// cos((2n + 1) k pi / 2N), by halving (even outputs from the folded sums, odd ones from the
// scaled differences).
template <int N, class T>
[[gnu::always_inline]] inline void Fdct32(const T* in, T* out, const DecoderTables& tables)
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
        Fdct32<H>(sums, even, tables);
        Fdct32<H>(differences, odd, tables);
        for (int k = 0; k < H; ++k) {
            out[2 * k] = even[k];
            out[2 * k + 1] = k + 1 < H ? odd[k] + odd[k + 1] : odd[k];
        }
    }
}

// Fdct32 for few registers, from the rows in[n * InStride] to out[k * OutStride] (counted
// in floats): the subband samples straight into the history, where the other shape copies
// them in and out through arrays of 32 vectors in rolled loops. Each halving finishes its
// sums and differences before its halves start, and the odd outputs are summed in their
// rows, so few vectors are live at a time. The loops are unrolled whole (at -O2 too), so
// every offset is a constant.
template <int N, int InStride, int OutStride, class T>
[[gnu::always_inline]] inline void Fdct32Rows(const float* in, float* out, const DecoderTables& tables)
{
    if constexpr (N == 1) {
        Store(out, Load<T>(in));
    } else {
        constexpr int H = N / 2;
        constexpr int L = kLanes<T>;
        const float* secant = tables.DctSecant[Log2(N)];
        alignas(32) float sums[H * L], differences[H * L];
#pragma GCC unroll 16
        for (int n = 0; n < H; ++n) {
            T a = Load<T>(in + n * InStride), b = Load<T>(in + (N - 1 - n) * InStride);
            Store(sums + n * L, a + b);
            Store(differences + n * L, (a - b) * secant[n]);
        }
        Fdct32Rows<H, L, 2 * OutStride, T>(sums, out, tables);
        Fdct32Rows<H, L, 2 * OutStride, T>(differences, out + OutStride, tables);
#pragma GCC unroll 16
        for (int k = 0; k + 1 < H; ++k) {
            float* at = out + (2 * k + 1) * OutStride;
            Store(at, Load<T>(at) + Load<T>(at + 2 * OutStride));
        }
    }
}

// The low 16 bits of each lane of a, then of b, in one lane: two 16-bit samples in their
// order in the output.
template <class I>
[[gnu::always_inline]] inline I PackLow16(I a, I b)
{
    return I(__builtin_shufflevector(S16(a), S16(b << 16), 0, 17, 2, 19, 4, 21, 6, 23, 8, 25, 10, 27, 12, 29, 14, 31));
}

// The 8-bit samples (as Narrow) of a, b, c and d in one lane, in that order.
template <class I>
[[gnu::always_inline]] inline I PackHigh8(I a, I b, I c, I d)
{
    U16 ac = U16(PackLow16(a, c)), bd = U16(PackLow16(b, d));
    return I((ac >> 8) | (bd & 0xff00)) ^ int32_t(0x80808080u);
}

// The clipped samples of the granule's 18 slots into the output, for few registers: packed
// first, two or four to a 32-bit lane in their order in the output (a slot's sample s is
// output s / C of channel s % C), so that one transpose by the halves of TransposeHalves
// turns a block's lanes by slot into slots, 16 bytes of a slot at a time, with 8 vectors
// live; transposing each channel's int32 lanes whole keeps 16 live. Unrolled whole (at -O2
// too), so the samples' places and each block's count of slots are constants.
template <bool EightBit, int C, int B, int N, class I>
[[gnu::always_inline]] inline void StorePackedSlots(const I (&clipped)[C][B][N], uint8_t* out)
{
    constexpr int L = 8;
    constexpr int kPerLane = EightBit ? 4 : 2;
    constexpr int kRowBytes = N * C * 4 / kPerLane;  // the samples of one slot
    constexpr int kRowLanes = kRowBytes / 4;
    constexpr int kStoreBytes = kRowBytes < 16 ? kRowBytes : 16;  // 8 for eight 8-bit samples
    static_assert(N * C % kPerLane == 0 && kRowBytes % kStoreBytes == 0, "whole lanes and stores in a slot");
    static_assert(sizeof(I) == L * 4, "eight slots to a vector, in two halves of four");
    static_assert(B == 3 && kRowLanes <= 32, "the loops' unroll counts");
#pragma GCC unroll 3
    for (int b = 0; b < B; ++b) {
        const int slots = 18 - b * L < L ? 18 - b * L : L;
        auto sample = [&](int s) __attribute__((always_inline)) { return clipped[s % C][b][s / C]; };
#pragma GCC unroll 8
        for (int lane0 = 0; lane0 < kRowLanes; lane0 += 4) {
            I packed[4];
#pragma GCC unroll 4
            for (int i = 0; i < 4; ++i) {
                const int s = (lane0 + i) * kPerLane;
                if (lane0 + i >= kRowLanes)
                    packed[i] = I{};
                else if constexpr (EightBit)
                    packed[i] = PackHigh8(sample(s), sample(s + 1), sample(s + 2), sample(s + 3));
                else
                    packed[i] = PackLow16(sample(s), sample(s + 1));
            }
            TransposeHalves(packed);
            for (int h = 0; h < 2; ++h)
#pragma GCC unroll 4
                for (int i = 0; i < 4; ++i) {
                    const int t = 4 * h + i;
                    if (t >= slots)
                        break;
                    auto half = h == 0 ? __builtin_shufflevector(packed[i], packed[i], 0, 1, 2, 3)
                                       : __builtin_shufflevector(packed[i], packed[i], 4, 5, 6, 7);
                    std::memcpy(out + (b * L + t) * kRowBytes + 4 * lane0, &half, kStoreBytes);
                }
        }
    }
}

// Output j of SynthesisWindow16's window sum for few registers, clipped into clipped[b][j]:
// the sums over its 16 slots of the rows' values times its coefficients, the odd ones on
// oddRow and (if Even) the even ones on evenRow. Its B sums fit the registers beside two
// coefficients and two products. The loop over the blocks is unrolled whole (at -O2 too);
// the one over the slots takes two coefficient pairs a turn, which halves the loop's own
// instructions and still leaves the coefficients in memory.
template <class T, int Shift, bool Even, int B>
[[gnu::always_inline]] inline void WindowOutput(const DecoderTables& tables, int j, const float* evenRow,
                                                const float* oddRow, IntLanes<T> (*clipped)[32 >> Shift])
{
    constexpr int L = kLanes<T>;
    static_assert(B <= 16, "the blocks' loops unroll whole");
    const float* taps = tables.SynthesisCoefficients[Shift][j];
    T sums[B] = {};
#pragma GCC unroll 2
    for (int m = 0; m < 8; ++m) {
        const float evenTap = taps[2 * m], oddTap = taps[2 * m + 1];
#pragma GCC unroll 16
        for (int b = 0; b < B; ++b) {
            const int newest = kFirstSlot + b * L;
            T odd = Load<T>(oddRow + newest - 1 - 2 * m);
            if constexpr (Even)
                sums[b] = sums[b] + (evenTap * Load<T>(evenRow + newest - 2 * m) + oddTap * odd);
            else
                sums[b] = sums[b] + oddTap * odd;
        }
    }
#pragma GCC unroll 16
    for (int b = 0; b < B; ++b) clipped[b][j] = Clip16Lanes(sums[b]);
}

// SynthesisWindow16's window sums of one channel for few registers, one output at a time:
// the outputs j and N - j that share rows would keep 2B sums live.
template <class T, int Shift, int B>
[[gnu::always_inline]] inline void WindowOneByOne(const DecoderTables& tables, const float (*history)[kHistorySlots],
                                                  IntLanes<T> (*clipped)[32 >> Shift])
{
    constexpr int N = 32 >> Shift;
    constexpr int H = N / 2;
    WindowOutput<T, Shift, true, B>(tables, 0, history[H], history[H], clipped);
    WindowOutput<T, Shift, false, B>(tables, H, nullptr, history[0], clipped);
#pragma GCC unroll 1
    for (int j = 1; j < H; ++j) {
        WindowOutput<T, Shift, true, B>(tables, j, history[H + j], history[H - j], clipped);
        WindowOutput<T, Shift, true, B>(tables, N - j, history[H + j], history[H - j], clipped);
    }
}

// The window sum of the synthesis over the DCT values of this granule's slots and the 15
// before (see SynthesizeGranule), each output clipped to 16 bits (or its high byte), then
// the history moved on by the granule's 18 slots.
template <class T, int Shift, bool EightBit, bool Stereo>
[[gnu::always_inline]] inline void SynthesisWindow16(const DecoderTables& tables, float (*histories)[32][kHistorySlots],
                                                     uint8_t* out)
{
    constexpr int N = 32 >> Shift;
    constexpr int H = N / 2;
    constexpr int L = kLanes<T>;
    constexpr int C = Stereo ? 2 : 1;
    constexpr int kBytes = EightBit ? 1 : 2;
    // Coefficient k of output j, as a float or (for four lanes) a vector of four.
    auto tap = [&tables](int j, int k) __attribute__((always_inline))
    {
        if constexpr (L == 4)
            return Load<T>(tables.SynthesisCoefficients4[Shift][j][k]);
        else
            return tables.SynthesisCoefficients[Shift][j][k];
    };
    // Each coefficient is loaded once for the B blocks of L slots.
    constexpr int B = (18 + L - 1) / L;
    IntLanes<T> clipped[C][B][N];
    for (int c = 0; c < C; ++c) {
        const float(*history)[kHistorySlots] = histories[c];
        if constexpr (kFewRegisters<T>) {
            WindowOneByOne<T, Shift, B>(tables, history, clipped[c]);
        } else {
            // j = 0 and j = H stand alone; j = H has no even term.
            {
                T first[B] = {}, middle[B] = {};
                for (int m = 0; m < 8; ++m) {
                    const auto evenTap = tap(0, 2 * m), oddTap = tap(0, 2 * m + 1), middleTap = tap(H, 2 * m + 1);
                    for (int b = 0; b < B; ++b) {
                        const int newest = kFirstSlot + b * L;
                        T even = Load<T>(&history[H][newest - 2 * m]);
                        T odd = Load<T>(&history[H][newest - 1 - 2 * m]);
                        first[b] = first[b] + (evenTap * even + oddTap * odd);
                        middle[b] = middle[b] + middleTap * Load<T>(&history[0][newest - 1 - 2 * m]);
                    }
                }
                for (int b = 0; b < B; ++b) {
                    clipped[c][b][0] = Clip16Lanes(first[b]);
                    clipped[c][b][H] = Clip16Lanes(middle[b]);
                }
            }
            // Outputs j and N - j read the same rows, loaded once for both. The loop over the 16
            // slots is kept rolled, so its coefficients are not all hoisted into registers.
            for (int j = 1; j < H; ++j) {
                const float* evenRow = history[H + j];
                const float* oddRow = history[H - j];
                T low[B] = {}, high[B] = {};
#pragma GCC unroll 1
                for (int m = 0; m < 8; ++m) {
                    const auto lowEven = tap(j, 2 * m), lowOdd = tap(j, 2 * m + 1);
                    const auto highEven = tap(N - j, 2 * m), highOdd = tap(N - j, 2 * m + 1);
                    for (int b = 0; b < B; ++b) {
                        const int newest = kFirstSlot + b * L;
                        T even = Load<T>(evenRow + newest - 2 * m);
                        T odd = Load<T>(oddRow + newest - 1 - 2 * m);
                        low[b] = low[b] + (lowEven * even + lowOdd * odd);
                        high[b] = high[b] + (highEven * even + highOdd * odd);
                    }
                }
                for (int b = 0; b < B; ++b) {
                    clipped[c][b][j] = Clip16Lanes(low[b]);
                    clipped[c][b][N - j] = Clip16Lanes(high[b]);
                }
            }
        }
    }
    if constexpr (kFewRegisters<T>) {
        StorePackedSlots<EightBit>(clipped, out);
    } else {
        for (int b = 0; b < B; ++b) {
            const int t0 = b * L;
            const int slots = 18 - t0 < L ? 18 - t0 : L;
            if constexpr (L == 1) {
                for (int j = 0; j < N; ++j)
                    for (int c = 0; c < C; ++c) {
                        uint8_t* at = out + ((t0 * N + j) * C + c) * kBytes;
                        if constexpr (EightBit) {
                            *at = uint8_t((clipped[c][b][j] >> 8) ^ 0x80);
                        } else {
                            int16_t s16 = int16_t(clipped[c][b][j]);
                            std::memcpy(at, &s16, 2);
                        }
                    }
            } else {
                for (int j0 = 0; j0 < N; j0 += L) {
                    for (int c = 0; c < C; ++c) Transpose(&clipped[c][b][j0]);
                    for (int t = 0; t < slots; ++t) {
                        uint8_t* at = out + ((t0 + t) * N + j0) * C * kBytes;
                        auto first = Narrow<EightBit>(clipped[0][b][j0 + t]);
                        if constexpr (Stereo) {
                            auto both = Interleave(first, Narrow<EightBit>(clipped[C - 1][b][j0 + t]));
                            std::memcpy(at, &both, sizeof both);
                        } else {
                            std::memcpy(at, &first, sizeof first);
                        }
                    }
                }
            }
        }
    }
    // The last 15 slots move to the front for the next granule, as 16 slots in one piece
    // of fixed size that compiles to plain moves (a call to memmove costs more than the
    // move, under Wine much more); the 16th lands on this granule's first slot, which the
    // next granule's DCT writes again before it is read.
    static_assert(18 + 16 <= kHistorySlots, "the 16 slots moved lie inside the history");
    for (int c = 0; c < C; ++c)
        for (int k = 0; k < N; ++k) std::memcpy(histories[c][k], histories[c][k] + 18, sizeof(float) * 16);
}

// One granule of each output channel through the polyphase synthesis. Full rate uses all
// 32 subbands; half and quarter rate the lowest 16 or 8, a 16- or 8-point DCT and every
// second or fourth window coefficient (SynthesisCoefficients). The DCT of each slot is
// kept in the channel's history, N rows of kHistorySlots slots (the 15 of the granules
// before, then this granule's 18); output slot t sums the 16 slots up to its own. The
// matrixed values of a slot, in the standard's form, are its DCT values with signs: the
// first N of V are dct[H + j], 0, -dct[N + H - j]; the last N are -dct[|j - H|]; the
// signs are folded into the coefficients. Outputs j and N - j read the same two rows.
// The sums of L slots side by side are transposed to L outputs of each slot, which are
// stored together (with few registers, packed first: StorePackedSlots).
template <class T, int Shift, bool EightBit, bool Stereo>
[[gnu::always_inline]] inline void SynthesizeGranule(const DecoderTables& tables,
                                                     const float (*subbands)[32][kSlotStride],
                                                     float (*histories)[32][kHistorySlots], uint8_t* out)
{
    constexpr int N = 32 >> Shift;
    constexpr int L = kLanes<T>;
    constexpr int C = Stereo ? 2 : 1;
    static_assert(kFirstSlot + kSlotStride <= kHistorySlots, "the history holds 15 slots and a padded granule");
    static_assert(N % L == 0, "whole blocks of outputs");
    for (int c = 0; c < C; ++c)
        for (int t0 = 0; t0 < 18; t0 += L) {
            if constexpr (kFewRegisters<T>) {
                Fdct32Rows<N, kSlotStride, kHistorySlots, T>(&subbands[c][0][t0], &histories[c][0][kFirstSlot + t0],
                                                             tables);
            } else {
                T in[N], dct[N];
                for (int sb = 0; sb < N; ++sb) in[sb] = Load<T>(&subbands[c][sb][t0]);
                Fdct32<N>(in, dct, tables);
                for (int k = 0; k < N; ++k) Store(&histories[c][k][kFirstSlot + t0], dct[k]);
            }
        }
    SynthesisWindow16<T, Shift, EightBit, Stereo>(tables, histories, out);
}

// The six variants of a synthesis routine template <Shift, Stereo> for one sample width, in
// the order of FilterBankRoutines::synthesis.
#define MP3_SYNTHESIS_ROUTINES(Name)                                                                 \
    {                                                                                                \
        Name<0, false>, Name<0, true>, Name<1, false>, Name<1, true>, Name<2, false>, Name<2, true>, \
    }

}  // namespace
}  // namespace mp3
