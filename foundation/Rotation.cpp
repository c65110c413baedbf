// The three-shear rotation (horizontal, vertical, horizontal) after an exact quarter turn, so
// that no shear exceeds 45 degrees. Channels are handled apart (red 5, green 6, blue 5 bits);
// every conversion to an integer truncates toward zero unless floor is named.
#include "Rotation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace {

constexpr double kDegree = 0.017453292519943295;

struct Channels {
    int r, g, b;
};

Channels Split(WORD p) { return {p >> 11, (p >> 5) & 63, p & 31}; }
// The masks keep one channel's value from spilling into its neighbour's bits.
WORD Pack(int r, int g, int b) { return WORD((r & 31) << 11 | (g & 63) << 5 | (b & 31)); }
Channels Part(Channels c, double weight) { return {int(c.r * weight), int(c.g * weight), int(c.b * weight)}; }

// The skew along a line whose consecutive pixels are the given steps apart.
void Skew(WORD* dst, const WORD* src, int dstLength, int srcLength, int offset, double weight, WORD bg,
          ptrdiff_t dstStep, ptrdiff_t srcStep)
{
    for (int p = 0; p < std::min(offset, dstLength); ++p) dst[p * dstStep] = bg;
    const Channels background = Split(bg), bgLeft = Part(background, weight);
    // The carry starts as the background's share, so the first pixel's edge blends with the
    // background.
    Channels carry = bgLeft;
    for (int i = 0; i < srcLength; ++i) {
        const int64_t p = int64_t(offset) + i;
        const Channels c = Split(src[i * srcStep]);
        // The share a pixel passes on is taken off its own value and added to the next one, so the
        // line's brightness is kept. With weight 0.25, a red of 20 after a red of 8 becomes 20 - 5
        // + 2 = 17.
        const Channels left = Part(c, weight);
        // Pixels outside dst are skipped but still set the carry, which the first visible pixel
        // needs.
        if (p >= 0 && p < dstLength)
            dst[p * dstStep] = Pack(c.r - left.r + carry.r, c.g - left.g + carry.g, c.b - left.b + carry.b);
        carry = left;
    }
    const int64_t trailing = int64_t(offset) + srcLength;
    if (trailing >= 0 && trailing < dstLength)
        dst[trailing * dstStep] = Pack(carry.r + background.r - bgLeft.r, carry.g + background.g - bgLeft.g,
                                       carry.b + background.b - bgLeft.b);
    // The clamp to 0 matters when the source ends left of dst: trailing + 1 is then negative and
    // would write before the line.
    for (int64_t p = std::max<int64_t>(trailing + 1, std::max(offset, 0)); p < dstLength; ++p) dst[p * dstStep] = bg;
}

// floor(value) as an int, saturated: offsets far outside a line only fill it with background.
int FloorOffset(double value)
{
    const double f = std::floor(value);
    // Converting a double outside the range of int is undefined, hence the clamp before the cast.
    return f < -2147483647.0 ? -2147483647 : f > 2147483647.0 ? 2147483647 : int(f);
}

// The shear parameters of a w x h image and an angle of at most 45 degrees either way.
struct Shears {
    double s, t;
    int64_t w1, width, height;
};

// w1 is the width after the first shear; width and height are the final bounding box. For 30
// degrees and 100 x 50: w1 = 13 + 100 = 113, width = int(86.6 + 25) + 1 = 112, height = int(50 +
// 43.3) + 1 = 94.
Shears Parameters(double angle, int w, int h)
{
    const double r = angle * kDegree, s = std::sin(r), t = std::tan(r / 2), c = std::cos(r);
    return {s, t, int64_t(std::fabs(t) * h) + w, int64_t(w * c + h * std::fabs(s)) + 1,
            int64_t(w * std::fabs(s) + h * c) + 1};
}

