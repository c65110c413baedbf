// The class-wide skin values of the owner-drawn list controls not yet built as classes, and
// their skin loaders, which the library's reload runs in its fixed order; the classes that
// exist (CODNcMgrWnd, CSBContainerWnd, CODScrollBarCtrl, CODListBox, CODComboBox,
// CODHeaderCtrl, CODTabCtrl) hold their own.
// Every loader passes the current value as the default, so a key missing from the skin keeps it.
#pragma once
#include <windows.h>

struct CODListCtrlSkin {
    static COLORREF colorBackground, colorBkSelected, colorBkSelectedNoFocus, colorText, colorTextSelected,
        colorTextSelectedNoFocus, colorGrid, color3DFace, color3DLight, color3DShadow, color3DHilight,
        color3DDarkShadow;
    static int bkImageID, topLeftImageID, topImageID, leftImageID;
    static void LoadSkin();
};

struct CODComboListSkin {
    static COLORREF colorBk;
    static int imageDropBtnIn, imageDropBtnOut;
    static void LoadSkin();
};

