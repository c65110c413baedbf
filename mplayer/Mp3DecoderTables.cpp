// The computed tables, built once by InitDecoderTables() or Tables(); the scale-factor band boundaries and
// pretab of ISO/IEC 11172-3 and 13818-3 (the MPEG 2.5 rates as their streams use them).
#include <cmath>

#include "Mp3DecoderTables.h"
#include "Mp3Tables.h"

namespace mp3 {

// The tables keep their rows as laid out by hand.
// clang-format off
const ScaleFactorBands ScaleFactorBandTable[9] = {
    {{0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 52, 62, 74, 90, 110, 134, 162, 196, 238, 288, 342, 418, 576},
     {0, 4, 8, 12, 16, 22, 30, 40, 52, 66, 84, 106, 136, 192}},
    {{0, 4, 8, 12, 16, 20, 24, 30, 36, 42, 50, 60, 72, 88, 106, 128, 156, 190, 230, 276, 330, 384, 576},
     {0, 4, 8, 12, 16, 22, 28, 38, 50, 64, 80, 100, 126, 192}},
    {{0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 54, 66, 82, 102, 126, 156, 194, 240, 296, 364, 448, 550, 576},
     {0, 4, 8, 12, 16, 22, 30, 42, 58, 78, 104, 138, 180, 192}},
    {{0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
     {0, 4, 8, 12, 18, 24, 32, 42, 56, 74, 100, 132, 174, 192}},
    {{0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 114, 136, 162, 194, 232, 278, 332, 394, 464, 540, 576},
     {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 136, 180, 192}},
    {{0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
     {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192}},
    {{0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
     {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192}},
    {{0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140, 168, 200, 238, 284, 336, 396, 464, 522, 576},
     {0, 4, 8, 12, 18, 26, 36, 48, 62, 80, 104, 134, 174, 192}},
    {{0, 12, 24, 36, 48, 60, 72, 88, 108, 132, 160, 192, 232, 280, 336, 400, 476, 566, 568, 570, 572, 574, 576},
     {0, 8, 16, 24, 36, 52, 72, 96, 124, 160, 162, 164, 166, 192}},
};

const uint8_t Pretab[22] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 3, 3, 3, 2, 0};
// clang-format on

const DecoderTables& Tables()
{
    static const DecoderTables tables;
    return tables;
}

}  // namespace mp3

void InitDecoderTables() { mp3::Tables(); }

namespace mp3 {
namespace {

// The tables are made with arithmetic that every build does alike: +, -, ×, / and sqrt,
// which IEEE 754 rounds correctly, and ldexp, which is exact. The runtime's pow, sin and cos
// differ in their last bits from one runtime to the next (glibc's and MinGW's own x87 code
// differ, for cos(pi / 2) even as floats), and so would the tables of the builds.

// 2^(quarters / 4).
double Pow2Quarters(int quarters)
{
    const double roots[4] = {1.0, std::sqrt(std::sqrt(2.0)), std::sqrt(2.0), std::sqrt(std::sqrt(8.0))};
    const int whole = quarters >= 0 ? quarters / 4 : -((3 - quarters) / 4);
    return std::ldexp(roots[quarters - 4 * whole], whole);
}

// v^(1/3) for v >= 1, by Newton's steps from a power of two above it, which go down
// until they stop. The last bit may be off by one (for about 2,400 of the i^4 of Pow43),
// which the rounding to float hides for every i there (the tables' CRCs check it).
double CubeRoot(double v)
{
    double root = 1.0;
    while (root * root * root < v) root *= 2.0;
    for (;;) {
        const double next = (2.0 * root + v / (root * root)) / 3.0;
        if (!(next < root))
            return root;
        root = next;
    }
}

// The series of sin x and cos x for 0 <= x <= pi / 4, to the terms below double's precision.
double SinSeries(double x)
{
    double sum = 1.0;
    for (int k = 12; k > 0; --k) sum = 1.0 - x * x * sum / ((2 * k) * (2 * k + 1));
    return x * sum;
}
double CosSeries(double x)
{
    double sum = 1.0;
    for (int k = 12; k > 0; --k) sum = 1.0 - x * x * sum / ((2 * k - 1) * (2 * k));
    return sum;
}

// cos(pi n / d) for d > 0: the angle is reduced exactly, in whole units of pi / 4d, to one
// eighth of the circle, where the series of cos or sin of its distance x from the eighth's
// start or y from its end (both at most pi / 4) gives the value.
double CosPi(int n, int d)
{
    const double pi = 3.14159265358979323846;
    const int eighths = 4 * (((n % (2 * d)) + 2 * d) % (2 * d));  // in units of pi / 4d
    const int octant = eighths / d, up = eighths % d;
    const double x = pi * up / (4.0 * d), y = pi * (d - up) / (4.0 * d);
    double value;
    switch (octant) {
    case 0: value = CosSeries(x); break;
    case 1: value = SinSeries(y); break;
    case 2: value = -SinSeries(x); break;
    case 3: value = -CosSeries(y); break;
    case 4: value = -CosSeries(x); break;
    case 5: value = -SinSeries(y); break;
    case 6: value = SinSeries(x); break;
    default: value = CosSeries(y); break;
    }
    return value == 0 ? 0.0 : value;  // cos(pi / 2) is 0, not -0
}

// sin(pi n / d) = cos(pi / 2 - pi n / d).
double SinPi(int n, int d) { return CosPi(d - 2 * n, 2 * d); }

}  // namespace

DecoderTables::DecoderTables()
{
    for (int i = 0; i < 258; ++i) GainPow[i] = float(Pow2Quarters(i - 2 - 210));
    for (int i = 0; i < 64; ++i) {
        ScaleFactorPow[0][i] = float(Pow2Quarters(-2 * i));
        ScaleFactorPow[1][i] = float(Pow2Quarters(-4 * i));
        IntensityMpeg2[0][i] = float(Pow2Quarters(-i));
        IntensityMpeg2[1][i] = float(Pow2Quarters(-2 * i));
    }
    // i^(4/3) as the cube root of i^4, which a double holds exactly.
    static_assert(double(kPow43Size) * kPow43Size * kPow43Size * kPow43Size < 9007199254740992.0, "i^4 below 2^53");
    Pow43[0] = 0.0f;
    for (int i = 1; i < kPow43Size; ++i) Pow43[i] = float(CubeRoot(double(i) * i * i * i));
    for (int i = 0; i < 8; ++i) SubblockGainPow[i] = float(Pow2Quarters(-8 * i));
    const double ci[8] = {-0.6, -0.535, -0.33, -0.185, -0.095, -0.041, -0.0142, -0.0037};
    for (int i = 0; i < 8; ++i) {
        double sq = std::sqrt(1.0 + ci[i] * ci[i]);
        AliasCs[i] = float(1.0 / sq);
        AliasCa[i] = float(ci[i] / sq);
    }
    for (int i = 0; i < 8; ++i) {
        AliasCsReversed[i] = AliasCs[7 - i];
        AliasCaReversed[i] = AliasCa[7 - i];
    }
    for (int p = 0; p < 7; ++p) {
        if (p == 6) {
            IntensityMpeg1[p][0] = 1.0f;
            IntensityMpeg1[p][1] = 0.0f;
            continue;
        }
        double k = SinPi(p, 12) / CosPi(p, 12);
        IntensityMpeg1[p][0] = float(k / (1.0 + k));
        IntensityMpeg1[p][1] = float(1.0 / (1.0 + k));
    }
    for (int i = 0; i < 36; ++i) {
        double longWindow = SinPi(2 * i + 1, 72);
        ImdctWindow[0][i] = float(longWindow);
        ImdctWindow[1][i] = float(i < 18 ? longWindow : i < 24 ? 1.0 : i < 30 ? SinPi(2 * (i - 18) + 1, 24) : 0.0);
        ImdctWindow[3][i] = float(i < 6 ? 0.0 : i < 12 ? SinPi(2 * (i - 6) + 1, 24) : i < 18 ? 1.0 : longWindow);
        ImdctWindow[2][i] = float(i < 12 ? SinPi(2 * i + 1, 24) : 0.0);
    }
    for (int n = 0; n < 18; ++n) ImdctPre[n] = float(1.0 / (2.0 * CosPi(2 * n + 1, 72)));
    for (int n = 0; n < 9; ++n) DctSecant18[n] = float(1.0 / (2.0 * CosPi(2 * n + 1, 36)));
    for (int k = 0; k < 9; ++k)
        for (int n = 0; n < 4; ++n) Dct9Cos[k][n] = float(CosPi((2 * n + 1) * k, 18));
    for (int i = 0; i < 12; ++i)
        for (int k = 0; k < 6; ++k) ImdctCos12[i][k] = float(CosPi((2 * i + 1 + 6) * (2 * k + 1), 24));
    for (int level = 1; level < 6; ++level) {
        int n = 1 << level;
        for (int i = 0; i < n / 2; ++i) DctSecant[level][i] = float(1.0 / (2.0 * CosPi(2 * i + 1, 2 * n)));
    }
    BuildHuffmanLookups();
    // Spectra are in full-scale units of 1.0; the output is in 16-bit steps. The reduced
    // rates take every second or fourth coefficient, with the gain that this loses.
    for (int shift = 0; shift < 3; ++shift) {
        int n = 32 >> shift;
        double scale = (32768.0 / 65536.0) * (1 << shift);
        for (int m = 0; m < 8; ++m)
            for (int j = 0; j < n; ++j) {
                float even = float(SynthesisWindow[64 * m + (j << shift)] * scale);
                float odd = float(SynthesisWindow[64 * m + 32 + (j << shift)] * scale);
                // The even slot's value is +dct below n / 2, none at n / 2, -dct above; the
                // odd slot's is always -dct.
                SynthesisCoefficients[shift][j][2 * m] = j < n / 2 ? even : j == n / 2 ? 0.0f : -even;
                SynthesisCoefficients[shift][j][2 * m + 1] = -odd;
            }
    }
    for (int shift = 0; shift < 3; ++shift)
        for (int j = 0; j < 32; ++j)
            for (int k = 0; k < 16; ++k)
                for (int lane = 0; lane < 4; ++lane)
                    SynthesisCoefficients4[shift][j][k][lane] = SynthesisCoefficients[shift][j][k];
}

}  // namespace mp3
