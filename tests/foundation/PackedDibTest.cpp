// CheckPackedDib: where the header, table and pixels of sound packed DIBs lie, and lying ones refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PackedDib.h"
#include "PackedDibStream.h"

namespace {

using dibtest::DibSpec;
using dibtest::Spec;

// Builds a 3 x 2 spec whose compression value 3 is BI_BITFIELDS. With the default 40-byte header
// the masks are stored behind the header; with 108 they lie inside it, so the same masks test both
// places.
DibSpec Bitfields(uint16_t bits, std::vector<uint32_t> masks, uint32_t headerSize = 40)
{
    DibSpec s = Spec(3, 2, bits);
    s.compression = 3;
    s.masks = std::move(masks);
    s.headerSize = headerSize;
    return s;
}

}  // namespace

TEST(PackedDib, LaysOutSoundDibs)
{
    // maskBytes counts only masks stored behind the header, which is why the 108-byte header
    // expects 0 although it has three masks.
    struct Case {
        const char* what;
        DibSpec spec;
        uint32_t colours, maskBytes;
        size_t tableOffset, bitsOffset, rowBytes, imageBytes;
    };
    // Five pixels of 4 bits need 20 bits, so 3 bytes, padded to a row of 4. The table is resized
    // along with clrUsed so that the block really holds three entries of 4 bytes, which puts the
    // rows at 40 + 12 = 52.
    DibSpec fewColours = Spec(5, 1, 4);
    fewColours.clrUsed = 3;
    fewColours.table.resize(3);
    // True colour needs no table, yet one may be present and must be skipped to reach the rows: 40
    // + 2 x 4 = 48.
    DibSpec tableOnTrueColour = Spec(1, 1, 24);
    tableOnTrueColour.clrUsed = 2;
    tableOnTrueColour.table.assign(2, 0);
    // Rows are padded to 4 bytes: 33 pixels of 1 bit take 5 bytes and become 8, and 3 pixels of 24
    // bits take 9 and become 12. A height of -2 must give the same 24 image bytes as 2.
    const Case cases[] = {
        {"24 bits bottom-up", Spec(3, 2, 24), 0, 0, 40, 40, 12, 24},
        {"24 bits top-down", Spec(3, -2, 24), 0, 0, 40, 40, 12, 24},
        {"1 bit, two colours", Spec(33, 2, 1), 2, 0, 40, 48, 8, 16},
        {"8 bits, a whole table", Spec(1, 1, 8), 256, 0, 40, 40 + 1024, 4, 4},
        {"4 bits, biClrUsed 3", fewColours, 3, 0, 40, 52, 4, 4},
        {"24 bits with an optional table", tableOnTrueColour, 2, 0, 40, 48, 4, 4},
        {"16-bit masks behind a 40-byte header", Bitfields(16, {0xF800, 0x07E0, 0x001F}), 0, 12, 52, 52, 8, 16},
        {"32-bit masks inside a 108-byte header", Bitfields(32, {0xFF0000, 0xFF00, 0xFF}, 108), 0, 0, 108, 108, 12, 24},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> dib = dibtest::PackedDib(c.spec);
        PackedDibLayout l;
        // An offset of 0 asks for the rows straight behind the header, masks and table. The
        // assertion is fatal because the fields of l mean nothing after a refusal.
        ASSERT_TRUE(CheckPackedDib(dib.data(), dib.size(), 0, &l)) << c.what;
        EXPECT_EQ(c.colours, l.colours) << c.what;
        EXPECT_EQ(c.maskBytes, l.maskBytes) << c.what;
        EXPECT_EQ(c.tableOffset, l.tableOffset) << c.what;
        EXPECT_EQ(c.bitsOffset, l.bitsOffset) << c.what;
        EXPECT_EQ(c.rowBytes, l.rowBytes) << c.what;
        EXPECT_EQ(c.imageBytes, l.imageBytes) << c.what;
        // The rows must end exactly where the built block ends, which ties the expected numbers to
        // the real buffer.
        EXPECT_EQ(dib.size(), l.bitsOffset + l.imageBytes) << c.what;
    }
}

TEST(PackedDib, RowsAtAGivenOffset)
{
    // Two rows of 6 bytes padded to 8 make 16, so the block is 40 + 16 = 56 bytes, and 62 with the
    // gap. Rows at 46 end at 62 exactly; rows at 47 would need 63.
    DibSpec s = Spec(2, 2, 24);
    std::vector<uint8_t> dib = dibtest::PackedDib(s);
    dib.insert(dib.begin() + 40, 6, 0);  // a gap between header and rows, as files may have
    PackedDibLayout l;
    ASSERT_TRUE(CheckPackedDib(dib.data(), dib.size(), 46, &l));
    EXPECT_EQ(46u, l.bitsOffset);
    EXPECT_FALSE(CheckPackedDib(dib.data(), dib.size(), 47, &l)) << "rows past the end";
    // The two-entry table fills bytes 40 to 47. Rows at 44 would take 8 bytes and still end inside
    // the 56-byte block, so only the overlap with the table can refuse them.
    DibSpec paletted = Spec(2, 2, 1);
    const std::vector<uint8_t> p = dibtest::PackedDib(paletted);
    EXPECT_FALSE(CheckPackedDib(p.data(), p.size(), 44, &l)) << "rows inside the colour table";
}

