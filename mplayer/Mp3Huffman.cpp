// Huffman decoding of the big values and the count1 quadruples (Mp3Huffman.h), over
// lookup tables built once from the standard's code listings
// (DecoderTables::BuildHuffmanLookups), and the decoder's use of them per granule and
// channel (CMp3Decoder::DecodeHuffman, CMp3Decoder::DecodeCount1).
#include "Mp3Huffman.h"

#include <cstring>

#include "Mp3Decoder.h"
#include "Mp3DecoderTables.h"
#include "Mp3Tables.h"

namespace mp3 {

namespace {

// A big-value entry of a code longer than the primary bits points to a second-level
// table over the bits after them: kPointer | bits << 24 | its offset from the primary
// table (so that decoding keeps one table pointer). Any other entry is a leaf: the bits
// it takes in its low 5 bits and its two values in bits 8..15 and 16..23. A resolved
// leaf (kResolved) takes the values' sign bits with the code and holds the signed values
// plus kResolvedBias; an unresolved one holds their magnitudes, and their linbits (for a
// value of 15 in a table that has them) and sign bits follow the code.
constexpr uint32_t kPointer = 0x80000000u;
constexpr uint32_t kResolved = 0x20u;
constexpr int kResolvedBias = DecoderTables::kSignedPowersBias;
// Primary tables of up to 1024 entries: the common short codes resolve with their signs
// in one lookup, and every code in at most two.
constexpr int kPrimaryBitsMax = 10;

// The bits a pair can take: the longest code (19 bits), then per value 13 linbits and
// a sign bit; without linbits, the code and two sign bits.
constexpr int kMaxCodeBits = 19;
constexpr int kMaxValueBits = 13 + 1;
constexpr int kMaxPairBits = kMaxCodeBits + 2 * kMaxValueBits;
constexpr int kMaxPlainPairBits = kMaxCodeBits + 2;

// The 2^(bits - length) entries from `at` on whose index begins with a code of `length`
// bits for the pair (x, y); the index's bits after the code are the bits that follow it.
void FillLeaves(uint32_t* at, int bits, int length, int x, int y, bool escapes)
{
    const int signs = (x != 0) + (y != 0);
    const bool resolved = !(escapes && (x == 15 || y == 15)) && length + signs <= bits;
    const int pad = bits - length;
    for (uint32_t j = 0; j < (1u << pad); ++j) {
        if (!resolved) {
            at[j] = uint32_t(length) | uint32_t(x) << 8 | uint32_t(y) << 16;
            continue;
        }
        int next = pad - 1;  // j's bit just after the code
        int sx = x, sy = y;
        if (x && ((j >> next--) & 1))
            sx = -x;
        if (y && ((j >> next) & 1))
            sy = -y;
        at[j] = uint32_t(length + signs) | kResolved | uint32_t(sx + kResolvedBias) << 8 |
                uint32_t(sy + kResolvedBias) << 16;
    }
}

// Builds the lookup of one big-value code table at pool + poolUsed; returns its primary
// bits, or 0 when the pool is too small.
int BuildPairLookup(uint32_t* pool, int& poolUsed, int poolSize, const HuffmanCode* codes, int size, bool escapes)
{
    const int count = size * size;
    int maxLength = 0;
    for (int i = 0; i < count; ++i)
        if (codes[i].length > maxLength)
            maxLength = codes[i].length;
    const int primary = maxLength + 2 < kPrimaryBitsMax ? maxLength + 2 : kPrimaryBitsMax;
    const int base = poolUsed;
    int subBits[1 << kPrimaryBitsMax] = {};
    int subOffset[1 << kPrimaryBitsMax] = {};
    for (int i = 0; i < count; ++i) {
        int rest = codes[i].length - primary;
        uint32_t prefix = codes[i].code >> (rest > 0 ? rest : 0);
        if (rest > subBits[prefix])
            subBits[prefix] = rest;
    }
    int needed = 1 << primary;
    for (int prefix = 0; prefix < (1 << primary); ++prefix)
        if (subBits[prefix])
            needed += 1 << subBits[prefix];
    if (poolUsed + needed > poolSize)
        return 0;
    poolUsed += 1 << primary;
    for (int prefix = 0; prefix < (1 << primary); ++prefix) {
        if (!subBits[prefix])
            continue;
        subOffset[prefix] = poolUsed;
        poolUsed += 1 << subBits[prefix];
        pool[base + prefix] = kPointer | uint32_t(subBits[prefix]) << 24 | uint32_t(subOffset[prefix] - base);
    }
    for (int i = 0; i < count; ++i) {
        const int length = codes[i].length;
        const int x = i / size, y = i % size;
        if (length <= primary) {
            FillLeaves(pool + base + (codes[i].code << (primary - length)), primary, length, x, y, escapes);
            continue;
        }
        const int rest = length - primary;
        const uint32_t prefix = codes[i].code >> rest;
        const uint32_t tail = codes[i].code & ((1u << rest) - 1);
        const int bits = subBits[prefix];
        FillLeaves(pool + subOffset[prefix] + (tail << (bits - rest)), bits, rest, x, y, escapes);
    }
    return primary;
}

// A decoded value as the caller keeps it: the value itself, or sign · |value|^(4/3).
[[gnu::always_inline]] inline void Put(int32_t* lines, int line, int value, const DecoderTables&)
{
    lines[line] = value;
}
[[gnu::always_inline]] inline void Put(float* lines, int line, int value, const DecoderTables& tables)
{
    float power = tables.Pow43[value < 0 ? -value : value];
    uint32_t bits;
    std::memcpy(&bits, &power, 4);
    bits |= uint32_t(value) & 0x80000000u;
    std::memcpy(&lines[line], &bits, 4);
}
// The value of a resolved entry's field (value + kResolvedBias).
[[gnu::always_inline]] inline void PutResolved(int32_t* lines, int line, uint32_t field, const DecoderTables&)
{
    lines[line] = int(field) - kResolvedBias;
}
[[gnu::always_inline]] inline void PutResolved(float* lines, int line, uint32_t field, const DecoderTables& tables)
{
    lines[line] = tables.SignedPowers[field];
}

// One value's linbits and sign bit after its code; RefillFirst: the reader may hold fewer
// bits than they take.
template <bool Linbits, bool RefillFirst, class Reader>
[[gnu::always_inline]] inline int FinishValue(Reader& reader, int value, int linbits)
{
    if (RefillFirst && value && reader.Buffered() < kMaxValueBits)
        reader.Refill();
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

// The pairs of a table whose primary bits hold its longest code with both signs, for a
// reader that holds only a few pairs: two at a time, with one check and at most one refill
// for both. Every entry of such a table is a resolved leaf (its codes leave no bit string
// unmatched), so none is checked. Stops where fewer than two pairs are left.
template <class Reader, class Out>
[[gnu::always_inline]] inline int DecodeResolvedPairs(Reader& reader, const DecoderTables& tables,
                                                      const uint32_t* entries, int primary, Out* lines, int line,
                                                      int end)
{
    static_assert(2 * (kPrimaryBitsMax - 1) <= Reader::kRefilledBits, "a refill holds two pairs");
    for (int batches = (end - line) / 4; batches > 0; --batches) {
        if (reader.Buffered() < 2 * primary)
            reader.Refill();
#pragma GCC unroll 2
        for (int i = 0; i < 2; ++i, line += 2) {
            uint32_t entry = entries[reader.PeekBuffered(primary)];
            reader.Consume(int(entry & 31));
            PutResolved(lines, line, (entry >> 8) & 255, tables);
            PutResolved(lines, line + 1, (entry >> 16) & 255, tables);
        }
    }
    return line;
}

// The reader is worked on as a local copy, so that its state stays in registers while
// the lines are stored. With a 64-bit word a refill holds any pair, and it comes once per
// pair. A 32-bit word holds fewer pairs, so there the reader is refilled only where the
// bits ahead may run short: before a primary lookup when fewer than its bits are ahead (a
// primary entry takes at most those), before a second-level lookup when fewer than a pair
// without linbits takes, and before the sign bits or linbits after an unresolved code; the
// pairs of a table of short codes go two to a refill (DecodeResolvedPairs).
template <bool Linbits, class Reader, class Out>
int DecodePairs(Reader& source, const HuffmanLookup& table, Out* lines, int line, int end)
{
    static_assert(kMaxPlainPairBits <= Reader::kRefilledBits && kMaxValueBits <= Reader::kRefilledBits,
                  "a refill holds a pair without linbits, and a value's linbits and sign");
    constexpr bool kWholePair = kMaxPairBits <= Reader::kRefilledBits;
    constexpr int kPairBits = Linbits ? kMaxPairBits : kMaxPlainPairBits;
    // A reader that cannot hold a whole pair with its linbits refills before each value.
    constexpr bool kRefillPerValue = !kWholePair && Linbits;
    const DecoderTables& tables = Tables();
    const uint32_t* entries = table.entries;
    const int primary = table.primaryBits;
    const int refillBelow = kWholePair ? kPairBits : primary;
    const int linbits = table.linbits;
    Reader reader = source;
    // Below kPrimaryBitsMax, a table's primary bits are those of its longest code and two
    // signs (BuildPairLookup). A table whose code and signs take kPrimaryBitsMax exactly
    // (table 5) is resolved too, but cannot be told from a longer one here: it keeps the
    // plain loop.
    if constexpr (!kWholePair && !Linbits)
        if (primary < kPrimaryBitsMax)
            line = DecodeResolvedPairs(reader, tables, entries, primary, lines, line, end);
    for (; line < end; line += 2) {
        if (reader.Buffered() < refillBelow)
            reader.Refill();
        uint32_t entry = entries[reader.PeekBuffered(primary)];
        if (entry & kPointer) {
            reader.Consume(primary);
            if (!kWholePair && reader.Buffered() < kMaxPlainPairBits)
                reader.Refill();
            entry = entries[(entry & 0xffffff) + reader.PeekBuffered(int(entry >> 24) & 0x7f)];
        }
        reader.Consume(int(entry & 31));
        if (entry & kResolved) {
            PutResolved(lines, line, (entry >> 8) & 255, tables);
            PutResolved(lines, line + 1, (entry >> 16) & 255, tables);
        } else {
            if (!kWholePair && !Linbits && reader.Buffered() < 2)
                reader.Refill();
            int x = FinishValue<Linbits, kRefillPerValue>(reader, int(entry >> 8) & 255, linbits);
            int y = FinishValue<Linbits, kRefillPerValue>(reader, int(entry >> 16) & 255, linbits);
            Put(lines, line, x, tables);
            Put(lines, line + 1, y, tables);
        }
    }
    source = reader;
    return line;
}

template <class Reader, class Out>
int DecodePairsWith(Reader& reader, int table, Out* lines, int line, int end)
{
    const HuffmanLookup& lookup = Tables().huffman[table & 31];
    if (!lookup.entries) {
        for (; line < end; ++line) lines[line] = 0;
        return line;
    }
    return lookup.linbits ? DecodePairs<true>(reader, lookup, lines, line, end)
                          : DecodePairs<false>(reader, lookup, lines, line, end);
}

// The four values of a count1 entry (bits 4..11: 2-bit two's complement numbers).
[[gnu::always_inline]] inline void PutQuadruple(int32_t* lines, uint32_t entry, int count, const DecoderTables&)
{
    for (int i = 0; i < count; ++i) lines[i] = int32_t(entry << (26 - 2 * i)) >> 30;
}
// As floats: the values are ±1 or 0, which |value|^(4/3) keeps as they are.
[[gnu::always_inline]] inline void PutQuadruple(float* lines, uint32_t entry, int count, const DecoderTables& tables)
{
    const float* values = tables.Count1Values[(entry >> 4) & 255];
    if (count == 4) {
        std::memcpy(lines, values, 4 * sizeof(float));
        return;
    }
    for (int i = 0; i < count; ++i) lines[i] = values[i];
}

// One quadruple's code and signs with count1 table Table; false when they would end past
// the reader's limit.
template <int Table, class Reader>
[[gnu::always_inline]] inline bool ReadQuadruple(Reader& reader, const DecoderTables& tables, uint32_t& entry)
{
    constexpr int kBits = DecoderTables::kCount1Bits[Table];
    if (reader.Buffered() < kBits)
        reader.Refill();
    entry = tables.count1[Table][reader.PeekBuffered(kBits)];
    reader.Consume(int(entry & 15));
    return !reader.Overrun();
}

// Whole quadruples while four lines are left, then the one that the limit cuts: the hot
// loop keeps no count of lines to write. The table is a constant, so that its bits are
// an immediate shift and its entries an offset from the tables.
template <int Table, class Reader, class Out>
int DecodeQuadruples(Reader& source, Out* lines, int line, int limit)
{
    const DecoderTables& tables = Tables();
    Reader reader = source;
    uint32_t entry;
    for (; line < limit - 3 && !reader.AtEnd() && ReadQuadruple<Table>(reader, tables, entry); line += 4)
        PutQuadruple(lines + line, entry, 4, tables);
    if (line < limit && !reader.AtEnd() && ReadQuadruple<Table>(reader, tables, entry)) {
        PutQuadruple(lines + line, entry, limit - line, tables);
        line = limit;
    }
    source = reader;
    return line < limit ? line : limit;
}

// A 32-bit reader holds only two or three quadruples after a refill, so DecodeQuadruples
// refills it every few quadruples, besides checking both limits at each one. Here, while
// the reader's limit lies past the bits ahead (so that no batch they hold reaches it) and
// whole batches of lines are left, one check and at most one refill serve two quadruples;
// the ones near either limit go through DecodeQuadruples. Two, not as many as a refill
// holds: three of table B take all of its bits, and the reader would then refill before
// every batch, a byte at a time. The 64-bit reader holds five or more quadruples after a
// refill and keeps the plain loop.
template <int Table, class Reader, class Out>
int DecodeWholeQuadruples(Reader& source, Out* lines, int line, int limit)
{
    constexpr int kBits = DecoderTables::kCount1Bits[Table];
    constexpr int kBatch = 2;
    static_assert(kBatch * kBits <= Reader::kRefilledBits, "a refill holds a batch");
    const DecoderTables& tables = Tables();
    Reader reader = source;
    Out* at = lines + line;
    if (reader.LimitPastBuffered()) {
        for (int batches = (limit - line) / (4 * kBatch); batches > 0; --batches) {
            if (reader.Buffered() < kBatch * kBits) {
                reader.Refill();
                if (!reader.LimitPastBuffered())
                    break;
            }
#pragma GCC unroll 2
            for (int i = 0; i < kBatch; ++i, at += 4) {
                uint32_t entry = tables.count1[Table][reader.PeekBuffered(kBits)];
                reader.Consume(int(entry & 15));
                PutQuadruple(at, entry, 4, tables);
            }
        }
    }
    source = reader;
    return DecodeQuadruples<Table>(source, lines, int(at - lines), limit);
}

}  // namespace

template <class Word>
int DecodeBigValuePairs(Mp3BitReaderOf<Word>& reader, int table, int32_t* values, int line, int end)
{
    return DecodePairsWith(reader, table, values, line, end);
}

template <class Word>
int DecodeBigValuePairs(Mp3BitReaderOf<Word>& reader, int table, float* powers, int line, int end)
{
    return DecodePairsWith(reader, table, powers, line, end);
}

template <class Word>
int DecodeCount1Quadruples(Mp3BitReaderOf<Word>& reader, int table, int32_t* values, int line, int limit)
{
    if constexpr (Mp3BitReaderOf<Word>::kWordBits < 64)
        return table & 1 ? DecodeWholeQuadruples<1>(reader, values, line, limit)
                         : DecodeWholeQuadruples<0>(reader, values, line, limit);
    else
        return table & 1 ? DecodeQuadruples<1>(reader, values, line, limit)
                         : DecodeQuadruples<0>(reader, values, line, limit);
}

template <class Word>
int DecodeCount1Quadruples(Mp3BitReaderOf<Word>& reader, int table, float* powers, int line, int limit)
{
    if constexpr (Mp3BitReaderOf<Word>::kWordBits < 64)
        return table & 1 ? DecodeWholeQuadruples<1>(reader, powers, line, limit)
                         : DecodeWholeQuadruples<0>(reader, powers, line, limit);
    else
        return table & 1 ? DecodeQuadruples<1>(reader, powers, line, limit)
                         : DecodeQuadruples<0>(reader, powers, line, limit);
}

// Both words on every target: the decoder takes the machine's, and the tests decode with
// the other one as well.
#define MP3_HUFFMAN_FOR_WORD(Word)                                                       \
    template int DecodeBigValuePairs(Mp3BitReaderOf<Word>&, int, int32_t*, int, int);    \
    template int DecodeBigValuePairs(Mp3BitReaderOf<Word>&, int, float*, int, int);      \
    template int DecodeCount1Quadruples(Mp3BitReaderOf<Word>&, int, int32_t*, int, int); \
    template int DecodeCount1Quadruples(Mp3BitReaderOf<Word>&, int, float*, int, int);
MP3_HUFFMAN_FOR_WORD(uint32_t)
MP3_HUFFMAN_FOR_WORD(uint64_t)
#undef MP3_HUFFMAN_FOR_WORD

void DecoderTables::BuildHuffmanLookups()
{
    std::memset(huffmanPool, 0, sizeof(huffmanPool));
    int poolUsed = 0;
    for (int t = 0; t < 32; ++t) {
        const HuffmanTableSpec& spec = HuffmanTableSet[t];
        huffman[t] = {nullptr, 0, spec.linbits};
        if (!spec.codes)
            continue;
        // Tables 16 to 23 and 24 to 31 share their codes (and all have linbits).
        int same = -1;
        for (int u = 0; u < t; ++u)
            if (HuffmanTableSet[u].codes == spec.codes)
                same = u;
        if (same >= 0) {
            huffman[t].entries = huffman[same].entries;
            huffman[t].primaryBits = huffman[same].primaryBits;
            continue;
        }
        int start = poolUsed;
        int primary = BuildPairLookup(huffmanPool, poolUsed, kHuffmanPoolSize, spec.codes, spec.size, spec.linbits > 0);
        if (primary) {
            huffman[t].entries = huffmanPool + start;
            huffman[t].primaryBits = primary;
        }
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
    for (int v = -kSignedPowersBias; v <= kSignedPowersBias; ++v)
        SignedPowers[v + kSignedPowersBias] = v < 0 ? -Pow43[-v] : Pow43[v];
    for (int packed = 0; packed < 256; ++packed)
        for (int i = 0; i < 4; ++i) Count1Values[packed][i] = float(int32_t(uint32_t(packed) << (30 - 2 * i)) >> 30);
}

}  // namespace mp3

using namespace mp3;

// Big values: pairs up to 2 × big_values lines, never past the line limit, as
// sign · |value|^(4/3). Returns false when the codes ran past the channel's bits.
bool CMp3Decoder::DecodeHuffman(Mp3BitReader& reader, const GranuleChannel& gc, float* xr)
{
    int end = gc.bigValues * 2;
    if (end > lineLimit_)
        end = lineLimit_;
    int line = 0;
    for (int region = 0; region < 3 && line < end; ++region) {
        int regionEnd = region == 0 ? gc.region1Start : region == 1 ? gc.region2Start : 576;
        if (regionEnd > end)
            regionEnd = end;
        if (line < regionEnd)
            line = DecodeBigValuePairs(reader, gc.tableSelect[region], xr, line, regionEnd);
    }
    return !reader.Overrun();
}

// Quadruples from line start until the channel's bits are used or the line limit is
// reached. Returns the first line after the decoded ones.
int CMp3Decoder::DecodeCount1(Mp3BitReader& reader, const GranuleChannel& gc, int start, float* xr)
{
    return DecodeCount1Quadruples(reader, gc.count1Table, xr, start, lineLimit_);
}
