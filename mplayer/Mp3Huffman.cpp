// Huffman decoding of the big values and the count1 quadruples of one granule and
// channel (CMp3Decoder::DecodeHuffman, CMp3Decoder::DecodeCount1), over lookup tables
// built once from the standard's code listings (DecoderTables::BuildHuffmanLookups).
#include <cstring>

#include "Mp3Decoder.h"
#include "Mp3DecoderTables.h"
#include "Mp3Tables.h"

namespace mp3 {

namespace {

// Primary entries: a leaf is length << 16 | value; a longer code's prefix points to a
// second-level table: kPointer | bits << 24 | offset. Second-level leaves hold the
// length that remains after the primary bits.
constexpr uint32_t kPointer = 0x80000000u;

// Builds one lookup at pool + poolUsed; returns its primary bits.
int BuildLookup(uint32_t* pool, int& poolUsed, const HuffmanCode* codes, int count, int size)
{
    int maxLength = 0;
    for (int i = 0; i < count; ++i)
        if (codes[i].length > maxLength)
            maxLength = codes[i].length;
    int primary = maxLength < 8 ? maxLength : 8;
    int base = poolUsed;
    poolUsed += 1 << primary;
    for (int i = 0; i < count; ++i) {
        int length = codes[i].length;
        uint32_t value = size ? uint32_t((i / size) << 4 | (i % size)) : uint32_t(i);
        if (length <= primary) {
            int pad = primary - length;
            uint32_t first = codes[i].code << pad;
            for (uint32_t j = 0; j < (1u << pad); ++j) pool[base + first + j] = uint32_t(length) << 16 | value;
        }
    }
    // Second level: one table per primary prefix of the longer codes.
    for (uint32_t prefix = 0; prefix < (1u << primary); ++prefix) {
        int subBits = 0;
        for (int i = 0; i < count; ++i) {
            int length = codes[i].length;
            if (length > primary && (codes[i].code >> (length - primary)) == prefix && length - primary > subBits)
                subBits = length - primary;
        }
        if (subBits == 0)
            continue;
        int offset = poolUsed;
        poolUsed += 1 << subBits;
        for (int i = 0; i < count; ++i) {
            int length = codes[i].length;
            if (length <= primary || (codes[i].code >> (length - primary)) != prefix)
                continue;
            int rest = length - primary;
            uint32_t value = size ? uint32_t((i / size) << 4 | (i % size)) : uint32_t(i);
            uint32_t tail = codes[i].code & ((1u << rest) - 1);
            int pad = subBits - rest;
            for (uint32_t j = 0; j < (1u << pad); ++j) pool[offset + (tail << pad) + j] = uint32_t(rest) << 16 | value;
        }
        pool[base + prefix] = kPointer | uint32_t(subBits) << 24 | uint32_t(offset);
    }
    return primary;
}

// The bits a pair can take: the longest code (19 bits), then per value 13 linbits and
// a sign bit.
constexpr int kMaxPairBits = 19 + 2 * (13 + 1);
static_assert(kMaxPairBits <= Mp3BitReader::kRefilledBits, "a refill holds a whole pair");

// One value's linbits and sign bit after its code.
template <bool Linbits> [[gnu::always_inline]] inline int32_t FinishValue(Mp3BitReader& reader, int value, int linbits)
{
    if (Linbits && value == 15) {
        value += int(reader.PeekBuffered(linbits));
        reader.Consume(linbits);
    }
    if (value) {
        bool negative = reader.PeekBuffered(1);
        reader.Consume(1);
        return negative ? -value : value;
    }
    return 0;
}

// The pairs of lines from line on while line < end; returns the line after them.
template <bool Linbits>
int DecodePairs(
    Mp3BitReader& reader, const HuffmanLookup& table, const uint32_t* pool, int32_t* lines, int line, int end)
{
    const uint32_t* entries = table.entries;
    const int primary = table.primaryBits;
    const int linbits = table.linbits;
    for (; line < end; line += 2) {
        if (reader.Buffered() < kMaxPairBits)
            reader.Refill();
        uint32_t entry = entries[reader.PeekBuffered(primary)];
        if (entry & kPointer) {
            reader.Consume(primary);
            entry = pool[(entry & 0xffffff) + reader.PeekBuffered(int(entry >> 24) & 0x7f)];
        }
        reader.Consume(int(entry >> 16));
        lines[line] = FinishValue<Linbits>(reader, int(entry >> 4) & 15, linbits);
        lines[line + 1] = FinishValue<Linbits>(reader, int(entry) & 15, linbits);
    }
    return line;
}

} // namespace

void DecoderTables::BuildHuffmanLookups()
{
    uint32_t* pool = huffmanPool;
    std::memset(huffmanPool, 0, sizeof(huffmanPool));
    int poolUsed = 0;
    const HuffmanCode* built[34] = {};
    int builtPrimary[34] = {};
    for (int t = 0; t < 34; ++t) {
        const HuffmanTableSpec& spec = HuffmanTableSet[t];
        huffman[t] = {nullptr, 0, spec.linbits};
        if (!spec.codes)
            continue;
        int same = -1;
        for (int u = 0; u < t; ++u)
            if (built[u] == spec.codes)
                same = u;
        if (same >= 0) {
            huffman[t].entries = huffman[same].entries;
            huffman[t].primaryBits = builtPrimary[same];
        } else {
            int start = poolUsed;
            bool quad = t >= 32;
            int primary =
                BuildLookup(pool, poolUsed, spec.codes, quad ? 16 : spec.size * spec.size, quad ? 0 : spec.size);
            huffman[t].entries = pool + start;
            huffman[t].primaryBits = primary;
        }
        built[t] = spec.codes;
        builtPrimary[t] = huffman[t].primaryBits;
    }
    // The count1 tables resolve a quadruple with its sign bits in one lookup: each entry
    // holds the bits taken (code and signs) in its low 4 bits, then the four values as
    // 2-bit two's complement numbers.
    for (int t = 0; t < 2; ++t) {
        const HuffmanCode* codes = HuffmanTableSet[32 + t].codes;
        const int bits = kCount1Bits[t];
        for (uint32_t pattern = 0; pattern < (1u << bits); ++pattern) {
            for (int q = 0; q < 16; ++q) {
                int length = codes[q].length;
                if ((pattern >> (bits - length)) != codes[q].code)
                    continue;
                uint32_t entry = 0;
                int taken = length;
                for (int i = 0; i < 4; ++i) {
                    if (!((q >> (3 - i)) & 1))
                        continue;
                    bool negative = (pattern >> (bits - 1 - taken)) & 1;
                    ++taken;
                    entry |= (negative ? 3u : 1u) << (4 + 2 * i);
                }
                count1[t][pattern] = entry | uint32_t(taken);
                break;
            }
        }
    }
}

} // namespace mp3

