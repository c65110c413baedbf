// Image decoding by format through the codec libraries bound by name (the stand-in DLLs beside
// the test program), the BMP reader, CGifFile and the memory bitmap's loaders.
#include "BitmapUtil.h"
#include "GifDecoder.h"
#include "GifFile.h"
#include "ImageDecode.h"
#include "KOMemBitmap.h"

#include "BitmapTestUtil.h"
#include "CodecTestImages.h"
#include "GifTestStream.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

using bmptest::ReadPixels;
using bmptest::Rgb;

namespace {

// The 3 x 2 picture every format test encodes: distinct colours that survive RGB555.
const uint32_t kPicture[6] = {Rgb(248, 0, 0),   Rgb(0, 248, 0), Rgb(0, 0, 248),
                              Rgb(248, 248, 0), Rgb(0, 0, 0),   Rgb(136, 64, 200)};

// Splits each 0x00RRGGBB value into R, G, B and adds a full alpha byte, top row first. The fourth
// value, Rgb(248, 248, 0), becomes 248, 248, 0, 255 at byte 12.
std::vector<uint8_t> PictureRgba()
{
    std::vector<uint8_t> rgba;
    for (uint32_t p : kPicture) rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255});
    return rgba;
}

// Writes the picture as a one-frame GIF whose pixel indices simply count 0 to 5, so the colour
// table itself carries the picture and a decoder that mixes up entries shows wrong colours.
std::vector<uint8_t> PictureGif()
{
    std::vector<uint8_t> table;
    for (uint32_t p : kPicture) table.insert(table.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
    // A GIF colour table holds a power of two of entries, so the six colours are padded with black
    // to eight, 24 bytes in all.
    table.resize(8 * 3);
    giftest::FrameSpec f;
    f.width = 3;
    f.height = 2;
    f.indices = {0, 1, 2, 3, 4, 5};
    giftest::Builder b;
    b.Header("GIF89a", 3, 2, table).Frame(f).Trailer();
    return b.bytes;
}

// A 24-bit BMP of the picture, bottom-up (height 2) or top-down (height -2).
std::vector<uint8_t> PictureBmp24(int height)
{
    // The callback is asked for rows in file order. With height 2 the stored row 0 is the
    // picture's bottom row, so y = 1 - 0 = 1; with height -2 stored and picture rows agree.
    return bmptest::BmpFile(3, height, 24, {}, [height](uint32_t stored, uint32_t rowBytes) {
        const uint32_t y = height > 0 ? 1 - stored : stored;
        // Starts zeroed, which leaves the padding clean: three pixels take 9 bytes and the row is
        // padded to 12.
        std::vector<uint8_t> row(rowBytes);
        for (int x = 0; x < 3; ++x) {
            const uint32_t p = kPicture[y * 3 + x];
            // A 24-bit BMP keeps its pixels as blue, green, red.
            row[3 * x] = uint8_t(p);
            row[3 * x + 1] = uint8_t(p >> 8);
            row[3 * x + 2] = uint8_t(p >> 16);
        }
        return row;
    });
}

// Compares only the top five bits of each channel, so a bitmap that went through RGB555 still
// matches. The tolerance applies to the masked values, which differ in steps of 8. A fatal failure
// here leaves this helper only; the calling test carries on.
void ExpectPicture(HBITMAP bitmap, uint32_t tolerance = 0)
{
    int w = 0, h = 0;
    const std::vector<uint32_t> pixels = ReadPixels(bitmap, &w, &h);
    // Both sizes must hold before the loop, which reads six pixels from the vector.
    ASSERT_EQ(3, w);
    ASSERT_EQ(2, h);
    for (int i = 0; i < 6; ++i) {
        for (int shift : {16, 8, 0}) {
            const int want = (kPicture[i] >> shift) & 0xF8, got = (pixels[i] >> shift) & 0xF8;
            EXPECT_LE(uint32_t(std::abs(want - got)), tolerance) << "pixel " << i << " shift " << shift;
        }
    }
}

// Owns the handle for one scope, so a test that stops at an ASSERT still frees its bitmap. A null
// handle from a failed load is allowed. Do not copy it: both copies would delete the same handle.
struct Bitmap {
    HBITMAP h;
    explicit Bitmap(HBITMAP h) : h(h) {}
    ~Bitmap()
    {
        if (h)
            ::DeleteObject(h);
    }
};

}  // namespace

