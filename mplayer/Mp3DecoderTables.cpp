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

DecoderTables::DecoderTables()
{
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < 258; ++i) GainPow[i] = float(std::pow(2.0, (i - 2 - 210) / 4.0));
    for (int i = 0; i < 64; ++i) {
        ScaleFactorPow[0][i] = float(std::pow(2.0, -0.5 * i));
        ScaleFactorPow[1][i] = float(std::pow(2.0, -1.0 * i));
        IntensityMpeg2[0][i] = float(std::pow(2.0, -0.25 * i));
        IntensityMpeg2[1][i] = float(std::pow(2.0, -0.5 * i));
    }
    for (int i = 0; i < kPow43Size; ++i) Pow43[i] = float(std::pow(double(i), 4.0 / 3.0));
    for (int i = 0; i < 8; ++i) SubblockGainPow[i] = float(std::pow(2.0, -2.0 * i));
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
        double k = std::tan(p * pi / 12.0);
        IntensityMpeg1[p][0] = float(k / (1.0 + k));
        IntensityMpeg1[p][1] = float(1.0 / (1.0 + k));
    }
    for (int i = 0; i < 36; ++i) {
        double longWindow = std::sin(pi / 36.0 * (i + 0.5));
        ImdctWindow[0][i] = float(longWindow);
        ImdctWindow[1][i] = float(i < 18   ? longWindow
                                  : i < 24 ? 1.0
                                  : i < 30 ? std::sin(pi / 12.0 * (i - 18 + 0.5))
                                           : 0.0);
        ImdctWindow[3][i] = float(i < 6    ? 0.0
                                  : i < 12 ? std::sin(pi / 12.0 * (i - 6 + 0.5))
                                  : i < 18 ? 1.0
                                           : longWindow);
        ImdctWindow[2][i] = float(i < 12 ? std::sin(pi / 12.0 * (i + 0.5)) : 0.0);
    }
    for (int n = 0; n < 18; ++n) ImdctPre[n] = float(1.0 / (2.0 * std::cos((2 * n + 1) * pi / 72.0)));
    for (int n = 0; n < 9; ++n) DctSecant18[n] = float(1.0 / (2.0 * std::cos((2 * n + 1) * pi / 36.0)));
    for (int k = 0; k < 9; ++k)
        for (int n = 0; n < 4; ++n) Dct9Cos[k][n] = float(std::cos((2 * n + 1) * k * pi / 18.0));
    for (int i = 0; i < 12; ++i)
        for (int k = 0; k < 6; ++k) ImdctCos12[i][k] = float(std::cos(pi / 24.0 * (2 * i + 1 + 6) * (2 * k + 1)));
    for (int level = 1; level < 6; ++level) {
        int n = 1 << level;
        for (int i = 0; i < n / 2; ++i)
            DctSecant[level][i] = float(1.0 / (2.0 * std::cos((2 * i + 1) * pi / (2.0 * n))));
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
