// The Layer III decoder's computed tables, built once by InitDecoderTables and only
// read afterwards, and the standard's small constant tables that several stages share.
#pragma once

#include <cstdint>

namespace mp3 {

// 2^((g - 210) / 4) for g = index - 2, so that a gain lowered by 2 stays in range.
extern float GainPow[258];
// 2^(-m × v) for m = 1/2 (scalefac_scale 0) and m = 1 (scalefac_scale 1).
extern float ScaleFactorPow[2][64];
// 2^(-2 × subblock gain).
extern float SubblockGainPow[8];
// sign · |x|^(4/3) for -32 <= x <= 31, at index x + 32.
extern float Pow43[64];
extern float AliasCs[8];
extern float AliasCa[8];
// MPEG-1 intensity ratios for positions 0..6: left and right factors.
extern float IntensityMpeg1[7][2];
// MPEG-2 intensity factors io^n, io = 2^(-1/4) (scale 0) or 2^(-1/2) (scale 1).
extern float IntensityMpeg2[2][64];
// IMDCT windows per block type (type 2: the 12-point short window in the first 12).
extern float ImdctWindow[4][36];
// The 36-point IMDCT's cosines [line][output] for its 18 independent outputs (0..8
// and 18..26).
extern float ImdctCos36[18][18];
extern float ImdctCos12[12][6];
// 1 / (2 cos((2n + 1) pi / 2N)) for the DCT of N points, at DctSecant[log2 N] (N 2..32).
extern float DctSecant[6][16];
// The synthesis window in 16-bit output units, per rate reduction: for each of the 8
// taps, the N coefficients of the even slot and then the N of the odd slot.
extern float SynthesisWindow16[3][512];

// Boundaries of the scale-factor bands, for the nine sample rates in the order
// 44100, 48000, 32000, 22050, 24000, 16000, 11025, 12000, 8000.
struct ScaleFactorBands {
    int16_t longBands[23];
    int16_t shortBands[14];
};
extern const ScaleFactorBands ScaleFactorBandTable[9];
extern const uint8_t Pretab[22];

} // namespace mp3

namespace mp3 {

// Lookup tables of the Huffman codes, built by InitDecoderTables.
struct HuffmanLookup {
    const uint32_t* entries; // null for the tables without codes
    int primaryBits;
    int linbits;
};
extern HuffmanLookup HuffmanLookups[34];
void BuildHuffmanLookups();

} // namespace mp3
