// CODScrollView: its run-time class. Rests on CODContainerView and CODScrollCtrl.
#include "CODScrollView.h"

IMPLEMENT_DYNCREATE(CODScrollView, CODContainerView)

CODScrollView::CODScrollView() = default;

CODScrollView::~CODScrollView() { DestroyWindows(); }
