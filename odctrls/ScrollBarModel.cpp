// The skinned scroll bar's arithmetic. Rests on nothing.
#include "ScrollBarModel.h"

namespace {

// The percentage factor is the single-precision 0.01, so 50 % of 100 pixels gives 49.
constexpr float kPercent = 0.01f;

}  // namespace

// The minimum is tested last and wins when largest lies below it: minimum 0 and largest -5 give 0.
int ScrollBarModel::Clamp(int value) const
{
    if (value > largest)
        value = largest;
    if (value < minimum)
        value = minimum;
    return value;
}

void ScrollBarModel::SetThumbSize(int mode, int size)
{
    thumbMode = mode;
    thumbSize = int16_t(size);
}

void ScrollBarModel::SizeThumb()
{
    const int range = Maximum() - minimum + 1;
    if (range <= 0)
        return;
    if (fixedThumb != -1) {
        SetThumbSize(kThumbFixed, fixedThumb);
        return;
    }
    // A page of 10 in a range of 100 gives 10; a page larger than the range is held at 100.
    unsigned percent = unsigned(page) * 100u / unsigned(range);
    SetThumbSize(kThumbPercent, percent > 100u ? 100 : int(percent));
}

bool ScrollBarModel::SetRange(int min, int max)
{
    minimum = min;
    // The highest position still shows a full page: 0 to 99 with page 10 gives 90.
    largest = max - page + 1;
    if (position > largest)
        position = largest;
    if (position < min)
        position = min;
    if (max <= min) {
        page = 0;
        return false;
    }
    SizeThumb();
    return true;
}

bool ScrollBarModel::SetPage(int newPage)
{
    const int range = Maximum() - minimum + 1;
    // Needs the old page, so it must come before page is set. The sum of largest and page stays
    // the same: 90 and 10 become 80 and 20.
    largest += page - newPage;
    if (position > largest)
        position = largest;
    page = newPage;
    if (range <= 0)
        return false;
    SizeThumb();
    return true;
}

int ScrollBarModel::SetPosition(int value)
{
    const int previous = position;
    position = Clamp(value);
    return previous;
}

// Kept apart from position, so MeasureScrollBar with useTrack can show a moving thumb while
// position stays as it was.
int ScrollBarModel::SetTrackPosition(int value)
{
    const int previous = trackPosition;
    trackPosition = Clamp(value);
    return previous;
}

namespace {

// A rectangle of the client with its span along the bar replaced.
BarRect Span(const BarRect& client, bool horizontal, int begin, int end)
{
    BarRect r = client;
    if (horizontal) {
        r.left = begin;
        r.right = end;
    } else {
        r.top = begin;
        r.bottom = end;
    }
    return r;
}

int ThumbLength(const ScrollBarModel& model, int trackLength, int systemThumb)
{
    int length;
    if (model.thumbMode == kThumbFixed)
        length = model.thumbSize;
    else if (model.thumbMode == kThumbPercent)
        length = int(double(trackLength) * double(model.thumbSize) * double(kPercent));
    else
        length = systemThumb;
    // The floor holds in each mode and may exceed the track; ScrollBarDragValue handles that case.
    return length < model.minThumb ? model.minThumb : length;
}

}  // namespace

// A horizontal client from 0 to 200 with arrows of 16 gives a track from 16, 168 long. With a
// thumb of 42, minimum 0, largest 90 and value 45, half of the free 126 puts lead at 79: the thumb
// covers 79 to 121, trackBefore 16 to 79 and trackAfter 121 to 184.
ScrollBarLayout MeasureScrollBar(const ScrollBarModel& model, BarRect client, bool horizontal, int arrowSize,
                                 int systemThumb, bool useTrack)
{
    ScrollBarLayout l;
    l.horizontal = horizontal;
    l.client = client;
    const int nearEdge = horizontal ? client.left : client.top;
    const int farEdge = horizontal ? client.right : client.bottom;
    l.firstArrow = Span(client, horizontal, nearEdge, nearEdge + arrowSize);
    l.secondArrow = Span(client, horizontal, farEdge - arrowSize, farEdge);
    l.trackStart = nearEdge + arrowSize;
    l.trackLength = farEdge - arrowSize - l.trackStart;
    l.track = Span(client, horizontal, l.trackStart, farEdge - arrowSize);
    l.thumbLength = ThumbLength(model, l.trackLength, systemThumb);

    // A bar whose largest position is its minimum has no ratio: the thumb stands at the start.
    const int value = useTrack ? model.trackPosition : model.ReportedPosition();
    const int span = model.largest - model.minimum;
    const double ratio = span == 0 ? 0.0 : double(value - model.minimum) / double(span);
    const int lead = l.trackStart + int(double(l.trackLength - l.thumbLength) * ratio);
    l.thumb = Span(client, horizontal, lead, lead + l.thumbLength);
    l.trackBefore = Span(client, horizontal, nearEdge + arrowSize, lead);
    l.trackAfter = Span(client, horizontal, lead + l.thumbLength, farEdge - arrowSize);
    return l;
}

