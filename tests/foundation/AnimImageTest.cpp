// CAnimImage on GIF streams built in memory: composition with the disposal methods, keying,
// the animation clock (through the replaceable tick count), placement and the shared bitmap.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "AnimImage.h"
#include "BitmapUtil.h"
#include "Clock.h"
#include "GdiHandles.h"
#include "GifTestStream.h"
#include "TempFolder.h"
#include "TestColours.h"
#include "WholeFile.h"

namespace {

using giftest::Builder;
using giftest::FrameSpec;

// Colours exact in RGB565: red, green, blue, white.
const std::vector<uint8_t> kRgb = {248, 0, 0, 0, 252, 0, 0, 0, 248, 248, 252, 248};
// White is the fourth colour of kRgb. It is also the default background of Gif, so uncovered areas
// show as W in the expected pictures.
constexpr uint8_t kWhiteIndex = 3;

// Describes a frame filled with one palette index. delayCs counts hundredths of a second, so the
// default 10 means 100 ms. In disposal, 2 restores the area to the background and 3 restores what
// was there before the frame.
FrameSpec Solid(uint16_t left, uint16_t top, uint16_t width, uint16_t height, uint8_t index, uint8_t disposal = 0,
                uint16_t delayCs = 10)
{
    FrameSpec f;
    f.left = left;
    f.top = top;
    f.width = width;
    f.height = height;
    // The cast makes the product a size_t; two uint16_t values would otherwise be multiplied as
    // int, which large sizes can overflow.
    f.indices.assign(size_t(width) * height, index);
    f.control = true;
    f.disposal = disposal;
    f.delayCs = delayCs;
    // Two bits are enough for the indices 0 to 3 of the four-colour palette.
    f.minCodeSize = 2;
    return f;
}

// Writes a complete stream in the order the format asks for: header with the global palette, the
// frames, then the trailer.
std::vector<uint8_t> Gif(uint16_t width, uint16_t height, const std::vector<FrameSpec>& frames,
                         uint8_t background = kWhiteIndex)
{
    Builder b;
    b.Header("GIF89a", width, height, kRgb, background);
    for (const FrameSpec& f : frames) b.Frame(f);
    b.Trailer();
    return b.bytes;
}

// The RGB565 pixels of a 16-bit DIB section, top row first.
std::vector<WORD> Pixels(HBITMAP section)
{
    // GetObject fills a whole DIBSECTION only for a DIB section. A null handle, another kind of
    // bitmap or another depth gives an empty vector, which then fails the comparison with a
    // picture that has pixels.
    DIBSECTION ds;
    if (!section || ::GetObject(section, sizeof(ds), &ds) != sizeof(ds) || ds.dsBm.bmBitsPixel != 16)
        return {};
    std::vector<WORD> out;
    // Rows are taken in memory order without a flip, so the section has to be top-down. The step
    // is bmWidthBytes because rows are padded to 4 bytes: 3 pixels fill 6 bytes of an 8-byte row.
    for (int y = 0; y < ds.dsBm.bmHeight; ++y) {
        const WORD* row = reinterpret_cast<const WORD*>(static_cast<BYTE*>(ds.dsBm.bmBits) + y * ds.dsBm.bmWidthBytes);
        out.insert(out.end(), row, row + ds.dsBm.bmWidth);
    }
    return out;
}

// A picture of width x height given as one letter per pixel: R, G, B, W, and 0 for black.
std::vector<WORD> Picture(const std::string& letters)
{
    std::vector<WORD> out;
    for (char c : letters) {
        // Other characters add no pixel, so spaces can separate the rows: "GB GB" gives four
        // pixels.
        switch (c) {
        case 'R': out.push_back(rgb565::kRed); break;
        case 'G': out.push_back(rgb565::kGreen); break;
        case 'B': out.push_back(rgb565::kBlue); break;
        case 'W': out.push_back(rgb565::kWhite); break;
        case '0': out.push_back(0); break;
        default: break;
        }
    }
    return out;
}

// The bitmap from RenderFrame belongs to the caller. GdiObject holds it until its pixels are
// copied; a null result ends up as an empty vector.
std::vector<WORD> RenderedFrame(CAnimImage& anim, int index, int frame)
{
    GdiObject<HBITMAP> bitmap(anim.RenderFrame(index, frame));
    return Pixels(bitmap.Get());
}

// A tick count that the test sets, installed for the scope of one test.
DWORD g_tick = 0;
DWORD TestTick() { return g_tick; }

// Puts TestTick in place of the tick count for the object's lifetime, so a test moves time by
// writing g_tick. Create it before loading an animation, because the load takes its starting tick
// from this clock.
class TestClock {
public:
    explicit TestClock(DWORD start)
    {
        g_tick = start;
        // Starting from the readings in effect changes the tick count alone and keeps the others
        // as they are.
        ClockReadings readings = Clock();
        readings.tickCount = TestTick;
        // SetClock returns the readings it replaces, which the destructor puts back so that later
        // tests do not see the fixed time.
        previous = SetClock(readings);
    }
    ~TestClock() { SetClock(previous); }

private:
    ClockReadings previous;
};

}  // namespace

