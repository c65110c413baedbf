// CODMemDC: one paint pass off screen, copied back at its end.
#include "CODMemDC.h"

CODMemDC::CODMemDC(CDC* targetDC, LPCRECT area, BOOL copyBackground) : target(targetDC)
{
    if (!target)
        return;
    if (target->IsPrinting()) {
        // Borrowed: the target's own contexts, given back untouched in the destructor.
        m_hDC = target->m_hDC;
        m_hAttribDC = target->m_hAttribDC;
        m_bPrinting = TRUE;
        return;
    }
    memory = TRUE;
    if (area)
        rect = *area;
    else
        target->GetClipBox(&rect);
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (!CreateCompatibleDC(target))
        return;
    if (bitmap.CreateCompatibleBitmap(target, w, h))
        previousBitmap = SelectObject(&bitmap);
    SetWindowOrg(rect.left, rect.top);
    if (copyBackground)
        BitBlt(rect.left, rect.top, w, h, target, rect.left, rect.top, SRCCOPY);
}

CODMemDC::~CODMemDC()
{
    if (!memory) {
        RestoreSelections();
        Detach();
        return;
    }
    if (m_hDC && previousBitmap) {
        target->BitBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, this, rect.left, rect.top,
                       SRCCOPY);
        SelectObject(previousBitmap);
    }
    DeleteDC();
}