// Feeds the same entry point one file of each format and reads the pixels back. The three loader
// calls come first, so that a library that cannot be bound is reported by itself and not just as a
// failed decode.
TEST(ImageDecode, EachFormatThroughItsLibrary)
{
    EXPECT_TRUE(LoadGifTgaDll());
    EXPECT_TRUE(LoadPngDll());
    EXPECT_TRUE(LoadJpgDll());
    const std::vector<uint8_t> gif = PictureGif();
    const std::vector<uint8_t> png = codectest::Png(PictureRgba(), 3, 2);
    const std::vector<uint8_t> bmp = PictureBmp24(2);
    // JPEG is lossy and the small picture with its hard edges would not come back exactly, so one
    // solid colour is used and compared with a margin.
    const std::vector<uint8_t> jpeg = codectest::Jpeg(codectest::Solid(16, 16, 200, 40, 80), 16, 16);
    {
        Bitmap b(CreateBitmapFromImageData(gif.data(), int(gif.size())));
        ExpectPicture(b.h);
    }
    {
        Bitmap b(CreateBitmapFromImageData(png.data(), int(png.size())));
        ExpectPicture(b.h);
    }
    {
        Bitmap b(CreateBitmapFromImageData(bmp.data(), int(bmp.size())));
        ExpectPicture(b.h);
    }
    {
        Bitmap b(CreateBitmapFromImageData(jpeg.data(), int(jpeg.size())));
        int w = 0, h = 0;
        const std::vector<uint32_t> pixels = ReadPixels(b.h, &w, &h);
        ASSERT_EQ(16, w);
        ASSERT_EQ(16, h);
        // The middle of the 16 x 16 image: row 8, column 8, index 136.
        const uint32_t p = pixels[8 * 16 + 8];
        EXPECT_NEAR(200, int(p >> 16), 8);
        EXPECT_NEAR(40, int((p >> 8) & 0xFF), 8);
        EXPECT_NEAR(80, int(p & 0xFF), 8);
    }
}

// Each call must give a null bitmap, so there is no handle to free. The inputs fail at different
// depths: some before the format can be told, others only after a valid signature.
TEST(ImageDecode, DataNoLibraryAccepts)
{
    const std::vector<uint8_t> png = codectest::Png(PictureRgba(), 3, 2);
    // Five bytes are fewer than the eight of the PNG signature.
    EXPECT_FALSE(CreateBitmapFromImageData(png.data(), 5));
    EXPECT_FALSE(CreateBitmapFromImageData(nullptr, 100));
    std::vector<uint8_t> gif = PictureGif();
    // The signature and screen descriptor take 13 bytes, so only 7 of the table's 24 bytes remain.
    gif.resize(20);  // the signature and header, the table cut short
    EXPECT_FALSE(CreateBitmapFromImageData(gif.data(), int(gif.size())));
    // A valid signature, then a screen of 65535 x 65535 and a flag byte announcing a two-colour
    // table. The table swallows "garbag", and the "e" after it stands where a block should begin.
    // sizeof also counts the closing zero byte.
    const uint8_t garbageGif[] = "GIF89a\xFF\xFF\xFF\xFF\x80\0\0garbage";
    EXPECT_FALSE(CreateBitmapFromImageData(garbageGif, sizeof(garbageGif)));
    const uint8_t tiff[] = "II*\0\x08\0\0\0\0\0\0\0\0\0\0\0";
    EXPECT_FALSE(CreateBitmapFromImageData(tiff, sizeof(tiff)));  // offered to the JPEG library
    std::vector<uint8_t> brokenPng = png;
    // The signature and the IHDR chunk take 8 + 25 = 33 bytes, so the header is whole and the data
    // ends inside the next chunk.
    brokenPng.resize(40);
    EXPECT_FALSE(CreateBitmapFromImageData(brokenPng.data(), int(brokenPng.size())));
}

