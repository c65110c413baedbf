// CODMemDC: an off-screen DC for one paint pass. Drawing uses the target's coordinates (the
// window origin sits at the rectangle's corner) and the rectangle is copied back when the
// object goes. On a printing DC it draws straight into the target. Rests on CODBitmapDC.
#pragma once
#include "CODBitmapDC.h"

class CODMemDC : public CODBitmapDC {
public:
    // rect NULL: the target's clip box. copyBackground: start from the target's pixels.
    CODMemDC(CDC* target, LPCRECT rect = nullptr, BOOL copyBackground = FALSE);
    ~CODMemDC() override;
    const RECT& GetRect() const { return rect; }

private:
    BOOL memory = FALSE;  // FALSE: printing, straight through
};
