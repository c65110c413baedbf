// CGifReader: streams built by the tests (both versions, interlaced, extensions, disposal and
// transparency, corrupt and truncated LZW data) decoded to index rows. No Windows header.
#include "GifReader.h"
#include "GifTestStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using giftest::Builder;
using giftest::CodeWriter;
using giftest::FrameSpec;
using giftest::PatternFrame;

namespace {

// Row y of the frame must be expected's row y, and its padding 0.
void ExpectRows(const GifFrame& frame, const std::vector<uint8_t>& expected)
{
    ASSERT_TRUE(frame.pixels);
    for (uint32_t y = 0; y < frame.height; ++y) {
        const uint8_t* row = frame.pixels.get() + size_t(y) * frame.stride;
        ASSERT_EQ(0, std::memcmp(row, expected.data() + size_t(y) * frame.width, frame.width)) << "row " << y;
        for (uint32_t x = frame.width; x < frame.stride; ++x) ASSERT_EQ(0, row[x]) << "padding of row " << y;
    }
}

std::vector<uint8_t> Noise(size_t n, uint32_t colours)
{
    std::vector<uint8_t> v(n);
    uint32_t s = 12345;
    for (auto& b : v) {
        s = s * 1103515245 + 12345;
        b = uint8_t((s >> 16) % colours);
    }
    return v;
}

}  // namespace

TEST(GifReader, DecodesBothVersionsAndCodeSizes)
{
    struct Case {
        const char* signature;
        uint16_t width, height;
        uint32_t colours, minCodeSize;
        bool interlaced, noise;
    } cases[] = {
        {"GIF87a", 5, 3, 4, 2, false, false},  // rows padded from 5 to 8 bytes
        {"GIF89a", 16, 16, 16, 4, false, false},   {"GIF89a", 33, 10, 2, 2, true, false},  // interlaced, odd width
        {"GIF87a", 300, 200, 256, 8, false, true},  // fills the 12-bit table and clears
        {"GIF89a", 257, 129, 200, 8, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.signature) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        FrameSpec f;
        f.width = c.width;
        f.height = c.height;
        f.minCodeSize = c.minCodeSize;
        f.interlaced = c.interlaced;
        f.indices =
            c.noise ? Noise(size_t(c.width) * c.height, c.colours) : giftest::Pattern(c.width, c.height, c.colours);
        Builder b;
        b.Header(c.signature, c.width, c.height, giftest::Ramp(1u << c.minCodeSize)).Frame(f).Trailer();
        CGifReader reader;
        ASSERT_TRUE(reader.Open(b.bytes.data(), b.bytes.size(), true));
        EXPECT_EQ(c.width, reader.ScreenWidth());
        EXPECT_EQ(1u << c.minCodeSize, reader.GlobalTable().count);
        GifFrame frame;
        ASSERT_EQ(GifStep::frame, reader.ReadFrame(frame));
        EXPECT_EQ((c.width + 3u) & ~3u, frame.stride);
        EXPECT_EQ(c.interlaced, frame.interlaced);
        ExpectRows(frame, f.indices);
        EXPECT_TRUE(reader.AtEnd());
        EXPECT_EQ(GifStep::end, reader.ReadFrame(frame));
    }
}

TEST(GifReader, InterlacedRowsComeInTheFourPasses)
{
    // One line of data per row; the stream is cut after the k-th line, so exactly the first k
    // rows of the pass order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9 are set.
    const uint32_t passOrder[10] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
    for (uint32_t lines = 1; lines <= 10; ++lines) {
        CodeWriter w;
        w.Put(4, 3);  // clear, minimum code size 2
        for (uint32_t i = 0; i < lines; ++i) {
            w.Put(1, 3);  // one pixel of index 1 per line...
            w.Put(4, 3);  // ...each after a clear, so the width stays 3 bits
        }
        w.Put(5, 3);
        FrameSpec f;
        f.width = 1;
        f.height = 10;
        f.interlaced = true;
        f.minCodeSize = 2;
        f.data = w.SubBlocks();
        Builder b;
        b.Header("GIF89a", 1, 10, giftest::Ramp(4)).Frame(f).Trailer();
        CGifReader reader;
        ASSERT_TRUE(reader.Open(b.bytes.data(), b.bytes.size(), true));
        GifFrame frame;
        ASSERT_EQ(GifStep::frame, reader.ReadFrame(frame));
        for (uint32_t k = 0; k < 10; ++k)
            EXPECT_EQ(k < lines ? 1 : 0, frame.pixels.get()[passOrder[k] * frame.stride])
                << lines << " lines, row " << passOrder[k];
    }
}

