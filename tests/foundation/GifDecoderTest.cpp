// The GIF library, CGifDecoder and the GIF-or-BMP loaders: frames as DIB sections with their
// palettes and transparent colours, raw frame records, and whole images read back as pixels.
#include "GifDecoder.h"

#include "BitmapTestUtil.h"
#include "GifTestStream.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

using giftest::Builder;
using giftest::FrameSpec;
using giftest::PatternFrame;

namespace {

// Builds GIF streams in memory, decodes them with CGifDecoder or the bitmap loaders, and compares
// the pixels with the colour ramp that the streams take their tables from. RampColour gives the
// colour expected for an index, and ExpectRampPixels applies it to a whole bitmap. A decoder is
// opened first, then frames are drawn in stream order until the end code, and Reset goes back to
// the first frame. Outputs holds one frame's results and frees them, while raw frames are released
// by hand.
uint32_t RampColour(uint32_t i)
{
    const std::vector<uint8_t> rgb = giftest::Ramp(i + 1);
    return bmptest::Rgb(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
}

// Each pixel of the bitmap is the ramp colour of its index in the frame, to the five bits per
// channel that a 16-bit screen's bitmaps keep (they may fill the low bits in on reading).
void ExpectRampPixels(HBITMAP bitmap, const FrameSpec& f)
{
    int w = 0, h = 0;
    const std::vector<uint32_t> pixels = bmptest::ReadPixels(bitmap, &w, &h);
    // The sizes must be settled before the loop, which indexes f.indices by the bitmap's own width
    // and height.
    ASSERT_EQ(f.width, w);
    ASSERT_EQ(f.height, h);
    for (int i = 0; i < w * h; ++i) ASSERT_EQ(RampColour(f.indices[i]), pixels[i] & 0xF8F8F8) << "pixel " << i;
}

// Receives one frame and owns its bitmap and palette. A second decoded frame would overwrite the
// handles of the first, so each one gets its own Outputs.
struct Outputs {
    uint32_t left = 0, top = 0, width = 0, height = 0, flag = 0, transparent = 0, disposal = 0, delay = 0;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    ~Outputs()
    {
        if (bitmap)
            ::DeleteObject(bitmap);
        if (palette)
            ::DeleteObject(palette);
    }
    // Passes on the decoder's code: 1 for a frame, 2 past the last one, 0 for failure. Without
    // wantPalette the palette argument is null, which also makes transparent an index instead of a
    // colour.
    int Next(CGifDecoder& gif, bool wantPalette = true)
    {
        return gif.GetNextImage(&left, &top, &width, &height, &bitmap, &flag, &transparent,
                                wantPalette ? &palette : nullptr, &disposal, &delay);
    }
};

}  // namespace

TEST(GifLib, FramesComeAsSectionsWithPalettesAndTransparentColour)
{
    FrameSpec first = PatternFrame(5, 3, 8);
    first.control = true;
    // Counted in hundredths of a second, while the decoder reports milliseconds: 10 comes back as
    // 100.
    first.delayCs = 10;
    first.transparent = true;
    first.transparentIndex = 5;
    FrameSpec second = PatternFrame(2, 2, 4);
    second.left = 3;
    second.top = 1;
    second.control = true;
    second.disposal = 2;
    Builder b;
    b.Header("GIF89a", 6, 4, giftest::Ramp(8), 3).Frame(first).Frame(second).Trailer();

    CGifDecoder gif;
    ASSERT_EQ(0, gif.OpenFromMemory(b.bytes.data(), int(b.bytes.size()), 1));
    uint32_t w = 0, h = 0;
    COLORREF background = 0;
    ASSERT_TRUE(gif.GetImageSize(&w, &h, &background));
    EXPECT_EQ(6u, w);
    EXPECT_EQ(PALETTERGB(24, 224, 48), background);  // ramp entry 3
    uint32_t backgroundIndex = 0;
    EXPECT_EQ(8, gif.GetGlobalColorIndexTotal(&backgroundIndex));
    EXPECT_EQ(3u, backgroundIndex);
    uint8_t table[24];
    // Eight entries of three bytes need 24, so a buffer one byte short is refused.
    EXPECT_FALSE(gif.GetGlobalColorIndexData(table, 23));
    ASSERT_TRUE(gif.GetGlobalColorIndexData(table, 24));
    EXPECT_EQ(giftest::Ramp(8), std::vector<uint8_t>(table, table + 24));

    // The second pass follows a Reset and must yield the same frames again from the first.
    for (int pass = 0; pass < 2; ++pass) {
        {
            Outputs o;
            ASSERT_EQ(1, o.Next(gif));
            EXPECT_EQ(100u, o.delay);
            EXPECT_EQ(1u, o.flag);
            EXPECT_EQ(PALETTERGB(40, 208, 80), o.transparent);  // ramp entry 5
            ASSERT_TRUE(o.palette);
            DIBSECTION dib;
            // GetObject fills a whole DIBSECTION only for a DIB section; for other bitmaps it
            // returns a smaller size, so this also proves the bitmap's kind.
            ASSERT_EQ(int(sizeof(dib)), ::GetObject(o.bitmap, sizeof(dib), &dib));
            EXPECT_EQ(8, dib.dsBm.bmBitsPixel);
            ExpectRampPixels(o.bitmap, first);
        }
        {
            Outputs o;
            ASSERT_EQ(1, o.Next(gif, false));
            EXPECT_EQ(0u, o.transparent);  // the index, with no palette asked for
            EXPECT_EQ(2u, o.disposal);
            // The test sets no delay for this frame, and the decoder reports 50.
            EXPECT_EQ(50u, o.delay);
            EXPECT_EQ(3u, o.left);
            EXPECT_EQ(1u, o.top);
            ExpectRampPixels(o.bitmap, second);
        }
        Outputs end;
        EXPECT_EQ(2, end.Next(gif));
        // The end is a lasting state: asking again gives 2 again until Reset.
        EXPECT_EQ(2, end.Next(gif));
        gif.Reset();
    }
}

TEST(GifLib, FramesWithoutAnyColourTableFailOnATrueColourScreen)
{
    Builder b;
    b.Header("GIF87a", 3, 3, {}).Frame(PatternFrame(3, 3, 2)).Trailer();
    CGifDecoder gif;
    ASSERT_EQ(0, gif.OpenFromMemory(b.bytes.data(), int(b.bytes.size()), 1));
    Outputs o;
    // With neither a global nor a local table the indices have no colours, so the frame fails, and
    // no handle may be left behind.
    EXPECT_EQ(0, o.Next(gif));
    EXPECT_FALSE(o.bitmap);
    EXPECT_FALSE(o.palette);
}

TEST(GifLib, RawFramesCarryIndicesAndOnlyTheLocalTable)
{
    FrameSpec local = PatternFrame(5, 2, 4);
    local.localRgb = giftest::Ramp(4);
    local.control = true;
    local.disposal = 3;
    local.transparent = true;
    local.transparentIndex = 2;
    Builder b;
    b.Header("GIF89a", 5, 2, giftest::Ramp(4)).Frame(PatternFrame(5, 2, 4)).Frame(local).Trailer();
    CGifDecoder gif;
    ASSERT_EQ(0, gif.OpenFromMemory(b.bytes.data(), int(b.bytes.size()), 1));

    GifRawFrame* plain = gif.GetNextRawFrameData();
    ASSERT_TRUE(plain);
    EXPECT_EQ(sizeof(GifRawFrame), plain->recordSize);
    // Rows are padded to four bytes: a width of 5 gives a stride of 8, and two rows make 16 bytes.
    EXPECT_EQ(8u, plain->stride);
    EXPECT_EQ(16u, plain->dataSize);
    EXPECT_EQ(50u, plain->delay);
    // This frame relies on the global table, which a raw frame does not carry, so the count is 0
    // and the palette null.
    EXPECT_EQ(0u, plain->paletteEntries);
    EXPECT_FALSE(plain->palette);
    // The second row starts at byte 8 in the padded data but at 5 in the tightly packed pattern;
    // the three padding bytes are not compared.
    EXPECT_EQ(0, std::memcmp(plain->indices + 8, giftest::Pattern(5, 2, 4).data() + 5, 5));
    // The indices are from malloc and the record from new, so they need different releases, and
    // the indices must go first while the record still holds their address.
    std::free(plain->indices);
    delete plain;

    GifRawFrame* withTable = gif.GetNextRawFrameData();
    ASSERT_TRUE(withTable);
    EXPECT_EQ(4u, withTable->paletteEntries);
    EXPECT_TRUE(withTable->palette);
    EXPECT_EQ(3u, withTable->disposal);
    EXPECT_EQ(1u, withTable->transparentFlag);
    EXPECT_EQ(2u, withTable->transparentIndex);
    ::DeleteObject(withTable->palette);
    std::free(withTable->indices);
    delete withTable;
    // Raw frames have no result code; null marks the end.
    EXPECT_FALSE(gif.GetNextRawFrameData());
}

TEST(GifLib, DecoderWithoutHandleAndBadData)
{
    CGifDecoder gif;
    Outputs o;
    // Nothing has been opened yet, so each call has to fail by itself, even with null outputs.
    EXPECT_EQ(0, o.Next(gif));
    EXPECT_FALSE(gif.GetImageSize(nullptr, nullptr, nullptr));
    EXPECT_FALSE(gif.GetNextRawFrameData());
    const uint8_t garbage[] = "GIF89a\x01";
    // Seven bytes hold the signature and half of the screen width. The count leaves out the zero
    // that ends the literal.
    EXPECT_EQ(3, gif.OpenFromMemory(garbage, 7, 1));

    // A stream that ends right behind its header has nothing to size; one more byte (the
    // trailer) is data.
    const uint8_t headerOnly[] = {'G', 'I', 'F', '8', '9', 'a', 6, 0, 4, 0, 0, 0, 0, 0x3B};
    // Both lengths open without error; only GetImageSize tells them apart. The shorter is the
    // 6-byte signature and the 7-byte screen descriptor.
    for (const size_t size : {sizeof headerOnly - 1, sizeof headerOnly}) {
        ASSERT_EQ(0, gif.OpenFromMemory(headerOnly, int(size), 1)) << size;
        uint32_t w = 0, h = 0;
        EXPECT_EQ(BOOL(size == sizeof headerOnly), gif.GetImageSize(&w, &h, nullptr)) << size;
        // On failure w keeps the 0 it was preset to.
        EXPECT_EQ(size == sizeof headerOnly ? 6u : 0u, w) << size;
        gif.Close();
    }
    EXPECT_EQ(3, gif.OpenFile("C:\\no such folder\\x.gif"));
}

TEST(GifOrBmp, GifFirstFrameBecomesAScreenBitmap)
{
    FrameSpec f = PatternFrame(7, 5, 16);
    // Interlaced rows are stored out of order, so the pixel check fails unless they are put back
    // in place.
    f.interlaced = true;
    Builder b;
    // The screen and the second frame are 9 by 9, so a bitmap made from either in place of the 7
    // by 5 first frame fails the size check.
    b.Header("GIF87a", 9, 9, giftest::Ramp(16)).Frame(f).Frame(PatternFrame(9, 9, 16)).Trailer();
    HBITMAP bitmap = CreateBitmapFromGifOrBmp(b.bytes.data(), uint32_t(b.bytes.size()));
    ASSERT_TRUE(bitmap);
    DIBSECTION dib;
    EXPECT_NE(int(sizeof(dib)), ::GetObject(bitmap, sizeof(dib), &dib));  // a compatible bitmap, not the section
    ExpectRampPixels(bitmap, f);
    ::DeleteObject(bitmap);

    const TempFolder folder;
    const std::string file = folder / "first.gif";
    ASSERT_TRUE(WriteFileData(file, b.bytes));
    bitmap = LoadGifBitmap(nullptr, file.c_str(), nullptr, 0);
    ExpectRampPixels(bitmap, f);
    ::DeleteObject(bitmap);
}

TEST(GifOrBmp, RejectsWhatIsNeitherGifNorBmp)
{
    Builder b;
    b.Header("GIF89a", 2, 2, giftest::Ramp(2)).Frame(PatternFrame(2, 2, 2)).Trailer();
    // Five bytes are too few for the six-byte signature.
    EXPECT_FALSE(CreateBitmapFromGifOrBmp(b.bytes.data(), 5));
    std::vector<uint8_t> png = b.bytes;
    // Only the signature is overwritten and the rest stays a good GIF, so the refusal must come
    // from the first bytes.
    std::memcpy(png.data(), "\x89PNG\r\n", 6);
    EXPECT_FALSE(CreateBitmapFromGifOrBmp(png.data(), uint32_t(png.size())));
    std::vector<uint8_t> corrupt = b.bytes;
    // Signature and screen descriptor take 13 bytes and the two colours 6, so the data ends where
    // the first frame should begin.
    corrupt.resize(13 + 6);  // the header and table only
    EXPECT_FALSE(CreateBitmapFromGifOrBmp(corrupt.data(), uint32_t(corrupt.size())));
    EXPECT_FALSE(LoadGifBitmap(nullptr, "C:\\no such folder\\x.gif", nullptr, 0));
}

TEST(GifOrBmp, BmpFilesThroughTheSameReader)
{
    // A 1-bit bitmap 33 pixels wide: rows of 8 bytes, its last pixel set in the top row.
    const std::vector<uint8_t> bmp = bmptest::BmpFile(33, 2, 1, {0, 0xF8F8F8}, [](uint32_t stored, uint32_t rowBytes) {
        std::vector<uint8_t> row(rowBytes, 0);
        // Bitmap rows are stored bottom up, so stored row 1 of 2 is the top one. Pixel 32 is the
        // highest bit of byte 4, as 32 / 8 is 4.
        if (stored == 1)
            row[4] = 0x80;
        return row;
    });
    HBITMAP bitmap = CreateBitmapFromGifOrBmp(bmp.data(), uint32_t(bmp.size()));
    const std::vector<uint32_t> pixels = bmptest::ReadPixels(bitmap);
    ASSERT_EQ(66u, pixels.size());
    EXPECT_EQ(0xF8F8F8u, pixels[32]);
    EXPECT_EQ(0u, pixels[31]);
    // Index 65 is 33 + 32, the last pixel of the bottom row; were the rows upside down, it would
    // be the one set.
    EXPECT_EQ(0u, pixels[65]);
    ::DeleteObject(bitmap);
    std::vector<uint8_t> lying = bmp;
    // Byte 2 is the lowest byte of the size field in the BMP header, and a size that disagrees
    // with the data must get the file refused.
    lying[2] += 1;  // the stored file size one byte off
    EXPECT_FALSE(CreateBitmapFromGifOrBmp(lying.data(), uint32_t(lying.size())));
}
