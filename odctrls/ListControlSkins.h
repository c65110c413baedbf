// The class-wide skin values of the owner-drawn list controls not yet built as classes, and
// their skin loaders, which the library's reload runs in its fixed order; the classes that
// exist (CODNcMgrWnd, CSBContainerWnd, CODScrollBarCtrl) hold their own.
// Every loader passes the current value as the default, so a key missing from the skin keeps it.
#pragma once
#include <windows.h>

struct CODListBoxSkin {
    static COLORREF colorNormalBk, colorSelBk, colorNormalText, colorSelText, colorHotText;
    static void LoadSkin();
};

struct CODListCtrlSkin {
    static COLORREF colorBackground, colorBkSelected, colorBkSelectedNoFocus, colorText, colorTextSelected,
        colorTextSelectedNoFocus, colorGrid, color3DFace, color3DLight, color3DShadow, color3DHilight,
        color3DDarkShadow;
    static int bkImageID, topLeftImageID, topImageID, leftImageID;
    static void LoadSkin();
};

// The two combo boxes read one section, each into values of its own.
struct CODComboBoxSkin {
    static COLORREF colorBk;
    static int imageDropBtnIn, imageDropBtnOut;
    static void LoadSkin();
};

struct CODComboListSkin {
    static COLORREF colorBk;
    static int imageDropBtnIn, imageDropBtnOut;
    static void LoadSkin();
};

struct CODHeaderCtrlSkin {
    static COLORREF colorText, colorDividerLight, colorDividerDark;
    static int headerImageID, leftShadowImageID;
    static void LoadSkin();
};

struct CODTabCtrlSkin {
    static COLORREF colorBorder, colorSelTab, colorBackTab, colorTabText, colorBackTabText;
    static int defBkImage, flipLeftOutImage, flipLeftInImage, flipRightOutImage, flipRightInImage, flipTopOutImage,
        flipTopInImage, flipBottomOutImage, flipBottomInImage;
    static void LoadSkin();
};

