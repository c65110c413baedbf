// The skinned scroll bar's arithmetic: range, page, position and track rules, the thumb's size
// and place, hit codes, the drag step and the cells of the skin strip. Portable core: plain
// C++ without a Windows header; CODScrollBarCtrl applies its results to the window.
#pragma once
#include <cstdint>

// A rectangle with the field order and meaning of the system's RECT (right and bottom out).
struct BarRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool Contains(int32_t x, int32_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
};

// Part codes of a draw request.
enum ScrollBarPart {
    kPartFirstArrow = 0,
    kPartSecondArrow = 1,
    kPartTrackBefore = 2,
    kPartTrackAfter = 3,
    kPartNone = 4,
    kPartThumb = 5,
    kPartCornerRight = 6,
    kPartCornerLeft = 7,
    kPartBackground = 8,
};

// Hit codes: horizontal 0 to 3, vertical the same plus 30, the thumb 10 in both.
constexpr int kHitNothing = -1;
constexpr int kHitThumb = 10;
constexpr int kHitVerticalBase = 30;

// Thumb modes: a fixed length in pixels, a percentage of the track, else the system's width.
constexpr int kThumbFixed = 1;
constexpr int kThumbPercent = 2;

struct ScrollBarModel {
    int minimum = 0;
    int largest = 101;  // largest position = maximum - page + 1
    int page = 10;
    int position = 0;
    int trackPosition = 0;
    int thumbMode = 0;
    int thumbSize = 0;  // pixels in mode 1, percent in mode 2
    int minThumb = 8;
    int fixedThumb = -1;  // -1: proportional

    // The maximum as it was set.
    int Maximum() const { return largest + page - 1; }
    int RangeLength() const { return largest - minimum < 1 ? 1 : largest - minimum; }
    int ReportedPosition() const { return position > minimum ? position : minimum; }
    int Clamp(int value) const;
    // FALSE when the maximum is not above the minimum: the page is 0 then and the bar must be
    // hidden and disabled.
    bool SetRange(int min, int max);
    // FALSE when the range before the change was empty: the thumb was not resized.
    bool SetPage(int newPage);
    // Each returns the previous value.
    int SetPosition(int value);
    int SetTrackPosition(int value);
    // A fixed thumb of fixedThumb pixels, or page as a percentage of the range.
    void SizeThumb();
    void SetThumbSize(int mode, int size);
};

// Where the pieces of a bar (arrows, track, thumb) stand, in client coordinates.
struct ScrollBarLayout {
    bool horizontal = true;
    BarRect client, firstArrow, secondArrow, track, thumb, trackBefore, trackAfter;
    int trackStart = 0, trackLength = 0, thumbLength = 0;
    int Along(int32_t x, int32_t y) const { return horizontal ? x : y; }
};

// systemThumb: the length of mode 0 (the system's thumb width); useTrack: the thumb stands at
// the track position instead of the position.
ScrollBarLayout MeasureScrollBar(const ScrollBarModel& model, BarRect client, bool horizontal, int arrowSize,
                                 int systemThumb, bool useTrack);
int ScrollBarHitTest(const ScrollBarLayout& layout, int32_t x, int32_t y);
// The track position for the cursor at `along` while the thumb is held dragOffset pixels
// behind its leading edge, within minimum ... largest position.
int ScrollBarDragValue(const ScrollBarModel& model, const ScrollBarLayout& layout, int along, int dragOffset);
// A thumb code's message carries only the low 16 bits of the position (`word`); the bar's track
// position (or, once the drag has ended, its position) holds all of it. A word that matches
// neither, as a program may send, is taken as it stands.
int ScrollThumbPosition(int trackPosition, int position, uint32_t word);

// The skin strip: four vertical-bar cells of width c, four horizontal-bar cells of width a and
// a corner column of width c, each in three state rows (normal, hot, pressed).
struct SkinCell {
    int32_t x = 0, y = 0, width = 0, height = 0;
};
enum SkinPiece { kPieceWhole = 0, kPieceStartCap = 1, kPieceMiddle = 2, kPieceEndCap = 3 };
struct ScrollBarSkinCells {
    int a = 11, b = 11, c = 11, d = 11;  // horizontal cell width, height; vertical cell width, height
    // Halves rounded up: the lengths the thumb's caps are drawn over.
    int HalfUpA() const { return a / 2 + a % 2; }
    int HalfUpD() const { return d / 2 + d % 2; }
    // The cell of a part (0, 1, 2, 3 or 5 with a piece; 6 and 7 the corners) in a state row.
    SkinCell Cell(bool horizontal, int part, int row, SkinPiece piece = kPieceWhole) const;
};
// The row a state (1 pressed, 2 hot, 4 disabled) is drawn from.
int SkinRowForState(int state);

// The three destination spans of a thumb drawn from its caps and middle, along the bar.
struct ThumbPieces {
    int startBegin, startLength, middleBegin, middleLength, endBegin, endLength;
};
ThumbPieces SplitThumb(int lead, int length, int partSize);
