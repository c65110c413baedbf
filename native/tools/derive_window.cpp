// Measures the synthesis window D[0..511] of the polyphase filter bank: frames with
// known spectra are decoded by libmpg123 (float output), the subband samples are
// computed here with the IMDCT of the standard, and each output phase gives 16
// window values by least squares. Prints them as multiples of 1/65536.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "Mp3BitWriter.h"
#include "Mp3Reference.h"

namespace {

// Sends one random stream down two paths: libmpg123 turns it into PCM, while main computes the
// subband samples and the vector that the window weighs. Each output sample is then a sum of 16
// known inputs times 16 unknown window values. The 32 output phases are independent, so each gets
// its own 16 by 16 system, summed over all time slots. Both paths must use the same gain and start
// at the same sample, or the solution is not the window.
constexpr int kFrameBytes = 417;
constexpr int kFrames = 40;
// The step is 2^((180 - 210) / 4), about 0.0055; main applies the same factor to its own samples.
constexpr int kGain = 180;

// lines[gr][576] of values -1, 0, 1 at positions 8 of each subband only.
std::vector<uint8_t> BuildFrame(const int lines[2][576])
{
    // The main data is coded first because the side information ahead of it must state its length
    // in bits.
    Mp3BitWriter main;
    int partBits[2];
    for (int gr = 0; gr < 2; ++gr) {
        size_t start = main.bits;
        for (int i = 0; i < 576; i += 2) {
            int x = lines[gr][i];
            if (lines[gr][i + 1] != 0)
                exit(2);
            if (x == 0) {
                main.Put(1, 1);
            } else {
                main.Put(1, 2);  // "01": (1,0)
                main.Put(x < 0, 1);
            }
        }
        partBits[gr] = int(main.bits - start);
    }
    Mp3BitWriter w;
    w.Put(0xFFFB90C0, 32);
    w.Put(0, 9);
    w.Put(0, 5);
    w.Put(0, 4);
    for (int gr = 0; gr < 2; ++gr) {
        w.Put(partBits[gr], 12);
        // 288 pairs cover all 576 lines, so no count1 region follows and all three regions need
        // table 1.
        w.Put(288, 9);
        w.Put(kGain, 8);
        w.Put(0, 4);
        w.Put(0, 1);
        w.Put(1, 5);
        w.Put(1, 5);
        w.Put(1, 5);
        w.Put(15, 4);
        w.Put(7, 3);
        w.Put(0, 1);
        w.Put(0, 1);
        w.Put(1, 1);
    }
    w.Append(main);
    // At most 32 values a granule are non-zero, so its main data takes up to 256 + 32 * 3 = 352
    // bits; two granules and 168 header bits stay well under 3336.
    if (w.bits > size_t(kFrameBytes) * 8)
        exit(3);
    while (w.bits < size_t(kFrameBytes) * 8) w.Put(0, 1);
    return w.bytes;
}

}  // namespace