TEST(AnimImage, DisposalMethodsComposeAsAViewerDoes)
{
    struct Case {
        const char* what;
        std::vector<FrameSpec> frames;
        int frame;
        const char* picture;  // 4 x 3
    };
    // A disposal method takes effect when the next frame is composed, not in the frame that
    // carries it. In the second case frame 0's red square turns white before the green pixel is
    // drawn at 3, 2. In the fourth, green frame 1 is undone, so blue frame 2 lies on plain red. In
    // the last, frame 2 of two frames is frame 0 again.
    const Case cases[] = {
        {"frame 0 drawn over the background", {Solid(0, 0, 2, 2, 0, 2), Solid(3, 2, 1, 1, 1)}, 0, "RRWW RRWW WWWW"},
        {"restore to background clears frame 0's area",
         {Solid(0, 0, 2, 2, 0, 2), Solid(3, 2, 1, 1, 1)},
         1,
         "WWWW WWWW WWWG"},
        {"restore to previous: frame 1 over frame 0",
         {Solid(0, 0, 4, 3, 0), Solid(1, 1, 2, 1, 1, 3), Solid(0, 0, 1, 1, 2)},
         1,
         "RRRR RGGR RRRR"},
        {"restore to previous: frame 2 without a trace of frame 1",
         {Solid(0, 0, 4, 3, 0), Solid(1, 1, 2, 1, 1, 3), Solid(0, 0, 1, 1, 2)},
         2,
         "BRRR RRRR RRRR"},
        {"leave in place keeps the frames before", {Solid(0, 0, 4, 3, 0), Solid(3, 0, 1, 3, 2)}, 1, "RRRB RRRB RRRB"},
        {"frames past the last wrap to the start", {Solid(0, 0, 4, 3, 0), Solid(3, 0, 1, 3, 2)}, 2, "RRRR RRRR RRRR"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> gif = Gif(4, 3, c.frames);
        CAnimImage anim;
        ASSERT_TRUE(anim.LoadFromMemory(gif.data(), int(gif.size()), 1)) << c.what;
        EXPECT_EQ(Picture(c.picture), RenderedFrame(anim, 0, c.frame)) << c.what;
    }
}

TEST(AnimImage, TransparentFirstFrameKeysUnlessItsColourIsTheBackground)
{
    struct Case {
        const char* what;
        uint8_t transparentIndex;
        const char* picture;  // 3 x 1: the frame's middle pixel is transparent
    };
    // Keyed, the key pixels are skipped and the fresh bitmap's black stays.
    const Case cases[] = {
        {"transparent colour = background: drawn opaque", kWhiteIndex, "RWR"},
        {"transparent colour blue: drawn keyed on blue", 2, "R0R"},
    };
    for (const Case& c : cases) {
        FrameSpec f = Solid(0, 0, 3, 1, 0);
        // The row becomes red, transparent, red, and only the middle pixel differs between the two
        // cases.
        f.indices[1] = c.transparentIndex;
        f.transparent = true;
        f.transparentIndex = c.transparentIndex;
        const std::vector<uint8_t> gif = Gif(3, 1, {f});
        CAnimImage anim;
        ASSERT_TRUE(anim.LoadFromMemory(gif.data(), int(gif.size()), 1)) << c.what;
        EXPECT_EQ(Picture(c.picture), RenderedFrame(anim, 0, 0)) << c.what;
    }
}

TEST(AnimImage, RecordsReadTheWayTheGameReadsThem)
{
    // The delays 7 and 25 are hundredths of a second and are expected as 70 and 250 ms in the
    // records.
    const std::vector<uint8_t> gif = Gif(5, 4, {Solid(0, 0, 5, 4, 0, 0, 7), Solid(1, 1, 2, 2, 1, 0, 25)});
    CAnimImage anim;
    ASSERT_TRUE(anim.LoadFromMemory(gif.data(), int(gif.size()), 1));
    EXPECT_EQ(5, anim.GetWidth());
    EXPECT_EQ(4, anim.GetHeight());
    ASSERT_EQ(1, anim.GetImageCount());
    const AnimImageRecord* image = anim.GetImage(0);
    ASSERT_TRUE(image);
    EXPECT_EQ(5, image->width);
    EXPECT_EQ(4, image->height);
    EXPECT_EQ(rgb565::kWhite, image->background565);
    EXPECT_EQ(kWhiteIndex, image->globalInfo);
    // The 12 bytes of kRgb make four entries, converted to RGB565; entry 1 is green.
    ASSERT_EQ(4, image->globalCount);
    EXPECT_EQ(rgb565::kGreen, image->globalPalette[1]);
    // The count in the image record and the count of its frame list have to agree.
    ASSERT_EQ(2, image->frameCount);
    ASSERT_EQ(2, image->frames.count);
    EXPECT_EQ(70u, image->frames.items[0]->delay);
    EXPECT_EQ(250u, image->frames.items[1]->delay);
    EXPECT_EQ(1u, image->frames.items[1]->left);
    EXPECT_EQ(2u, image->frames.items[1]->width);
    EXPECT_FALSE(image->frames.items[1]->palette);  // converted, or never there
    EXPECT_EQ(2, anim.GetFrameCount(0));
    // One past the end and -1 are both refused, with a null record, a count of 0 or a null bitmap.
    EXPECT_FALSE(anim.GetImage(1));
    EXPECT_FALSE(anim.GetImage(-1));
    EXPECT_EQ(0, anim.GetFrameCount(1));
    EXPECT_FALSE(anim.RenderFrame(0, -1));
    EXPECT_FALSE(anim.RenderFrame(1, 0));
}

TEST(AnimImage, LocalPaletteOfAFrameIsUsed)
{
    FrameSpec f = Solid(0, 0, 2, 1, 0);
    // With the global palette these two indices would show red and green, so the expected "BW"
    // proves that the frame's own palette was used.
    f.indices = {0, 1};
    f.localRgb = {0, 0, 248, 248, 252, 248};  // blue, white
    const std::vector<uint8_t> gif = Gif(2, 1, {f});
    CAnimImage anim;
    ASSERT_TRUE(anim.LoadFromMemory(gif.data(), int(gif.size()), 1));
    const AnimFrameRecord* frame = anim.GetImage(0)->frames.items[0];
    // The six bytes of localRgb make two entries. The count stays in the record although the
    // palette pointer is null after loading.
    EXPECT_EQ(2u, frame->localEntries);
    EXPECT_FALSE(frame->palette);
    EXPECT_EQ(Picture("BW"), RenderedFrame(anim, 0, 0));
}

TEST(AnimImage, FrameChangesOnceMoreThanItsDelayHasPassed)
{
    struct Case {
        const char* what;
        DWORD loaded, later;
        int frame;
    };
    // The step needs strictly more than the delay: 1100 - 1000 = 100 keeps frame 0, and 101 moves
    // on. 0xFFFFFFC0 lies 64 ticks before the wrap, so 0x25 (37) is 101 ms later and 0x24 (36)
    // exactly 100. This works only if the difference is taken in unsigned arithmetic.
    const Case cases[] = {
        {"at once", 1000, 1000, 0},
        {"exactly 100 ms later", 1000, 1100, 0},
        {"101 ms later", 1000, 1101, 1},
        {"across the tick count's wrap", 0xFFFFFFC0u, 0x25u, 1},
        {"across the wrap, exactly 100 ms", 0xFFFFFFC0u, 0x24u, 0},
    };
    const std::vector<uint8_t> gif = Gif(2, 1, {Solid(0, 0, 2, 1, 0, 0, 10), Solid(0, 0, 2, 1, 1, 0, 10)});
    for (const Case& c : cases) {
        // The clock is set before the load, which makes c.loaded the start of frame 0. It is
        // declared in the loop so that each case starts afresh.
        TestClock clock(c.loaded);
        CAnimImage anim;
        ASSERT_TRUE(anim.LoadFromMemory(gif.data(), int(gif.size()), 1)) << c.what;
        g_tick = c.later;
        // Render moves the animation on as well as drawing it, so currentFrame is read only after
        // this call.
        GdiObject<HBITMAP> step(anim.Render());
        EXPECT_EQ(c.frame, anim.GetImage(0)->currentFrame) << c.what;
        EXPECT_EQ(Picture(c.frame ? "GG" : "RR"), Pixels(step.Get())) << c.what;
    }
}

TEST(AnimImage, AnimationStepsWrapAndRenderFrameLeavesTheClockRunning)
{
    TestClock clock(5000);
    const std::vector<uint8_t> gif = Gif(1, 1, {Solid(0, 0, 1, 1, 0, 0, 0), Solid(0, 0, 1, 1, 1, 0, 0)});
    CAnimImage anim;
    ASSERT_TRUE(anim.LoadFromMemory(gif.data(), int(gif.size()), 1));
    // A frame without a delay gets the library's 50 ms.
    ASSERT_EQ(50u, anim.GetImage(0)->frames.items[0]->delay);
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        // 51 ms is the smallest step that passes the 50 ms delay, so each Render moves on by one
        // frame: 1, back to 0, then 1.
        g_tick += 51;
        GdiObject<HBITMAP> step(anim.Render());
        seen.push_back(anim.GetImage(0)->currentFrame);
    }
    EXPECT_EQ((std::vector<int>{1, 0, 1}), seen);
    // Asking for a given frame must not touch the running animation: lastTick still holds the tick
    // stamped by the last Render.
    EXPECT_EQ(Picture("G"), RenderedFrame(anim, 0, 1));
    EXPECT_EQ(g_tick, anim.GetImage(0)->lastTick);
}

