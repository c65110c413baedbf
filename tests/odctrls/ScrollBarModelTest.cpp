// The scroll bar's arithmetic: range, page and position rules, thumb lengths and places, hit
// codes, the drag step at and past the ends, and the skin strip's cells.
#include <gtest/gtest.h>

#include "ScrollBarModel.h"

namespace {

// A horizontal bar 136 pixels long with 18-pixel arrows: a track of 100 pixels.
constexpr BarRect kBar = {0, 0, 136, 16};
// The two arrows take 36 of the 136 pixels, and in the left-to-right cases the track covers x from
// 18 to 117.
constexpr int kArrow = 18;

// Walks one model through its setters and checks what each derives from the others. The largest
// position is the maximum less the page plus one, so a range of 0 to 99 with a page of 10 ends at
// 99 - 10 + 1 = 90.
TEST(ScrollBarModel, RangePageAndPosition)
{
    ScrollBarModel fresh;
    EXPECT_EQ(fresh.minimum, 0);
    // The defaults obey the same rule: 101 + 10 - 1 = 110.
    EXPECT_EQ(fresh.Maximum(), 110);
    EXPECT_EQ(fresh.largest, 101);
    EXPECT_EQ(fresh.RangeLength(), 101);

    ScrollBarModel m;
    // Written straight into the field, so nothing has clamped it before SetRange does.
    m.position = 95;
    ASSERT_TRUE(m.SetRange(0, 99));
    EXPECT_EQ(m.largest, 90);
    EXPECT_EQ(m.position, 90) << "95 is beyond the largest position";
    EXPECT_EQ(m.thumbMode, kThumbPercent);
    // In percent mode the thumb size is the page's share of the range: 10 of 100 values is 10.
    EXPECT_EQ(m.thumbSize, 10);

    // A maximum equal to the minimum counts as empty, just as one below it does. SetRange then
    // returns false, but it still changes the model: the page drops to 0 and the position moves to
    // the minimum.
    for (int max : {5, 4, -10}) {
        ScrollBarModel empty;
        EXPECT_FALSE(empty.SetRange(5, max)) << max;
        EXPECT_EQ(empty.page, 0) << max;
        EXPECT_EQ(empty.position, 5) << "raised to the minimum";
    }

    // The last row reads m.largest when the table is built, so it relies on the SetRange call
    // above having made it 90.
    struct {
        int value, position;
    } clamps[] = {{-5, 0}, {0, 0}, {40, 40}, {500, m.largest}};
    for (const auto& c : clamps) {
        m.SetPosition(c.value);
        EXPECT_EQ(m.position, c.position) << c.value;
        m.SetTrackPosition(c.value);
        EXPECT_EQ(m.trackPosition, c.position) << c.value;
    }

    // The page keeps the maximum and lowers the position, never raising it to the minimum.
    m.SetPage(30);
    EXPECT_EQ(m.Maximum(), 99);
    // 99 - 30 + 1 = 70, which pulls the position down from 90 as well.
    EXPECT_EQ(m.largest, 70);
    EXPECT_EQ(m.position, 70);
    EXPECT_EQ(m.thumbSize, 30);
    m.SetPage(200);
    EXPECT_EQ(m.thumbSize, 100) << "a page above the range fills the track";

    ScrollBarModel fixed;
    // This has to be set before SetRange, because SetRange is where the thumb mode is chosen. From
    // then on a new page no longer alters the thumb size.
    fixed.fixedThumb = 20;
    fixed.SetRange(0, 1000);
    EXPECT_EQ(fixed.thumbMode, kThumbFixed);
    fixed.SetPage(500);
    EXPECT_EQ(fixed.thumbSize, 20);
}

// Percent lengths come out one pixel short of the plain share of the track, 50 percent giving 49,
// and a thumb that would be too short is raised to minThumb in both percent and fixed mode.
TEST(ScrollBarModel, ThumbLengthsOnAHundredPixelTrack)
{
    struct {
        int mode, size, minThumb, length;
    } cases[] = {
        {kThumbPercent, 10, 8, 9},
        {kThumbPercent, 50, 8, 49},
        {kThumbPercent, 100, 8, 99},
        {kThumbPercent, 1, 8, 8},
        {kThumbFixed, 20, 8, 20},
        {kThumbFixed, 3, 8, 8},
        {0, 0, 8, 17},  // the system's thumb width
    };
    for (const auto& c : cases) {
        ScrollBarModel m;
        m.SetThumbSize(c.mode, c.size);
        m.minThumb = c.minThumb;
        // The 17 stands in for the system's thumb width and matters only in the row with mode 0,
        // which expects it back.
        const ScrollBarLayout l = MeasureScrollBar(m, kBar, true, kArrow, 17, false);
        EXPECT_EQ(l.trackLength, 100);
        EXPECT_EQ(l.thumbLength, c.length) << c.mode << " " << c.size;
    }
}

// The free room is the track less the thumb, 100 - 9 = 91 pixels, and the position is scaled onto
// it: 45 * 91 / 90 = 45.5, cut to 45.
TEST(ScrollBarModel, ThumbPlaceAndHitCodes)
{
    ScrollBarModel m;
    m.SetRange(0, 99);  // page 10: largest 90, thumb 9 pixels
    m.SetPosition(45);
    // Differs from the position on purpose, so that the two layouts below show which of the two
    // values was used.
    m.SetTrackPosition(90);
    const ScrollBarLayout l = MeasureScrollBar(m, kBar, true, kArrow, 17, false);
    EXPECT_EQ(l.thumb.left, kArrow + 45);
    EXPECT_EQ(l.thumb.right, kArrow + 54);
    EXPECT_EQ(l.trackBefore.left, kArrow);
    EXPECT_EQ(l.trackBefore.right, l.thumb.left);
    EXPECT_EQ(l.trackAfter.right, 136 - kArrow);
    // With the last argument true the track position 90 is measured: 90 * 91 / 90 = 91, so the
    // thumb ends at 18 + 91 + 9 = 118, flush with the second arrow.
    EXPECT_EQ(MeasureScrollBar(m, kBar, true, kArrow, 17, true).thumb.right, 136 - kArrow) << "at the track position";

    // The points sit on both sides of each boundary. Left edges belong to a part and right edges
    // do not: 63 to 71 is the thumb and 72 is already the track after it. A point outside the bar
    // gives -1.
    struct {
        int x, y, hit;
    } horizontal[] = {{0, 5, 0},  {17, 5, 0},  {18, 5, 2},  {62, 5, 2},  {63, 5, 10},  {71, 5, 10},
                      {72, 5, 3}, {117, 5, 3}, {118, 5, 1}, {135, 5, 1}, {136, 5, -1}, {50, 16, -1}};
    for (const auto& c : horizontal) EXPECT_EQ(ScrollBarHitTest(l, c.x, c.y), c.hit) << c.x << "," << c.y;

    const BarRect tall = {0, 0, 16, 136};
    const ScrollBarLayout v = MeasureScrollBar(m, tall, false, kArrow, 17, false);
    // A vertical bar adds 30 to the arrow and track codes, while the thumb stays 10 and a miss
    // stays -1.
    struct {
        int x, y, hit;
    } vertical[] = {{5, 0, 30}, {5, 30, 32}, {5, 63, 10}, {5, 100, 33}, {5, 130, 31}, {16, 50, -1}};
    for (const auto& c : vertical) EXPECT_EQ(ScrollBarHitTest(v, c.x, c.y), c.hit) << c.x << "," << c.y;
}

// Dragging is the inverse of placing the thumb, clamped at both ends of the track.
TEST(ScrollBarModel, DragStepAndDegenerateBars)
{
    ScrollBarModel m;
    m.SetRange(10, 109);  // largest 100
    const ScrollBarLayout l = MeasureScrollBar(m, kBar, true, kArrow, 17, false);
    const int room = l.trackLength - l.thumbLength;
    // The room is 91 pixels for 90 steps, so 45 pixels along give 45 * 90 / 91 = 44.5, cut to 44
    // and added to the minimum of 10.
    struct {
        int along, value;
    } drags[] = {{-50, 10}, {kArrow, 10}, {kArrow + 45, 10 + 44}, {kArrow + room, 100}, {400, 100}};
    for (const auto& d : drags) EXPECT_EQ(ScrollBarDragValue(m, l, d.along, 0), d.value) << d.along;
    // The last argument is where inside the thumb it was grabbed; without subtracting it the thumb
    // would jump by 4 pixels.
    EXPECT_EQ(ScrollBarDragValue(m, l, kArrow + 4 + room, 4), 100) << "the offset is taken off";

    // Largest position = minimum: the thumb stands at the track start.
    ScrollBarModel flat;
    // 9 - 10 + 1 = 0 leaves no steps to divide by, so this case needs its own answer.
    flat.SetRange(0, 9);
    EXPECT_EQ(flat.largest, flat.minimum);
    EXPECT_EQ(MeasureScrollBar(flat, kBar, true, kArrow, 17, false).thumb.left, kArrow);
    // A thumb that fills the track drags to the minimum.
    ScrollBarModel full;
    full.SetRange(5, 500);
    // A fixed 100 pixels on a 100-pixel track leaves no room, the other divisor that can be zero.
    full.SetThumbSize(kThumbFixed, 100);
    const ScrollBarLayout fl = MeasureScrollBar(full, kBar, true, kArrow, 17, false);
    for (int along : {0, 60, 200}) EXPECT_EQ(ScrollBarDragValue(full, fl, along, 0), 5) << along;
}

// A message carries only 16 bits of the position. The low word is compared with the bar's own
// 32-bit values, the track position first, and the one that matches is returned whole: 150000 &
// 0xFFFF is 18928, which leads back to 150000.
TEST(ScrollBarModel, AThumbCodesSixteenBitsAreWidenedFromTheBar)
{
    struct Case {
        const char* what;
        int track, position;
        uint32_t word;
        int whole;
    } cases[] = {
        {"during a drag: the track position", 150000, 20, 150000 & 0xFFFF, 150000},
        {"after the drag: the position", 7, 150000, 150000 & 0xFFFF, 150000},
        {"both match: the track position", 65536 + 5, 5, 5, 65536 + 5},
        {"neither matches: the word as sent", 150000, 20, 1234, 1234},
        {"the high word of the code's message ignored", 3, 0, 0x70003, 3},
    };
    for (const Case& c : cases) EXPECT_EQ(ScrollThumbPosition(c.track, c.position, c.word), c.whole) << c.what;
}

// The strip holds four 13-pixel columns for vertical bars, then four 11-pixel columns from x = 52
// for horizontal ones, then the corners at 96. Each state row is 12 pixels high for horizontal
// parts and 14 for vertical ones, so the second horizontal arrow in row 2 lies at 52 + 11, 2 * 12.
// The corners ignore the row.
TEST(ScrollBarModel, SkinCellsAndThumbPieces)
{
    ScrollBarSkinCells cells;
    cells.a = 11, cells.b = 12, cells.c = 13, cells.d = 14;
    struct {
        bool horizontal;
        int part, row;
        SkinPiece piece;
        SkinCell cell;
    } cases[] = {
        {true, kPartFirstArrow, 0, kPieceWhole, {52, 0, 11, 12}},
        {true, kPartSecondArrow, 2, kPieceWhole, {63, 24, 11, 12}},
        {true, kPartTrackAfter, 1, kPieceWhole, {85, 12, 1, 12}},
        {true, kPartThumb, 0, kPieceStartCap, {74, 0, 5, 12}},
        {true, kPartThumb, 0, kPieceMiddle, {79, 0, 1, 12}},
        {true, kPartThumb, 1, kPieceEndCap, {79, 12, 5, 12}},
        {false, kPartFirstArrow, 1, kPieceWhole, {0, 14, 13, 14}},
        {false, kPartSecondArrow, 0, kPieceWhole, {13, 0, 13, 14}},
        {false, kPartTrackBefore, 2, kPieceWhole, {39, 28, 13, 1}},
        {false, kPartThumb, 0, kPieceMiddle, {26, 7, 13, 1}},
        {false, kPartThumb, 0, kPieceEndCap, {26, 7, 13, 7}},
        {true, kPartCornerRight, 2, kPieceWhole, {96, 0, 13, 12}},
        {false, kPartCornerLeft, 0, kPieceWhole, {96, 12, 13, 12}},
    };
    for (const auto& c : cases) {
        const SkinCell got = cells.Cell(c.horizontal, c.part, c.row, c.piece);
        EXPECT_EQ(got.x, c.cell.x) << c.horizontal << " " << c.part << " " << c.row;
        EXPECT_EQ(got.y, c.cell.y) << c.horizontal << " " << c.part << " " << c.row;
        EXPECT_EQ(got.width, c.cell.width) << c.horizontal << " " << c.part;
        EXPECT_EQ(got.height, c.cell.height) << c.horizontal << " " << c.part;
    }
    EXPECT_EQ(SkinRowForState(0), 0);
    EXPECT_EQ(SkinRowForState(2), 1);
    EXPECT_EQ(SkinRowForState(3), 2);
    // A state past the known ones falls back to the first row.
    EXPECT_EQ(SkinRowForState(4), 0);

    // A 40-pixel thumb with part size 11: 6 + 29 + 6, the end cap over the middle's last pixel.
    const ThumbPieces p = SplitThumb(20, 40, 11);
    EXPECT_EQ(p.startBegin, 20);
    EXPECT_EQ(p.startLength, 6);
    EXPECT_EQ(p.middleBegin, 26);
    EXPECT_EQ(p.middleLength, 29);
    EXPECT_EQ(p.endBegin, 54);
    EXPECT_EQ(p.endLength, 6);
}

}  // namespace