TEST(GifReader, ControlExtensionsGiveDelayTransparencyAndDisposalPerFrame)
{
    FrameSpec first = PatternFrame(4, 4, 8);
    first.control = true;
    first.delayCs = 10;
    first.transparent = true;
    first.transparentIndex = 5;
    first.disposal = 2;
    FrameSpec second = PatternFrame(2, 3, 8);
    second.left = 1;
    second.top = 1;
    second.control = true;
    second.disposal = 3;
    second.localRgb = giftest::Ramp(8);
    FrameSpec third = PatternFrame(1, 1, 8);  // no control extension
    Builder b;
    b.Header("GIF89a", 4, 4, giftest::Ramp(8)).Loop().Comment("made by the tests").Frame(first);
    b.bytes.insert(b.bytes.end(), {0x21, 0x77, 2, 'x', 'y', 0});  // an extension nobody knows: skipped
    b.Frame(second).Frame(third).Trailer();

    CGifReader reader;
    ASSERT_TRUE(reader.Open(b.bytes.data(), b.bytes.size(), true));
    for (int pass = 0; pass < 2; ++pass) {
        GifFrame f;
        ASSERT_EQ(GifStep::frame, reader.ReadFrame(f));
        EXPECT_EQ(100u, f.delay);
        EXPECT_EQ(1u, f.transparentFlag);
        EXPECT_EQ(5u, f.transparentIndex);
        EXPECT_EQ(2u, f.disposal);
        EXPECT_EQ(0u, f.localTable.count);
        ASSERT_EQ(GifStep::frame, reader.ReadFrame(f));
        EXPECT_EQ(CGifReader::kDefaultDelayMs, f.delay);  // the extension gives 0
        EXPECT_EQ(0u, f.transparentFlag);
        EXPECT_EQ(3u, f.disposal);
        EXPECT_EQ(1u, f.left);
        EXPECT_EQ(8u, f.localTable.count);
        ExpectRows(f, second.indices);
        ASSERT_EQ(GifStep::frame, reader.ReadFrame(f));
        EXPECT_EQ(CGifReader::kDefaultDelayMs, f.delay);
        EXPECT_EQ(0u, f.disposal);
        EXPECT_EQ(GifStep::end, reader.ReadFrame(f));
        EXPECT_EQ(GifStep::end, reader.ReadFrame(f));
        reader.Rewind();
    }
}

