// The Layer III decoder's computed tables, built once (InitDecoderTables, or the first use
// of Tables()) and only read afterwards, and the standard's small constant tables that several stages share.
#pragma once

#include <cstdint>

namespace mp3 {

// Boundaries of the scale-factor bands, for the nine sample rates in the order
// 44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000.
struct ScaleFactorBands {
    int16_t longBands[23];
    int16_t shortBands[14];
};
extern const ScaleFactorBands ScaleFactorBandTable[9];
extern const uint8_t Pretab[22];

// Lookup tables of the Huffman codes: see Mp3Huffman.cpp.
struct HuffmanLookup {
    const uint32_t* entries;  // null for the tables without codes
    int primaryBits;
    int linbits;
};

struct DecoderTables {
    DecoderTables();
    DecoderTables(const DecoderTables&) = delete;
    DecoderTables& operator=(const DecoderTables&) = delete;

    // 2^((g - 210) / 4) for g = index - 2, so that a gain lowered by 2 stays in range.
    float GainPow[258];
    // 2^(-m × v) for m = 1/2 (scalefac_scale 0) and m = 1 (scalefac_scale 1).
    float ScaleFactorPow[2][64];
    // 2^(-2 × subblock gain).
    float SubblockGainPow[8];
    // x^(4/3) for every value that the Huffman codes give (15 + 13 linbits).
    static constexpr int kPow43Size = 15 + (1 << 13);
    float Pow43[kPow43Size];
    float AliasCs[8];
    float AliasCa[8];
    float AliasCsReversed[8];
    float AliasCaReversed[8];
    // MPEG-1 intensity ratios for positions 0..6: left and right factors.
    float IntensityMpeg1[7][2];
    // MPEG-2 intensity factors io^n, io = 2^(-1/4) (scale 0) or 2^(-1/2) (scale 1).
    float IntensityMpeg2[2][64];
    // IMDCT windows per block type (type 2: the 12-point short window in the first 12).
    float ImdctWindow[4][36];
    // The long-block IMDCT (Mp3SynthesisKernels.h): 1 / (2 cos((2n + 1) pi / 72)), 1 / (2 cos((2n
    // + 1) pi / 36)) and cos((2n + 1) k pi / 18) for n < 4.
    float ImdctPre[18];
    float DctSecant18[9];
    float Dct9Cos[9][4];
    float ImdctCos12[12][6];
    // 1 / (2 cos((2n + 1) pi / 2N)) for the DCT of N points, at DctSecant[log2 N] (N 2..32).
    float DctSecant[6][16];
    // The synthesis window in 16-bit output units with the signs of the matrixing, per rate
    // reduction, for output j of N: for each of the 8 taps, the factor of the even slot's
    // DCT value and that of the odd slot's (Mp3SynthesisKernels.h).
    float SynthesisCoefficients[3][32][16];
    // The same, each value four times over, for vectors of four slots: SSE2 has no load
    // that broadcasts one value.
    alignas(16) float SynthesisCoefficients4[3][32][16][4];
    // Huffman lookups for the big-value tables 0..31 and the count1 tables A and B, with
    // the pool of entries that they point into.
    static constexpr int kHuffmanPoolSize = 16384;
    HuffmanLookup huffman[34];
    uint32_t huffmanPool[kHuffmanPoolSize];
    // The count1 tables A and B over the bits of a code and its sign bits (Mp3Huffman.cpp).
    static constexpr int kCount1Bits[2] = {10, 8};
    uint32_t count1[2][1 << 10];
    // sign · |v|^(4/3) for -15 <= v <= 15 at v + kSignedPowersBias.
    static constexpr int kSignedPowersBias = 15;
    float SignedPowers[2 * kSignedPowersBias + 1];
    // The four values of a count1 entry's bits 4..11 as floats.
    float Count1Values[256][4];

private:
    void BuildHuffmanLookups();
};

// The tables, built on the first call (thread-safe) and read-only afterwards.
const DecoderTables& Tables();

}  // namespace mp3
