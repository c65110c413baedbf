// CODMemDC: one paint pass off screen, copied back at its end.
#include "CODMemDC.h"

CODMemDC::CODMemDC(CDC* targetDC, LPCRECT area, BOOL copyBackground)
{
    target = targetDC;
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
    if (!CreateCompatibleDC(target))
        return;
    SelectNewBitmap(target, rect.right - rect.left, rect.bottom - rect.top);
    SetWindowOrg(rect.left, rect.top);
    if (copyBackground)
        BlitFromTarget(POINT{rect.left, rect.top});
}

CODMemDC::~CODMemDC()
{
    if (!memory) {
        RestoreSelections();
        Detach();
        return;
    }
    if (m_hDC && HasBitmap())
        BlitToTarget(POINT{rect.left, rect.top});
    Close();
}
