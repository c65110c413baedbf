// Keyed and blended copies between device contexts, on 32-bit DIB sections.
#include <gtest/gtest.h>

#include <cstdint>

#include "UiHelpers.h"

namespace {

struct Surface {
    HDC dc = CreateCompatibleDC(nullptr);
    uint32_t* bits = nullptr;
    HBITMAP bitmap;
    HGDIOBJ old;
    explicit Surface(int w, int h) : bitmap(CreateDib32(dc, w, h, nullptr, reinterpret_cast<void**>(&bits))), old(SelectObject(dc, bitmap)) {}
    ~Surface()
    {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

}  // namespace

TEST(UiHelpers, KeyColourLeavesTheDestination)
{
    Surface dest(4, 1), source(4, 1);
    ASSERT_TRUE(dest.bits && source.bits);
    for (int i = 0; i < 4; ++i) dest.bits[i] = 0x00112233;
    source.bits[0] = 0x00FF00FF;  // magenta key (0x00RRGGBB in the DIB)
    source.bits[1] = 0x00000000;
    source.bits[2] = 0x00FF00FF;
    source.bits[3] = 0x00ABCDEF;
    GdiFlush();
    TransparentBltDC(dest.dc, 0, 0, 4, 1, source.dc, 0, 0, RGB(255, 0, 255));
    GdiFlush();
    EXPECT_EQ(dest.bits[0], 0x00112233u);
    EXPECT_EQ(dest.bits[1], 0x00000000u);
    EXPECT_EQ(dest.bits[2], 0x00112233u);
    EXPECT_EQ(dest.bits[3], 0x00ABCDEFu);
}

TEST(UiHelpers, BlendKeepsThePercentOfTheDestination)
{
    EXPECT_EQ(BlendByte(200, 100, 0), 100);
    EXPECT_EQ(BlendByte(200, 100, 100), 200);
    EXPECT_EQ(BlendByte(200, 100, 50), 150);
    EXPECT_EQ(BlendByte(100, 200, 50), 150);
    Surface dest(3, 1), source(3, 1);
    for (int i = 0; i < 3; ++i) {
        dest.bits[i] = 0x00C8C8C8;
        source.bits[i] = 0x00646464;
    }
    GdiFlush();
    BlendBltDC(dest.dc, 0, 0, 3, 1, source.dc, 0, 0, 50);
    GdiFlush();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(dest.bits[i], 0x00969696u) << i;
}
