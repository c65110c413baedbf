// Tests of the Huffman decoding of Layer III spectra: every code of every big-value table
// and of both count1 tables, written into a bit string with its linbits and signs, decodes
// to its values through the lookup tables and through a plain bit-by-bit walk of the code
// listing; every table's codes fill the code space; codes lie across the reader's refills;
// a count1 code cut by the end of the channel's bits is dropped, wherever that end or the
// line limit falls; a channel whose codes run past its bits is silenced. The bit reader and
// the decoding run with both reader words: the 64-bit one of the 64-bit builds and the
// 32-bit one of the 32-bit build, which refills after fewer bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "Mp3BitReader.h"
#include "Mp3BitWriter.h"
#include "Mp3FrameBuilder.h"
#include "Mp3Huffman.h"
#include "Mp3Tables.h"
#include "Mp3TestSupport.h"

namespace {

constexpr int kLongestCode = 19;  // bits: the longest code, of table 13

// The reference: reads one bit at a time until the bits read are one of the codes.
struct BitWalk {
    const Mp3BitWriter& bits;
    size_t at;
    uint32_t Read(int n)
    {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++at) v = v << 1 | bits.Bit(at);
        return v;
    }
    int Code(const mp3::HuffmanCode* codes, int count)
    {
        uint32_t code = 0;
        for (int length = 1; length <= kLongestCode; ++length) {
            code = code << 1 | Read(1);
            for (int i = 0; i < count; ++i)
                if (codes[i].length == length && codes[i].code == code)
                    return i;
        }
        return -1;
    }
    int Value(int magnitude, int linbits)
    {
        if (linbits && magnitude == 15)
            magnitude += int(Read(linbits));
        return magnitude && Read(1) ? -magnitude : magnitude;
    }
};

bool HasCodes(int table) { return mp3::HuffmanTableSet[table].codes != nullptr; }

// Every pair of the table once, in a shuffled order, with random signs and, for a 15 in
// a table with linbits, a random escape (the largest one included).
std::vector<int32_t> PairsOf(int table, std::mt19937& random)
{
    const mp3::HuffmanTableSpec& spec = mp3::HuffmanTableSet[table];
    std::vector<int32_t> values;
    for (int x = 0; x < spec.size; ++x)
        for (int y = 0; y < spec.size; ++y) {
            for (int v : {x, y}) {
                int magnitude = v;
                if (spec.linbits && v == 15)
                    magnitude += int(random() % (1u << spec.linbits));
                values.push_back(random() % 2 ? -magnitude : magnitude);
            }
        }
    if (spec.linbits)
        values.push_back(15 + (1 << spec.linbits) - 1), values.push_back(-15);
    std::vector<size_t> order(values.size() / 2);
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    std::vector<int32_t> shuffled;
    for (size_t i : order) shuffled.push_back(values[2 * i]), shuffled.push_back(values[2 * i + 1]);
    return shuffled;
}

void PutPair(Mp3BitWriter& bits, int table, int32_t x, int32_t y)
{
    const mp3::HuffmanTableSpec& spec = mp3::HuffmanTableSet[table];
    int ax = std::abs(x), ay = std::abs(y);
    const mp3::HuffmanCode& code = spec.codes[std::min(ax, 15) * spec.size + std::min(ay, 15)];
    bits.Put(code.code, code.length);
    for (int v : {x, y}) {
        int a = std::abs(v);
        if (spec.linbits && a >= 15)
            bits.Put(uint32_t(a - 15), spec.linbits);
        if (a)
            bits.Put(v < 0, 1);
    }
}

template <class Reader>
class Mp3HuffmanCodes : public testing::Test {
};
using ReaderWords = testing::Types<Mp3BitReaderOf<uint64_t>, Mp3BitReaderOf<uint32_t>>;
TYPED_TEST_SUITE(Mp3HuffmanCodes, ReaderWords);

}  // namespace

