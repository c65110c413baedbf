// CODListView: its run-time class. Rests on CODContainerView and CODListCtrl.
#include "CODListView.h"

IMPLEMENT_DYNCREATE(CODListView, CODContainerView)

CODListView::CODListView() = default;

CODListView::~CODListView() { DestroyWindows(); }
