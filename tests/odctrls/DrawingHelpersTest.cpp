// The drawing helpers: off-screen DCs copying back in place, the background snapshot taken
// once, and the palette DIB's layout, palette, pixels, rendering and .bmp file.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "CODBkSnapshot.h"
#include "CODDib.h"
#include "CODMemDC.h"
#include "CODOffscreenDC.h"
#include "PixelCanvas.h"
#include "TempFolder.h"
#include "TestColours.h"

namespace {

// The copy back happens in the destructor, so the inner block marks the point before which the
// target must stay untouched and after which it must show the drawing.
TEST(CODMemDC, DrawsInTargetCoordinatesAndCopiesBackItsRectangle)
{
    PixelCanvas canvas(40, 40);
    {
        const RECT area = {10, 10, 30, 30};
        // TRUE first copies the target's pixels in. Without them, the undrawn part of the
        // rectangle would overwrite the target with whatever the new bitmap held.
        CODMemDC memory(canvas.Dc(), &area, TRUE);
        memory.FillSolidRect(12, 12, 4, 4, colorref::kRed);
        memory.FillSolidRect(0, 0, 40, 2, colorref::kBlue);  // outside the rectangle: never reaches the target
        EXPECT_EQ(canvas.At(13, 13), colorref::kWhite) << "nothing reaches the target before the end";
    }
    EXPECT_EQ(canvas.At(13, 13), colorref::kRed);
    EXPECT_EQ(canvas.At(25, 25), colorref::kWhite) << "the copied background goes back unchanged";
    EXPECT_EQ(canvas.At(0, 0), colorref::kWhite);
}

// The clip box (5, 6) to (25, 26) becomes the rectangle, and its corner the window origin, so that
// drawing code can go on using the target's coordinates.
TEST(CODMemDC, WithoutRectangleCoversTheClipBox)
{
    PixelCanvas canvas(40, 40);
    canvas.Dc()->IntersectClipRect(5, 6, 25, 26);
    CODMemDC memory(canvas.Dc());
    EXPECT_EQ(CRect(memory.GetRect()), CRect(5, 6, 25, 26));
    EXPECT_EQ(memory.GetWindowOrg(), CPoint(5, 6));
}

TEST(CODMemDC, OnAPrintingDCDrawsStraightThroughAndLeavesItsContexts)
{
    PixelCanvas canvas(40, 40);
    CDC printer;
    // Two CDC objects now hold the same handle, and the canvas still owns it.
    printer.Attach(canvas.Hdc());
    printer.m_bPrinting = TRUE;
    {
        CODMemDC memory(&printer, nullptr, FALSE);
        EXPECT_TRUE(memory.IsPrinting());
        // On a printing DC no bitmap comes between: the handle is the target's own, and the red
        // shows at once instead of at the end.
        EXPECT_EQ(memory.GetSafeHdc(), canvas.Hdc());
        memory.FillSolidRect(1, 1, 2, 2, colorref::kRed);
        EXPECT_EQ(canvas.At(1, 1), colorref::kRed);
    }
    EXPECT_EQ(GetObjectType(canvas.Hdc()), DWORD(OBJ_MEMDC)) << "the printer's DC is not deleted";
    // The CDC destructor deletes an attached DC, so the handle is released before it runs and
    // stays with the canvas.
    printer.Detach();
}

// Unlike CODMemDC, drawing here is local to the rectangle: local (0, 0) is target (10, 10), so
// target (11, 11) is local (1, 1) and red. The right and bottom edges are exclusive, so (30, 30)
// stays white.
TEST(CODOffscreenDC, DrawsLocallyAndCopiesAtEnd)
{
    PixelCanvas canvas(40, 40);
    CODOffscreenDC offscreen;
    offscreen.Begin(canvas.Dc(), RECT{10, 10, 30, 30});
    EXPECT_TRUE(offscreen.IsBegun());
    offscreen.FillSolidRect(0, 0, 20, 20, colorref::kBlue);
    offscreen.FillSolidRect(0, 0, 4, 4, colorref::kRed);
    offscreen.End(TRUE);
    EXPECT_FALSE(offscreen.IsBegun());
    EXPECT_EQ(canvas.At(11, 11), colorref::kRed);
    EXPECT_EQ(canvas.At(20, 20), colorref::kBlue);
    EXPECT_EQ(canvas.At(30, 30), colorref::kWhite);

    // The target is wiped so that a second copy, if one were made, would bring the red back.
    canvas.Dc()->FillSolidRect(10, 10, 20, 20, colorref::kWhite);
    offscreen.End(TRUE);  // a second end has nothing to copy
    EXPECT_EQ(canvas.At(11, 11), colorref::kWhite);
}

TEST(CODOffscreenDC, EndWithoutBlitLeavesTargetAndDestructorCopies)
{
    PixelCanvas canvas(40, 40);
    {
        CODOffscreenDC offscreen;
        offscreen.Begin(canvas.Dc(), RECT{0, 0, 10, 10});
        offscreen.FillSolidRect(0, 0, 10, 10, colorref::kRed);
        // Ending without a copy also drops the drawing, so the destructor has nothing left to
        // write.
        offscreen.End(FALSE);
    }
    EXPECT_EQ(canvas.At(5, 5), colorref::kWhite);
    {
        CODOffscreenDC offscreen;
        offscreen.Begin(canvas.Dc(), RECT{0, 0, 10, 10});
        offscreen.Begin(canvas.Dc(), RECT{20, 20, 40, 40});  // already begun: ignored
        // The first rectangle stays in force, so the destructor copies this to (0, 0) and leaves
        // (25, 25) alone.
        offscreen.FillSolidRect(0, 0, 10, 10, colorref::kRed);
    }
    EXPECT_EQ(canvas.At(5, 5), colorref::kRed);
    EXPECT_EQ(canvas.At(25, 25), colorref::kWhite);
}

TEST(CODOffscreenDC, CopyFromTargetAndLocalCoordinates)
{
    PixelCanvas canvas(40, 40);
    canvas.Dc()->FillSolidRect(12, 14, 2, 2, colorref::kBlue);
    CODOffscreenDC offscreen;
    offscreen.Begin(canvas.Dc(), RECT{10, 10, 30, 30});
    offscreen.CopyFromTarget();
    // The blue was drawn at target (12, 14); less the corner (10, 10) that is local (2, 4).
    EXPECT_EQ(offscreen.GetPixel(2, 4), colorref::kBlue);
    EXPECT_EQ(offscreen.GetPixel(5, 5), colorref::kWhite);
    EXPECT_EQ(CRect(offscreen.ToLocal(RECT{15, 20, 25, 30})), CRect(5, 10, 15, 20));
    EXPECT_EQ(CPoint(offscreen.ToLocal(10, 11)), CPoint(0, 1));
    // Moving the rectangle changes where End copies to but not the pixels held, so local (2, 4)
    // now lands on target (2, 4) instead of (12, 14).
    offscreen.SetRect(0, 0, 20, 20);
    offscreen.End(TRUE);
    EXPECT_EQ(canvas.At(2, 4), colorref::kBlue) << "copied to the moved rectangle";
}

TEST(CODBkSnapshot, CapturesOnceUntilClearedOrCapturedAgain)
{
    PixelCanvas parent(20, 20), control(20, 20);
    parent.Dc()->FillSolidRect(0, 0, 20, 20, colorref::kBlue);
    const RECT area = {0, 0, 10, 10};
    const POINT from = {5, 5};
    CODBkSnapshot snapshot;
    EXPECT_FALSE(snapshot.Draw(nullptr, parent.Dc(), &area, &from));
    EXPECT_FALSE(snapshot.Capture(nullptr, &area, &from));
    // No Capture came before: the first Draw with both DCs takes the snapshot itself and then
    // paints it.
    ASSERT_TRUE(snapshot.Draw(control.Dc(), parent.Dc(), &area, &from));
    EXPECT_TRUE(snapshot.IsCaptured());
    EXPECT_TRUE(PixelCanvas::Near(control.At(9, 9), colorref::kBlue));
    EXPECT_EQ(control.At(10, 10), colorref::kWhite);

    // The parent turns red while the snapshot holds blue. Red appears after Clear, because the
    // next Draw captures afresh.
    parent.Dc()->FillSolidRect(0, 0, 20, 20, colorref::kRed);
    snapshot.Draw(control.Dc(), parent.Dc(), &area, &from);
    EXPECT_TRUE(PixelCanvas::Near(control.At(3, 3), colorref::kBlue)) << "the first snapshot stays";
    snapshot.Clear();
    EXPECT_FALSE(snapshot.IsCaptured());
    snapshot.Draw(control.Dc(), parent.Dc(), &area, &from);
    EXPECT_TRUE(PixelCanvas::Near(control.At(3, 3), colorref::kRed));
}

// Rows are padded to whole 4-byte units: 10 pixels of 24 bits are 240 bits and need 32 bytes, 33
// pixels of 1 bit need 8. The 24-bit format has no palette.
TEST(CODDib, StrideAndPaletteByBitCount)
{
    struct Case {
        int width, height;
        WORD bits;
        int stride, entries;
    } cases[] = {
        {10, 4, 8, 12, 256}, {10, 4, 1, 4, 2}, {10, 4, 24, 32, 0}, {33, 2, 1, 8, 2}, {7, 3, 4, 4, 16}, {9, 3, 4, 8, 16},
    };
    for (const Case& c : cases) {
        CODDib dib;
        ASSERT_NE(dib.Create(c.width, c.height, c.bits), nullptr) << c.width << "x" << c.bits;
        EXPECT_EQ(dib.GetStride(), c.stride) << c.width << "x" << c.bits;
        EXPECT_EQ(dib.GetPaletteEntryCount(), c.entries) << c.width << "x" << c.bits;
        // The block is a 40-byte header, 4 bytes for each palette entry, then the rows: 10 x 4 at
        // 8 bits gives 40 + 1024 + 48 = 1112.
        EXPECT_EQ(dib.GetTotalSize(), DWORD(40 + 4 * c.entries + c.stride * c.height));
        EXPECT_EQ(dib.GetBits(), dib.Create(c.width, c.height, c.bits) + 40 + 4 * c.entries);
    }
    CODDib dib;
    EXPECT_EQ(dib.Create(0, 4, 8), nullptr);
    EXPECT_EQ(dib.GetBits(), nullptr);
}

TEST(CODDib, TintAndGreyPalette)
{
    struct Case {
        UINT percent;
        // RGBQUAD stores blue first, so half way from black to RGB(200, 100, 50) reads 25, 50,
        // 100. A percentage of 250 counts as 100.
        RGBQUAD expected;  // black moved toward RGB(200, 100, 50)
    } cases[] = {{0, {0, 0, 0, 0}}, {50, {25, 50, 100, 0}}, {100, {50, 100, 200, 0}}, {250, {50, 100, 200, 0}}};
    for (const Case& c : cases) {
        CODDib dib;
        dib.Create(4, 4, 1);
        dib.SetPaletteEntry(0, 0, 0, 0);
        dib.SetPaletteEntry(1, 255, 255, 255);
        dib.Tint(RGB(200, 100, 50), c.percent);
        const RGBQUAD got = dib.GetPalette()[0];
        EXPECT_EQ(std::memcmp(&got, &c.expected, 4), 0) << c.percent;
    }
    CODDib dib;
    dib.Create(4, 4, 4);
    dib.MakeGreyPalette();
    EXPECT_EQ(dib.GetPalette()[0].rgbRed, 0);
    // The grey level is the index itself and is not spread over the range: entry 7 is 7, while the
    // last entry is 255.
    EXPECT_EQ(dib.GetPalette()[7].rgbGreen, 7);
    EXPECT_EQ(dib.GetPalette()[15].rgbBlue, 255);
    dib.SetPaletteEntry(16, 1, 2, 3);  // beyond the palette: ignored
    const RGBQUAD quad = CODDib::RGBToQuad(RGB(1, 2, 3));
    EXPECT_EQ(quad.rgbRed, 1);
    EXPECT_EQ(quad.rgbBlue, 3);
}

TEST(CODDib, SetPixelSetsOnlyThatPixelsBitsCountedFromTheTop)
{
    // At 1 bit, x 9 falls in byte 1 at the second bit from the left, 0x40. At 4 bits an even x
    // takes the high half of the byte and an odd x the low half, so x 9 gives 0x05 in byte 4. The
    // value 3 at 1 bit still sets one bit.
    struct Case {
        WORD bits;
        int x;
        BYTE value;
        int byte;       // within the top row
        BYTE expected;  // that byte after a fill of 0
    } cases[] = {
        {1, 0, 1, 0, 0x80},   {1, 9, 1, 1, 0x40},   {1, 3, 3, 0, 0x10},
        {4, 0, 0xA, 0, 0xA0}, {4, 9, 0x5, 4, 0x05}, {8, 9, 0x77, 9, 0x77},
    };
    for (const Case& c : cases) {
        CODDib dib;
        dib.Create(10, 3, c.bits);
        dib.Fill(0);
        dib.SetPixel(c.x, 0, c.value);
        // Rows are stored bottom first, so the top one of three starts two strides into the block.
        const BYTE* top = dib.GetBits() + 2 * dib.GetStride();
        for (int i = 0; i < dib.GetStride(); ++i)
            EXPECT_EQ(top[i], i == c.byte ? c.expected : 0) << c.bits << " bits, x " << c.x << ", byte " << i;
        for (int i = 0; i < 2 * dib.GetStride(); ++i) EXPECT_EQ(dib.GetBits()[i], 0) << "the lower rows stay";
    }
    CODDib dib;
    dib.Create(10, 3, 1);
    dib.Fill(0xFF);
    dib.SetPixel(2, 1, 0);
    // Pixel 2 is bit 0x20, and 0xFF without it is 0xDF. Row 1 of 3 is the middle one, one stride
    // in from either end.
    EXPECT_EQ(dib.GetBits()[dib.GetStride()], 0xDF) << "clears a bit too";
    // Points just outside the four edges must be ignored; the scan of the whole block below would
    // show a stray write.
    for (const POINT p : {POINT{-1, 0}, POINT{10, 0}, POINT{0, 3}, POINT{0, -1}}) dib.SetPixel(p.x, p.y, 0);
    for (int i = 0; i < 3 * dib.GetStride(); ++i) EXPECT_EQ(dib.GetBits()[i], i == dib.GetStride() ? 0xDF : 0xFF);
}

TEST(CODDib, RenderShowsThePaletteColoursTopRowFirst)
{
    CODDib dib;
    dib.Create(4, 2, 8);
    dib.MakeGreyPalette();
    dib.SetPaletteEntry(1, 255, 0, 0);
    dib.SetPaletteEntry(2, 0, 0, 255);
    dib.Fill(1);
    dib.SetPixel(3, 0, 2);
    PixelCanvas canvas(10, 10);
    dib.Render(canvas.Hdc(), 2, 3);
    EXPECT_EQ(canvas.At(2, 3), colorref::kRed);
    // Pixel (3, 0) drawn from (2, 3) lands at (5, 3). The picture is 4 wide, so x 6 is already
    // outside.
    EXPECT_EQ(canvas.At(5, 3), colorref::kBlue);
    EXPECT_EQ(canvas.At(5, 4), colorref::kRed);
    EXPECT_EQ(canvas.At(6, 3), colorref::kWhite);
    dib.SetPixel(0, 0, 2);
    dib.SetPaletteEntry(2, 0, 255, 0);  // the section keeps the palette of the first render
    dib.Render(canvas.Hdc(), 2, 3);
    // Green would mean that the palette was read again, red that the pixels were not; blue is the
    // new index with the old colour.
    EXPECT_EQ(canvas.At(2, 3), colorref::kBlue) << "pixels are copied at every render";
}

TEST(CODDib, SaveBmpWritesHeaderAndBlockAndKeepsAnOldFileOnFailure)
{
    TempFolder folder;
    CODDib dib;
    EXPECT_FALSE(dib.SaveBmp((folder / "none.bmp").c_str())) << "no block";
    dib.Create(5, 3, 4);
    dib.MakeGreyPalette();
    dib.Fill(0x3C);
    const std::string path = folder / "saved.bmp";
    ASSERT_TRUE(dib.SaveBmp(path.c_str()));
    const std::string bytes = ReadFileText(path);
    // 5 pixels of 4 bits take a 4-byte row, so the block is 40 + 64 + 12 = 116 bytes, and the
    // 14-byte file header makes it 130.
    ASSERT_EQ(bytes.size(), size_t(dib.GetTotalSize() + 14));
    BITMAPFILEHEADER file;
    // The header is copied out because the string's bytes need not be aligned for the structure.
    std::memcpy(&file, bytes.data(), 14);
    EXPECT_EQ(file.bfType, 0x4D42);
    EXPECT_EQ(file.bfSize, dib.GetTotalSize() + 14);
    EXPECT_EQ(file.bfOffBits, DWORD(14 + 40 + 64));
    EXPECT_EQ(std::memcmp(bytes.data() + 14 + 40 + 64, dib.GetBits(), 3 * dib.GetStride()), 0);
    HBITMAP loaded = HBITMAP(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(loaded, nullptr) << "a file the system reads";
    BITMAP info;
    GetObjectA(loaded, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 5);
    DeleteObject(loaded);

    EXPECT_FALSE(dib.SaveBmp(""));
    EXPECT_FALSE(dib.SaveBmp((folder / "missing\\x.bmp").c_str()));
    const std::string locked = folder / "locked.bmp";
    ASSERT_TRUE(WriteFileText(locked, "old"));
    SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(dib.SaveBmp(locked.c_str()));
    // A failed save must leave the old contents whole and not an emptied file.
    EXPECT_EQ(ReadFileText(locked), "old");
    // Windows refuses to delete a read-only file, so the attribute comes off again before the
    // folder is cleared.
    SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
