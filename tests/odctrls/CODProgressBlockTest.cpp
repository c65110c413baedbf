// The progress blocks, read back by pixels: which block is lit, the partial fill, the four
// directions, the preferred length, the image blocks of the stand-in skin and the limits.
#include <gtest/gtest.h>

#include <windows.h>

#include "CODProgressBlock.h"
#include "ODCtrlLib.h"
#include "PixelCanvas.h"
#include "SkinTestSupport.h"
#include "TestColours.h"

namespace {

// COLORREF holds its bytes as 0x00BBGGRR, so kFace is RGB(160, 190, 220), kLitFace is RGB(190,
// 220, 255) and kEdge is RGB(50, 90, 135).
const COLORREF kFace = 0xDCBEA0, kLitFace = 0xFFDCBE, kEdge = 0x875A32;

TEST(CODProgressBlock, DrawnBlocksByPixels)
{
    // 20 blocks of 9 pixels and 1 between: block i spans i * 10 to i * 10 + 9 from the start end.
    struct Probe {
        int x, y;
        COLORREF colour;
    };
    struct Case {
        const char* name;
        BOOL vertical, reverse, fill;
        float fraction;
        std::vector<Probe> probes;
    } cases[] = {
        {"block 9 lit at 0.5",
         FALSE,
         FALSE,
         FALSE,
         0.5f,
         {{94, 7, kLitFace}, {84, 7, kFace}, {104, 7, kFace}, {4, 7, kFace}}},
        {"none lit at 0", FALSE, FALSE, FALSE, 0.0f, {{4, 7, kFace}, {194, 7, kFace}, {9, 7, colorref::kWhite}}},
        {"filled to 0.525",
         FALSE,
         FALSE,
         TRUE,
         0.525f,
         {{4, 7, kLitFace},
          {94, 7, kLitFace},
          {101, 7, kLitFace},
          {104, 7, kLitFace},
          {105, 7, kFace},
          {100, 7, kEdge},
          {114, 7, kFace}}},
        {"reverse", FALSE, TRUE, FALSE, 0.5f, {{105, 7, kLitFace}, {95, 7, kFace}, {195, 7, kFace}}},
        {"vertical", TRUE, FALSE, FALSE, 0.5f, {{7, 105, kLitFace}, {7, 95, kFace}}},
        {"vertical reverse", TRUE, TRUE, FALSE, 0.5f, {{7, 94, kLitFace}, {7, 104, kFace}}},
        {"vertical filled to 0.525", TRUE, FALSE, TRUE, 0.525f, {{7, 98, kLitFace}, {7, 95, kLitFace}, {7, 94, kFace}}},
    };
    // Without fill, 0.5 of 20 blocks is 10 and only the last of those, index 9, is lit, at 90 to
    // 98 from the start end. With fill, 0.525 of 200 is 105 pixels, so offsets 0 to 104 are lit
    // and block 10 changes colour part way along. An upright bar starts at the bottom: offset 104
    // is row 199 - 104 = 95, the last lit row, and row 94 keeps the plain face.
    for (const Case& c : cases) {
        PixelCanvas canvas(c.vertical ? 14 : 200, c.vertical ? 200 : 14);
        RECT r = {0, 0, c.vertical ? 14 : 200, c.vertical ? 200 : 14};
        CODProgressBlock blocks;
        blocks.SetVertical(c.vertical);
        blocks.SetReverse(c.reverse);
        blocks.SetFill(c.fill);
        blocks.Draw(canvas.Dc(), &r, c.fraction);
        for (const Probe& p : c.probes)
            EXPECT_EQ(canvas.At(p.x, p.y), p.colour) << c.name << " at " << p.x << "," << p.y;
    }
}

TEST(CODProgressBlock, PreferredSizeAndLimits)
{
    CODProgressBlock blocks;
    RECT bar = {0, 0, 200, 14};
    // Twenty steps of 9 + 1 take up 200 pixels, but the space after the last block is not counted,
    // which leaves 199.
    EXPECT_EQ(CSize(blocks.GetPreferredSize(&bar)), CSize(199, 14));
    blocks.SetVertical(TRUE);
    RECT upright = {0, 0, 14, 200};
    EXPECT_EQ(CSize(blocks.GetPreferredSize(&upright)), CSize(14, 199));

    // SetCount returns the count it replaces, and 0 is accepted as a count.
    EXPECT_EQ(blocks.SetCount(0), 20);
    EXPECT_EQ(CSize(blocks.GetPreferredSize(&upright)), CSize(14, 0));
    PixelCanvas canvas(14, 200);
    blocks.Draw(canvas.Dc(), &upright, 0.5f);
    EXPECT_EQ(canvas.At(7, 195), colorref::kWhite) << "no blocks without a count";
    // An index with no colour behind it is answered with COLORREF(-1).
    EXPECT_EQ(blocks.SetColor(0, 4), COLORREF(-1));
    EXPECT_EQ(blocks.GetColor(1), kFace);
    EXPECT_EQ(CRect(blocks.GetBlockRect(1, 2)), CRect(0, 0, 0, 0));
}

using CODProgressBlockTest = StandInSkinTest;

TEST_F(CODProgressBlockTest, ImageBlocksOfTheStandInSkin)
{
    // The class values are static and outlive this test, so the copy is put back at the end.
    const CODProgressBlockValues saved = CODProgressBlock::classValues;
    CODProgressBlock::LoadSkin("ODProgress");
    CODProgressBlock blocks;
    blocks.ApplySkin("ODProgress", FALSE);
    EXPECT_TRUE(blocks.blockImage.IsEmpty()) << "mode 0 holds no image";
    blocks.SetMode(1);
    ASSERT_FALSE(blocks.blockImage.IsEmpty());
    EXPECT_EQ(blocks.blockImage.GetSize(), CSize(8, 14));
    EXPECT_EQ(blocks.blockImage.GetStateCount(), 2);

    // 22 blocks of 8 fit with a space of 1; at 0.5 the block with index 10 is lit.
    PixelCanvas canvas(200, 20);
    RECT bar = {0, 0, 200, 20};
    EXPECT_EQ(CSize(blocks.GetPreferredSize(&bar)), CSize(22 * 9 - 1, 20));
    blocks.Draw(canvas.Dc(), &bar, 0.5f);
    // Image blocks step by 8 + 1, so block 10 covers 90 to 97 and holds the probe at 94, while 85
    // lies in block 9, which covers 81 to 88.
    EXPECT_TRUE(PixelCanvas::Near(canvas.At(94, 10), RGB(56, 112, 200)));
    EXPECT_TRUE(PixelCanvas::Near(canvas.At(85, 10), RGB(160, 188, 216)));
    EXPECT_EQ(canvas.At(94, 2), colorref::kWhite) << "centred across the bar";

    CODProgressBlock upright;
    upright.ApplySkin("ODProgress", TRUE);
    upright.SetMode(1);
    // The upright block takes the same picture size with its sides swapped.
    EXPECT_EQ(upright.blockImage.GetSize(), CSize(14, 8));

    // A space of -8 cancels the 8-pixel block, so the step is 0 and no block count follows from
    // the bar's length. The preferred length must then be 0 and Draw must leave the canvas alone.
    blocks.SetSpace(-8);
    EXPECT_EQ(CSize(blocks.GetPreferredSize(&bar)), CSize(0, 20));
    PixelCanvas blank(200, 20);
    blocks.Draw(blank.Dc(), &bar, 0.5f);
    EXPECT_EQ(blank.At(4, 10), colorref::kWhite) << "blocks of no length draw nothing";
    blocks.SetMode(0);
    EXPECT_TRUE(blocks.blockImage.IsEmpty());
    CODProgressBlock::classValues = saved;
}

}  // namespace