TEST(AnimImage, ImagesNarrowerThanTheCanvasStayInsideTheirBuffers)
{
    TestClock clock(100);
    const std::vector<uint8_t> canvasGif = Gif(6, 3, {Solid(0, 0, 6, 3, 0)});
    // A 2 x 2 image whose only frame reaches past it to the right and below.
    const std::vector<uint8_t> small = Gif(2, 2, {Solid(1, 0, 3, 3, 2)}, 1);
    CAnimImage anim;
    ASSERT_TRUE(anim.LoadFromMemory(canvasGif.data(), int(canvasGif.size()), 1));
    // The small image is placed with its top-left corner at x 3, y 1 of the canvas.
    ASSERT_TRUE(anim.AddFromMemory(small.data(), int(small.size()), 3, 1, 1));
    ASSERT_TRUE(anim.AddFromMemory(small.data(), int(small.size()), 5, 2, 1));  // past the canvas' corner
    ASSERT_EQ(3, anim.GetImageCount());
    EXPECT_EQ(6, anim.GetWidth());  // adding keeps the canvas size
    // The 3 x 3 blue frame starts at column 1 of a 2 x 2 image, so only column 1 of both rows is
    // blue and column 0 keeps the green background.
    EXPECT_EQ(Picture("GB GB"), RenderedFrame(anim, 1, 0));
    GdiObject<HBITMAP> canvas(anim.Render());
    // The image at 3, 1 covers columns 3 and 4 of the lower two rows with green and blue. Of the
    // image at 5, 2 only the top-left pixel lies on the canvas, which gives the green at the end
    // of the last row.
    EXPECT_EQ(Picture("RRRRRR RRRGBR RRRGBG"), Pixels(canvas.Get()));
}

