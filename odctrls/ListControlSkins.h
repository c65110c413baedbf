// The class-wide skin values of the owner-drawn list controls and their skin loaders, which
// the library's reload runs in its fixed order; the list control windows read these values.
// Every loader passes the current value as the default, so a key missing from the skin keeps it.
#pragma once
#include <windows.h>

struct CODNcMgrWndSkin {
    static COLORREF colorBorder;
    static void LoadSkin();
};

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

struct CSBContainerWndSkin {
    static int scrollSize, scrollImageID, minSliderSize;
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

struct CODScrollBarCtrlSkin {
    static int fixedSliderSize;  // -1: the thumb is sized in proportion to the page
    static void LoadSkin();
};
