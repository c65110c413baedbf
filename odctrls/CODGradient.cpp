// CODGradient: stops and segment widths, the band runs, the shift rotation and the drawing.
// Products of floats are taken in double, so a segment of 50 % over 100 pixels ends at 49
// (100 x 50 x the float nearest 0.01 falls just short of 50).
#include "CODGradient.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "DeviceContexts.h"

namespace {

// Turns colour stops and segment percentages into runs of solid bands and fills them into a
// rectangle. The setters keep one width per pair of neighbouring stops, scaled to total 100,
// because ComputeBands adds them up to find where a segment ends. Draw gets its run from
// ComputeShiftedBands, which rotates what ComputeBands and ComputeSegmentBands produce, and places
// it with BandRect. A run holds widths without positions, so bands must be appended in order and
// without gaps from begin, or everything after them moves.
constexpr float kPercent = 0.01f;

void Append(ODGradientRun* run, COLORREF colour, int width) { run->Add(ODGradientBand{colour, width}); }

}  // namespace

void CODGradient::SetColors(COLORREF start, COLORREF end)
{
    const COLORREF two[] = {start, end};
    SetColorList(2, two);
}

void CODGradient::SetColorList(int count, const COLORREF* list)
{
    // Fewer than two stops or a null list leaves the present gradient as it is. Otherwise earlier
    // widths are lost: three stops get 50 and 50.
    if (count < 2 || !list)
        return;
    colours.RemoveAll();
    widths.RemoveAll();
    for (int i = 0; i < count; ++i) colours.Add(list[i]);
    for (int i = 0; i < count - 1; ++i) widths.Add(100.0f / float(count - 1));
}

void CODGradient::AddColor(COLORREF colour)
{
    colours.Add(colour);
    if (colours.GetSize() < 2)
        return;
    const INT_PTR before = widths.GetSize();
    // The new segment enters with the average width of the existing ones. Beside a single segment
    // of 100 it enters at 100 and both become 50; the next enters at 50 and all three become a
    // third.
    widths.Add(before == 0 ? 100.0f : 100.0f / float(before));
    NormalizeWidths();
}

void CODGradient::SetWidths(int count, const float* values)
{
    // Too few values change nothing and surplus ones are ignored. The values are proportions: 1
    // and 3 become 25 and 75.
    const INT_PTR segments = colours.GetSize() - 1;
    if (segments < 1 || !values || count < segments)
        return;
    widths.RemoveAll();
    for (INT_PTR i = 0; i < segments; ++i) widths.Add(values[i]);
    NormalizeWidths();
}

void CODGradient::NormalizeWidths()
{
    float sum = 0.0f;
    for (INT_PTR i = 0; i < widths.GetSize(); ++i) sum += widths[i];
    for (INT_PTR i = 0; i < widths.GetSize(); ++i)
        widths[i] =
            sum != 0.0f ? widths[i] * 100.0f / sum : 100.0f / float(widths.GetSize());  // nothing to divide by: equal
}

void CODGradient::GetColors(COLORREF* first, COLORREF* second) const
{
    const COLORREF none = COLORREF(-1);
    const COLORREF a = colours.GetSize() > 0 ? colours[0] : none;
    const COLORREF b = colours.GetSize() > 1 ? colours[1] : a;
    if (first)
        *first = a;
    if (second)
        *second = b;
}

// a and b count from the edge where the gradient starts: in a rectangle from 0 to 100 with
// direction 1, positions 10 and 30 give 70 to 90.
RECT CODGradient::BandRect(RECT rect, int a, int b) const
{
    RECT r = rect;
    const bool across = direction == 0 || direction == 1;
    if (b == -1)
        b = across ? rect.right - rect.left : rect.bottom - rect.top;
    switch (direction) {
    case 0: r.left = rect.left + a, r.right = rect.left + b; break;
    case 1: r.left = rect.right - b, r.right = rect.right - a; break;
    case 2: r.top = rect.top + a, r.bottom = rect.top + b; break;
    case 3: r.top = rect.bottom - b, r.bottom = rect.bottom - a; break;
    default: break;
    }
    return r;
}

void CODGradient::Draw(CDC* dc, RECT rect, int begin, int end, int shift)
{
    if (!dc)
        return;
    const int len = direction == 2 || direction == 3 ? rect.bottom - rect.top : rect.right - rect.left;
    if (len <= 0)
        return;  // an empty or inverted rectangle
    // Resolved before the scaling: at scale 2 a 100-pixel rectangle shows the first 100 pixels of
    // a gradient 200 long, while -1 passed on would mean all 200.
    if (end == -1)
        end = len;
    const int length = int(double(len) * double(scale));
    ODGradientRun run;
    ComputeShiftedBands(&run, shift, length, begin, end);
    int pos = begin;
    for (INT_PTR i = 0; i < run.GetSize(); ++i) {
        const RECT band = BandRect(rect, pos, pos + run[i].width);
        dc->FillSolidRect(&band, run[i].colour);
        pos += run[i].width;
    }
}

