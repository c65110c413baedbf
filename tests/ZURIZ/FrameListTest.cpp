// Frame lists and cursors: the cursor's operations over lists of known delays, and lists
// filled from GIF streams.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameList.h"
#include "GifTestStream.h"

namespace {

// A list of frames 2 x 2 pixels with these delays.
void Fill(CFrameList& list, const std::vector<int>& delays)
{
    list.Free();
    for (const int delay : delays) {
        auto image = std::make_unique<CKOMemBitmap>();
        image->Create(2, 2);
        list.Append(std::move(image), delay);
    }
}

enum Op { kAdvance, kNext, kPrev, kReset, kSeekEnd, kSetIndex };

struct CursorStep {
    Op op;
    int argument;
    int result;
    int index;
    int ended;
};

struct CursorCase {
    const char* what;
    std::vector<int> delays;
    int fixedDelay;
    std::vector<CursorStep> steps;
};

}  // namespace

TEST(FrameCursor, OperationsOverAList)
{
    const std::vector<CursorCase> cases = {
        {"each frame's own delay, the excess dropped",
         {30, 50},
         0,
         {{kAdvance, 20, 0, 0, 0},
          {kAdvance, 15, 1, 0, 0},
          {kNext, 0, 1, 1, 0},
          {kAdvance, 49, 0, 1, 0},
          {kAdvance, 1, 1, 1, 0}}},
        {"a frame delay of 0 reports the next frame at every call",
         {0, 0},
         0,
         {{kAdvance, 0, 1, 0, 0}, {kAdvance, 0, 1, 0, 0}}},
        {"a fixed delay stands for every frame's own",
         {30, 500},
         10,
         {{kAdvance, 10, 1, 0, 0}, {kNext, 0, 1, 1, 0}, {kAdvance, 10, 1, 1, 0}}},
        {"Next at the last frame ends and keeps it; Reset starts again",
         {10, 10, 10},
         0,
         {{kNext, 0, 1, 1, 0},
          {kNext, 0, 1, 2, 0},
          {kNext, 0, 0, 2, 1},
          {kNext, 0, 0, 2, 1},
          {kAdvance, 50, 0, 2, 1},
          {kReset, 0, 1, 0, 0}}},
        {"Prev stops at frame 0 and clears the end",
         {10, 10},
         0,
         {{kPrev, 0, 0, 0, 0}, {kSeekEnd, 0, 1, 1, 1}, {kPrev, 0, 1, 0, 0}}},
        {"SetIndex takes only frames of the list",
         {10, 10, 10},
         0,
         {{kSetIndex, 3, 0, 0, 0},
          {kSetIndex, -1, 0, 0, 0},
          {kSetIndex, 2, 1, 2, 0},
          {kSeekEnd, 0, 1, 2, 1},
          {kSetIndex, 0, 1, 0, 0}}},
        {"an empty list ends at the first Next and has no end to seek",
         {},
         0,
         {{kSeekEnd, 0, 0, 0, 0}, {kAdvance, 5, 1, 0, 0}, {kNext, 0, 0, 0, 1}}},
    };
    for (const CursorCase& c : cases) {
        CFrameList list;
        Fill(list, c.delays);
        list.SetFixedDelay(c.fixedDelay);
        CFrameCursor cursor;
        ASSERT_EQ(cursor.Attach(&list), 1);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const CursorStep& s = c.steps[i];
            int result = 0;
            switch (s.op) {
            case kAdvance: result = cursor.Advance(s.argument); break;
            case kNext: result = cursor.Next(); break;
            case kPrev: result = cursor.Prev(); break;
            case kReset: result = cursor.Reset(); break;
            case kSeekEnd: result = cursor.SeekEnd(); break;
            case kSetIndex: result = cursor.SetIndex(s.argument); break;
            }
            EXPECT_EQ(result, s.result) << c.what << ", step " << i;
            EXPECT_EQ(cursor.GetIndex(), s.index) << c.what << ", step " << i;
            EXPECT_EQ(cursor.IsEnded(), s.ended) << c.what << ", step " << i;
        }
        EXPECT_EQ(cursor.FrameCount(), int(c.delays.size())) << c.what;
        EXPECT_EQ(cursor.CurrentImage() != nullptr, !c.delays.empty()) << c.what;
    }
}