TEST(AnimImage, ImagesAreInsertedWhereAskedAndRemovedByIndex)
{
    CAnimImage anim;
    // Adding images does not change the canvas, so the size is set up front and can be checked
    // again after the images are gone.
    anim.SetSize(8, 8);
    // The width serves as a label, so the order of the images can be read back from their records.
    // Index -1 stands for AddFromMemory, which appends; other values go to InsertFromMemory.
    auto add = [&](int index, uint16_t width) {
        const std::vector<uint8_t> gif = Gif(width, 1, {Solid(0, 0, width, 1, 0)});
        return index == -1 ? anim.AddFromMemory(gif.data(), int(gif.size()), 0, 0, 1)
                           : anim.InsertFromMemory(index, gif.data(), int(gif.size()), 0, 0, 1);
    };
    auto widths = [&] {
        std::vector<int> w;
        for (int i = 0; i < anim.GetImageCount(); ++i) w.push_back(anim.GetImage(i)->width);
        return w;
    };
    ASSERT_TRUE(add(-1, 1));
    ASSERT_TRUE(add(-1, 2));
    ASSERT_TRUE(add(0, 3));   // front
    ASSERT_TRUE(add(1, 4));   // before the record at 1
    ASSERT_TRUE(add(99, 5));  // past the end: appended
    // Step by step: 1, 2; then 3, 1, 2; then 3, 4, 1, 2; then 5 at the end.
    EXPECT_EQ((std::vector<int>{3, 4, 1, 2, 5}), widths());
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(add(-1, 6));  // the array grows past its first ten
    EXPECT_EQ(15, anim.GetImageCount());
    // With 15 images the last valid index is 14. Neither refused call may remove anything.
    EXPECT_FALSE(anim.RemoveImage(15));
    EXPECT_FALSE(anim.RemoveImage(-1));
    // This takes out the image of width 4, so the one of width 1 moves up to index 1.
    EXPECT_TRUE(anim.RemoveImage(1));
    EXPECT_EQ(3, anim.GetImage(0)->width);
    EXPECT_EQ(1, anim.GetImage(1)->width);
    // RemoveAllImages drops the images but keeps the canvas size, while Clear resets the size to 0
    // too.
    EXPECT_TRUE(anim.RemoveAllImages());
    EXPECT_EQ(0, anim.GetImageCount());
    EXPECT_EQ(8, anim.GetWidth());
    anim.Clear();
    EXPECT_EQ(0, anim.GetWidth());
}