// Three parts: rows whose padding differs by depth, the same picture stored in both row orders,
// and headers that contradict the data. The last group has to be refused, not decoded in part.
TEST(BmpReader, RowSizesOrderAndLies)
{
    // A 1-bit 33-pixel and a 4-bit 9-pixel row take 8 bytes, a 24-bit 5-pixel row 16: each
    // file is laid out with those rows, so a reader with other row sizes would misplace rows.
    struct Case {
        // Rows are rounded up to four bytes: 33 bits take two 32-bit units, 9 x 4 = 36 bits also
        // two, and 5 x 24 = 120 bits four, hence 8, 8 and 16 bytes.
        int width, bits;
        uint32_t rowBytes;
    } cases[] = {{33, 1, 8}, {9, 4, 8}, {5, 24, 16}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        // Two or sixteen entries for the indexed depths; a 24-bit file has no table.
        const std::vector<uint32_t> table =
            c.bits == 24 ? std::vector<uint32_t>{} : std::vector<uint32_t>(1u << c.bits, 0);
        std::vector<uint32_t> colours = table;
        if (!colours.empty())
            colours[1] = 0xF8F8F8;  // index 1 white, the rest black
        const std::vector<uint8_t> file =
            bmptest::BmpFile(c.width, 2, c.bits, colours, [&](uint32_t stored, uint32_t rowBytes) {
                // Checks the file builder too, since the pixel checks below mean little if it laid
                // the rows out with another size.
                EXPECT_EQ(c.rowBytes, rowBytes);
                std::vector<uint8_t> row(rowBytes, 0);
                if (stored == 0)
                    return row;  // the bottom row black
                // The top row: its last pixel white.
                const int x = c.width - 1;
                // The leftmost pixel is the highest bit: pixel 32 is bit 0x80 of byte 4.
                if (c.bits == 1)
                    row[x / 8] |= uint8_t(0x80 >> (x % 8));
                // The left pixel of a pair is the high half of the byte, so the even pixel 8 sets
                // 0x10 in byte 4.
                if (c.bits == 4)
                    row[x / 2] |= uint8_t(x % 2 ? 0x01 : 0x10);
                if (c.bits == 24)
                    row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = 0xF8;
                return row;
            });
        Bitmap b(CreateBitmapFromBmpData(file.data(), file.size()));
        int w = 0, h = 0;
        const std::vector<uint32_t> pixels = ReadPixels(b.h, &w, &h);
        ASSERT_EQ(c.width, w);
        // The white pixel must be the last of the top row, its left neighbour and the last pixel
        // of the bottom row black. A wrong row size or order moves the white pixel and breaks one
        // of the three.
        EXPECT_EQ(0xF8F8F8u, pixels[c.width - 1] & 0xF8F8F8);
        EXPECT_EQ(0u, pixels[c.width - 2]);
        EXPECT_EQ(0u, pixels[2 * c.width - 1]);
    }

    const std::vector<uint8_t> bottomUp = PictureBmp24(2), topDown = PictureBmp24(-2);
    Bitmap a(CreateBitmapFromBmpData(bottomUp.data(), bottomUp.size()));
    Bitmap b(CreateBitmapFromBmpData(topDown.data(), topDown.size()));
    ExpectPicture(a.h);
    ExpectPicture(b.h);

    // Copies the good file and overwrites four bytes at a header offset: 2 is the file size, 10
    // the pixel offset, 14 the info header's size, 22 the height and 30 the compression. Each case
    // thus has a single wrong field.
    auto lie = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> f = bottomUp;
        std::memcpy(&f[at], &value, 4);
        return f;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> file;
    } lies[] = {
        {"file size one byte off", lie(2, uint32_t(bottomUp.size() + 1))},
        {"pixel offset beyond the data", lie(10, uint32_t(bottomUp.size() + 4))},
        {"pixel offset inside the info header", lie(10, 14 + 20)},
        {"height taller than the rows", lie(22, 3)},
        {"info header larger than the room before the pixels", lie(14, 64)},
        {"core header", lie(14, 12)},
        {"run-length compression", lie(30, BI_RLE8)},
        {"cut short", std::vector<uint8_t>(bottomUp.begin(), bottomUp.begin() + 40)},
    };
    for (const auto& l : lies) {
        std::vector<uint8_t> f = l.file;
        const uint32_t size = uint32_t(f.size());
        // Only the cut file is shorter than the original. Its size field is set to its true 40
        // bytes, so that it is refused for its missing data and not for a size mismatch.
        if (size < bottomUp.size())
            std::memcpy(&f[2], &size, 4);
        EXPECT_FALSE(CreateBitmapFromBmpData(f.data(), f.size())) << l.what;
        // The general entry point must refuse the same files, so a BMP turned down by its reader
        // may not come back through another decoder.
        EXPECT_FALSE(CreateBitmapFromImageData(f.data(), int(f.size()))) << l.what;
    }
}