int main()
{
    // A fixed seed makes each run build the same stream.
    std::mt19937 rng(1);
    static int lines[kFrames][2][576];
    std::vector<uint8_t> stream;
    for (int f = 0; f < kFrames; ++f) {
        for (int gr = 0; gr < 2; ++gr)
            for (int sb = 0; sb < 32; ++sb) lines[f][gr][sb * 18 + 8] = int(rng() % 3) - 1;
        std::vector<uint8_t> frame = BuildFrame(lines[f]);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    static int silent[2][576];
    for (int i = 0; i < 3; ++i) {
        std::vector<uint8_t> frame = BuildFrame(silent);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }

    std::vector<float> pcm;
    int tries = 0;
    const ReferenceFormat mono{MPG123_QUIET | MPG123_IGNORE_INFOFRAME, 44100, 1};
    ReferenceFrames(stream, mono, [&](const unsigned char* audio, size_t bytes) {
        pcm.insert(pcm.end(), reinterpret_cast<const float*>(audio), reinterpret_cast<const float*>(audio) + bytes / 4);
        return ++tries < kFrames + 10 && pcm.size() < size_t(kFrames) * 1152;
    });
    if (pcm.size() < size_t(kFrames) * 1152)
        return 1;

    // Subband samples: IMDCT of block type 0 with the sine window, overlap-add,
    // odd samples of odd subbands negated.
    const double scale = std::pow(2.0, (kGain - 210) / 4.0);
    // Each granule yields 18 samples per subband, so a frame gives 36 slots of 32 PCM samples.
    const int slots = kFrames * 36;
    std::vector<std::vector<double>> subband(slots, std::vector<double>(32));
    double overlap[32][18] = {};
    for (int f = 0; f < kFrames; ++f)
        for (int gr = 0; gr < 2; ++gr)
            for (int sb = 0; sb < 32; ++sb) {
                double z[36];
                for (int i = 0; i < 36; ++i) {
                    double x = 0;
                    for (int k = 0; k < 18; ++k)
                        x += lines[f][gr][sb * 18 + k] * scale * std::cos(M_PI / 72 * (2 * i + 1 + 18) * (2 * k + 1));
                    z[i] = x * std::sin(M_PI / 36 * (i + 0.5));
                }
                for (int i = 0; i < 18; ++i) {
                    double v = z[i] + overlap[sb][i];
                    // The second half of the block waits for the next granule, where it is added
                    // to that block's first half.
                    overlap[sb][i] = z[i + 18];
                    if ((sb & 1) && (i & 1))
                        v = -v;
                    subband[(f * 2 + gr) * 18 + i][sb] = v;
                }
            }

    std::vector<double> V(1024, 0.0);
    std::vector<std::vector<double>> U(slots, std::vector<double>(512));
    for (int s = 0; s < slots; ++s) {
        // Runs from the top down so that a value is moved on before its place is overwritten.
        for (int i = 1023; i >= 64; --i) V[i] = V[i - 64];
        for (int i = 0; i < 64; ++i) {
            double v = 0;
            for (int k = 0; k < 32; ++k) v += std::cos((16 + i) * (2 * k + 1) * M_PI / 64) * subband[s][k];
            V[i] = v;
        }
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 32; ++j) {
                // Takes the first and last quarter of each 128 values: for i = 1, V[128..159] and
                // V[224..255] fill U[64..127].
                U[s][i * 64 + j] = V[i * 128 + j];
                U[s][i * 64 + 32 + j] = V[i * 128 + 96 + j];
            }
    }

    double worst = 0;
    long window[512];
    for (int j = 0; j < 32; ++j) {
        // Normal equations for phase j: column 16 holds the products with the PCM, the rest the
        // products among the 16 inputs.
        double a[16][17] = {};
        for (int s = 0; s < slots; ++s)
            for (int p = 0; p < 16; ++p) {
                for (int q = 0; q < 16; ++q) a[p][q] += U[s][32 * p + j] * U[s][32 * q + j];
                // Pairs slot s with PCM from s * 32 on, which relies on the decoder's output
                // starting at slot 0.
                a[p][16] += U[s][32 * p + j] * pcm[size_t(s) * 32 + j];
            }
        for (int i = 0; i < 16; ++i) {
            int piv = i;
            for (int r = i + 1; r < 16; ++r)
                if (std::fabs(a[r][i]) > std::fabs(a[piv][i]))
                    piv = r;
            for (int c = 0; c < 17; ++c) std::swap(a[i][c], a[piv][c]);
            for (int r = 0; r < 16; ++r) {
                if (r == i)
                    continue;
                double m = a[r][i] / a[i][i];
                for (int c = 0; c < 17; ++c) a[r][c] -= m * a[i][c];
            }
        }
        for (int p = 0; p < 16; ++p) {
            // The matrix is diagonal by now, so one division gives the value; it is scaled to
            // units of 1/65536.
            double d = a[p][16] / a[p][p] * 65536.0;
            long n = std::lround(d);
            // V[16] is always zero, so the entries 64 i + 16 are never observed; the
            // window's symmetry D[i] = -D[512 - i] gives them below.
            if ((32 * p + j) % 64 != 16)
                worst = std::fmax(worst, std::fabs(d - double(n)));
            window[32 * p + j] = n;
        }
    }
    // The source index is 48 modulo 64, a measured entry: window[16] comes from window[496].
    for (int i = 16; i < 512; i += 64) window[i] = -window[512 - i];
    fprintf(stderr, "largest distance from a multiple of 1/65536: %g\n", worst);
    for (int i = 0; i < 512; ++i) printf("%ld%s", window[i], i % 16 == 15 ? ",\n" : ", ");
    return 0;
}
