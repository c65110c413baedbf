// CKOImageList: the strip's growth, removal, cells from surfaces and icons, the transparent
// draw's choice of key and the highlight looks, read back from a 32-bit canvas.
#include "KOImageList.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <vector>

#include "BitmapTestUtil.h"
#include "BitmapUtil.h"
#include "CImageList.h"
#include "DeviceContexts.h"
#include "PixelCanvas.h"
#include "TestColours.h"

namespace {

// Teal in 5-6-5: no red, green 32 of 63 and blue 16 of 31, which is 0x008080 cut down to 16 bits.
constexpr WORD kTeal = 0x0410;

// A cell of w x h in one colour, with its top-right pixel in another when given.
void MakeCell(CKOMemBitmap& cell, int w, int h, WORD colour, WORD topRight = 0, bool withTopRight = false)
{
    // A failed ASSERT leaves only this helper; the calling test runs on with an unfilled cell.
    ASSERT_TRUE(cell.Create(w, h));
    cell.FillRect(0, 0, w, h, colour);
    if (withTopRight)
        cell.FillRect(w - 1, 0, 1, 1, topRight);
}

// Cells lie side by side in one strip, so x is offset by whole cells: x 5 of cell 2 in a list 16
// wide is strip column 37. The list must already have a strip, as GetStrip() can be null.
WORD CellPixel(const CKOImageList& list, int index, int x, int y)
{
    return list.GetStrip()->GetPixel565(index * list.GetCellSize().cx + x, y);
}

TEST(KOImageList, GrowsByItsStepAndKeepsTheCells)
{
    CKOImageList list;
    // With no initial cells and no step given, the step becomes 10 and no strip exists until the
    // first add, which then makes one of 10 * 16 = 160 pixels.
    ASSERT_TRUE(list.Create(16, 16, 0, 0));
    EXPECT_EQ(list.GetGrowStep(), 10);
    EXPECT_EQ(list.GetStrip(), nullptr);
    CKOMemBitmap cell;
    MakeCell(cell, 16, 16, rgb565::kRed);
    HBITMAP bitmap = cell.CreateBitmap();
    ASSERT_EQ(list.AddBitmap(bitmap, FALSE, 0), 0);
    DeleteObject(bitmap);
    EXPECT_EQ(list.GetStrip()->GetWidth(), 160);

    CKOImageList ten;
    ASSERT_TRUE(ten.Create(16, 16, 10, 10));
    const WORD colours[3] = {rgb565::kRed, rgb565::kGreen, rgb565::kBlue};
    // The first ten cells fill the initial capacity; the eleventh makes the strip grow by one step
    // to 20 cells, 320 pixels.
    for (int i = 0; i < 11; ++i) {
        CKOMemBitmap c;
        MakeCell(c, 16, 16, colours[i % 3]);
        ASSERT_EQ(ten.AddSurface(&c, FALSE, 0), i);
    }
    EXPECT_EQ(ten.GetStrip()->GetWidth(), 320);
    EXPECT_EQ(ten.GetCapacity(), 20);
    // Neighbouring cells differ in colour, so a copy into the grown strip that is off by one cell
    // shows.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(CellPixel(ten, i, 5, 5), colours[i % 3]) << i;
}

TEST(KOImageList, RemoveShiftsTheLaterCellsLeft)
{
    // left holds the colours expected in cells 0 and 1 after the removal. The cases take out the
    // first, middle and last cell, and the last needs no shift at all.
    struct Case {
        int removed;
        WORD left[2];
    } cases[] = {
        {0, {rgb565::kGreen, rgb565::kBlue}}, {1, {rgb565::kRed, rgb565::kBlue}}, {2, {rgb565::kRed, rgb565::kGreen}}};
    for (const Case& c : cases) {
        CKOImageList list;
        ASSERT_TRUE(list.Create(8, 4, 3, 1));
        for (WORD colour : {rgb565::kRed, rgb565::kGreen, rgb565::kBlue}) {
            CKOMemBitmap cell;
            MakeCell(cell, 8, 4, colour);
            list.AddSurface(&cell, FALSE, 0);
        }
        ASSERT_TRUE(list.Remove(c.removed));
        EXPECT_EQ(list.GetCount(), 2);
        EXPECT_EQ(CellPixel(list, 0, 1, 1), c.left[0]) << c.removed;
        EXPECT_EQ(CellPixel(list, 1, 1, 1), c.left[1]) << c.removed;
        // Two cells remain, so index 2 is refused even though it was valid before the removal.
        EXPECT_FALSE(list.Remove(2));
    }
}

TEST(KOImageList, KeyedStripTakesTheCellBackgroundAsTransparent)
{
    CKOImageList list;
    ASSERT_TRUE(list.Create(4, 4, 1, 1));
    list.SetColorKey(RGB(255, 0, 255));
    for (int i = 0; i < 2; ++i) {  // the second add grows the strip: its key goes along
        CKOMemBitmap cell;
        MakeCell(cell, 4, 4, rgb565::kGreen, rgb565::kBlue, true);
        // Green is named as the cell's own background, so its pixels must be stored in the strip's
        // key colour, magenta, which is 0xF81F in 5-6-5. The blue corner is not background and
        // keeps its colour.
        ASSERT_EQ(list.AddSurface(&cell, TRUE, RGB(0, 255, 0)), i);
        EXPECT_EQ(CellPixel(list, i, 1, 1), 0xF81F) << i;
        EXPECT_EQ(CellPixel(list, i, 3, 0), rgb565::kBlue) << i;
    }
}

TEST(KOImageList, TransparentDrawKeysOnTheCornerNearerTeal)
{
    // The corner colours decide the key, and the body shows the result: where it matches the key,
    // the canvas's white is seen at the centre. In the second case, keying on the red top-left
    // corner would wipe out the body. In the third, 0x0400 and 0x0420 each differ from teal by
    // 0x10 as plain numbers.
    struct Case {
        WORD body, topLeft, topRight;
        DWORD atCentre;  // what the canvas shows at the cell's centre
        const char* what;
    } cases[] = {
        {kTeal, kTeal, rgb565::kWhite, 0xFFFFFF, "teal top-left: the teal body is clear"},
        {rgb565::kRed, rgb565::kRed, kTeal, 0xFF0000, "teal top-right: the red body is drawn"},
        {rgb565::kRed, 0x0400, 0x0420, 0xFF0000, "equally far: keyed on the top-left, the body drawn"},
    };
    for (const Case& c : cases) {
        CKOImageList list;
        ASSERT_TRUE(list.Create(6, 6, 1, 1));
        CKOMemBitmap cell;
        MakeCell(cell, 6, 6, c.body, c.topRight, true);
        // Painted after MakeCell, whose fill of the whole cell would otherwise cover this corner.
        cell.FillRect(0, 0, 1, 1, c.topLeft);
        list.AddSurface(&cell, FALSE, 0);
        PixelCanvas canvas(10, 10);
        EXPECT_TRUE(list.Draw(canvas.Dc(), 0, 2, 2, CKOImageList::kTransparent));
        // The cell is drawn at (2, 2), so canvas pixel (5, 5) is its pixel (3, 3), well away from
        // both corners.
        EXPECT_EQ(canvas.Pixel(5, 5), c.atCentre) << c.what;
    }
}

TEST(KOImageList, HighlightLooksAndTheirPrecedence)
{
    CKOImageList list;
    ASSERT_TRUE(list.Create(4, 4, 1, 1));
    CKOMemBitmap cell;
    MakeCell(cell, 4, 4, rgb565::kRed);
    cell.FillRect(0, 0, 1, 1, kTeal);  // the transparent draw keys on this corner
    list.AddSurface(&cell, FALSE, 0);
    // Every call draws on a new canvas, so one look is never laid over another. Pixel (2, 2)
    // belongs to the red body and not to the teal corner.
    auto drawn = [&](UINT flags) {
        PixelCanvas canvas(4, 4);
        list.Draw(canvas.Dc(), 0, 0, 0, flags);
        return canvas.Pixel(2, 2);
    };
    EXPECT_EQ(drawn(0), 0xFF0000u);
    EXPECT_NE(drawn(2), 0xFF0000u);
    EXPECT_NE(drawn(2), drawn(4));
    // When bits 2 and 4 are both set, 2 wins: 6 looks like 2, and with the lowest bit added 7
    // looks like 3.
    EXPECT_EQ(drawn(6), drawn(2));
    EXPECT_EQ(drawn(7), drawn(3));
    EXPECT_NE(drawn(3), drawn(5));
    EXPECT_FALSE(list.Draw(nullptr, 1, 0, 0, 0)) << "an index past the count";
}

TEST(KOImageList, HighlightLooksMixTheSetColour)
{
    CKOImageList list;
    // Until a colour is set, the list uses the system's highlight colour.
    EXPECT_EQ(list.GetHighlightColor(), ::GetSysColor(COLOR_HIGHLIGHT));
    ASSERT_TRUE(list.Create(4, 4, 1, 1));
    CKOMemBitmap cell;
    MakeCell(cell, 4, 4, rgb565::kRed);
    cell.FillRect(0, 0, 1, 1, kTeal);
    list.AddSurface(&cell, FALSE, 0);
    // Over a red cell a green tint can only add green and a blue one only blue.
    struct Tint {
        // The tint is a COLORREF but the masks are for canvas pixels, 0x00RRGGBB. So RGB(0, 0,
        // 255), numerically 0xFF0000, has to appear under the mask 0x0000FF.
        COLORREF colour;
        DWORD shown, absent;
    } const tints[] = {
        {RGB(0, 255, 0), 0x00FF00, 0x0000FF},
        {RGB(0, 0, 255), 0x0000FF, 0x00FF00},
    };
    for (const Tint& t : tints)
        for (UINT flags : {2u, 4u, 3u, 5u}) {
            list.SetHighlightColor(t.colour);
            PixelCanvas canvas(4, 4);
            ASSERT_TRUE(list.Draw(canvas.Dc(), 0, 0, 0, flags));
            const DWORD pixel = canvas.Pixel(2, 2);
            EXPECT_NE(pixel & t.shown, 0u) << std::hex << t.colour << " flags " << flags;
            // The red cell has neither green nor blue, so anything in the absent channel would
            // come from a colour other than the one set.
            EXPECT_EQ(pixel & t.absent, 0u) << std::hex << t.colour << " flags " << flags;
        }
}

TEST(KOImageList, IconsFromAnImageList)
{
    CImageList empty;
    ASSERT_TRUE(empty.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 4));
    CKOImageList fromEmpty;
    // An image list without images is a success that gives an empty list, not a failure.
    EXPECT_TRUE(fromEmpty.CreateFromImageList(&empty));
    EXPECT_EQ(fromEmpty.GetCount(), 0);

