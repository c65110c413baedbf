// Measures the Layer III big-value code tables by decoding hand-built frames with
// libmpg123 as a black box, and prints them as "x y hlen hcod" rows per table.
// Rests on: libmpg123 (float output). Run once; the output is kept in native/tools/huffman-measured.txt.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "Mp3BitWriter.h"
#include "Mp3Reference.h"

namespace {

// Recovers the code words of the tables by trial: a frame holding one coded pair goes through the
// decoder, and the PCM is matched against the sound of the first six spectral lines to read back
// the two values. MeasureBasis must run first, because Fit reads the shared basis. For each table,
// main then walks the code tree from the all-ones end down, finds each code's length by flipping
// bits, and prints the codes with their Kraft sum.
constexpr int kFrameBytes = 417;  // MPEG-1, 128 kbit/s, 44.1 kHz, no padding
// Longer than the 40 probe bits, so the decoder reads on into the padding of ones.
constexpr int kPartBits = 100;

// One mono MPEG-1 frame whose granule 0 holds bigValues pairs coded with table,
// followed by the given main-data bits, padded with ones (count1 table B: zeros).
std::vector<uint8_t> BuildFrame(int table, int bigValues, const std::string& bits, int partBits)
{
    Mp3BitWriter w;
    w.Put(0xFFFB90C0, 32);
    // Zero means the main data starts in this same frame, so a frame decodes without bits from an
    // earlier one.
    w.Put(0, 9);  // main_data_begin
    w.Put(0, 5);
    w.Put(0, 4);
    for (int gr = 0; gr < 2; ++gr) {
        bool used = gr == 0;
        w.Put(used ? partBits : 0, 12);
        w.Put(used ? bigValues : 0, 9);
        w.Put(180, 8);  // global gain
        w.Put(0, 4);
        w.Put(0, 1);
        w.Put(used ? table : 0, 5);
        w.Put(0, 5);
        w.Put(0, 5);
        // Region 0 then spans 16 scale factor bands, so the few pairs used here are all read with
        // the first table.
        w.Put(15, 4);
        w.Put(7, 3);
        w.Put(0, 1);
        w.Put(0, 1);
        w.Put(1, 1);  // count1 table B
    }
    for (char c : bits) w.Put(c == '1', 1);
    while (w.bits < size_t(kFrameBytes) * 8) w.Put(1, 1);
    return w.bytes;
}

std::vector<uint8_t> SilentFrame()
{
    Mp3BitWriter w;
    w.Put(0xFFFB90C0, 32);
    while (w.bits < size_t(kFrameBytes) * 8) w.Put(0, 1);
    return w.bytes;
}

// Leaves the program unless exactly 1152 samples (two granules of 576) come back, so Fit can index
// the signal and the basis alike.
std::vector<float> Decode(const std::vector<uint8_t>& frame)
{
    std::vector<uint8_t> data = frame;
    std::vector<uint8_t> silent = SilentFrame();
    for (int i = 0; i < 3; ++i) data.insert(data.end(), silent.begin(), silent.end());
    // The first frame that gives output, within 8 frames.
    std::vector<float> out;
    int tries = 0;
    const ReferenceFormat mono{MPG123_QUIET | MPG123_IGNORE_INFOFRAME, 44100, 1};
    ReferenceFrames(data, mono, [&](const unsigned char* audio, size_t bytes) {
        if (bytes)
            out.assign(reinterpret_cast<const float*>(audio), reinterpret_cast<const float*>(audio) + bytes / 4);
        return ++tries < 8 && out.empty();
    });
    if (out.size() != 1152) {
        fprintf(stderr, "decode gave %zu samples\n", out.size());
        exit(1);
    }
    return out;
}

constexpr int kBasis = 6;
std::vector<std::vector<float>> basis;

// Least-squares coefficients of the first kBasis spectral lines.
std::vector<double> Fit(const std::vector<float>& pcm, double* residual)
{
    double a[kBasis][kBasis + 1] = {};
    for (int i = 0; i < kBasis; ++i) {
        for (int j = 0; j < kBasis; ++j)
            for (size_t n = 0; n < pcm.size(); ++n) a[i][j] += double(basis[i][n]) * basis[j][n];
        for (size_t n = 0; n < pcm.size(); ++n) a[i][kBasis] += double(basis[i][n]) * pcm[n];
    }
    for (int i = 0; i < kBasis; ++i) {
        int p = i;
        for (int r = i + 1; r < kBasis; ++r)
            if (std::fabs(a[r][i]) > std::fabs(a[p][i]))
                p = r;
        // The elimination clears the column above and below the pivot, so each unknown is one
        // division at the end.
        for (int c = 0; c <= kBasis; ++c) std::swap(a[i][c], a[p][c]);
        for (int r = 0; r < kBasis; ++r) {
            if (r == i)
                continue;
            double f = a[r][i] / a[i][i];
            for (int c = 0; c <= kBasis; ++c) a[r][c] -= f * a[i][c];
        }
    }
    std::vector<double> x(kBasis);
    for (int i = 0; i < kBasis; ++i) x[i] = a[i][kBasis] / a[i][i];
    double res = 0, ref = 0;
    for (size_t n = 0; n < pcm.size(); ++n) {
        double v = 0;
        for (int i = 0; i < kBasis; ++i) v += x[i] * basis[i][n];
        res += (v - pcm[n]) * (v - pcm[n]);
        ref += double(pcm[n]) * pcm[n];
    }
    *residual = ref > 0 ? std::sqrt(res / ref) : 0;
    return x;
}

// Undoes the decoder's power of 4/3: a value of 2 arrives as about 2.52 and rounds back to 2.
int Magnitude(double c) { return int(std::lround(std::pow(std::fabs(c), 0.75))); }

struct Symbol {
    int x, y;
    bool operator==(const Symbol& o) const { return x == o.x && y == o.y; }
};

Symbol Probe(int table, const std::string& bits)
{
    double residual;
    std::vector<double> c = Fit(Decode(BuildFrame(table, 1, bits, kPartBits)), &residual);
    if (residual > 1e-3) {
        fprintf(stderr, "table %d bits %s: residual %g\n", table, bits.c_str(), residual);
        exit(1);
    }
    // Value 15 may carry extra bits that raise it; the clamp gives back the symbol the code itself
    // stands for.
    return {std::min(Magnitude(c[0]), 15), std::min(Magnitude(c[1]), 15)};
}

void MeasureBasis()
{
    // Table 1: (0,0) is "1", (1,0) "01", (0,1) "001"; a sign bit follows a non-zero value.
    for (int line = 0; line < kBasis; ++line) {
        std::string bits;
        for (int pair = 0; pair < kBasis / 2; ++pair) bits += pair != line / 2 ? "1" : line % 2 == 0 ? "010" : "0010";
        std::vector<uint8_t> frame = BuildFrame(1, kBasis / 2, bits, int(bits.size()));
        basis.push_back(Decode(frame));
    }
}

}  // namespace

