// CODBitmapDC: the core that CODMemDC and CODOffscreenDC share: a memory DC compatible with a
// target, a bitmap of its own selected into it, and the copies between that bitmap and a
// rectangle of the target. Rests on the classlib DCs.
#pragma once
#include "DeviceContexts.h"

class CODBitmapDC : public CDC {
protected:
    // A bitmap of w by h compatible with the target, selected into this DC; FALSE when it could
    // not be made (the DC then stays as it is).
    BOOL SelectNewBitmap(CDC* like, int w, int h);
    BOOL HasBitmap() const { return previousBitmap != nullptr; }
    // The rectangle's pixels from the bitmap at `from` to the target, or from the target into
    // the bitmap at `at`.
    void BlitToTarget(POINT from);
    void BlitFromTarget(POINT at);
    // Puts back what the bitmap replaced, deletes the DC, then the bitmap.
    void Close();

    CDC* target = nullptr;
    RECT rect = {0, 0, 0, 0};

private:
    CBitmap bitmap;
    CBitmap* previousBitmap = nullptr;
};
