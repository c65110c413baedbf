// CODListHeaderCtrl: the right press reported through the list that owns the header.
#include "CODListHeaderCtrl.h"

#include "CODListCtrl.h"

BEGIN_MESSAGE_MAP(CODListHeaderCtrl, CODHeaderCtrl)
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

void CODListHeaderCtrl::OnRButtonDown(UINT flags, CPoint point)
{
    // Only a window object that already exists is accepted, not a temporary wrapper, so the class
    // test and the cast below are about the real list.
    CWnd* parent = CWnd::FromHandlePermanent(::GetParent(m_hWnd));
    if (parent && parent->IsKindOf(RUNTIME_CLASS(CODListCtrl))) {
        HDHITTESTINFO hit = {};
        hit.pt = point;
        const int item = HitTest(&hit);
        ODHeaderItemEx record;
        ODListNotify notify = {};
        notify.hdr.hwndFrom = parent->m_hWnd;
        notify.hdr.idFrom = UINT_PTR(parent->GetDlgCtrlID());
        notify.hdr.code = UINT(ODLN_HEADERRCLICK);
        // A press beside the items, or an item whose record cannot be read, is reported with -1 as
        // the key.
        notify.key = UINT(item >= 0 && GetItemEx(item, &record) ? record.ownerValue : -1);
        // A nonzero answer means the parent dealt with the press, and the header's own handling is
        // skipped.
        if (const LRESULT answer = static_cast<CODListCtrl*>(parent)->SendNotify(&notify.hdr))
            return void(answer);
    }
    CODHeaderCtrl::OnRButtonDown(flags, point);
}
