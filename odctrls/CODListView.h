// CODListView: a view that shows one CODListCtrl in a scroll container over its whole client
// area (CODContainerView), for document/view programs through its run-time class. The low word
// of the view's window style gives the list's styles (0x8000, ODLS_TREE, a tree list).
// Derived views may give another list through GetListCtrl. User-interface thread only.
#pragma once
#include <windows.h>

#include "CODContainerView.h"
#include "CODListCtrl.h"

class CODListView : public CODContainerView {
    DECLARE_DYNCREATE(CODListView)
public:
    CODListView();
    ~CODListView() override;

    virtual CODListCtrl* GetListCtrl() { return &list; }

protected:
    CWnd* ShownControl() override { return GetListCtrl(); }
    CWnd& OwnControl() override { return list; }
    // Another list that a derived view gives is its own to make.
    BOOL MakesShownControl() override { return GetListCtrl() == &list; }
    BOOL CreateShownControl(DWORD style, const RECT& rect, CWnd* parent) override
    {
        return list.Create(style, rect, parent, 0);
    }

private:
    CODListCtrl list;
};