using namespace mp3;

// Big values: pairs up to 2 × big_values lines, never past the line limit. Returns
// false when the codes ran past the channel's bits.
bool CMp3Decoder::DecodeHuffman(Mp3BitReader& reader, const GranuleChannel& gc, int32_t* lines)
{
    int end = gc.bigValues * 2;
    if (end > lineLimit_)
        end = lineLimit_;
    const DecoderTables& tables = Tables();
    int line = 0;
    for (int region = 0; region < 3 && line < end; ++region) {
        int regionEnd = region == 0 ? gc.region1Start : region == 1 ? gc.region2Start : 576;
        if (regionEnd > end)
            regionEnd = end;
        const HuffmanLookup& table = tables.huffman[gc.tableSelect[region]];
        if (!table.entries) {
            for (; line < regionEnd; ++line) lines[line] = 0;
            continue;
        }
        line = table.linbits ? DecodePairs<true>(reader, table, tables.huffmanPool, lines, line, regionEnd)
                             : DecodePairs<false>(reader, table, tables.huffmanPool, lines, line, regionEnd);
    }
    return !reader.Overrun();
}

// Quadruples from line start until the channel's bits are used or the line limit is
// reached; a quadruple that would end past the bits is dropped. Returns the first line
// after the decoded ones.
int CMp3Decoder::DecodeCount1(Mp3BitReader& reader, const GranuleChannel& gc, int start, int32_t* lines)
{
    const DecoderTables& tables = Tables();
    const uint32_t* quadruples = tables.count1[gc.count1Table];
    const int bits = DecoderTables::kCount1Bits[gc.count1Table];
    int line = start;
    while (line < lineLimit_ && !reader.AtEnd()) {
        if (reader.Buffered() < bits)
            reader.Refill();
        uint32_t entry = quadruples[reader.PeekBuffered(bits)];
        reader.Consume(int(entry & 15));
        if (reader.Overrun())
            break;
        for (int i = 0; i < 4 && line + i < lineLimit_; ++i) lines[line + i] = int32_t(entry << (26 - 2 * i)) >> 30;
        line += 4;
    }
    return line < lineLimit_ ? line : lineLimit_;
}
