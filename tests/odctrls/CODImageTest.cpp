// The image object: cell layouts, keys and regions, draw modes, and both animations.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "BitmapUtil.h"
#include "CODImage.h"
#include "CWnd.h"
#include "GdiObjects.h"
#include "GifTestStream.h"
#include "PixelCanvas.h"
#include "TempFolder.h"

namespace {

// A 24-bit bitmap whose pixels pixel(x, y) gives; cells of the tests are told by colour.
template <class Pixel>
HBITMAP MakeBitmap(int width, int height, Pixel pixel)
{
    BYTE* bits = nullptr;
    HBITMAP bitmap = CreateTopDownDIBSection(width, height, 32, reinterpret_cast<void**>(&bits));
    DWORD* p = reinterpret_cast<DWORD*>(bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p[y * width + x] = PixelCanvas::Packed(pixel(x, y));
    return bitmap;
}

const COLORREF kMagenta = RGB(255, 0, 255);
const COLORREF kCellColours[] = {RGB(248, 0, 0), RGB(0, 248, 0), RGB(0, 0, 248), RGB(248, 248, 0)};

// Four 16 x 16 cells of one colour each, with a magenta corner at the bottom right of the strip.
struct Strip {
    Strip()
    {
        handle = MakeBitmap(64, 16, [](int x, int y) { return x == 63 && y == 15 ? kMagenta : kCellColours[x / 16]; });
        bitmap.Attach(handle);
    }
    HBITMAP handle;
    CBitmap bitmap;
};

TEST(CODImage, CellLayouts)
{
    Strip strip;
    CODImage image;
    ASSERT_TRUE(image.SetBitmap(&strip.bitmap, -1, 4, 2, 2, 100, FALSE));
    EXPECT_EQ(image.GetSize(), CSize(16, 16));
    RECT cell;
    image.GetCellRect(1, &cell);
    EXPECT_EQ(CRect(cell), CRect(32, 0, 48, 16));
    image.GetCellRect(5, &cell);  // a state beyond the image's is state 0
    EXPECT_EQ(CRect(cell), CRect(0, 0, 16, 16));

    CBitmap tall;
    tall.Attach(MakeBitmap(32, 48, [](int, int) { return RGB(10, 20, 30); }));
    ASSERT_TRUE(image.SetBitmap(&tall, -1, 0, 3, 2, 0, TRUE));
    EXPECT_EQ(image.GetSize(), CSize(16, 16));
    image.Tick();  // no owner: one step, frame 1
    image.GetCellRect(2, &cell);
    EXPECT_EQ(CRect(cell), CRect(16, 32, 32, 48));
}

TEST(CODImage, RefusedLoadsLeaveTheImageAsItWas)
{
    Strip strip;
    CODImage image;
    EXPECT_FALSE(image.SetBitmap(nullptr, -1, 1, 1, 1, 0, FALSE));
    EXPECT_FALSE(image.SetBitmap(&strip.bitmap, -1, 0, 1, 1, 0, FALSE));
    EXPECT_FALSE(image.SetBitmap(&strip.bitmap, -1, 1, 0, 1, 0, FALSE));
    EXPECT_FALSE(image.SetBitmap(&strip.bitmap, -1, 1, 1, 1, -1, FALSE));
    EXPECT_TRUE(image.IsEmpty());

    EXPECT_FALSE(image.LoadGIF("  no such picture.gif "));
    EXPECT_TRUE(image.IsEmpty());
    ASSERT_TRUE(image.SetBitmap(&strip.bitmap, -1, 4, 1, 1, 0, FALSE));
    EXPECT_FALSE(image.StartAnimation());  // one frame
    EXPECT_FALSE(image.IsAnimating());
    image.Release();
    image.Release();
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_EQ(image.GetKind(), 0);
}

TEST(CODImage, KeysAndRegions)
{
    Strip strip;
    CODImage image;
    ASSERT_TRUE(image.SetBitmap(&strip.bitmap, -1, 4, 4, 1, 0, FALSE));
    const RECT at = {10, 10, 26, 26};
    EXPECT_EQ(image.GetTransparentRegion(&at, 0), nullptr);

    // trans 3: the bottom-right pixel's magenta is the key.
    ASSERT_TRUE(image.SetBitmap(&strip.bitmap, 3, 4, 4, 1, 0, FALSE));
    PixelCanvas canvas(80, 20);
    const RECT last = {0, 0, 16, 16};
    image.Draw(canvas.Dc(), &last, 3);
    EXPECT_EQ(canvas.At(15, 15), RGB(255, 255, 255));
    EXPECT_TRUE(PixelCanvas::Near(canvas.At(14, 15), kCellColours[3]));

    // The opaque region covers the whole bitmap but its one keyed pixel.
    HRGN opaque = image.GetOpaqueRegion(&at, 0);
    ASSERT_NE(opaque, nullptr);
    EXPECT_TRUE(PtInRegion(opaque, 10, 10));
    EXPECT_TRUE(PtInRegion(opaque, 72, 24));
    EXPECT_FALSE(PtInRegion(opaque, 73, 25));
    DeleteObject(opaque);
}

TEST(CODImage, DrawModes)
{
    Strip strip;
    CODImage image;
    ASSERT_TRUE(image.SetBitmap(&strip.bitmap, -1, 4, 4, 1, 0, FALSE));
    PixelCanvas canvas(80, 80);

    // Tiled: the cell repeats over the rectangle and stops at its edge.
    image.SetDrawMode(1);
    const RECT tiled = {0, 0, 40, 20};
    image.Draw(canvas.Dc(), &tiled, 1);
    EXPECT_TRUE(PixelCanvas::Near(canvas.At(0, 0), kCellColours[1]));
    EXPECT_TRUE(PixelCanvas::Near(canvas.At(39, 19), kCellColours[1]));
    EXPECT_EQ(canvas.At(40, 0), RGB(255, 255, 255));

    // Stretched: never smaller than the cell.
    image.SetDrawMode(2);
    const RECT small = {0, 40, 4, 44};
    image.Draw(canvas.Dc(), &small, 2);
    EXPECT_TRUE(PixelCanvas::Near(canvas.At(15, 55), kCellColours[2]));
    EXPECT_EQ(canvas.At(16, 55), RGB(255, 255, 255));
}

TEST(CODImage, AnimationOnItsOwnThreadStopsAndJoins)
{
    CBitmap frames;
    frames.Attach(MakeBitmap(64, 16, [](int x, int) { return kCellColours[x / 16]; }));
    CODImage image;
    ASSERT_TRUE(image.SetBitmap(&frames, -1, 4, 1, 4, 5, FALSE));
    EXPECT_TRUE(image.SetUseOwnerTimer(FALSE));  // the previous setting; now the own thread
    ASSERT_TRUE(image.StartAnimation());
    EXPECT_FALSE(image.SetBitmap(&frames, -1, 4, 1, 4, 5, FALSE));  // refused while animating

    bool stepped = false;
    for (int i = 0; i < 200 && !stepped; ++i) {
        Sleep(10);
        stepped = image.GetFrame() != 0;
    }
    EXPECT_TRUE(stepped);
    EXPECT_TRUE(image.StopAnimation(TRUE));
    EXPECT_FALSE(image.IsAnimating());
    EXPECT_EQ(image.GetFrame(), 0);
    Sleep(30);
    EXPECT_EQ(image.GetFrame(), 0);  // the thread has ended

    // Released while animating: the thread is stopped first.
    ASSERT_TRUE(image.StartAnimation());
    image.Release();
    EXPECT_TRUE(image.IsEmpty());
}

TEST(CODImage, AnimationOnTheOwnersTimer)
{
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, nullptr, WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
    CBitmap frames;
    frames.Attach(MakeBitmap(32, 16, [](int x, int) { return kCellColours[x / 16]; }));
    CODImage image(&owner, 77, 1);
    ASSERT_TRUE(image.SetBitmap(&frames, -1, 2, 1, 2, 5, FALSE));
    ASSERT_TRUE(image.StartAnimation());
    MSG msg;
    bool ticked = false;
    const DWORD until = GetTickCount() + 2000;
    while (!ticked && GetTickCount() < until) {
        if (PeekMessageA(&msg, owner.m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE)) {
            ticked = msg.wParam == 77;
            if (ticked)
                image.Tick();
        } else {
            Sleep(5);
        }
    }
    EXPECT_TRUE(ticked);
    EXPECT_EQ(image.GetFrame(), 1);
    EXPECT_TRUE(image.StopAnimation(FALSE));
    owner.DestroyWindow();
}

TEST(CODImage, GifFramesDrawOverTheirBackground)
{
    // 8 x 8, background white: a red frame with no delay, then a green 4 x 4 square at (2, 2).
    const std::vector<uint8_t> palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    giftest::FrameSpec whole;
    whole.width = whole.height = 8;
    whole.indices.assign(64, 0);
    whole.control = true;
    whole.minCodeSize = 2;
    giftest::FrameSpec square;
    square.left = square.top = 2;
    square.width = square.height = 4;
    square.indices.assign(16, 1);
    square.control = true;
    square.delayCs = 7;
    square.minCodeSize = 2;
    giftest::Builder gif;
    gif.bytes.reserve(256);  // GCC 12 warns falsely on the first insert into an empty vector
    gif.Header("GIF89a", 8, 8, palette, 3).Frame(whole).Frame(square).Trailer();

    TempFolder folder;
    const std::string path = folder / "two frames.gif";
    ASSERT_TRUE(WriteFileText(path, std::string(gif.bytes.begin(), gif.bytes.end())));
    CODImage image;
    ASSERT_TRUE(image.LoadGIF((" " + path + " ").c_str()));
    ASSERT_EQ(image.GetKind(), 2);
    EXPECT_EQ(image.GetFrameCount(), 2);
    EXPECT_EQ(image.GetSize(), CSize(8, 8));

    PixelCanvas canvas(20, 20);
    const RECT at = {4, 4, 12, 12};
    image.Draw(canvas.Dc(), &at, 0);
    EXPECT_TRUE(PixelCanvas::Near(canvas.At(4, 4), RGB(255, 0, 0)));
    image.Tick();
    image.Draw(canvas.Dc(), &at, 0);
    EXPECT_TRUE(PixelCanvas::Near(canvas.At(4, 4), RGB(255, 255, 255)));
    EXPECT_TRUE(PixelCanvas::Near(canvas.At(7, 7), RGB(0, 255, 0)));
    image.Release();
    EXPECT_TRUE(image.IsEmpty());
}

}  // namespace
