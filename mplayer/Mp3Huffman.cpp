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

// The value of a lookup: the decoded symbol, consuming its code.
inline uint32_t DecodeSymbol(Mp3BitReader& reader, const HuffmanLookup& table, const uint32_t* pool)
{
    uint32_t entry = table.entries[reader.Peek(table.primaryBits)];
    if (entry & kPointer) {
        reader.Skip(table.primaryBits);
        int subBits = int(entry >> 24) & 0x7f;
        entry = pool[(entry & 0xffffff) + reader.Peek(subBits)];
    }
    reader.Skip(int(entry >> 16));
    return entry & 0xff;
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
        for (; line < regionEnd; line += 2) {
            uint32_t symbol = DecodeSymbol(reader, table, tables.huffmanPool);
            int x = int(symbol >> 4), y = int(symbol & 15);
            if (x == 15 && table.linbits)
                x += int(reader.Read(table.linbits));
            if (x && reader.Read(1))
                x = -x;
            if (y == 15 && table.linbits)
                y += int(reader.Read(table.linbits));
            if (y && reader.Read(1))
                y = -y;
            lines[line] = x;
            lines[line + 1] = y;
        }
    }
    return !reader.Overrun();
}

// Quadruples from line start until the channel's bits are used or the line limit is
// reached; a quadruple that would end past the bits is dropped. Returns the first line
// after the decoded ones.
int CMp3Decoder::DecodeCount1(Mp3BitReader& reader, const GranuleChannel& gc, int start, int32_t* lines)
{
    const DecoderTables& tables = Tables();
    const HuffmanLookup& table = tables.huffman[32 + gc.count1Table];
    int line = start;
    while (line < lineLimit_ && !reader.AtEnd()) {
        uint32_t q = DecodeSymbol(reader, table, tables.huffmanPool);
        int values[4] = {int(q >> 3) & 1, int(q >> 2) & 1, int(q >> 1) & 1, int(q) & 1};
        // One sign bit follows per non-zero value, in order.
        int count = values[0] + values[1] + values[2] + values[3];
        uint32_t signs = reader.Read(count);
        for (int i = 3; i >= 0; --i)
            if (values[i]) {
                if (signs & 1)
                    values[i] = -1;
                signs >>= 1;
            }
        if (reader.Overrun())
            break;
        for (int i = 0; i < 4 && line + i < lineLimit_; ++i) lines[line + i] = values[i];
        line += 4;
    }
    return line < lineLimit_ ? line : lineLimit_;
}
