// The game's image helpers: bytes decoded into a memory bitmap keyed on its first pixel, a
// failure logged with the caller's place, and the stretched copy.
#include "stdafx.h"

#include "KOMemBitmap.h"
#include "SkinTestPackage.h"
#include "TestLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using skintest::Bmp24;

}  // namespace

TEST(GameImages, BytesBecomeAnImageKeyedOnItsFirstPixel)
{
    const std::vector<BYTE> bmp = Bmp24(2, 2, {0xFF00FF, 0x00FF00, 0x0000FF, 0xFFFFFF});
    CKOMemBitmap image;
    ASSERT_TRUE(LoadImageFromBytes(&image, bmp.data(), int(bmp.size()), "ZurizWnd", 42));
    EXPECT_EQ(image.GetWidth(), 2);
    EXPECT_EQ(image.GetKeyMode(), 2);
    EXPECT_EQ(image.GetPixel565(0, 0), 0xF81F);
    EXPECT_EQ(image.GetPixel565(1, 0), 0x07E0);
    EXPECT_EQ(image.GetPixel565(1, 1), 0xFFFF);
}

TEST(GameImages, UndecodableBytesEmptyTheImageAndAreLogged)
{
    const std::vector<BYTE> bmp = Bmp24(1, 1, {0x123456});
    CKOMemBitmap image;
    ASSERT_TRUE(LoadImageFromBytes(&image, bmp.data(), int(bmp.size()), "ZurizWnd", 1));
    const long before = ErrorLogSize();
    const char junk[] = "not an image at all";
    EXPECT_FALSE(LoadImageFromBytes(&image, junk, sizeof junk, "ZurizWnd", 4321));
    EXPECT_EQ(image.GetBits(), nullptr);
    const std::string record = ErrorLogSince(before);
    EXPECT_NE(record.find("ZurizWnd"), std::string::npos);
    EXPECT_NE(record.find("4321"), std::string::npos);
    EXPECT_NE(record.find("load image error"), std::string::npos);
    EXPECT_FALSE(LoadImageFromBytes(&image, nullptr, 0, "ZurizWnd", 4322));
}

TEST(GameImages, StretchDoublesThePartAsked)
{
    const std::vector<BYTE> bmp = Bmp24(3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000, 0xFF00FF});
    CKOMemBitmap source, stretched;
    ASSERT_TRUE(LoadImageFromBytes(&source, bmp.data(), int(bmp.size()), "ZurizDlg", 1));
    const RECT part = {1, 0, 3, 2}, target = {10, 10, 14, 14};
    ASSERT_TRUE(StretchImageToBitmap(&source, &stretched, &part, &target));
    ASSERT_EQ(stretched.GetWidth(), 4);
    ASSERT_EQ(stretched.GetHeight(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(stretched.GetPixel565(x, y), source.GetPixel565(1 + x / 2, y / 2)) << x << "," << y;
    const RECT empty = {0, 0, 0, 4};
    EXPECT_FALSE(StretchImageToBitmap(&source, &stretched, &part, &empty));
}

// Each target pixel (x, y) takes the source pixel floor(x * sw / w), floor(y * sh / h) of
// the part: shrunk, zoomed by a few pixels as the countdown is, and by odd ratios.
TEST(GameImages, StretchTakesTheNearestPixelBelowAtEveryRatio)
{
    CKOMemBitmap source, stretched;
    ASSERT_TRUE(source.Create(13, 11));
    auto at = [](CKOMemBitmap& image, int x, int y) -> WORD& {
        return reinterpret_cast<WORD*>(image.GetBits() + size_t(y) * image.GetStride())[x];
    };
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 13; ++x) at(source, x, y) = WORD(y << 8 | x);
    const RECT part = {2, 1, 12, 10};  // 10 x 9
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {3, 4}, {7, 9}, {10, 9}, {13, 12}, {23, 31}, {40, 18}};
    for (const auto& size : sizes) {
        const RECT target = {0, 0, size.w, size.h};
        ASSERT_TRUE(StretchImageToBitmap(&source, &stretched, &part, &target));
        ASSERT_EQ(stretched.GetWidth(), size.w);
        ASSERT_EQ(stretched.GetHeight(), size.h);
        for (int y = 0; y < size.h; ++y)
            for (int x = 0; x < size.w; ++x)
                ASSERT_EQ(at(stretched, x, y), WORD((1 + y * 9 / size.h) << 8 | (2 + x * 10 / size.w)))
                    << size.w << "x" << size.h << " at " << x << "," << y;
    }
}
