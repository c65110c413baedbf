// CODGradient: a multi-stop colour gradient painted as solid bands along one of four
// directions, stretched by a scale and rotated by a pixel shift. Between two stops the colour
// changes in as many steps as the largest channel difference, never more than there are
// pixels. A value class without a window. Rests on the classlib DC.
#pragma once
#include <windows.h>

#include "Containers.h"

class CDC;

// One solid band of a computed run.
struct ODGradientBand {
    COLORREF colour;
    int width;
};
using ODGradientRun = CArray<ODGradientBand>;

class CODGradient {
public:
    CODGradient() = default;
    virtual ~CODGradient() = default;

    void SetColors(COLORREF start, COLORREF end);
    // count (at least 2) stops with equal segments.
    void SetColorList(int count, const COLORREF* colours);
    void AddColor(COLORREF colour);
    // One percentage per segment (count must cover every segment); then normalised.
    void SetWidths(int count, const float* widths);
    void NormalizeWidths();
    // -1 and -1 without stops; the first stop twice when there is only one.
    void GetColors(COLORREF* first, COLORREF* second) const;
    const CDWordArray& GetColorArray() const { return colours; }
    const CArray<float>& GetWidths() const { return widths; }
    // 0 left to right, 1 right to left, 2 top to bottom, 3 bottom to top.
    void SetDirection(int value) { direction = value; }
    int GetDirection() const { return direction; }
    // Below 1.0 counts as 1.0.
    void SetScale(float value) { scale = value < 1.0f ? 1.0f : value; }
    float GetScale() const { return scale; }

    // Paints the pixels begin .. end (-1: the rectangle's length) of the gradient laid along rect.
    virtual void Draw(CDC* dc, RECT rect, int begin, int end, int shift);
    // Append bands to run; end -1 means length.
    virtual void ComputeShiftedBands(ODGradientRun* run, int shift, int length, int begin, int end);
    virtual void ComputeBands(ODGradientRun* run, int length, int begin, int end);
    virtual void ComputeSegmentBands(ODGradientRun* run, COLORREF from, COLORREF to, int length, int begin, int end);
    // The part of rect between two positions along the direction (b -1: the full length).
    RECT BandRect(RECT rect, int a, int b) const;

private:
    int direction = 0;
    CDWordArray colours;
    float scale = 1.0f;
    CArray<float> widths;
};