TEST(FrameCursor, AnUnattachedCursorDoesNothing)
{
    CFrameCursor cursor;
    EXPECT_EQ(cursor.IsEnded(), 1);
    EXPECT_EQ(cursor.Attach(nullptr), 0);
    EXPECT_EQ(cursor.Advance(100), 0);
    EXPECT_EQ(cursor.Next(), 0);
    EXPECT_EQ(cursor.Prev(), 0);
    EXPECT_EQ(cursor.Reset(), 0);
    EXPECT_EQ(cursor.SeekEnd(), 0);
    EXPECT_EQ(cursor.SetIndex(0), 0);
    EXPECT_EQ(cursor.FrameCount(), 0);
    EXPECT_EQ(cursor.CurrentImage(), nullptr);
}

namespace {

// Red, green, blue, white: colours exact in RGB565.
const std::vector<uint8_t> kRgb = {248, 0, 0, 0, 252, 0, 0, 0, 248, 248, 252, 248};

giftest::FrameSpec Solid(uint16_t left, uint16_t top, uint16_t width, uint16_t height, uint8_t index, uint16_t delayCs)
{
    giftest::FrameSpec f;
    f.left = left, f.top = top, f.width = width, f.height = height;
    f.indices.assign(size_t(width) * height, index);
    f.control = true;
    f.delayCs = delayCs;
    f.minCodeSize = 2;
    return f;
}

// 4 x 3: red all over, then a green 2 x 2 at (1, 1), then a blue pixel at (3, 2).
std::vector<uint8_t> ThreeFrames()
{
    giftest::Builder b;
    b.Header("GIF89a", 4, 3, kRgb, 3).Loop();
    b.Frame(Solid(0, 0, 4, 3, 0, 10)).Frame(Solid(1, 1, 2, 2, 1, 20)).Frame(Solid(3, 2, 1, 1, 2, 30)).Trailer();
    return b.bytes;
}

}  // namespace

TEST(FrameList, AGifBecomesItsFramesComposedWithTheirDelaysKeyedOnTheirFirstPixel)
{
    const std::vector<uint8_t> gif = ThreeFrames();
    CFrameList list;
    ASSERT_EQ(list.LoadGif(gif.data(), int(gif.size())), 1);
    EXPECT_EQ(list.Width(), 4);
    EXPECT_EQ(list.Height(), 3);
    EXPECT_EQ(list.FixedDelay(), 0);
    ASSERT_EQ(list.FrameCount(), 3);
    const int delays[] = {100, 200, 300};
    for (int i = 0; i < 3; ++i) {
        const FrameEntry* entry = list.Entry(i);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->delay, delays[i]) << i;
        COLORREF key = 0;
        ASSERT_TRUE(entry->image->GetColorKey(&key)) << i;
        EXPECT_EQ(key, entry->image->GetPixel(0, 0)) << i;
        EXPECT_EQ(entry->image->GetPixel565(0, 0), 0xF800) << i;  // frame 0's red stays under the later frames
    }
    EXPECT_EQ(list.Entry(0)->image->GetPixel565(1, 1), 0xF800);
    EXPECT_EQ(list.Entry(1)->image->GetPixel565(1, 1), 0x07E0);
    EXPECT_EQ(list.Entry(1)->image->GetPixel565(3, 2), 0xF800);
    EXPECT_EQ(list.Entry(2)->image->GetPixel565(2, 2), 0x07E0);
    EXPECT_EQ(list.Entry(2)->image->GetPixel565(3, 2), 0x001F);

    CFrameCursor cursor;
    cursor.Attach(&list);
    EXPECT_EQ(cursor.Advance(99), 0);
    EXPECT_EQ(cursor.Advance(1), 1);
}

TEST(FrameList, AStreamCutInsideItsFramesKeepsTheWholeFramesBeforeTheCut)
{
    const std::vector<uint8_t> gif = ThreeFrames();
    CFrameList list;
    ASSERT_EQ(list.LoadGif(gif.data(), int(gif.size() * 2 / 3)), 1);
    ASSERT_EQ(list.FrameCount(), 1);
    EXPECT_EQ(list.Entry(0)->delay, 100);
    EXPECT_EQ(list.Entry(1), nullptr);
}

TEST(FrameList, DataThatIsNoGifGivesAnEmptyList)
{
    const std::vector<uint8_t> gif = ThreeFrames();
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
    };
    const std::vector<Case> cases = {
        {"a JPEG picture", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0}},
        {"a truncated header", std::vector<uint8_t>(gif.begin(), gif.begin() + 9)},
        {"the signature alone", {'G', 'I', 'F'}},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        CFrameList list;
        ASSERT_EQ(list.LoadGif(gif.data(), int(gif.size())), 1) << c.what;
        EXPECT_EQ(list.LoadGif(c.data.data(), int(c.data.size())), 0) << c.what;
        EXPECT_EQ(list.FrameCount(), 0) << c.what;
        EXPECT_EQ(list.Entry(0), nullptr) << c.what;
    }
}