int main()
{
    MeasureBasis();
    const int tables[] = {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 24};
    for (int table : tables) {
        std::map<std::pair<int, int>, std::string> codes;
        std::string prefix;
        for (;;) {
            std::string probe = prefix + std::string(40 - prefix.size(), '1');
            Symbol s = Probe(table, probe);
            size_t length = prefix.size();
            // A flip inside the code changes the symbol. The first flip that does not has hit a
            // sign, an extra bit or padding, so the code ends before it.
            for (;; ++length) {
                std::string flipped = probe;
                flipped[length] = flipped[length] == '1' ? '0' : '1';
                if (Probe(table, flipped) == s)
                    break;
            }
            std::string code = probe.substr(0, length);
            if (!codes.emplace(std::make_pair(s.x, s.y), code).second) {
                fprintf(stderr, "table %d: symbol %d,%d twice\n", table, s.x, s.y);
                return 1;
            }
            size_t last = code.rfind('1');
            if (last == std::string::npos)
                break;
            // The next lower branch: after "1" comes prefix "0", giving "01", then "00" giving
            // "001", then "000", which has no 1 left and ends table 1.
            prefix = code.substr(0, last) + "0";
        }
        // A complete prefix code sums to 1, as 1/2 + 1/4 + 1/8 + 1/8 does for table 1.
        double kraft = 0;
        for (auto& [xy, code] : codes) kraft += std::ldexp(1.0, -int(code.size()));
        printf(".table %d %zu kraft %.12f\n", table, codes.size(), kraft);
        for (auto& [xy, code] : codes) printf("%d %d %zu %s\n", xy.first, xy.second, code.size(), code.c_str());
    }
    return 0;
}