// Two equal frames are read in two ways, the first as a bitmap and the second as raw indices. Both
// calls advance the same position, which is why a third request finds nothing.
TEST(GifFileBinding, FramesThroughTheLibrary)
{
    giftest::FrameSpec f;
    f.width = 2;
    f.height = 2;
    f.indices = {1, 2, 3, 1};
    f.control = true;
    f.delayCs = 7;
    f.disposal = 2;
    giftest::Builder b;
    b.Header("GIF89a", 4, 3, giftest::Ramp(4), 2).Frame(f).Frame(f).Trailer();
    CGifFile gif;
    // Zero means opened; the last line of the test expects 3 for data that cannot be opened.
    ASSERT_EQ(0, gif.OpenFromMemory(b.bytes.data(), int(b.bytes.size()), 1));
    int w = 0, h = 0;
    COLORREF background = 0;
    EXPECT_TRUE(gif.GetImageSize(&w, &h, &background));
    EXPECT_EQ(4, w);
    EXPECT_EQ(3, h);
    WORD index = 0;
    // Returns the number of table entries and hands the background colour's index back through the
    // pointer.
    EXPECT_EQ(4, gif.GetGlobalColorIndexTotal(&index));
    EXPECT_EQ(2, index);
    int left, top, fw, fh, flag, transparent = -1, disposal, delay;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    ASSERT_EQ(1, gif.GetNextImage(&left, &top, &fw, &fh, &bitmap, &flag, &transparent, &palette, &disposal, &delay));
    // The file gives the delay in hundredths of a second and the reader returns milliseconds: 7
    // becomes 70.
    EXPECT_EQ(70, delay);
    EXPECT_EQ(2, disposal);
    EXPECT_TRUE(bitmap);
    ::DeleteObject(bitmap);
    ::DeleteObject(palette);
    GifRawFrame* raw = gif.GetNextRawFrameData();
    ASSERT_TRUE(raw);
    EXPECT_EQ(2u, raw->width);
    // The caller owns a raw frame in two parts: the index buffer is released with free, the frame
    // itself with delete. The bitmap and palette above are the caller's as well.
    std::free(raw->indices);
    delete raw;
    EXPECT_FALSE(gif.GetNextRawFrameData());
    gif.Close();
    EXPECT_EQ(0, gif.GetImageSize(&w, &h, &background));
    // The six signature bytes alone, with no screen descriptor after them.
    EXPECT_EQ(3, gif.OpenFromMemory("GIF89a", 6, 1));
}