TEST(GifReader, CodeStreams)
{
    // Minimum code size 2: clear 4, end 5, first free entry 6; codes widen to 4 bits once
    // entry 7 exists.
    struct Code {
        uint32_t value, width;
    };
    struct Case {
        const char* what;
        std::vector<Code> codes;
        uint16_t width;  // of a one-row frame
        bool decodes;
        std::vector<uint8_t> pixels;
    } cases[] = {
        {"code equal to the next free entry", {{4, 3}, {1, 3}, {6, 3}, {5, 3}}, 3, true, {1, 1, 1}},
        {"no clear code at the start", {{1, 3}, {2, 3}, {6, 3}, {5, 4}}, 4, true, {1, 2, 1, 2}},
        {"code above the next free entry", {{4, 3}, {1, 3}, {7, 3}, {5, 3}}, 3, false, {}},
        {"unknown code right after a clear", {{4, 3}, {6, 3}, {5, 3}}, 3, false, {}},
        {"end code inside a line drops it", {{4, 3}, {1, 3}, {2, 3}, {5, 3}}, 4, true, {0, 0, 0, 0}},
        {"codes beyond the frame are dropped", {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {5, 4}}, 2, true, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CodeWriter w;
        for (const Code& code : c.codes) w.Put(code.value, code.width);
        FrameSpec f;
        f.width = c.width;
        f.height = 1;
        f.minCodeSize = 2;
        f.data = w.SubBlocks();
        Builder b;
        b.Header("GIF89a", 4, 1, giftest::Ramp(4)).Frame(f).Frame(PatternFrame(1, 1, 4)).Trailer();
        CGifReader reader;
        ASSERT_TRUE(reader.Open(b.bytes.data(), b.bytes.size(), true));
        GifFrame frame;
        ASSERT_EQ(c.decodes ? GifStep::frame : GifStep::error, reader.ReadFrame(frame));
        if (c.decodes)
            ExpectRows(frame, c.pixels);
        // A failed frame's data is passed over, so the next frame is still found.
        EXPECT_EQ(GifStep::frame, reader.ReadFrame(frame));
    }
}

TEST(GifReader, MinimumCodeSizeOutsideTwoToNineLeavesTheFrameBlank)
{
    for (uint32_t size : {1u, 10u, 12u}) {
        FrameSpec f = PatternFrame(3, 2, 2);
        f.minCodeSize = size;
        f.data = {2, 0xFF, 0xFF, 0};
        Builder b;
        b.Header("GIF89a", 3, 2, giftest::Ramp(2)).Frame(f).Trailer();
        CGifReader reader;
        ASSERT_TRUE(reader.Open(b.bytes.data(), b.bytes.size(), true));
        GifFrame frame;
        ASSERT_EQ(GifStep::frame, reader.ReadFrame(frame)) << size;
        ExpectRows(frame, std::vector<uint8_t>(6, 0));
        EXPECT_EQ(GifStep::end, reader.ReadFrame(frame));
    }
}

TEST(GifReader, TruncatedStreams)
{
    FrameSpec f = PatternFrame(40, 30, 16);
    f.indices = Noise(40 * 30, 16);
    f.minCodeSize = 4;
    Builder b;
    b.Header("GIF89a", 40, 30, giftest::Ramp(16)).Frame(f).Trailer();
    const std::vector<uint8_t>& whole = b.bytes;
    const size_t header = 13 + 48, descriptor = 10;

    // Cut inside the LZW data: the frame comes, its first rows as encoded, the rest 0.
    CGifReader reader;
    ASSERT_TRUE(reader.Open(whole.data(), whole.size() - 60, true));
    GifFrame frame;
    ASSERT_EQ(GifStep::frame, reader.ReadFrame(frame));
    EXPECT_EQ(0, std::memcmp(frame.pixels.get(), f.indices.data(), 40));
    uint32_t zeroRows = 0;
    for (uint32_t y = 0; y < 30; ++y) {
        const uint8_t* row = frame.pixels.get() + y * frame.stride;
        if (std::all_of(row, row + 40, [](uint8_t v) { return v == 0; }))
            ++zeroRows;
    }
    EXPECT_GT(zeroRows, 0u);
    EXPECT_EQ(GifStep::end, reader.ReadFrame(frame));

    // Cut inside the image descriptor: an error, and then the end.
    ASSERT_TRUE(reader.Open(whole.data(), header + descriptor - 3, true));
    EXPECT_EQ(GifStep::error, reader.ReadFrame(frame));
    EXPECT_EQ(GifStep::end, reader.ReadFrame(frame));

    // Cut inside the screen descriptor or the global table: no stream at all.
    for (size_t size : {size_t(5), size_t(12), header - 1}) EXPECT_FALSE(reader.Open(whole.data(), size, true)) << size;
    EXPECT_TRUE(reader.Open(whole.data(), header, true));
    EXPECT_TRUE(reader.AtEnd());
}

// A frame that declares far more rows than its data holds comes whole: the decoded rows, then
// rows of 0 down to the last one declared.
TEST(GifReader, FrameLargerThanItsDataComesWhole)
{
    const FrameSpec f = PatternFrame(1024, 2, 4);
    Builder b;
    b.Header("GIF89a", 1024, 2, giftest::Ramp(4)).Frame(f).Trailer();
    std::vector<uint8_t> bytes = b.bytes;
    const size_t heightField = 13 + 12 + 7;  // header, global table, then the descriptor's height
    ASSERT_EQ(2, bytes[heightField]);
    bytes[heightField] = bytes[heightField + 1] = 0xFF;  // 65535 rows of 1024: the most allowed

    CGifReader reader;
    ASSERT_TRUE(reader.Open(bytes.data(), bytes.size(), true));
    GifFrame frame;
    ASSERT_EQ(GifStep::frame, reader.ReadFrame(frame));
    ASSERT_EQ(65535u, frame.height);
    ASSERT_EQ(1024u, frame.stride);
    const uint8_t* rows = frame.pixels.get();
    EXPECT_EQ(0, std::memcmp(rows, f.indices.data(), 2 * 1024));
    const size_t lastRow = size_t(65534) * 1024;
    EXPECT_TRUE(std::all_of(rows + 2 * 1024, rows + 3 * 1024, [](uint8_t v) { return v == 0; }));
    EXPECT_TRUE(std::all_of(rows + lastRow, rows + lastRow + 1024, [](uint8_t v) { return v == 0; }));
    EXPECT_EQ(GifStep::end, reader.ReadFrame(frame));
}

TEST(GifReader, HeaderForms)
{
    Builder b;
    b.Header("GIF89a", 7, 9, {}).Frame(PatternFrame(7, 9, 2)).Trailer();
    CGifReader reader;
    EXPECT_TRUE(reader.Open(b.bytes.data() + 6, b.bytes.size() - 6, false));  // from the screen descriptor
    EXPECT_EQ(9u, reader.ScreenHeight());
    EXPECT_FALSE(reader.HasGlobalTable());
    for (const char* bad : {"GIF88a", "GIF89b", "PNG89a"}) {
        std::vector<uint8_t> copy = b.bytes;
        std::memcpy(copy.data(), bad, 6);
        EXPECT_FALSE(reader.Open(copy.data(), copy.size(), true)) << bad;
    }
    EXPECT_FALSE(reader.Open(nullptr, 20, true));
}

TEST(GifReader, BadExtensionsAndOversizedFramesFail)
{
    Builder bad;
    bad.Header("GIF89a", 2, 2, giftest::Ramp(2));
    bad.bytes.insert(bad.bytes.end(), {0x21, 0xF9, 3, 0, 0, 0, 0});  // graphic control of 3 bytes
    bad.Frame(PatternFrame(2, 2, 2)).Trailer();
    CGifReader reader;
    ASSERT_TRUE(reader.Open(bad.bytes.data(), bad.bytes.size(), true));
    GifFrame frame;
    EXPECT_EQ(GifStep::error, reader.ReadFrame(frame));

    FrameSpec huge;
    huge.width = huge.height = 65535;
    huge.data = {0};
    Builder big;
    big.Header("GIF89a", 1, 1, giftest::Ramp(2)).Frame(huge).Trailer();
    ASSERT_TRUE(reader.Open(big.bytes.data(), big.bytes.size(), true));
    EXPECT_EQ(GifStep::error, reader.ReadFrame(frame));
}