// The arrows are tested first, so they win where a small bar makes them overlap the thumb. The
// thumb has one code for both directions; the other parts add kHitVerticalBase when vertical.
int ScrollBarHitTest(const ScrollBarLayout& l, int32_t x, int32_t y)
{
    const int base = l.horizontal ? 0 : kHitVerticalBase;
    if (l.firstArrow.Contains(x, y))
        return base + kPartFirstArrow;
    if (l.secondArrow.Contains(x, y))
        return base + kPartSecondArrow;
    if (l.thumb.Contains(x, y))
        return kHitThumb;
    if (l.track.Contains(x, y)) {
        // The thumb is already ruled out, so its leading edge is enough to choose the side: with a
        // thumb from 79 to 121, 130 is after and 50 before.
        const int lead = l.horizontal ? l.thumb.left : l.thumb.top;
        return base + (l.Along(x, y) >= lead ? kPartTrackAfter : kPartTrackBefore);
    }
    return kHitNothing;
}

int ScrollBarDragValue(const ScrollBarModel& model, const ScrollBarLayout& l, int along, int dragOffset)
{
    // A thumb that fills the track leaves no room to move: it drags to the minimum.
    const int room = l.trackLength - l.thumbLength;
    if (room <= 0)
        return model.minimum;
    // Reverses the layout: the pointer less its offset within the thumb is the thumb's lead. With
    // along 89, offset 10, track start 16 and room 126, 63 / 126 of a span of 90 gives 45. Clamp
    // catches a pointer dragged past either end.
    const double v =
        double(along - int16_t(dragOffset) - l.trackStart) / double(room) * double(model.largest - model.minimum);
    return model.Clamp(int(v) + model.minimum);
}

// word carries only the low 16 bits, so the full value comes from whichever known position agrees
// in them: 70000 has the low bits 4464, and a word of 4464 returns 70000. Without a match the
// result is between 0 and 65535.
int ScrollThumbPosition(int trackPosition, int position, uint32_t word)
{
    const uint32_t low = word & 0xFFFF;
    if ((uint32_t(trackPosition) & 0xFFFF) == low)
        return trackPosition;
    if ((uint32_t(position) & 0xFFFF) == low)
        return position;
    return int(low);
}

int SkinRowForState(int state)
{
    // Bit 1 outranks bit 2: state 3 gives row 2.
    if (state & 1)
        return 2;
    if (state & 2)
        return 1;
    return 0;
}

SkinCell ScrollBarSkinCells::Cell(bool horizontal, int part, int row, SkinPiece piece) const
{
    // Cells of the vertical bar take the columns from 0 to 4 * c, those of the horizontal bar
    // start there, and the corners come last and do not change with row.
    if (part == kPartCornerRight || part == kPartCornerLeft)
        return {4 * a + 4 * c, part == kPartCornerRight ? 0 : b, c, b};
    if (horizontal) {
        const int x0 = 4 * c, y = row * b;
        switch (part) {
        case kPartFirstArrow: return {x0, y, a, b};
        case kPartSecondArrow: return {x0 + a, y, a, b};
        case kPartTrackBefore:
        case kPartTrackAfter: return {x0 + 3 * a, y, 1, b};
        case kPartThumb:
            if (piece == kPieceStartCap)
                return {x0 + 2 * a, y, a / 2, b};
            if (piece == kPieceMiddle)
                return {x0 + 2 * a + a / 2, y, 1, b};
            if (piece == kPieceEndCap)
                return {x0 + 2 * a + a / 2, y, a / 2, b};
            return {x0 + 2 * a, y, a, b};
        default: return {};
        }
    }
    const int y = row * d;
    switch (part) {
    case kPartFirstArrow: return {0, y, c, d};
    case kPartSecondArrow: return {c, y, c, d};
    case kPartTrackBefore:
    case kPartTrackAfter: return {3 * c, y, c, 1};
    case kPartThumb:
        if (piece == kPieceStartCap)
            return {2 * c, y, c, d / 2};
        if (piece == kPieceMiddle)
            return {2 * c, y + d / 2, c, 1};
        if (piece == kPieceEndCap)
            return {2 * c, y + d / 2, c, d / 2};
        return {2 * c, y, c, d};
    default: return {};
    }
}

ThumbPieces SplitThumb(int lead, int length, int partSize)
{
    // Rounded up for an odd size: 17 gives 9.
    const int half = partSize / 2 + partSize % 2;
    // With lead 79, length 42 and partSize 16, the caps of 8 stand at 79 and 113 and the middle of
    // 26 at 87. A length below partSize makes the middle negative.
    return {lead, half, lead + half, length - partSize, lead + length - half, half};
}