TEST(AnimImage, DataThatIsNoGifIsRefused)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    };
    const std::vector<uint8_t> good = Gif(2, 2, {Solid(0, 0, 2, 2, 0)});
    // Signature and screen descriptor take 6 + 7 = 13 bytes, so a stream cut after 9 ends three
    // bytes into the descriptor.
    const Case cases[] = {
        {"empty", {}},
        {"a PNG signature", {0x89, 'P', 'N', 'G', 13, 10, 26, 10}},
        {"only the signature", {'G', 'I', 'F', '8', '9', 'a'}},
        {"cut inside the screen descriptor", std::vector<uint8_t>(good.begin(), good.begin() + 9)},
    };
    for (const Case& c : cases) {
        CAnimImage anim;
        EXPECT_FALSE(anim.LoadFromMemory(c.data.data(), int(c.data.size()), 1)) << c.what;
        EXPECT_EQ(0, anim.GetImageCount()) << c.what;
    }
    CAnimImage anim;
    // A null pointer is refused even when the length given with it is not zero.
    EXPECT_FALSE(anim.LoadFromMemory(nullptr, 10, 1));
}

TEST(AnimImage, AnImageWithoutFramesIsNeverDrawn)
{
    Builder b;
    // The stream is a valid GIF, so it loads and counts as an image, but that image has no frame
    // to show.
    b.Header("GIF89a", 3, 2, kRgb, kWhiteIndex).Comment("no frames").Trailer();
    CAnimImage anim;
    ASSERT_TRUE(anim.LoadFromMemory(b.bytes.data(), int(b.bytes.size()), 1));
    ASSERT_EQ(0, anim.GetFrameCount(0));
    EXPECT_FALSE(anim.RenderFrame(0, 0));
    // Render still returns a canvas of the 3 x 2 size, left black, whereas drawing the image or
    // its frame reports failure.
    GdiObject<HBITMAP> canvas(anim.Render());
    EXPECT_EQ(Picture("000 000"), Pixels(canvas.Get()));
    ScreenDC screen;
    EXPECT_FALSE(anim.DrawImage(0, screen, 0, 0, TRUE));
    EXPECT_FALSE(anim.DrawFrame(0, 0, screen, 0, 0, FALSE));
}