// Offset of column 0 in the vertical shear; each further column starts s higher. With w 100 and s
// 0.5, column 0 starts 49.5 down and column 99 at 0. For negative s it is column w1 - w that
// starts at 0.
double SecondStart(const Shears& k, int w) { return k.s >= 0 ? (w - 1) * k.s : -((w - double(k.w1)) * k.s); }
double ThirdStart(const Shears& k, int w)
{
    // Offset of row 0 in the last shear, to which each further row adds t. For s >= 0 it is zero
    // or negative and reaches 0 at row (w - 1) * s.
    return k.s >= 0 ? -((w - 1) * k.t * k.s) : ((1 - double(k.height)) - (w - 1) * k.s) * k.t;
}

}  // namespace

bool PlanRotation(double angle, RotationPlan* plan)
{
    if (!plan || !std::isfinite(angle))
        return false;
    // fmod keeps the sign of the angle, so negative results are lifted into 0 to 360: -30 becomes
    // 330 and ends as quarter 0 with rest -30.
    double a = std::fmod(angle, 360.0);
    if (a < 0)
        a += 360.0;
    if (a >= 360.0)
        a -= 360.0;  // fmod of a tiny negative angle, plus 360, may round to 360
    // The upper limit of each range belongs to the lower quarter: 135 gives {1, 45} and 315 gives
    // {3, 45}.
    if (a <= 45 || a > 315)
        *plan = {0, a > 315 ? a - 360 : a};
    else if (a <= 135)
        *plan = {1, a - 90};
    else if (a <= 225)
        *plan = {2, a - 180};
    else
        *plan = {3, a - 270};
    return true;
}

RotatedSize ShearedSize(double angle, int width, int height)
{
    // Parameters adds 1 to both sides, so without this case an unturned image would grow by a
    // pixel each way.
    if (angle == 0)
        return {width, height};
    const Shears k = Parameters(angle, width, height);
    return {k.width, k.height};
}

void SkewRow(WORD* dst, const WORD* src, int dstWidth, int srcWidth, int offset, double weight, WORD background565)
{
    if (dst && src)
        Skew(dst, src, dstWidth, srcWidth, offset, weight, background565, 1, 1);
}

void SkewColumn(WORD* dst, const WORD* src, int dstHeight, int srcHeight, int offset, double weight, WORD background565,
                ptrdiff_t dstStep, ptrdiff_t srcStep)
{
    if (dst && src)
        Skew(dst, src, dstHeight, srcHeight, offset, weight, background565, dstStep, srcStep);
}

// The angle is sheared as given; quarter turns are not taken out here, so the caller reduces it
// with PlanRotation and turns the pixels first.
bool ShearRotate(double angle, const Pixels565& src, const Pixels565& dst, int x, int y, WORD bg)
{
    if (!std::isfinite(angle) || !src.bits || !dst.bits || src.width <= 0 || src.height <= 0)
        return false;
    const int w = src.width, h = src.height;
    const Shears k = Parameters(angle, w, h);
    // Tested while the sizes are still 64 bits wide, before they are narrowed to int and
    // multiplied into buffer sizes.
    if (k.width > kMaxRotatedSide || k.height > kMaxRotatedSide || k.w1 > 2 * kMaxRotatedSide)
        return false;
    const int w1 = int(k.w1), width = int(k.width), height = int(k.height);
    std::unique_ptr<WORD[]> first(new (std::nothrow) WORD[size_t(w1) * h]);
    std::unique_ptr<WORD[]> second(new (std::nothrow) WORD[size_t(w1) * height]);
    std::unique_ptr<WORD[]> row(new (std::nothrow) WORD[size_t(width)]);
    // All buffers are obtained before the first write to dst, so a failure leaves dst unchanged.
    if (!first || !second || !row)
        return false;

    for (int i = 0; i < h; ++i) {
        // Rows are measured at their centres. For negative t they count back from the bottom,
        // which keeps every shift positive. With t 0.268, row 9 moves 9.5 * 0.268 = 2.55: offset
        // 2, weight 0.55.
        const double shift = (k.t >= 0 ? i + 0.5 : i - h + 0.5) * k.t;
        const int offset = FloorOffset(shift);
        Skew(first.get() + size_t(i) * w1, src.bits + i * src.stride, w1, w, offset, shift - std::floor(shift), bg, 1,
             1);
    }
    double start = SecondStart(k, w);
    for (int j = 0; j < w1; ++j, start -= k.s) {
        // Flooring keeps the weight in 0 to 1 for negative starts as well: -1.25 gives offset -2
        // and weight 0.75.
        const int offset = FloorOffset(start);
        Skew(second.get() + j, first.get() + j, height, h, offset, start - std::floor(start), bg, w1, w1);
    }
    start = ThirdStart(k, w);
    // start advances in the loop header so that rows skipped by the continue below still count.
    for (int i = 0; i < height; ++i, start += k.t) {
        const int64_t dy = int64_t(y) + i;
        if (dy < 0 || dy >= dst.height)
            continue;
        const int offset = FloorOffset(start);
        Skew(row.get(), second.get() + size_t(i) * w1, width, w1, offset, start - std::floor(start), bg, 1, 1);
        // Clips the row to dst: x = -5 starts at its pixel 5, and x = 190 in a dst 200 wide stops
        // after 10 pixels.
        const int64_t from = std::max<int64_t>(0, -int64_t(x)), to = std::min<int64_t>(width, int64_t(dst.width) - x);
        for (int64_t j = from; j < to; ++j) dst.bits[dy * dst.stride + x + j] = row[size_t(j)];
    }
    return true;
}

