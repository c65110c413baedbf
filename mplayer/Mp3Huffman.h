// Huffman decoding of a Layer III granule's spectrum over the lookup tables that
// DecoderTables builds once: the big-value pairs of one region, and the count1
// quadruples. Each is written out either as the signed quantised values, or (for the
// decoder) as sign · |value|^(4/3), ready for the scale factors of requantisation.
#pragma once

#include <cstdint>

#include "Mp3BitReader.h"

namespace mp3 {

// Each takes a reader of either word, 32 or 64 bits (Mp3BitReaderOf).

// The pairs of lines [line, end) with big-value table `table` (0..31; tables 0, 4 and 14
// have no codes and give zeros without reading). Returns end.
template <class Word>
int DecodeBigValuePairs(Mp3BitReaderOf<Word>& reader, int table, int32_t* values, int line, int end);
template <class Word>
int DecodeBigValuePairs(Mp3BitReaderOf<Word>& reader, int table, float* powers, int line, int end);

// Quadruples with count1 table A (0) or B (1) from line on, until the reader's bits are
// used or `limit` is reached; a quadruple whose bits would end past the reader's limit is
// dropped, and one that would end past `limit` is cut there. Returns the line after the
// last one written.
template <class Word>
int DecodeCount1Quadruples(Mp3BitReaderOf<Word>& reader, int table, int32_t* values, int line, int limit);
template <class Word>
int DecodeCount1Quadruples(Mp3BitReaderOf<Word>& reader, int table, float* powers, int line, int limit);

}  // namespace mp3
