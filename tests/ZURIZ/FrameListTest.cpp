// Frame lists and cursors: the cursor's operations over lists of known delays.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameList.h"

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

struct Step {
    Op op;
    int argument;
    int result;
    int index;
    int ended;
};

struct Case {
    const char* what;
    std::vector<int> delays;
    int fixedDelay;
    std::vector<Step> steps;
};

}  // namespace

TEST(FrameCursor, OperationsOverAList)
{
    const std::vector<Case> cases = {
        {"each frame's own delay, the excess dropped", {30, 50}, 0,
         {{kAdvance, 20, 0, 0, 0}, {kAdvance, 15, 1, 0, 0}, {kNext, 0, 1, 1, 0}, {kAdvance, 49, 0, 1, 0},
          {kAdvance, 1, 1, 1, 0}}},
        {"a frame delay of 0 reports the next frame at every call", {0, 0}, 0,
         {{kAdvance, 0, 1, 0, 0}, {kAdvance, 0, 1, 0, 0}}},
        {"a fixed delay stands for every frame's own", {30, 500}, 10,
         {{kAdvance, 10, 1, 0, 0}, {kNext, 0, 1, 1, 0}, {kAdvance, 10, 1, 1, 0}}},
        {"Next at the last frame ends and keeps it; Reset starts again", {10, 10, 10}, 0,
         {{kNext, 0, 1, 1, 0}, {kNext, 0, 1, 2, 0}, {kNext, 0, 0, 2, 1}, {kNext, 0, 0, 2, 1}, {kAdvance, 50, 0, 2, 1},
          {kReset, 0, 1, 0, 0}}},
        {"Prev stops at frame 0 and clears the end", {10, 10}, 0,
         {{kPrev, 0, 0, 0, 0}, {kSeekEnd, 0, 1, 1, 1}, {kPrev, 0, 1, 0, 0}}},
        {"SetIndex takes only frames of the list", {10, 10, 10}, 0,
         {{kSetIndex, 3, 0, 0, 0}, {kSetIndex, -1, 0, 0, 0}, {kSetIndex, 2, 1, 2, 0}, {kSeekEnd, 0, 1, 2, 1},
          {kSetIndex, 0, 1, 0, 0}}},
        {"an empty list ends at the first Next and has no end to seek", {}, 0,
         {{kSeekEnd, 0, 0, 0, 0}, {kAdvance, 5, 1, 0, 0}, {kNext, 0, 0, 0, 1}}},
    };
    for (const Case& c : cases) {
        CFrameList list;
        Fill(list, c.delays);
        list.SetFixedDelay(c.fixedDelay);
        CFrameCursor cursor;
        ASSERT_EQ(cursor.Attach(&list), 1);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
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
