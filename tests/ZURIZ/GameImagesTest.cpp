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