TEST(PackedDib, LyingDibsAreRefused)
{
    struct Case {
        const char* what;
        DibSpec spec;
        size_t cut;  // bytes taken off the end
    };
    // Takes the spec by value, so a change made for one case cannot reach another.
    auto with = [](DibSpec s, auto change) {
        change(s);
        return s;
    };
    // Each case bends one thing. For instance, the masks 0xF800 and 0x0FE0 share bit 0x0800,
    // 0x1F800 has a bit above the 16 of a pixel, and a 44-byte header is longer than the plain 40
    // but has room for only 4 of the 12 mask bytes.
    const Case cases[] = {
        {"a cut header", Spec(1, 1, 24), 30},
        {"a core header", with(Spec(1, 1, 24), [](DibSpec& s) { s.headerSize = 12; }), 0},
        {"a header larger than the block", with(Spec(1, 1, 24), [](DibSpec& s) { s.headerSize = 400; }), 300},
        {"too many colours for the depth",
         with(Spec(1, 1, 4),
              [](DibSpec& s) {
                  // Four bits can index 16 colours. The 17 entries are all present, so the count
                  // is refused and not a short buffer.
                  s.clrUsed = 17;
                  s.table.resize(17);
              }),
         0},
        {"too many colours on true colour",
         with(Spec(1, 1, 24),
              [](DibSpec& s) {
                  s.clrUsed = 257;
                  s.table.resize(257);
              }),
         0},
        {"a colour table cut short", Spec(1, 1, 8), 1000},
        {"rows past the end", Spec(4, 4, 24), 1},
        {"a huge height",
         with(Spec(1, 1, 24),
              [](DibSpec& s) {
                  // The header claims 0x7FFFFFFF rows of 4 bytes while 4 bytes are stored. In 32
                  // bits that product would wrap to 0xFFFFFFFC, so the size has to be worked out
                  // more widely or bounded first.
                  s.height = 0x7FFFFFFF;
                  s.rowsSize = 4;
              }),
         0},
        {"the most negative height",
         with(Spec(1, 1, 24),
              [](DibSpec& s) {
                  // INT32_MIN has no positive counterpart in 32 bits, so turning a top-down height
                  // positive by plain negation would overflow.
                  s.height = INT32_MIN;
                  s.rowsSize = 4;
              }),
         0},
        {"depth 2", Spec(1, 1, 2), 0},
        {"depth 12", with(Spec(1, 1, 12), [](DibSpec& s) { s.rowsSize = 4; }), 0},
        {"depth 0", with(Spec(1, 1, 0), [](DibSpec& s) { s.rowsSize = 4; }), 0},
        {"width 0", Spec(0, 1, 24), 0},
        {"negative width",
         with(Spec(1, 1, 24),
              [](DibSpec& s) {
                  s.width = -1;
                  s.rowsSize = 4;
              }),
         0},
        {"height 0", Spec(1, 0, 24), 0},
        {"two planes", with(Spec(1, 1, 24), [](DibSpec& s) { s.planes = 2; }), 0},
        {"run-length compression", with(Spec(1, 1, 8), [](DibSpec& s) { s.compression = 1; }), 0},
        {"JPEG compression", with(Spec(1, 1, 24), [](DibSpec& s) { s.compression = 4; }), 0},
        {"bit fields on 24 bits", with(Bitfields(24, {0xFF0000, 0xFF00, 0xFF}), [](DibSpec&) {}), 0},
        {"a zero mask", Bitfields(16, {0xF800, 0, 0x001F}), 0},
        {"overlapping masks", Bitfields(16, {0xF800, 0x0FE0, 0x001F}), 0},
        {"a mask past 16 bits", Bitfields(16, {0x1F800, 0x07E0, 0x001F}), 0},
        {"masks cut off", Bitfields(16, {0xF800, 0x07E0}), 0},
        {"a header too short for its masks", Bitfields(16, {0xF800, 0x07E0, 0x1F}, 44), 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> dib = dibtest::PackedDib(c.spec);
        // Sizes are unsigned, so a cut longer than the block would wrap to a huge length; it
        // leaves an empty block instead.
        dib.resize(dib.size() > c.cut ? dib.size() - c.cut : 0);
        PackedDibLayout l;
        // A marker value: a refused block must leave the caller's layout as it was.
        l.width = 77;
        EXPECT_FALSE(CheckPackedDib(dib.data(), dib.size(), 0, &l)) << c.what;
        EXPECT_EQ(77, l.width) << c.what;
    }
    PackedDibLayout l;
    EXPECT_FALSE(CheckPackedDib(nullptr, 100, 0, &l));
}
