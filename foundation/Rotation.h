// Free-angle rotation of RGB565 pixels: the quarter-turn reduction of an angle, the three-shear
// rotation with a fractional carry between neighbouring pixels, one skew line, and the size and
// point queries. Positive angles turn counter-clockwise on the screen. Portable: no Windows
// header (CKOMemBitmap::RotateBlt and ShearRotateBlt rest on it).
#pragma once
#include <cstddef>
#include <cstdint>

#include "KOBaseTypes.h"

// An angle in degrees as a turn by quarters (0-3, counter-clockwise) and the rest of at most
// 45 degrees either way that is sheared. FALSE for NaN or an infinite angle.
struct RotationPlan {
    int quarters = 0;
    double rest = 0;
};
bool PlanRotation(double angle, RotationPlan* plan);

// Width and height of a w x h image sheared by angle (|angle| <= 45 as the plan leaves it).
struct RotatedSize {
    int64_t width = 0, height = 0;
};
RotatedSize ShearedSize(double angle, int width, int height);

// The largest side a rotation result may have: its buffers stay well inside memory.
constexpr int64_t kMaxRotatedSide = 16384;

// One skew line: src's srcWidth pixels placed from offset in dst's dstWidth pixels, each moving
// weight (0 <= weight < 1) of itself on to the next one; background elsewhere. The first pixel
// takes trunc(background x weight) from the left, the trailing pixel the rest of the background.
void SkewRow(WORD* dst, const WORD* src, int dstWidth, int srcWidth, int offset, double weight, WORD background565);
// The same down a column: consecutive pixels dstStep and srcStep pixels apart.
void SkewColumn(WORD* dst, const WORD* src, int dstHeight, int srcHeight, int offset, double weight, WORD background565,
                ptrdiff_t dstStep, ptrdiff_t srcStep);

// 16-bit pixels with rows stride pixels apart.
struct Pixels565 {
    WORD* bits = nullptr;
    ptrdiff_t stride = 0;
    int width = 0, height = 0;
};

// The three-shear rotation of src (width x height pixels at its bits) by angle, its bounding
// box's top-left corner at (x, y) of dst; only pixels inside dst are written, the box outside
// the rotated image gets the background. FALSE for a NaN or infinite angle, an empty source or
// a result past kMaxRotatedSide, or when a buffer cannot be had.
bool ShearRotate(double angle, const Pixels565& src, const Pixels565& dst, int x, int y, WORD background565);

// (rotated width << 16) | rotated height; 0 for a NaN or infinite angle or a side past 0xFFFF.
DWORD GetRotatedSize(double angle, int width, int height);
// (d << 16) | d, d = trunc(sqrt(width^2 + height^2)) + 1: a square holding the image at any angle.
DWORD GetMaxRotatedSize(int width, int height);
// A point of a width x height source, (x, y) from its top-left corner, moved to its place
// relative to the rotated image's top-left corner. FALSE (point unchanged) for a NaN or
// infinite angle.
bool RotatePoint(double angle, int width, int height, int* x, int* y);
