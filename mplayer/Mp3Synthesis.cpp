// CMp3Decoder's filter banks: the hybrid filter (IMDCT of long and short blocks with
// overlap-add and frequency inversion) and the polyphase synthesis (Fdct32 into a
// 512-float ring, then the window sum) in its twelve output variants.
#include <cstring>

#include "Mp3Decoder.h"
#include "Mp3DecoderTables.h"

using namespace mp3;

namespace {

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

// out[k] = sum of in[n] cos((2n + 1) k pi / 2N), by halving (even outputs from the
// folded sums, odd ones from the scaled differences).
template <int N> void Fdct(const float* in, float* out)
{
    if constexpr (N == 1) {
        out[0] = in[0];
    } else {
        constexpr int H = N / 2;
        const float* secant = Tables().DctSecant[Log2(N)];
        float sums[H], differences[H], even[H], odd[H];
        for (int n = 0; n < H; ++n) {
            sums[n] = in[n] + in[N - 1 - n];
            differences[n] = (in[n] - in[N - 1 - n]) * secant[n];
        }
        Fdct<H>(sums, even);
        Fdct<H>(differences, odd);
        for (int k = 0; k < H; ++k) {
            out[2 * k] = even[k];
            out[2 * k + 1] = odd[k] + (k + 1 < H ? odd[k + 1] : 0.0f);
        }
    }
}

void Fdct32(const float* in, float* out) { Fdct<32>(in, out); }

inline int Clip16(float v)
{
    // Clipped before the conversion: a corrupt frame can give sums far outside any int.
    if (v >= 32767.0f)
        return 32767;
    if (v <= -32768.0f)
        return -32768;
    return int(v >= 0 ? v + 0.5f : v - 0.5f);
}

// Full rate uses all 32 subbands and every window coefficient; half and quarter rate
// use the lowest 16 or 8 subbands, a 16- or 8-point DCT and every second or fourth
// coefficient. Each slot's DCT is spread into its 2N matrixed values in the ring; the
// window sum then reads the first N of the even slots back and the last N of the odd.
template <int Shift, bool EightBit, bool Stereo>
void WindowOutput(const float (*subband)[32], float* ring, int& position, uint8_t* out, int channel)
{
    constexpr int N = 32 >> Shift;
    constexpr int H = N / 2;
    const float* window = Tables().SynthesisWindow16[Shift];
    for (int slot = 0; slot < 18; ++slot) {
        position = (position + 15) & 15;
        float dct[N];
        if constexpr (Shift == 0) {
            Fdct32(subband[slot], dct);
        } else {
            Fdct<N>(subband[slot], dct);
        }
        float* v = ring + position * 64;
        for (int i = 0; i <= H; ++i) v[i] = i < H ? dct[H + i] : 0.0f;
        for (int i = H + 1; i <= N; ++i) v[i] = -dct[N + H - i];
        for (int i = N + 1; i < 2 * N; ++i) v[i] = -dct[i - N - H < 0 ? N + H - i : i - N - H];
        float sums[N] = {};
        for (int m = 0; m < 8; ++m) {
            const float* even = ring + ((position + 2 * m) & 15) * 64;
            const float* odd = ring + ((position + 2 * m + 1) & 15) * 64 + N;
            const float* w = window + 64 * m;
            for (int j = 0; j < N; ++j) sums[j] += w[j] * even[j] + w[N + j] * odd[j];
        }
        for (int j = 0; j < N; ++j) {
            int sample = Clip16(sums[j]);
            int index = (slot * N + j) * (Stereo ? 2 : 1) + channel;
            if constexpr (EightBit) {
                out[index] = uint8_t((sample >> 8) ^ 0x80);
            } else {
                int16_t s16 = int16_t(sample);
                std::memcpy(out + 2 * index, &s16, 2);
            }
        }
    }
}

using WindowRoutine = void (*)(const float (*)[32], float*, int&, uint8_t*, int);

// Indexed by (reduction + 3 for 8-bit output) × 2 + output channels − 1.
const WindowRoutine kWindowRoutines[12] = {
    WindowOutput<0, false, false>,
    WindowOutput<0, false, true>,
    WindowOutput<1, false, false>,
    WindowOutput<1, false, true>,
    WindowOutput<2, false, false>,
    WindowOutput<2, false, true>,
    WindowOutput<0, true, false>,
    WindowOutput<0, true, true>,
    WindowOutput<1, true, false>,
    WindowOutput<1, true, true>,
    WindowOutput<2, true, false>,
    WindowOutput<2, true, true>,
};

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
            subbandSamples_[i][sb] = v;
        }
    }
}

void CMp3Decoder::Synthesize(int outCh, uint8_t* pcm)
{
    kWindowRoutines[variant_](subbandSamples_, ring_[outCh], ringPos_[outCh], pcm, outCh);
}
