// CODListHeaderCtrl: the header a CODListCtrl carries; a right press on it is reported by the
// list as ODLN_HEADERRCLICK with the pressed item's column. User-interface thread only.
#pragma once
#include "CODHeaderCtrl.h"

class CODListHeaderCtrl : public CODHeaderCtrl {
protected:
    void OnRButtonDown(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