TEST(AnimImage, LoadsFromFiles)
{
    const TempFolder folder;
    const std::string path = folder / "anim.gif";
    const std::vector<uint8_t> gif = Gif(2, 1, {Solid(0, 0, 2, 1, 1)});
    ASSERT_TRUE(WriteNewFileBytes(path.c_str(), gif.data(), gif.size()));
    CAnimImage anim;
    // Load, add and insert leave one image each, hence the count of 3 below.
    EXPECT_TRUE(anim.LoadFromFile(path.c_str(), 1));
    EXPECT_TRUE(anim.AddFromFile(path.c_str(), 1, 0, 1));
    EXPECT_TRUE(anim.InsertFromFile(0, path.c_str(), 0, 0, 1));
    EXPECT_EQ(3, anim.GetImageCount());
    // LoadFromFile replaces the content only when the file can be read, so the three images are
    // still there after the failure.
    EXPECT_FALSE(anim.LoadFromFile((folder / "missing.gif").c_str(), 1));
    EXPECT_EQ(3, anim.GetImageCount());  // an unreadable file changes nothing
    // The same path now holds an empty file: it can be opened but contains no GIF.
    ASSERT_TRUE(WriteNewFileBytes(path.c_str(), "", 0));
    EXPECT_FALSE(anim.AddFromFile(path.c_str(), 0, 0, 1));
}

TEST(AnimImage, SharedBitmapLivesUntilTheLastInstance)
{
    const std::vector<uint8_t> gif = Gif(2, 1, {Solid(0, 0, 2, 1, 2)});
    // Both objects live on the heap so that the test decides when each one is destroyed.
    auto* first = new CAnimImage;
    auto* second = new CAnimImage;
    ASSERT_TRUE(first->LoadFromMemory(gif.data(), int(gif.size()), 1));
    HBITMAP shared = first->RenderShared();
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared, CAnimImage::GetSharedBitmap());
    // The pixels have to be read now, since the next RenderShared makes this handle invalid.
    EXPECT_EQ(Picture("BB"), Pixels(shared));
    // The next RenderShared of any instance replaces it.
    second->SetSize(3, 1);
    HBITMAP replaced = second->RenderShared();
    ASSERT_TRUE(replaced);
    // Windows may give the new bitmap the handle value of the deleted one. Only when the values
    // differ can the old handle be checked, and GetObjectType returns 0 for it.
    if (replaced != shared) {
        EXPECT_EQ(0u, DWORD(::GetObjectType(shared)));
    }
    // The second object has a 3 x 1 canvas and no images, so its bitmap is black.
    EXPECT_EQ(Picture("000"), Pixels(replaced));
    // Destroying one instance must leave the bitmap alone as long as another exists; the last one
    // to go deletes it and clears the shared handle.
    delete first;
    EXPECT_EQ(OBJ_BITMAP, DWORD(::GetObjectType(replaced)));
    EXPECT_EQ(replaced, CAnimImage::GetSharedBitmap());
    delete second;
    EXPECT_FALSE(CAnimImage::GetSharedBitmap());
    EXPECT_EQ(0u, DWORD(::GetObjectType(replaced)));
}