DWORD GetRotatedSize(double angle, int width, int height)
{
    RotationPlan plan;
    if (!PlanRotation(angle, &plan))
        return 0;
    if (plan.quarters % 2)
        std::swap(width, height);
    const RotatedSize size = ShearedSize(plan.rest, width, height);
    if (size.width < 0 || size.height < 0 || size.width > 0xFFFF || size.height > 0xFFFF)
        return 0;
    return DWORD(size.width) << 16 | DWORD(size.height);
}

DWORD GetMaxRotatedSize(int width, int height)
{
    const double diagonal = std::sqrt(double(width) * width + double(height) * height);
    // The cap at 65534 makes d at most 65535, which fits its 16-bit half. A 300 x 400 image gives
    // 501.
    const DWORD d = DWORD(std::min(diagonal, 65534.0)) + 1;
    return d << 16 | d;
}

// Sends the point through the same quarter turn and three shears as the pixels, using whole
// offsets only and no fractional share.
bool RotatePoint(double angle, int w, int h, int* px, int* py)
{
    RotationPlan plan;
    if (!px || !py || !PlanRotation(angle, &plan))
        return false;
    int x = *px, y = *py;
    switch (plan.quarters) {
    // The originals are read through the pointers because x is already overwritten, and after the
    // swap h is the old width: (10, 20) in 100 x 50 becomes (20, 90).
    case 1: std::swap(w, h), x = *py, y = h - *px; break;
    case 2: x = w - x, y = h - y; break;
    case 3: std::swap(w, h), x = w - *py, y = *px; break;
    default: break;
    }
    if (plan.rest != 0) {
        const Shears k = Parameters(plan.rest, w, h);
        const int64_t x1 = x + FloorOffset(((k.t >= 0 ? y : y - h) + 0.5) * k.t);
        // A step that would leave the sheared image is dropped and the coordinate keeps its value.
        if (x1 >= 0 && x1 < k.w1)
            x = int(x1);
        // Works on the x the first shear moved, as the third works on this y; the order must stay
        // that of ShearRotate.
        const int64_t y2 = y + FloorOffset(SecondStart(k, w) - x * k.s);
        if (y2 >= 0 && y2 < k.height)
            y = int(y2);
        const int64_t x3 = x + FloorOffset(y * k.t + ThirdStart(k, w));
        if (x3 >= 0 && x3 < k.w1)
            x = int(x3);
    }
    *px = x;
    *py = y;
    return true;
}
