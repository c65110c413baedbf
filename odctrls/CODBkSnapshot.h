// CODBkSnapshot: a copy of the pixels under a transparent control (taken from its parent once),
// which the control paints as its background. Rests on CKOMemBitmap.
#pragma once
#include <windows.h>

#include "KOMemBitmap.h"

class CDC;

class CODBkSnapshot : public CKOMemBitmap {
public:
    ~CODBkSnapshot() override { Clear(); }
    // The source's pixels of rect's size from sourcePoint (NULL: rect's top-left); FALSE
    // without a source.
    BOOL Capture(CDC* source, LPCRECT rect, const POINT* sourcePoint);
    // Captures first when nothing is captured yet, then draws the snapshot at rect's corner.
    BOOL Draw(CDC* dest, CDC* source, LPCRECT rect, const POINT* sourcePoint);
    // The parent's pixels under a control's inner rectangle (in the control's coordinates):
    // captured from source, or drawn on dest at `at` (NULL: inner) through a client DC of the
    // parent (captured first when nothing is yet). FALSE when the control has no parent window.
    BOOL CaptureUnder(HWND control, CDC* source, const RECT& inner);
    BOOL DrawUnder(HWND control, CDC* dest, const RECT& inner, const RECT* at = nullptr);
    void Clear();
    BOOL IsCaptured() const { return captured; }

private:
    BOOL captured = FALSE;
};
