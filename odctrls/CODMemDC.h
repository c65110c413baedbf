// CODMemDC: an off-screen DC for one paint pass. Drawing uses the target's coordinates (the
// window origin sits at the rectangle's corner) and the rectangle is copied back when the
// object goes. On a printing DC it draws straight into the target. Rests on the classlib DCs.
#pragma once
#include "DeviceContexts.h"

class CODMemDC : public CDC {
public:
    // rect NULL: the target's clip box. copyBackground: start from the target's pixels.
    CODMemDC(CDC* target, LPCRECT rect = nullptr, BOOL copyBackground = FALSE);
    ~CODMemDC() override;
    const RECT& GetRect() const { return rect; }

private:
    CBitmap bitmap;
    CBitmap* previousBitmap = nullptr;
    CDC* target = nullptr;
    RECT rect = {0, 0, 0, 0};
    BOOL memory = FALSE;  // FALSE: printing, straight through
};
