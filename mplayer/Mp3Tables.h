// The constant tables of ISO/IEC 11172-3 and 13818-3 that the Layer III decoder reads:
// Huffman codes in the standard's listing form and the synthesis window.
#pragma once

#include <cstdint>

namespace mp3 {

struct HuffmanCode {
    uint8_t length;
    uint32_t code;
};

// One of the 32 big-value tables (then count1 tables A and B at 32 and 33): rows
// x-major over size × size pairs, or 16 quadruples; codes null for tables 0, 4, 14.
struct HuffmanTableSpec {
    const HuffmanCode* codes;
    int size;
    int linbits;
};

extern const HuffmanTableSpec HuffmanTableSet[34];

// D[i] of the polyphase synthesis in units of 1/65536.
extern const int32_t SynthesisWindow[512];

}  // namespace mp3