// Reads, peeks and skips of every width from several start bits give the bits of the
// string, across the refills and up to the limit; past it, zeros and an overrun.
TYPED_TEST(Mp3HuffmanCodes, TheReaderGivesTheBitsAcrossRefillsAndZerosPastTheLimit)
{
    std::mt19937 random(3);
    Mp3BitWriter bits;
    for (int i = 0; i < 40; ++i) bits.Put(uint32_t(random()), 32);
    bits.bytes.back() &= 0xE0;  // the limit lies before these 5 bits: zeros, as past the data
    for (int start : {0, 1, 7, 8, 29}) {
        const size_t count = bits.bits - size_t(start) - 5;
        TypeParam reader(bits.bytes.data(), size_t(start), count);
        BitWalk walk{bits, size_t(start)};
        while (!reader.Overrun()) {
            const int n = int(random() % (TypeParam::kMaxRead + 1));
            const size_t left = size_t(start) + count - walk.at;
            uint32_t expected = 0;
            for (int i = 0; i < n; ++i) expected = expected << 1 | (size_t(i) < left ? walk.Read(1) : (++walk.at, 0u));
            switch (random() % 3) {
            case 0: EXPECT_EQ(reader.Read(n), expected) << "start " << start << " at " << walk.at; break;
            case 1:
                EXPECT_EQ(reader.Peek(n), expected) << "start " << start << " at " << walk.at;
                reader.Skip(n);
                break;
            default: reader.Skip(n); break;
            }
            ASSERT_EQ(reader.Position(), walk.at);
            EXPECT_EQ(reader.AtEnd(), walk.at >= size_t(start) + count);
        }
        EXPECT_EQ(reader.Read(TypeParam::kMaxRead), 0u);
    }
}

TYPED_TEST(Mp3HuffmanCodes, EveryBigValueCodeDecodesByLookupAndByWalk)
{
    std::mt19937 random(7);
    for (int table = 0; table < 32; ++table) {
        if (!HasCodes(table))
            continue;
        const mp3::HuffmanTableSpec& spec = mp3::HuffmanTableSet[table];
        // The codes fill the code space, so that every bit string begins one of them: the
        // 32-bit reader takes any lookup entry of a table of short codes as a pair.
        uint32_t space = 0;
        for (int i = 0; i < spec.size * spec.size; ++i) space += 1u << (kLongestCode - spec.codes[i].length);
        EXPECT_EQ(space, 1u << kLongestCode) << "table " << table;
        // Each start bit puts the codes at other places against the reader's refills.
        for (int start : {0, 3, 7, 13}) {
            std::vector<int32_t> expected = PairsOf(table, random);
            Mp3BitWriter bits;
            bits.Put(0, start);
            for (size_t i = 0; i < expected.size(); i += 2) PutPair(bits, table, expected[i], expected[i + 1]);
            bits.Put(0, 32), bits.Put(0, 32);  // readable bytes after the codes

            std::vector<int32_t> decoded(expected.size(), 12345);
            TypeParam reader(bits.bytes.data(), size_t(start), bits.bits - 64 - size_t(start));
            EXPECT_EQ(mp3::DecodeBigValuePairs(reader, table, decoded.data(), 0, int(decoded.size())),
                      int(decoded.size()));
            EXPECT_EQ(decoded, expected) << "table " << table << " start " << start;
            EXPECT_TRUE(reader.AtEnd() && !reader.Overrun()) << "table " << table;

            BitWalk walk{bits, size_t(start)};
            std::vector<int32_t> walked;
            while (walked.size() < expected.size()) {
                int index = walk.Code(spec.codes, spec.size * spec.size);
                ASSERT_GE(index, 0) << "table " << table;
                walked.push_back(walk.Value(index / spec.size, spec.linbits));
                walked.push_back(walk.Value(index % spec.size, spec.linbits));
            }
            EXPECT_EQ(walked, expected) << "table " << table;
        }
    }
}