    // Two 16 x 16 icons: one wholly opaque red, one red with its left half clear (and black
    // under the clear half, as icons are made).
    CImageList icons;
    ASSERT_TRUE(icons.Create(16, 16, ILC_COLOR24 | ILC_MASK, 2, 2));
    for (int clearColumns : {0, 8}) {
        CKOMemBitmap picture;
        MakeCell(picture, 16, 16, rgb565::kRed);
        // For the opaque icon the width is 0 and nothing is painted. The clear half must be black
        // because a set mask bit keeps the screen pixel and combines it with the colour by XOR.
        picture.FillRect(0, 0, clearColumns, 16, 0);
        HBITMAP colour = picture.CreateBitmap();
        BYTE maskBits[16 * 2] = {};
        // A mask row is 16 bits, two bytes. The first byte covers the left 8 columns, where set
        // bits mean clear; the second stays 0, so the right half is opaque.
        for (int row = 0; row < 16; ++row) maskBits[row * 2] = clearColumns ? 0xFF : 0;
        HBITMAP mask = CreateBitmap(16, 16, 1, 1, maskBits);
        ICONINFO info = {TRUE, 0, 0, mask, colour};
        HICON icon = CreateIconIndirect(&info);
        ASSERT_NE(icon, nullptr);
        icons.Add(icon);
        DestroyIcon(icon);
        DeleteObject(colour);
        DeleteObject(mask);
    }
    CKOImageList list;
    ASSERT_TRUE(list.CreateFromImageList(&icons));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetCellSize().cx, 16);
    EXPECT_EQ(CellPixel(list, 0, 12, 8), rgb565::kRed);
    EXPECT_EQ(CellPixel(list, 1, 12, 8), rgb565::kRed);
    // Teal passes through a screen bitmap, which a 16-bit X server rounds a step greener.
    const WORD clear = CellPixel(list, 1, 2, 8);
    // 0x20 is the lowest green bit in 5-6-5, hence one step of green.
    EXPECT_TRUE(clear == kTeal || clear == kTeal + 0x20) << "the clear half over teal: " << std::hex << clear;
    PixelCanvas canvas(16, 16);
    // The clear half has put teal in the cell's top-left corner, so the draw keys on it: the
    // canvas stays white on the left and shows red on the right.
    list.Draw(canvas.Dc(), 1, 0, 0, CKOImageList::kTransparent);
    EXPECT_EQ(canvas.Pixel(2, 8), 0xFFFFFFu);
    EXPECT_EQ(canvas.Pixel(12, 8), 0xFF0000u);
    // The cell and the list's image as screen bitmaps: red, and red beside teal.
    auto nearTo = [](uint32_t rgb, uint32_t want) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((rgb >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 8)
                return false;
        return true;
    };
    HBITMAP copy = list.GetBitmap(0);
    int w = 0, h = 0;
    const std::vector<uint32_t> cellPixels = bmptest::ReadPixels(copy, &w, &h);
    DeleteObject(copy);
    ASSERT_EQ(16 * 16, int(cellPixels.size()));
    EXPECT_EQ(16, w);
    // Pixels are stored row by row, so this is row 8, column 2: red in the opaque icon, where the
    // other icon is clear.
    EXPECT_EQ(0xFF0000u, cellPixels[8 * 16 + 2]);
    EXPECT_EQ(nullptr, list.GetBitmap(2));
    HBITMAP flat = ImageListImageToBitmap(&icons, 1);
    const std::vector<uint32_t> flatPixels = bmptest::ReadPixels(flat, &w, &h);
    DeleteObject(flat);
    ASSERT_EQ(16 * 16, int(flatPixels.size()));
    EXPECT_TRUE(nearTo(flatPixels[8 * 16 + 2], 0x008080)) << std::hex << flatPixels[8 * 16 + 2];
    EXPECT_EQ(0xFF0000u, flatPixels[8 * 16 + 12]);
    EXPECT_EQ(nullptr, ImageListImageToBitmap(&icons, 2));
    EXPECT_EQ(nullptr, ImageListImageToBitmap(nullptr, 0));
}