void CODGradient::ComputeShiftedBands(ODGradientRun* run, int shift, int length, int begin, int end)
{
    if (!run)
        return;
    if (end == -1)
        end = length;
    if (length == 0) {
        ComputeBands(run, length, begin, end);
        return;
    }
    // The remainder keeps the sign of shift: -10 over 100 pixels gives -10, then 90.
    int s = shift % length;
    if (s < 0)
        s += length;
    if (s == 0 || colours.GetSize() < 2) {
        ComputeBands(run, length, begin, end);
        return;
    }
    ODGradientRun all;
    ComputeBands(&all, length, 0, -1);
    if (all.GetSize() < 2) {
        Append(run, colours[0], end - begin);
        return;
    }
    // The last s pixels of the gradient wrap round to its start.
    std::vector<ODGradientBand> moved;
    int acc = 0;
    // Bands of 40 and 60 with s = 70: the 60 moves whole, then 10 are cut from the 40, giving 10,
    // 60, 30. Inserting at the front keeps the order, and acc must read last before RemoveAt takes
    // it away.
    while (all.GetSize() > 0 && acc < s) {
        ODGradientBand& last = all[all.GetSize() - 1];
        if (acc + last.width <= s) {
            moved.insert(moved.begin(), last);
            acc += last.width;
            all.RemoveAt(all.GetSize() - 1);
        } else {
            moved.insert(moved.begin(), ODGradientBand{last.colour, s - acc});
            last.width -= s - acc;
            break;
        }
    }
    for (INT_PTR i = 0; i < all.GetSize(); ++i) moved.push_back(all[i]);
    int pos = 0;
    for (const ODGradientBand& band : moved) {
        const int next = pos + band.width;
        if (next > begin)
            Append(run, band.colour, std::min(next, end) - std::max(pos, begin));
        if (next >= end)
            break;
        pos = next;
    }
}

void CODGradient::ComputeBands(ODGradientRun* run, int length, int begin, int end)
{
    if (!run || colours.GetSize() == 0)
        return;
    if (end == -1)
        end = length;
    if (colours.GetSize() == 1) {
        Append(run, colours[0], end - begin);
        return;
    }
    const INT_PTR n = colours.GetSize() - 1;
    float cum = 0.0f;
    int prev = 0;
    for (INT_PTR i = 0; i < n; ++i) {
        cum += i < widths.GetSize() ? widths[i] : 0.0f;
        // The last segment ends at length whatever the rounding, so no pixels are left over.
        const int segEnd = i == n - 1 ? length : int(double(float(length)) * double(cum) * double(kPercent));
        if (segEnd >= begin) {
            const int a = std::max(prev, begin), b = std::min(segEnd, end);
            // Positions are handed on relative to the segment's start: with widths 50 and 50 over
            // 100 pixels, the range 60 .. 80 becomes 11 .. 31 of the second segment, which starts
            // at 49.
            ComputeSegmentBands(run, colours[i], colours[i + 1], segEnd - prev, a - prev, b - prev);
            if (b == end)
                return;
        }
        prev = segEnd;
    }
}

void CODGradient::ComputeSegmentBands(ODGradientRun* run, COLORREF from, COLORREF to, int length, int begin, int end)
{
    if (!run)
        return;
    if (end == -1)
        end = length;
    const int dR = int(GetRValue(to)) - int(GetRValue(from));
    const int dG = int(GetGValue(to)) - int(GetGValue(from));
    const int dB = int(GetBValue(to)) - int(GetBValue(from));
    unsigned steps = unsigned(std::max({std::abs(dR), std::abs(dG), std::abs(dB)}));
    if (steps > unsigned(length))
        steps = unsigned(length);
    // Equal colours or a zero length still need one band, and the divisions below a divisor.
    if (steps < 1)
        steps = 1;
    const float stepWidth = float(length) / float(steps);
    const float incR = float(dR) / float(steps), incG = float(dG) / float(steps), incB = float(dB) / float(steps);
    // Band k has the colour after k increments, so the colour to is left to the next segment's
    // first band. From red 0 to red 10 over 100 pixels come ten bands of 10 with reds 0 to 9.
    for (unsigned k = 0; k < steps; ++k) {
        int s = int(double(k) * double(stepWidth));
        int e = k + 1 == steps ? length : int(double(k + 1) * double(stepWidth));
        if (e < begin)
            continue;
        s = std::max(s, begin);
        e = std::min(e, end);
        const BYTE r = BYTE(GetRValue(from) + int(double(k) * double(incR)));
        const BYTE g = BYTE(GetGValue(from) + int(double(k) * double(incG)));
        const BYTE b = BYTE(GetBValue(from) + int(double(k) * double(incB)));
        Append(run, RGB(r, g, b), e - s);
        if (e >= end)
            return;
    }
}
