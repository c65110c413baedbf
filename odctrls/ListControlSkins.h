// The class-wide skin values of the owner-drawn list controls not yet built as classes (the list combo box), and
// their skin loaders, which the library's reload runs in its fixed order; the classes that
// exist (CODNcMgrWnd, CSBContainerWnd, CODScrollBarCtrl, CODListBox, CODComboBox,
// CODHeaderCtrl, CODTabCtrl, CODListCtrl) hold their own.
// Every loader passes the current value as the default, so a key missing from the skin keeps it.
#pragma once
#include <windows.h>

struct CODComboListSkin {
    static COLORREF colorBk;
    static int imageDropBtnIn, imageDropBtnOut;
    static void LoadSkin();
};