TYPED_TEST(Mp3HuffmanCodes, TablesWithoutCodesGiveZerosAndReadNothing)
{
    for (int table : {0, 4, 14}) {
        uint8_t bytes[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        TypeParam reader(bytes, 0, 64);
        int32_t values[6] = {1, 2, 3, 4, 5, 6};
        EXPECT_EQ(mp3::DecodeBigValuePairs(reader, table, values, 0, 6), 6);
        EXPECT_EQ(std::count(values, values + 6, 0), 6);
        EXPECT_EQ(reader.Position(), 0u);
    }
}

TYPED_TEST(Mp3HuffmanCodes, EveryQuadrupleDecodesAndACutCodeIsDropped)
{
    std::mt19937 random(11);
    for (int table = 0; table < 2; ++table) {
        const mp3::HuffmanCode* codes = mp3::HuffmanTableSet[32 + table].codes;
        for (int start : {0, 5}) {
            std::vector<int32_t> expected;
            Mp3BitWriter bits;
            bits.Put(0, start);
            for (int round = 0; round < 3; ++round)
                for (int q = 0; q < 16; ++q) {
                    bits.Put(codes[q].code, codes[q].length);
                    for (int i = 0; i < 4; ++i) {
                        int v = (q >> (3 - i)) & 1;
                        if (v) {
                            bool negative = random() % 2;
                            bits.Put(negative, 1);
                            v = negative ? -1 : 1;
                        }
                        expected.push_back(v);
                    }
                }
            const size_t end = bits.bits;
            bits.Put(0, 32), bits.Put(0, 32);
            std::vector<int32_t> decoded(expected.size() + 8, 99);
            TypeParam reader(bits.bytes.data(), size_t(start), end - size_t(start));
            int line = mp3::DecodeCount1Quadruples(reader, table, decoded.data(), 0, int(decoded.size()));
            ASSERT_EQ(line, int(expected.size())) << "table " << table;
            decoded.resize(expected.size());
            EXPECT_EQ(decoded, expected) << "table " << table;

            BitWalk walk{bits, size_t(start)};
            std::vector<int32_t> walked;
            while (walked.size() < expected.size()) {
                int q = walk.Code(codes, 16);
                ASSERT_GE(q, 0);
                for (int i = 0; i < 4; ++i) walked.push_back(walk.Value((q >> (3 - i)) & 1, 0));
            }
            EXPECT_EQ(walked, expected);

            // The channel's bits end one bit before the last quadruple does: it is dropped.
            TypeParam cut(bits.bytes.data(), size_t(start), end - size_t(start) - 1);
            std::vector<int32_t> partial(expected.size(), 99);
            EXPECT_EQ(mp3::DecodeCount1Quadruples(cut, table, partial.data(), 0, int(partial.size())),
                      int(expected.size()) - 4);
            // And the line limit cuts the quadruple that crosses it.
            TypeParam limited(bits.bytes.data(), size_t(start), end - size_t(start));
            std::vector<int32_t> few(8, 99);
            EXPECT_EQ(mp3::DecodeCount1Quadruples(limited, table, few.data(), 0, 6), 6);
            EXPECT_EQ(std::vector<int32_t>(few.begin(), few.begin() + 6),
                      std::vector<int32_t>(expected.begin(), expected.begin() + 6));
            EXPECT_EQ(few[6], 99);
        }
    }
}

// Wherever the channel's bits or the line limit end among the quadruples, within a run of
// short codes or of long ones, the lines decoded, the values and the reader's end are those
// of a bit-by-bit walk: a quadruple that ends past the channel's bits is dropped and leaves
// the reader overrun, one that ends past the line limit is cut there.
TYPED_TEST(Mp3HuffmanCodes, Count1EndsAtEitherLimitWhereverItFalls)
{
    std::mt19937 random(13);
    for (int table = 0; table < 2; ++table) {
        const mp3::HuffmanCode* codes = mp3::HuffmanTableSet[32 + table].codes;
        for (size_t start : {0, 5}) {
            Mp3BitWriter bits;
            bits.Put(0, int(start));
            // Zeros (one bit with table A) between other quadruples, so that a refill holds
            // many or few.
            for (int n = 0; n < 40; ++n) {
                const int q = random() % 2 ? 0 : int(random() % 16);
                bits.Put(codes[q].code, codes[q].length);
                for (int i = 0; i < 4; ++i)
                    if ((q >> (3 - i)) & 1)
                        bits.Put(random() % 2, 1);
            }
            const size_t stream = bits.bits;
            bits.Put(uint32_t(random()), 32), bits.Put(uint32_t(random()), 32);
            for (size_t end = start; end <= stream; ++end)
                for (int first : {0, 2})
                    for (int limit : {first + 6, first + 8, first + 30, 200}) {
                        // The reader's bits: the stream's to the end of the last byte, then zeros.
                        Mp3BitWriter seen = bits;
                        for (size_t i = (end + 7) / 8; i < seen.bytes.size(); ++i) seen.bytes[i] = 0;
                        BitWalk walk{seen, start};
                        std::vector<int32_t> expected(200, 99);
                        int line = first;
                        while (line < limit && walk.at < end) {
                            const int q = walk.Code(codes, 16);
                            int32_t v[4];
                            for (int i = 0; i < 4; ++i) v[i] = walk.Value((q >> (3 - i)) & 1, 0);
                            if (walk.at > end)
                                break;
                            for (int i = 0; i < 4 && line < limit; ++i) expected[size_t(line++)] = v[i];
                        }

                        TypeParam reader(bits.bytes.data(), start, end - start);
                        std::vector<int32_t> decoded(200, 99);
                        ASSERT_EQ(mp3::DecodeCount1Quadruples(reader, table, decoded.data(), first, limit), line)
                            << "table " << table << " start " << start << " end " << end << " limit " << limit;
                        ASSERT_EQ(decoded, expected) << "table " << table << " end " << end << " limit " << limit;
                        ASSERT_EQ(reader.Overrun(), walk.at > end) << "table " << table << " end " << end;
                        if (!reader.Overrun()) {
                            ASSERT_EQ(reader.Position(), walk.at) << "table " << table << " end " << end;
                        }
                    }
        }
    }
}

// part2_3_length of granule 0 cut below what its codes take: the reader runs past the
// channel's bits and the granule is silent.
TEST(Mp3Huffman, AChannelThatOverrunsItsBitsIsSilenced)
{
    BuiltFrame frame;
    frame.mode = 3;
    for (int gr = 0; gr < 2; ++gr)
        for (int i = 0; i < 60; ++i) frame.granule[gr][0].lines[i] = (i % 7) - 3;
    std::vector<uint8_t> whole = BuildStream({frame});
    std::vector<uint8_t> cut = whole;
    // MPEG-1 single channel: side information after the 4 header bytes; main_data_begin
    // (9), private bits (5) and scfsi (4) come before granule 0's part2_3_length (12).
    auto field = [](const std::vector<uint8_t>& s) {
        uint32_t v = 0;
        for (int b = 0; b < 12; ++b) v = v << 1 | ((s[4 + (18 + b) / 8] >> (7 - (18 + b) % 8)) & 1);
        return v;
    };
    uint32_t shorter = field(whole) - 9;
    for (int b = 0; b < 12; ++b) {
        size_t at = 4 + (18 + b) / 8;
        uint8_t mask = uint8_t(0x80 >> ((18 + b) % 8));
        cut[at] = uint8_t((shorter >> (11 - b)) & 1 ? cut[at] | mask : cut[at] & ~mask);
    }
    ASSERT_EQ(field(cut), shorter);
    std::vector<int16_t> a = Samples16(DecodeStream(whole));
    std::vector<int16_t> b = Samples16(DecodeStream(cut));
    ASSERT_EQ(a.size(), 1152u);
    ASSERT_EQ(b.size(), 1152u);
    EXPECT_TRUE(std::any_of(a.begin(), a.begin() + 576, [](int16_t s) { return s != 0; }));
    EXPECT_TRUE(std::all_of(b.begin(), b.begin() + 576, [](int16_t s) { return s == 0; }));
}