TEST(AnimImage, DrawsToADevice)
{
    // A 16-bit section as the device, filled with green, read back as RGB565.
    void* bits = nullptr;
    HBITMAP target = CreateTopDownDIBSection(4, 1, 16, &bits);
    ASSERT_TRUE(target);
    MemoryDC dc(nullptr, target);
    ASSERT_TRUE(dc.Ready());
    // Fills the device with green so that pixels a draw leaves out can be told from drawn ones.
    // The flush comes after the direct write, before GDI draws again.
    auto reset = [&] {
        std::fill_n(static_cast<WORD*>(bits), 4, rgb565::kGreen);
        ::GdiFlush();
    };
    // GDI calls may still be queued, so they are flushed before the pixels are copied out.
    auto read = [&] {
        ::GdiFlush();
        return std::vector<WORD>(static_cast<WORD*>(bits), static_cast<WORD*>(bits) + 4);
    };
    // Frame 0 blue, red and its transparent index, over a white background. Keyed on green, the
    // composed picture keeps the fresh surface's black there; with white (the background) the
    // image is opaque and shows the white it was filled with.
    auto load = [](CAnimImage& anim, uint8_t transparentIndex) {
        FrameSpec f = Solid(0, 0, 3, 1, 2);
        f.indices = {2, 0, transparentIndex};
        f.transparent = true;
        f.transparentIndex = transparentIndex;
        const std::vector<uint8_t> gif = Gif(3, 1, {f});
        return anim.LoadFromMemory(gif.data(), int(gif.size()), 1);
    };
    CAnimImage keyed, opaque;
    ASSERT_TRUE(load(keyed, 1));
    ASSERT_TRUE(load(opaque, kWhiteIndex));

    // The three-pixel picture is drawn at x 1 on a device four pixels wide, so the first letter is
    // the untouched green. In "GGR0" the second green shows through where blue was keyed out; in
    // "GBRG" the last one shows where white was.
    struct Case {
        const char* what;
        CAnimImage* anim;
        int draw;  // 0 DrawFrame, 1 DrawImage, 2 Draw
        BOOL transparent;
        const char* picture;
    };
    // DrawFrame keys on its own top-left pixel (blue), DrawImage on the transparent colour.
    const Case cases[] = {
        {"DrawFrame opaque", &keyed, 0, FALSE, "GBR0"},
        {"DrawFrame keyed on its top-left pixel", &keyed, 0, TRUE, "GGR0"},
        {"DrawImage opaque", &opaque, 1, FALSE, "GBRW"},
        {"DrawImage keyed on the transparent colour", &opaque, 1, TRUE, "GBRG"},
        {"Draw of the canvas", &keyed, 2, FALSE, "GBR0"},
    };
    for (const Case& c : cases) {
        reset();
        // Starting from FALSE makes a case fail if its draw value selects none of the three calls.
        BOOL ok = FALSE;
        if (c.draw == 0)
            ok = c.anim->DrawFrame(0, 0, dc, 1, 0, c.transparent);
        if (c.draw == 1)
            ok = c.anim->DrawImage(0, dc, 1, 0, c.transparent);
        if (c.draw == 2)
            ok = c.anim->Draw(dc, 1, 0);
        EXPECT_TRUE(ok) << c.what;
        EXPECT_EQ(Picture(c.picture), read()) << c.what;
    }
    CAnimImage& anim = keyed;
    // The only image has index 0 and frame numbers start at 0, so both calls are refused.
    EXPECT_FALSE(anim.DrawImage(1, dc, 0, 0, FALSE));
    EXPECT_FALSE(anim.DrawFrame(0, -1, dc, 0, 0, FALSE));
}