// Loads the picture into one surface by each loader in turn and compares it after every load. The
// BMP in memory is top-down and the one on disk bottom-up, so both row orders reach the surface.
TEST(MemBitmapLoad, LoadersDecodeAndCopyIn)
{
    const std::vector<uint8_t> png = codectest::Png(PictureRgba(), 3, 2);
    const std::vector<uint8_t> bmp = PictureBmp24(-2);
    const TempFolder folder;
    const std::string pngFile = folder / "picture.png", bmpFile = folder / "picture.bmp";
    ASSERT_TRUE(WriteFileData(pngFile, png));
    ASSERT_TRUE(WriteFileData(bmpFile, PictureBmp24(2)));
    CKOMemBitmap surface;
    // Bitmaps compatible with a 16-bit screen may be RGB555: green's lowest bit is not compared.
    auto expectSurface = [&](const char* what) {
        // A fatal failure ends only this lambda, but it keeps the pixel loop from reading a
        // surface of another width.
        ASSERT_EQ(3, surface.GetWidth()) << what;
        for (int i = 0; i < 6; ++i) {
            const WORD want =
                CKOMemBitmap::RGBTo565(RGB(kPicture[i] >> 16, (kPicture[i] >> 8) & 0xFF, kPicture[i] & 0xFF));
            EXPECT_EQ(want & ~0x20, surface.GetPixel565(i % 3, i / 3) & ~0x20) << what << " pixel " << i;
        }
    };
    ASSERT_TRUE(surface.CreateFromImageData(png.data(), int(png.size())));
    expectSurface("png data");
    ASSERT_TRUE(surface.CreateFromImageData(bmp.data(), int(bmp.size())));
    expectSurface("bmp data");
    ASSERT_TRUE(surface.CreateFromImageFile(pngFile.c_str()));
    expectSurface("png file");
    ASSERT_TRUE(surface.CreateFromBitmapFile(nullptr, bmpFile.c_str()));
    expectSurface("bmp file");
    // Without a module the name is taken as a file path.
    Bitmap fromFile(LoadImageBitmap(nullptr, bmpFile.c_str(), nullptr, 0));
    ExpectPicture(fromFile.h);

    // A missing file, data too short for its format and an unknown resource must all be reported
    // as failure.
    EXPECT_FALSE(surface.CreateFromImageFile("C:\\no such folder\\x.png"));
    EXPECT_FALSE(surface.CreateFromImageData(png.data(), 5));
    EXPECT_FALSE(surface.CreateFromBitmapFile(nullptr, "C:\\no such folder\\x.bmp"));
    EXPECT_FALSE(surface.CreateFromImage(::GetModuleHandleA(nullptr), "NOSUCHIMAGE", "KOImage", 0));
}

// Reads a GIF embedded in the test program itself, so the expected pixels come from the fixture's
// indices looked up in the ramp.
TEST(ImageDecode, ResourcesOfTheModule)
{
    // fixtures/three-by-two-ramp.gif: indices 0 1 2 over 3 2 1 of the ramp palette.
    const uint32_t ramp[4] = {Rgb(0, 248, 0), Rgb(8, 240, 16), Rgb(16, 232, 32), Rgb(24, 224, 48)};
    const int indices[6] = {0, 1, 2, 3, 2, 1};
    HMODULE self = ::GetModuleHandleA(nullptr);
    // Both loaders must keep the same signature, or this list no longer compiles.
    for (auto load : {LoadImageBitmap, LoadGifBitmap}) {
        Bitmap b(load(self, MAKEINTRESOURCEA(1), "KOImage", 0));
        int w = 0, h = 0;
        const std::vector<uint32_t> pixels = ReadPixels(b.h, &w, &h);
        ASSERT_EQ(3, w);
        ASSERT_EQ(2, h);
        // Pixel 3, the first of the second row, has index 3 and so must be Rgb(24, 224, 48).
        for (int i = 0; i < 6; ++i) EXPECT_EQ(ramp[indices[i]], pixels[i] & 0xF8F8F8) << i;
        // An unknown id fails, and so does a known id under another resource type.
        EXPECT_FALSE(load(self, MAKEINTRESOURCEA(2), "KOImage", 0));
        EXPECT_FALSE(load(self, MAKEINTRESOURCEA(1), "OTHER", 0));
    }
    CKOMemBitmap surface;
    EXPECT_TRUE(surface.CreateFromImage(self, MAKEINTRESOURCEA(1), "KOImage", 0));
    EXPECT_EQ(2, surface.GetHeight());
}
