// CODOffscreenDC: an off-screen DC begun over a rectangle of a target and ended explicitly
// (or when it goes), drawn in local coordinates: (0, 0) is the rectangle's top-left corner.
// Rests on CODBitmapDC.
#pragma once
#include "CODBitmapDC.h"

class CODOffscreenDC : public CODBitmapDC {
public:
    ~CODOffscreenDC() override { End(TRUE); }
    // Nothing when already begun.
    void Begin(CDC* target, RECT rect);
    // blit: copy the bitmap to the target at the rectangle first. Nothing when not begun.
    void End(BOOL blit);
    void CopyFromTarget();
    BOOL IsBegun() const { return begun; }
    RECT ToLocal(RECT r) const;
    POINT ToLocal(int x, int y) const;
    // Moves where End copies to; the bitmap stays.
    void SetRect(int left, int top, int right, int bottom);

private:
    BOOL begun = FALSE;
};