TEST(KOImageList, NewAndGrownStripsStartFilled)
{
    // Cells smaller than the cell size leave the rest of their place filled, never undefined:
    // teal in a strip without a key, the key colour in a keyed one.
    struct Case {
        const char* what;
        bool keyed;
        WORD fill;
    } cases[] = {{"no key: teal", false, kTeal}, {"keyed on magenta", true, 0xF81F}};
    for (const Case& c : cases) {
        CKOImageList list;
        ASSERT_TRUE(list.Create(4, 4, 1, 1));
        if (c.keyed)
            list.SetColorKey(RGB(255, 0, 255));
        for (int i = 0; i < 2; ++i) {  // the second cell grows the strip
            CKOMemBitmap small;
            MakeCell(small, 2, 2, rgb565::kRed);
            // Blue does not occur in the cell, so naming it as the background leaves the red
            // pixels as they are.
            ASSERT_EQ(i, list.AddSurface(&small, TRUE, RGB(0, 0, 255)));
        }
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(rgb565::kRed, CellPixel(list, i, 1, 1)) << c.what;
            // Pixel (3, 3) lies outside the 2 x 2 picture and shows the strip's fill. Cell 0 is
            // teal even in the keyed list, because Create made its place before the key was set;
            // cell 1's place came with the growth and has the key colour.
            EXPECT_EQ(i == 0 ? kTeal : c.fill, CellPixel(list, i, 3, 3)) << c.what << " cell " << i;
        }
    }
}

TEST(KOImageList, SizesBeyondASurfaceAreRefused)
{
    CKOImageList list;
    // 0x10000 cells of 0x10000 pixels make a width of 2 to the power of 32, which would wrap to 0
    // in 32 bits.
    EXPECT_FALSE(list.Create(0x10000, 4, 0x10000, 1));
    EXPECT_EQ(nullptr, list.GetStrip());
    EXPECT_FALSE(list.Create(0, 4, 1, 1));
    // This succeeds because no cells are asked for yet. The first add would need a strip of
    // 0x7FFFFFFF cells, so it is the add that fails: it returns -1 and the count stays 0.
    ASSERT_TRUE(list.Create(0x10000, 1, 0, 0x7FFFFFFF));
    CKOMemBitmap cell;
    MakeCell(cell, 1, 1, rgb565::kRed);
    EXPECT_EQ(-1, list.AddSurface(&cell, FALSE, 0));
    EXPECT_EQ(0, list.GetCount());
}

}  // namespace
