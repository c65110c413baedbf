// CMp3Decoder's filter banks: the hybrid filter (IMDCT of long and short blocks with
// overlap-add and frequency inversion) and the polyphase synthesis (Fdct32 into a
// 512-float ring, then the window sum) in its twelve output variants.
#include <cstring>

#include "Mp3Decoder.h"
#include "Mp3DecoderTables.h"

using namespace mp3;

namespace {

void Imdct36(const float* in, const float* window, float* out) {
  for (int i = 0; i < 36; ++i) {
    const float* c = ImdctCos36[i];
    float sum = 0;
    for (int k = 0; k < 18; ++k) sum += in[k] * c[k];
    out[i] = sum * window[i];
  }
}

// Three 6-line IMDCTs, each windowed and placed 6 samples after the one before.
void Imdct12x3(const float* in, float* out) {
  std::memset(out, 0, sizeof(float) * 36);
  for (int w = 0; w < 3; ++w) {
    for (int i = 0; i < 12; ++i) {
      float sum = 0;
      for (int k = 0; k < 6; ++k) sum += in[3 * k + w] * ImdctCos12[i][k];
      out[6 + 6 * w + i] += sum * ImdctWindow[2][i];
    }
  }
}

template <int N>
void Fdct(const float* in, float* out) {
  const float* table = N == 32 ? &Dct32Cos[0][0] : N == 16 ? &Dct16Cos[0][0] : &Dct8Cos[0][0];
  for (int j = 0; j < N; ++j) {
    const float* c = table + j * N;
    float sum = 0;
    for (int k = 0; k < N; ++k) sum += in[k] * c[k];
    out[j] = sum;
  }
}

// Clipped before the conversion: a corrupt frame can give sums far outside any int.
inline int Clip16(float v) {
  if (v >= 32767.0f) return 32767;
  if (v <= -32768.0f) return -32768;
  return int(v >= 0 ? v + 0.5f : v - 0.5f);
}

// Full rate uses all 32 subbands and every window coefficient; half and quarter rate
// use the lowest 16 or 8 subbands, a 16- or 8-point DCT and every second or fourth
// coefficient. The ring holds 16 DCT outputs of N values; the window sum reads the
// 64 values of each slot's matrixing back from them by their symmetry.
template <int Shift, bool EightBit, bool Stereo>
void WindowOutput(const float (*subband)[32], float* ring, int& position, uint8_t* out, int channel) {
  constexpr int N = 32 >> Shift;
  constexpr int RingSize = 16 * N;
  constexpr int Half = N / 2;
  constexpr float Gain = float(1 << Shift);
  for (int slot = 0; slot < 18; ++slot) {
    position = (position - N + RingSize) % RingSize;
    Fdct<N>(subband[slot], ring + position);
    for (int j = 0; j < N; ++j) {
      int even = j < Half ? Half + j : j == Half ? -1 : 3 * Half - j;
      float evenSign = j < Half ? 1.0f : -1.0f;
      int odd = j < Half ? Half - j : j - Half;
      float sum = 0;
      for (int m = 0; m < 8; ++m) {
        const float* a = ring + (position + 2 * m * N) % RingSize;
        const float* b = ring + (position + (2 * m + 1) * N) % RingSize;
        if (even >= 0) sum += evenSign * SynthesisWindow16[64 * m + (j << Shift)] * a[even];
        sum -= SynthesisWindow16[64 * m + 32 + (j << Shift)] * b[odd];
      }
      int sample = Clip16(sum * Gain);
      int index = (slot * N + j) * (Stereo ? 2 : 1) + channel;
      if (EightBit) {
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
    WindowOutput<0, false, false>, WindowOutput<0, false, true>, WindowOutput<1, false, false>,
    WindowOutput<1, false, true>,  WindowOutput<2, false, false>, WindowOutput<2, false, true>,
    WindowOutput<0, true, false>,  WindowOutput<0, true, true>,  WindowOutput<1, true, false>,
    WindowOutput<1, true, true>,   WindowOutput<2, true, false>,  WindowOutput<2, true, true>,
};

}  // namespace

void CMp3Decoder::HybridFilter(const GranuleChannel& gc, float* xr, int outCh) {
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
      Imdct36(in, ImdctWindow[type], z);
    }
    if (sb >= subbandLimit_) std::memset(overlap, 0, sizeof(float) * 18);
    for (int i = 0; i < 18; ++i) {
      float v = z[i] + overlap[i];
      overlap[i] = z[i + 18];
      if ((sb & 1) && (i & 1)) v = -v;
      subbandSamples_[i][sb] = v;
    }
  }
}

void CMp3Decoder::Synthesize(int outCh, int gr, uint8_t* pcm) {
  (void)gr;
  kWindowRoutines[variant_](subbandSamples_, ring_[outCh], ringPos_[outCh], pcm, outCh);
}
