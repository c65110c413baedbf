// The rotation queries over RECT and POINT; the sizes and skew lines are in Rotation.h.
#pragma once
#include <windows.h>

#include "Rotation.h"

// pt, in source coordinates of srcRect, becomes its place relative to the top-left corner of
// the image rotated by angle; unchanged for a NaN or infinite angle.
void GetRotatedPoint(double angle, const RECT* srcRect, POINT* pt);
